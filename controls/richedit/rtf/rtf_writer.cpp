// RTF writer. The body is written first while the font and colour tables
// fill; character properties go out only where they change, paragraph
// properties only where a paragraph differs from the one before.
#include "controls/richedit/rtf/rtf_writer.h"

#include "controls/foundation/rtf_reading.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "platform/rtl/code_pages.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

struct WrittenCharacter {
  int font = -1;
  int halfPoints = -1;
  bool bold = false, italic = false, underline = false, strike = false;
  int colour = 0, highlight = 0;
  QTextCharFormat::VerticalAlignment position = QTextCharFormat::AlignNormal;
};

QByteArray Number(int value) { return QByteArray::number(value); }

// Half points of a font: windows size theirs in pixels at 96 a inch. A
// font without a size is 12 points: no size of zero or less is written.
int HalfPoints(const QFont& font) {
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
  const int halfPoints = qRound(points * 2);
  return halfPoints > 0 ? halfPoints : kDefaultHalfPoints;
}

void AppendHexBytes(QByteArray& out, const QByteArray& bytes) {
  static const char digits[] = "0123456789abcdef";
  const qsizetype at = out.size();
  out.resize(at + 4 * bytes.size());
  char* to = out.data() + at;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    *to++ = '\\';
    *to++ = '\'';
    *to++ = digits[value >> 4];
    *to++ = digits[value & 15];
  }
}

// Where the text goes: a font table reads no "\line" word.
enum class RtfTextPlace { Body, FontTable };

bool IsPlainNonAscii(QChar c, RtfTextPlace place) {
  return c.unicode() >= 0x80 && c != QChar::Nbsp && (c != QChar::LineSeparator || place == RtfTextPlace::FontTable);
}

// "\uN?": N the UTF-16 unit as a signed 16-bit number, "?" for readers
// that do not know the word.
void AppendUnicodeWord(QByteArray& out, QChar c) {
  const int code = c.unicode();
  char word[10] = {'\\', 'u'};
  char* end = std::to_chars(word + 2, word + sizeof word - 1, code > 32767 ? code - 65536 : code).ptr;
  *end++ = '?';
  out.append(word, end - word);
}

// Faces that word processors draw Chinese text with: declared GBK
// ("\fcharset134") and named again for double-byte text ("\dbch\af").
bool IsChineseFace(const QString& name) {
  static const QStringList latinNames{QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                      QStringLiteral("SimHei"), QStringLiteral("FangSong"),
                                      QStringLiteral("KaiTi"), QStringLiteral("Microsoft YaHei")};
  return latinNames.contains(name, Qt::CaseInsensitive) || name.contains(QStringLiteral("CJK")) ||
         std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

// The face a reader finds: the derived drawing faces stand for the names
// they draw, and a font table entry ends at its first ";".
QString WrittenFaceName(const QString& family) {
  return FontTableName(DocumentFaceName(family).remove(u';'));
}

// Text as RTF bytes. Characters outside ASCII go out in runs: in a GBK
// face, a run GBK holds whole is one conversion and a run with a character
// GBK lacks goes character by character; in any other face a reader takes
// "\'hh" in the face's own code page, so every character is a "\uN".
QByteArray RtfText(const QString& text, bool gbk = true, RtfTextPlace place = RtfTextPlace::Body) {
  QByteArray out;
  qsizetype i = 0;
  while (i < text.size()) {
    if (IsPlainNonAscii(text[i], place) && !gbk) {
      AppendUnicodeWord(out, text[i++]);
      continue;
    }
    if (IsPlainNonAscii(text[i], place)) {
      qsizetype end = i;
      while (end < text.size() && IsPlainNonAscii(text[end], place)) ++end;
      const QString run = text.mid(i, end - i);
      const QByteArray gbk = GbkEncode(run);
      if (gbk.size() == 2 * run.size() && !gbk.contains('?')) {
        AppendHexBytes(out, gbk);
      } else {
        for (const QChar one : run) {
          const QByteArray single = GbkEncode(QString(one));
          if (single.size() == 2)
            AppendHexBytes(out, single);
          else
            AppendUnicodeWord(out, one);
        }
      }
      i = end;
      continue;
    }
    switch (const char16_t c = text[i].unicode()) {
      case '\\': out += "\\\\"; break;
      case '{': out += "\\{"; break;
      case '}': out += "\\}"; break;
      case '\t': out += "\\tab "; break;
      case QChar::Nbsp: out += "\\~"; break;
      case QChar::LineSeparator: out += "\\line "; break;
      default:
        if (c >= 0x20) out += static_cast<char>(c);
        break;
    }
    ++i;
  }
  return out;
}

class RtfDocumentWriter {
public:
  explicit RtfDocumentWriter(const QTextDocument& document) : document_(document) {
    AddFont(document.defaultFont().families().value(0, document.defaultFont().family()));
    colours_.push_back(QColor());
  }

  QByteArray Write(int from, int to);

private:
  void Paragraph(const QTextBlock& block);
  void Blocks(QTextBlock block, int from, int to, int end);
  QTextBlock Table(const QTextTable& table, int from, int to);
  void Fragment(const QTextFragment& fragment, int from, int to);
  void Characters(const QTextCharFormat& format);
  void Text(const QString& text);
  void Picture(const QTextImageFormat& format);
  void Link(const QString& href);
  // Control words; text after them needs a blank unless they end in a group.
  void Word(const QByteArray& word) {
    body_ += word;
    delimit_ = !word.endsWith('}');
  }
  // Words that end in a line end, which delimits them.
  void Break(const QByteArray& words) {
    body_ += words;
    delimit_ = false;
  }
  void Raw(const QByteArray& bytes) {
    if (delimit_) body_ += ' ';
    delimit_ = false;
    body_ += bytes;
  }
  int FontIndex(const QTextCharFormat& format);
  int AddFont(const QString& family);
  int ColourIndex(const QBrush& brush);
  QByteArray Header() const;

  const QTextDocument& document_;
  QByteArray body_;
  bool delimit_ = false;
  struct WrittenFont {
    QString name;
    bool chinese = false;
  };
  std::vector<WrittenFont> fonts_;
  QHash<QString, int> fontIndexes_;  // by the family formats name
  std::vector<QColor> colours_;
  WrittenCharacter written_;
  QString link_;  // the target of the open link field
  WrittenCharacter outsideLink_;
  QByteArray paragraph_;  // the words in force; empty where none are
  const QTextTable* cellTable_ = nullptr;  // the table whose cell is being written
  const QTextTable* hostTable_ = nullptr;  // the range lies in one of its cells: written as paragraphs
};

// A list paragraph's number as word processors read it from any paragraph:
// the bullet or the numbering with its offset.
QByteArray ListWords(QTextListFormat::Style style, int indentTwips) {
  const QByteArray indent = "\\pnindent" + Number(indentTwips);
  for (const PnNumbering& numbering : kPnNumberings)
    if (numbering.style == style)
      return "{\\*\\pn\\pnlvlbody\\" + QByteArray(numbering.word) + "\\pnstart1" + indent + "{\\pntxta .}}";
  return "{\\*\\pn\\pnlvlblt" + indent + "{\\pntxtb\\bullet}}";
}

// A table column's width in twips: fixed widths as set, others shared out
// of a 6.5-inch line; none below zero or beyond the largest measure.
QList<int> CellWidths(const QTextTable& table) {
  const QList<QTextLength> widths = table.format().columnWidthConstraints();
  constexpr int kLineTwips = 9360;
  QList<int> twips;
  for (int column = 0; column < table.columns(); ++column) {
    const QTextLength width = widths.value(column);
    const qreal value = width.type() == QTextLength::FixedLength        ? width.rawValue() * kTwipsPerPixel
                        : width.type() == QTextLength::PercentageLength ? width.rawValue() * kLineTwips / 100
                                                                        : qreal(kLineTwips / table.columns());
    twips.append(qRound(qBound<qreal>(0, value, kMaxMeasureTwips)));
  }
  return twips;
}

// Whether characters from..to (to excluded) reach into the cell; an empty
// cell counts when the range passes over it.
bool RangeTouches(const QTextTableCell& cell, int from, int to) {
  return cell.isValid() && from <= cell.lastPosition() && to > cell.firstPosition();
}

// The table one of whose cells holds the whole of from..to, the innermost
// one; null when the range is not within one cell.
const QTextTable* TableOfCellHolding(const QTextDocument& document, int from, int to) {
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  cursor.setPosition(from);
  for (QTextTable* table = cursor.currentTable(); table; table = qobject_cast<QTextTable*>(table->parentFrame())) {
    const QTextTableCell cell = table->cellAt(from);
    if (cell.isValid() && to <= cell.lastPosition()) return table;
  }
  return nullptr;
}

// The table of block that lies directly in a cell of enclosing (in the
// document's own text when enclosing is null); null when the block itself
// lies there.
const QTextTable* TableDirectlyIn(const QTextBlock& block, const QTextTable* enclosing) {
  for (QTextTable* table = QTextCursor(block).currentTable(); table && table != enclosing;) {
    QTextTable* parent = qobject_cast<QTextTable*>(table->parentFrame());
    if (parent == enclosing) return table;
    table = parent;
  }
  return nullptr;
}

QByteArray ParagraphWords(const QTextBlock& block, bool inCell) {
  const QTextBlockFormat format = block.blockFormat();
  QByteArray words = "\\pard";
  const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
  if (alignment & Qt::AlignHCenter) words += "\\qc";
  else if (alignment & Qt::AlignRight) words += "\\qr";
  else if (alignment & Qt::AlignJustify) words += "\\qj";
  for (const ParagraphMeasure m : kParagraphMeasures)
    if (const int twips = ParagraphTwips(format, m); twips != 0)
      words += QByteArray("\\") + ParagraphMeasureWord(m) + Number(twips);
  if (const LineSpacing spacing = GetLineSpacing(format); spacing.twips != 0)
    words += "\\sl" + Number(spacing.twips) + "\\slmult" + Number(spacing.multiple ? 1 : 0);
  for (const TabStop& stop : GetTabStops(format)) {
    if (stop.type == QTextOption::RightTab) words += "\\tqr";
    if (stop.type == QTextOption::CenterTab) words += "\\tqc";
    if (stop.type == QTextOption::DelimiterTab) words += "\\tqdec";
    words += "\\tx" + Number(stop.twips);
  }
  if (const QTextList* list = block.textList()) words += ListWords(list->format().style(), BulletIndent(format));
  if (inCell) words += "\\intbl";
  return words;
}

QByteArray RtfDocumentWriter::Write(int from, int to) {
  if (to < 0) to = document_.characterCount() - 1;
  hostTable_ = TableOfCellHolding(document_, from, to);
  Blocks(document_.findBlock(from), from, to, to);
  Link(QString());
  return Header() + body_ + "}";
}

// The paragraphs from block up to position end, tables as rows of cells.
// Paragraphs are separated by "\par"; a table's last "\row" ends it.
void RtfDocumentWriter::Blocks(QTextBlock block, int from, int to, int end) {
  bool separate = false;
  while (block.isValid() && block.position() <= end) {
    if (IsEmptyBlockBeforeLeadingTable(block)) {
      block = block.next();
      continue;
    }
    Link(QString());
    if (const QTextTable* table = TableDirectlyIn(block, cellTable_ ? cellTable_ : hostTable_)) {
      if (separate) Break("\\par\r\n");
      block = Table(*table, from, to);
      separate = false;
      continue;
    }
    if (separate) Break("\\par\r\n");
    Paragraph(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) Fragment(it.fragment(), from, to);
    separate = true;
    block = block.next();
  }
}

// A cell's sides as it keeps them; a cell without sides of its own has all
// four single and thin when its table has a border (as tables made here do).
QByteArray BorderWords(const QTextTableCell& cell, bool tableBordered) {
  CellBorders borders;
  if (const std::optional<CellBorders> own = GetCellBorders(cell.format().toTableCellFormat())) borders = *own;
  else if (tableBordered) borders.fill({"s", 10});
  QByteArray words;
  for (std::size_t side = 0; side < borders.size(); ++side) {
    if (borders[side].style.isEmpty()) continue;
    words += QByteArray("\\") + kCellSideWords[side] + "\\brdr" + borders[side].style;
    if (borders[side].twips > 0) words += "\\brdrw" + Number(borders[side].twips);
  }
  return words;
}

// Writes the rows and cells of the table that the characters from..to
// reach into, each cell as wide as it is; returns the block after the table.
QTextBlock RtfDocumentWriter::Table(const QTextTable& table, int from, int to) {
  const QTextTableFormat format = table.format();
  QByteArray placement = "\\trowd\\trgaph" + Number(CellGapTwips(format));
  if (const std::optional<int> left = RowLeftTwips(format)) placement += "\\trleft" + Number(*left);
  const QList<int> widths = CellWidths(table);
  // Cells of one format have the same sides: their words are made once.
  QHash<int, QByteArray> borderWords;
  const QTextTable* outer = cellTable_;
  cellTable_ = &table;
  for (int r = 0; r < table.rows(); ++r) {
    QList<int> columns;
    for (int c = 0; c < table.columns(); ++c)
      if (RangeTouches(table.cellAt(r, c), from, to)) columns.append(c);
    if (columns.isEmpty()) continue;
    QByteArray row = placement;
    int right = 0;
    for (const int c : columns) {
      const QTextTableCell cell = table.cellAt(r, c);
      auto words = borderWords.constFind(cell.tableCellFormatIndex());
      if (words == borderWords.constEnd())
        words = borderWords.insert(cell.tableCellFormatIndex(), BorderWords(cell, format.border() > 0));
      // The reader caps a boundary at the largest measure: one written beyond
      // it would read back as a narrower cell.
      right = qMin(right + widths[c], kMaxMeasureTwips);
      row += *words + "\\cellx" + Number(right);
    }
    Word(row);
    paragraph_.clear();
    for (const int c : columns) {
      const QTextTableCell cell = table.cellAt(r, c);
      if (cell.row() == r && cell.column() == c)
        Blocks(document_.findBlock(qMax(from, cell.firstPosition())), from, to, qMin(to, cell.lastPosition()));
      Link(QString());
      Word("\\cell");
    }
    Break("\\row\r\n");
  }
  cellTable_ = outer;
  paragraph_.clear();
  return document_.findBlock(table.lastPosition() + 1);
}

void RtfDocumentWriter::Paragraph(const QTextBlock& block) {
  const QByteArray words = ParagraphWords(block, cellTable_ != nullptr);
  if (words != paragraph_) Word(words);
  paragraph_ = words;
}

void RtfDocumentWriter::Fragment(const QTextFragment& fragment, int from, int to) {
  const int start = qMax(from, fragment.position());
  const int end = qMin(to, fragment.position() + fragment.length());
  if (start >= end) return;
  const QString text = fragment.text().mid(start - fragment.position(), end - start);
  const QTextCharFormat format = fragment.charFormat();
  if (format.isImageFormat()) {
    for (qsizetype i = 0; i < text.size(); ++i) Picture(format.toImageFormat());
    return;
  }
  Link(IsDetectedLink(format) ? QString() : format.anchorHref());
  Characters(format);
  Text(text);
}

// Neighbouring text with one link target goes into one field.
void RtfDocumentWriter::Link(const QString& href) {
  if (href == link_) return;
  if (!link_.isEmpty()) {
    Raw("}}}");
    written_ = outsideLink_;  // the field's group kept its character properties
  }
  link_ = href;
  if (link_.isEmpty()) return;
  outsideLink_ = written_;
  Raw("{\\field{\\*\\fldinst{HYPERLINK \"");
  Text(link_);
  Raw("\"}}{\\fldrslt{");
}

void RtfDocumentWriter::Characters(const QTextCharFormat& format) {
  WrittenCharacter now;
  now.font = FontIndex(format);
  now.halfPoints = format.fontPointSize() > 0 ? qRound(format.fontPointSize() * 2)
                   : format.hasProperty(QTextFormat::FontPixelSize) ? HalfPoints(format.font())
                                                                    : HalfPoints(document_.defaultFont());
  now.bold = format.fontWeight() >= QFont::Bold;
  now.italic = format.fontItalic();
  now.underline = format.fontUnderline();
  now.strike = format.fontStrikeOut();
  now.colour = ColourIndex(format.foreground());
  now.highlight = ColourIndex(format.background());
  now.position = format.verticalAlignment();
  auto toggle = [this](bool was, bool is, const char* on, const char* off) {
    if (was != is) Word(is ? on : off);
  };
  // The highlight goes first: taking it out of the text (RemoveHighlight)
  // then leaves the words after it whole.
  if (now.highlight != written_.highlight) Word("\\highlight" + Number(now.highlight));
  if (now.font != written_.font) Word("\\f" + Number(now.font));
  if (now.halfPoints != written_.halfPoints) Word("\\fs" + Number(now.halfPoints));
  toggle(written_.bold, now.bold, "\\b", "\\b0");
  toggle(written_.italic, now.italic, "\\i", "\\i0");
  if (now.font != written_.font || now.halfPoints != written_.halfPoints || now.bold != written_.bold ||
      now.italic != written_.italic)
    Word("\\dbch\\af" + Number(now.font) + "\\afs" + Number(now.halfPoints) + (now.bold ? "\\ab" : "\\ab0") +
         (now.italic ? "\\ai" : "\\ai0") + "\\loch");
  toggle(written_.underline, now.underline, "\\ul", "\\ulnone");
  toggle(written_.strike, now.strike, "\\strike", "\\strike0");
  if (now.colour != written_.colour) Word("\\cf" + Number(now.colour));
  if (now.position != written_.position)
    Word(now.position == QTextCharFormat::AlignSuperScript ? "\\super"
         : now.position == QTextCharFormat::AlignSubScript ? "\\sub"
                                                           : "\\nosupersub");
  written_ = now;
}

void RtfDocumentWriter::Text(const QString& text) {
  if (!text.isEmpty()) Raw(RtfText(text, fonts_[qMax(0, written_.font)].chinese));
}

void RtfDocumentWriter::Picture(const QTextImageFormat& format) {
  if (const QByteArray group = EmbeddedGroup(format); !group.isEmpty()) return Raw(group);
  const QImage image = document_.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
  if (image.isNull()) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  const int width = format.width() > 0 ? qRound(format.width()) : image.width();
  const int height = format.height() > 0 ? qRound(format.height()) : image.height();
  Raw("{\\pict\\pngblip\\picw" + Number(image.width()) + "\\pich" + Number(image.height()) + "\\picwgoal" +
      Number(width * kTwipsPerPixel) + "\\pichgoal" + Number(height * kTwipsPerPixel) + "\r\n" +
      png.toHex() + "}");
}

int RtfDocumentWriter::FontIndex(const QTextCharFormat& format) {
  const QVariant families = format.fontFamilies();
  return families.isValid() ? AddFont(families.toStringList().value(0)) : 0;
}

// The font table entry of a family: faces that write as one name share one.
int RtfDocumentWriter::AddFont(const QString& family) {
  if (const auto known = fontIndexes_.constFind(family); known != fontIndexes_.constEnd()) return *known;
  const QString name = WrittenFaceName(family);
  auto entry = std::find_if(fonts_.begin(), fonts_.end(), [&name](const WrittenFont& f) { return f.name == name; });
  if (entry == fonts_.end()) entry = fonts_.insert(fonts_.end(), {name, IsChineseFace(name)});
  const int index = static_cast<int>(entry - fonts_.begin());
  fontIndexes_.insert(family, index);
  return index;
}

int RtfDocumentWriter::ColourIndex(const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return 0;
  const QColor colour = brush.color().toRgb();
  for (std::size_t i = 1; i < colours_.size(); ++i)
    if (colours_[i] == colour) return static_cast<int>(i);
  colours_.push_back(colour);
  return static_cast<int>(colours_.size() - 1);
}

QByteArray RtfDocumentWriter::Header() const {
  QByteArray header = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    header += "{\\f" + Number(static_cast<int>(i)) +
              (fonts_[i].chinese ? "\\fnil\\fcharset134 " : "\\fnil\\fcharset0 ") +
              RtfText(fonts_[i].name, fonts_[i].chinese, RtfTextPlace::FontTable) + ";}";
  header += "}";
  if (colours_.size() > 1) {
    header += "\r\n{\\colortbl ;";
    for (std::size_t i = 1; i < colours_.size(); ++i)
      header += "\\red" + Number(colours_[i].red()) + "\\green" + Number(colours_[i].green()) + "\\blue" +
                Number(colours_[i].blue()) + ";";
    header += "}";
  }
  return header + "\r\n\\viewkind4\\uc1";
}

}  // namespace

QByteArray WriteRtf(const QTextDocument& document, int from, int to) {
  return RtfDocumentWriter(document).Write(from, to);
}
