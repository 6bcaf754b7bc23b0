// RTF into a document: the output of the one reading (rtf_reading.h) that
// keeps the formatting. Each group's character format and link are pushed
// at "{" and restored at "}"; paragraph properties apply to a paragraph
// when it ends, which also puts it into its list or table cell.
#include "controls/richedit/rtf/rtf_reader.h"

#include "controls/foundation/rtf_reading.h"
#include "controls/foundation/rtf_tokenizer.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/jpeg_codec.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxColours = 1024;
constexpr int kMaxTabStops = 64;
constexpr int kMaxPictureTwips = 31680;  // 22 inches

constexpr int kMaxLists = 1024;
constexpr int kMaxListLevels = 9;

// The properties "\dbch" text takes from "\af", "\afs", "\ab" and "\ai":
// word processors give Chinese text its face, size and weight there.
struct AsianProperties {
  QTextCharFormat format;  // only the properties the associated words set
  bool named = false;  // the associated words name "\dbch" ("\rtlch", "\loch" and "\hich" name others)
  // The text is marked double-byte: word processors mark each run with the
  // last of "\loch", "\hich" and "\dbch", and the punctuation of a
  // double-byte run (curly quotes, dashes) is Chinese punctuation.
  bool doubleByteText = false;
};

// What a group's "{" saves and its "}" restores.
struct GroupFormat {
  QTextCharFormat charFormat;
  AsianProperties asian;
  QString href;
};

// Characters of the East Asian scripts and their punctuation and full-width
// forms, the ideographs beyond the basic plane included.
bool IsAsianCharacter(char32_t u) {
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
         (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x20000 && u <= 0x3FFFF);
}

// Whether a character takes the associated properties: East Asian
// characters always, letters and digits of other scripts never, and
// punctuation, symbols and spaces as their run's script says.
bool TakesAsianProperties(char32_t u, bool doubleByteText) {
  if (IsAsianCharacter(u)) return true;
  return !QChar::isLetterOrNumber(u) && doubleByteText;
}

// The end of the run of characters at start that all take the associated
// properties or all do not, never between the halves of a surrogate pair.
qsizetype ScriptRunEnd(const QString& text, qsizetype start, bool doubleByteText, bool& asian) {
  auto takesAsian = [&](qsizetype i, qsizetype& next) {
    next = i + 1;
    char32_t code = text[i].unicode();
    if (text[i].isHighSurrogate() && next < text.size() && text[next].isLowSurrogate())
      code = QChar::surrogateToUcs4(text[i], text[next++]);
    return TakesAsianProperties(code, doubleByteText);
  };
  qsizetype end = start;
  asian = takesAsian(start, end);
  for (qsizetype next = end; end < text.size() && takesAsian(end, next) == asian;) end = next;
  return end;
}

// A picture's extent in twips scaled by percentages, within what a page can show.
int ScaledTwips(int twips, int percent) {
  return static_cast<int>(std::clamp<qint64>(qint64(twips) * percent / 100, 0, kMaxPictureTwips));
}

// "\fsN" and "\afsN": half points; a size of zero or less is no size given.
void SetHalfPoints(QTextCharFormat& format, const RtfToken& token) {
  if (token.parameter > 0)
    format.setFontPointSize(qMin(token.parameter, 3276) / 2.0);
  else
    format.clearProperty(QTextFormat::FontPointSize);
}

// A list level's numbering ("\levelnfcN"): 23 bullets, 255 none.
QTextListFormat::Style NumberingStyle(int numbering) {
  switch (numbering) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    case 255: return QTextListFormat::ListStyleUndefined;
    default: return QTextListFormat::ListDecimal;
  }
}

QString HyperlinkTarget(const QString& instruction) {
  static const QRegularExpression link(QStringLiteral("^\\s*HYPERLINK\\s+(?:\\\\l\\s+)?\"([^\"]*)\""));
  const QRegularExpressionMatch match = link.match(instruction);
  QString target = match.hasMatch() ? match.captured(1) : QString();
  target.removeIf([](QChar c) { return c.unicode() < 0x20; });  // a link target holds no tabs
  return target;
}

// Drawn scaled to the object's size: a small image whatever size is claimed.
QImage Placeholder() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::gray);
  painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
  painter.drawLine(image.rect().topLeft(), image.rect().bottomRight());
  painter.drawLine(image.rect().topRight(), image.rect().bottomLeft());
  return image;
}

QImage DecodePicture(const RtfPicture& picture) {
  const QByteArray bytes = picture.binary.isEmpty() ? QByteArray::fromHex(picture.hex) : picture.binary;
  try {
    if (picture.kind == "pngblip") return DecodeImage(bytes, "PNG", QString());
    if (picture.kind == "jpegblip") return DecodeJpeg(bytes, 1, false);
  } catch (const Exception&) {
  }
  return QImage();
}

// A list of the list table ("\list"): its id and its levels' numbering.
struct ListDefinition {
  int id = 0;
  std::vector<QTextListFormat::Style> levels;
};

// The list a paragraph belongs to: "\lsN\ilvlM" or an old-style "\pn".
struct ParagraphList {
  QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
  int level = 0;
  qint64 key = 0;  // paragraphs of one key share one list
  bool oldStyle = false;
};

// The table being made: the cell the cursor is in, the borders of the row's
// definition read last, and whether a border word outside the cells' own
// sides (a row's, a paragraph's) draws all its borders.
struct TableState {
  QTextTable* table = nullptr;
  QList<CellBorders> cellsBorders;  // the sides of each cell closed by a "\cellx"
  CellBorders definedBorders;  // the sides of the cell being defined
  int side = -1;  // the side the border words describe ("\clbrdrt" ...), -1 none
  std::optional<int> rowLeftTwips, cellGapTwips;  // "\trleft", "\trgaph"
  std::optional<std::pair<int, int>> cursorCell;  // the row and column of the cell the cursor is in
  bool bordered = false;
  // The table's format holds the row definition read last and the table's
  // columns: keeping it again would change nothing.
  bool formatKept = false;
};

class RtfDocumentOutput : public RtfOutput {
public:
  explicit RtfDocumentOutput(QTextCursor& cursor) : cursor_(&cursor) {}

  void GroupOpened() override { stack_.push_back(format_); }
  void GroupClosed() override;
  void FormatWord(const RtfToken& token, RtfDestination destination) override;
  bool RowDefinitionWord(const RtfToken& token) override;
  void RowDefined(const RtfToken& token) override;
  void ColourEnded() override;
  void FieldResult(const QString& instruction) override { format_.href = HyperlinkTarget(instruction); }
  void Text(const QString& text) override;
  void Picture(const RtfPicture& picture, const QByteArray& group, bool shown) override;
  void Object(const QByteArray& group) override { InsertInline(objectPicture_, objectTwips_, group); }
  void ParagraphEnded() override;
  void NewParagraph() override;
  void ParagraphApart() override { cursor_->insertBlock(); }
  void EnterCell(const RtfCell& cell) override;
  void RowEnded() override;
  void TableEnded() override;
  bool CountsTableRows() const override { return true; }

private:
  bool CharacterWord(const RtfToken& token);
  bool AssociatedWord(const RtfToken& token);
  bool ParagraphWord(const RtfToken& token);
  void ColourWord(const RtfToken& token);
  void ListTableWord(const RtfToken& token, RtfDestination destination);
  bool ListWord(const RtfToken& token);
  QString FontName(int font) const;
  int RowsToMake(const RtfCell& cell);
  void KeepRowFormat();
  void KeepCellBorders(int row, int column);
  ParagraphList CurrentList() const;
  void ApplyList();
  void InsertRun(const QString& text, bool asian);
  void InsertInline(const QImage& image, QSize twips, const QByteArray& group);

  QTextCursor* cursor_;
  GroupFormat format_;
  std::vector<GroupFormat> stack_;
  std::vector<QColor> colours_;
  QColor tableColour_;

  QTextBlockFormat paragraph_;
  QList<ListDefinition> listDefinitions_;
  QHash<int, int> listOverrides_;  // "\lsN" to the list id
  int overrideListId_ = 0;
  int paragraphListOverride_ = 0;
  int paragraphListLevel_ = 0;
  QTextListFormat::Style pnStyle_ = QTextListFormat::ListStyleUndefined;
  QHash<qint64, QPointer<QTextList>> lists_;
  TableState table_;
  int row_ = 0;  // the row of the cell the text entered last
  QList<TabStop> tabs_;
  QTextOption::TabType nextTabType_ = QTextOption::LeftTab;

  qint64 decodedPixels_ = 0;
  QImage objectPicture_;
  QSize objectTwips_;
};

void RtfDocumentOutput::GroupClosed() {
  format_ = std::move(stack_.back());
  stack_.pop_back();
}

void RtfDocumentOutput::FormatWord(const RtfToken& token, RtfDestination destination) {
  switch (destination) {
    case RtfDestination::ColorTable: return ColourWord(token);
    case RtfDestination::ListTable:
    case RtfDestination::ListOverrideTable: return ListTableWord(token, destination);
    case RtfDestination::ParagraphNumber: return void(ParagraphWord(token));
    case RtfDestination::Object:
      objectPicture_ = QImage();
      objectTwips_ = QSize();
      return;
    default: break;
  }
  if (!CharacterWord(token)) ParagraphWord(token);
}

QString RtfDocumentOutput::FontName(int font) const {
  const RtfFont* entry = reading_->Font(font);
  return entry ? entry->name : QString();
}

bool RtfDocumentOutput::CharacterWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  const bool on = !token.hasParameter || token.parameter != 0;
  QTextCharFormat& format = format_.charFormat;
  if (word == "plain") {
    format = QTextCharFormat();
    format_.asian = AsianProperties();
  } else if (word == "b") {
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
  } else if (word == "i") {
    format.setFontItalic(on);
  } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw") {
    format.setFontUnderline(on);
  } else if (word == "ulnone") {
    format.setFontUnderline(false);
  } else if (word == "strike") {
    format.setFontStrikeOut(on);
  } else if (word == "fs") {
    SetHalfPoints(format, token);
  } else if (word == "f") {
    if (!reading_->Font(token.parameter)) return true;
    format.setFontFamilies({FontName(token.parameter)});
    if (format_.asian.named) format_.asian.format.setFontFamilies({FontName(token.parameter)});
  } else if (word == "cf" || word == "highlight" || word == "cb" || word == "chcbpat") {
    const bool known = token.parameter > 0 && token.parameter < int(colours_.size()) &&
                       colours_[token.parameter].isValid();
    const bool foreground = word == "cf";
    if (!known)
      foreground ? format.clearForeground() : format.clearBackground();
    else if (foreground)
      format.setForeground(colours_[token.parameter]);
    else
      format.setBackground(colours_[token.parameter]);
  } else if (word == "super" || word == "sub" || word == "nosupersub") {
    format.setVerticalAlignment(word == "super" ? QTextCharFormat::AlignSuperScript
                                : word == "sub" ? QTextCharFormat::AlignSubScript
                                                : QTextCharFormat::AlignNormal);
  } else {
    return AssociatedWord(token);
  }
  return true;
}

bool RtfDocumentOutput::AssociatedWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  AsianProperties& asian = format_.asian;
  if (word == "dbch" || word == "loch" || word == "hich") {
    asian.named = asian.doubleByteText = word == "dbch";
    return true;
  }
  if (word == "rtlch" || word == "ltrch") {
    if (word == "rtlch") asian.named = false;
    return true;
  }
  const bool known = word == "af" || word == "afs" || word == "ab" || word == "ai";
  if (!known || !asian.named) return known;  // the other scripts' faces are not kept
  const bool on = !token.hasParameter || token.parameter != 0;
  if (word == "af" && reading_->Font(token.parameter))
    asian.format.setFontFamilies({FontName(token.parameter)});
  else if (word == "afs")
    SetHalfPoints(asian.format, token);
  else if (word == "ab")
    asian.format.setFontWeight(on ? QFont::Bold : QFont::Normal);
  else if (word == "ai")
    asian.format.setFontItalic(on);
  return true;
}

bool RtfDocumentOutput::ParagraphWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  const int measure = qBound(-kMaxMeasureTwips, token.parameter, kMaxMeasureTwips);
  for (const ParagraphMeasure m : kParagraphMeasures)
    if (word == ParagraphMeasureWord(m)) {
      SetParagraphTwips(paragraph_, m, measure);
      return true;
    }
  if (ListWord(token)) return true;
  if (word == "pard") {
    paragraph_ = QTextBlockFormat();
    paragraphListOverride_ = 0;
    paragraphListLevel_ = 0;
    pnStyle_ = QTextListFormat::ListStyleUndefined;
    tabs_.clear();
  } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
    paragraph_.setAlignment(word == "qc" ? Qt::AlignHCenter
                            : word == "qr" ? Qt::AlignRight
                            : word == "qj" ? Qt::AlignJustify
                                           : Qt::AlignLeft);
  } else if (word == "sl") {
    SetLineSpacing(paragraph_, {measure, GetLineSpacing(paragraph_).multiple});
  } else if (word == "slmult") {
    SetLineSpacing(paragraph_, {GetLineSpacing(paragraph_).twips, token.parameter == 1});
  } else if (word == "tqr" || word == "tqc" || word == "tqdec") {
    nextTabType_ = word == "tqr" ? QTextOption::RightTab
                   : word == "tqc" ? QTextOption::CenterTab
                                   : QTextOption::DelimiterTab;
  } else if (word == "tx") {
    if (tabs_.size() < kMaxTabStops) tabs_.append({qBound(0, measure, kMaxMeasureTwips), nextTabType_});
    nextTabType_ = QTextOption::LeftTab;
    SetTabStops(paragraph_, tabs_);
  } else if (word == "pnindent") {
    SetBulletIndent(paragraph_, measure);
  } else {
    return false;
  }
  return true;
}

// "\colortbl" starts the table; "\red", "\green", "\blue" give a colour's parts.
void RtfDocumentOutput::ColourWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (word == "colortbl") return void(tableColour_ = QColor());
  const int component = qBound(0, token.parameter, 255);
  if (!tableColour_.isValid() && (word == "red" || word == "green" || word == "blue"))
    tableColour_ = QColor(0, 0, 0);
  if (word == "red") tableColour_.setRed(component);
  if (word == "green") tableColour_.setGreen(component);
  if (word == "blue") tableColour_.setBlue(component);
}

void RtfDocumentOutput::ColourEnded() {
  if (colours_.size() >= kMaxColours) return;
  colours_.push_back(tableColour_);
  tableColour_ = QColor();
}

void RtfDocumentOutput::Text(const QString& text) {
  if (format_.asian.format.properties().isEmpty()) return InsertRun(text, false);
  for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
    bool asian = false;
    end = ScriptRunEnd(text, start, format_.asian.doubleByteText, asian);
    InsertRun(text.mid(start, end - start), asian);
  }
}

void RtfDocumentOutput::InsertRun(const QString& text, bool asian) {
  QTextCharFormat format = format_.charFormat;
  if (asian) format.merge(format_.asian.format);
  // Text that names no face shows in the one "\deff" names, text without a
  // size at 12 points, as word processors show them.
  const std::optional<int> defaultFont = reading_->DefaultFont();
  if (!format.hasProperty(QTextFormat::FontFamilies) && defaultFont && reading_->Font(*defaultFont))
    format.setFontFamilies({FontName(*defaultFont)});
  if (!format.hasProperty(QTextFormat::FontPointSize)) format.setFontPointSize(kDefaultHalfPoints / 2.0);
  if (!format_.href.isEmpty()) {
    format.setAnchor(true);
    format.setAnchorHref(format_.href);
  }
  // A paragraph's bullet is drawn in the format of its first text; in a
  // cell's first paragraph that format is the cell's, which takes its sides
  // when the cell ends.
  if (cursor_->atBlockStart() && cursor_->block().length() == 1) cursor_->setBlockCharFormat(format);
  cursor_->insertText(text, format);
}

void RtfDocumentOutput::NewParagraph() {
  // Marked before the next paragraph starts, which takes the mark too: a
  // table right after joins the two.
  if (const QTextBlock ended = cursor_->block(); ended.position() == 0 && ended.length() == 1)
    MarkFirstParagraphEnded(ended);
  cursor_->insertBlock();
}

void RtfDocumentOutput::ParagraphEnded() {
  cursor_->setBlockFormat(paragraph_);  // keeps the block's list, which a new block inherits
  ApplyList();
}

ParagraphList RtfDocumentOutput::CurrentList() const {
  ParagraphList list;
  if (paragraphListOverride_ != 0) {
    const int id = listOverrides_.value(paragraphListOverride_, -1);
    const auto definition = std::find_if(listDefinitions_.begin(), listDefinitions_.end(),
                                         [id](const ListDefinition& d) { return d.id == id; });
    list.level = paragraphListLevel_;
    list.style = definition == listDefinitions_.end() ? QTextListFormat::ListDisc
                 : list.level < int(definition->levels.size()) ? definition->levels[list.level]
                                                                : QTextListFormat::ListDisc;
    list.key = qint64(paragraphListOverride_) * kMaxListLevels + list.level;
  } else if (pnStyle_ != QTextListFormat::ListStyleUndefined) {
    list.style = pnStyle_;
    list.key = -1 - qint64(pnStyle_);
    list.oldStyle = true;
  }
  return list;
}

// Puts the paragraph just read into its list. Paragraphs of one "\ls" and
// level share a list across other paragraphs; an old-style number continues
// only the list of the paragraph before.
void RtfDocumentOutput::ApplyList() {
  const QTextBlock block = cursor_->block();
  QTextList* own = block.textList();
  const ParagraphList list = CurrentList();
  if (list.style == QTextListFormat::ListStyleUndefined) {
    if (own) own->remove(block);
    return;
  }
  QPointer<QTextList>& target = lists_[list.key];
  if (list.oldStyle && target && block.previous().textList() != target) target = nullptr;
  if (target && own == target) return;
  if (own) own->remove(block);
  if (target) return target->add(block);
  QTextListFormat format;
  format.setStyle(list.style);
  format.setIndent(0);
  target = cursor_->createList(format);
}

bool RtfDocumentOutput::ListWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (word == "ls") {
    paragraphListOverride_ = token.parameter;
  } else if (word == "ilvl") {
    paragraphListLevel_ = qBound(0, token.parameter, kMaxListLevels - 1);
  } else if (word == "pnlvlblt") {
    pnStyle_ = QTextListFormat::ListDisc;
  } else if (word == "pnlvlbody") {
    pnStyle_ = QTextListFormat::ListDecimal;
  } else {
    const auto numbering = std::find_if(std::begin(kPnNumberings), std::end(kPnNumberings),
                                        [&word](const PnNumbering& n) { return word == n.word; });
    if (numbering == std::end(kPnNumberings)) return false;
    // The numbering counts for numbered paragraphs only, not bullets.
    if (pnStyle_ != QTextListFormat::ListDisc && pnStyle_ != QTextListFormat::ListStyleUndefined)
      pnStyle_ = numbering->style;
  }
  return true;
}

void RtfDocumentOutput::ListTableWord(const RtfToken& token, RtfDestination destination) {
  const QByteArrayView word = token.word;
  if (destination == RtfDestination::ListOverrideTable) {
    if (word == "listid") overrideListId_ = token.parameter;
    else if (word == "ls" && listOverrides_.size() < kMaxLists) listOverrides_.insert(token.parameter, overrideListId_);
    return;
  }
  if (word == "list" && listDefinitions_.size() < kMaxLists) {
    listDefinitions_.emplace_back();
  } else if (listDefinitions_.empty()) {
    return;
  } else if (word == "listlevel" && listDefinitions_.back().levels.size() < kMaxListLevels) {
    listDefinitions_.back().levels.push_back(QTextListFormat::ListDecimal);
  } else if ((word == "levelnfc" || word == "levelnfcn") && !listDefinitions_.back().levels.empty()) {
    listDefinitions_.back().levels.back() = NumberingStyle(token.parameter);
  } else if (word == "listid") {
    listDefinitions_.back().id = token.parameter;
  }
}

// The words of a row's definition and its border words; true for those it takes.
bool RtfDocumentOutput::RowDefinitionWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (word == "trleft") {
    table_.rowLeftTwips = qBound(-kMaxMeasureTwips, token.parameter, kMaxMeasureTwips);
  } else if (word == "trgaph") {
    table_.cellGapTwips = qBound(0, token.parameter, kMaxMeasureTwips);
  } else if (const qsizetype side = std::find(std::begin(kCellSideWords), std::end(kCellSideWords), word) -
                                    std::begin(kCellSideWords);
             side < qsizetype(std::size(kCellSideWords))) {
    table_.side = int(side);
    table_.definedBorders[side] = CellBorder();  // drawn once a style word names how
  } else if (word.startsWith("brdr") && IsBorderStyle(word.sliced(4))) {
    if (table_.side < 0) table_.bordered = true;  // a row's or a paragraph's border draws the whole table
    else table_.definedBorders[table_.side].style = word.sliced(4).toByteArray();
  } else if (word == "brdrw" && table_.side >= 0) {
    table_.definedBorders[table_.side].twips = qBound(0, token.parameter, kMaxMeasureTwips);
  } else if (word.startsWith("trbrdr") || word == "brdrt" || word == "brdrl" || word == "brdrb" || word == "brdrr") {
    table_.side = -1;  // the border words that follow are not a cell's
    return false;
  } else {
    return false;
  }
  table_.formatKept = false;
  return true;
}

// "\trowd" starts a row's definition, "\cellxN" closes each cell's extent
// and its sides.
void RtfDocumentOutput::RowDefined(const RtfToken& token) {
  if (token.word == QByteArrayView("trowd")) {
    table_.cellsBorders.clear();
    table_.rowLeftTwips.reset();
    table_.cellGapTwips.reset();
  } else if (table_.cellsBorders.size() < kMaxRtfTableColumns) {
    table_.cellsBorders.append(table_.definedBorders);
  }
  table_.definedBorders = CellBorders();
  table_.side = -1;
  table_.formatKept = false;
}

// Adds the table, its row or its columns as the cell needs.
void RtfDocumentOutput::EnterCell(const RtfCell& cell) {
  row_ = cell.row;
  const bool inserted = !table_.table;
  if (inserted) {
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setBorderCollapse(true);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    const QTextBlock emptyBlock = cursor_->block();
    table_.table = cursor_->insertTable(1, qMax(1, int(reading_->CellBoundaries().size())), format);
    // The "\par" before the rows left an empty paragraph above the table;
    // only a paragraph of the same cell (or of no table) takes it back.
    const QTextBlock before = emptyBlock.previous();
    if (emptyBlock.length() == 1 && before.isValid() && CellPlaceOf(before) == CellPlaceOf(emptyBlock)) {
      QTextCursor join(emptyBlock);
      join.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
      join.removeSelectedText();
    }
  }
  QTextTable& table = *table_.table;
  // A new table puts the cursor in its first cell: it still takes its row's widths.
  if (!inserted && table_.cursorCell == std::pair(cell.row, cell.column)) return;
  if (cell.row >= table.rows()) table.appendRows(RowsToMake(cell));
  if (cell.column >= table.columns()) {
    table.appendColumns(cell.column + 1 - table.columns());
    table_.formatKept = false;
  }
  *cursor_ = table.cellAt(cell.row, cell.column).firstCursorPosition();
  table_.cursorCell = std::pair(cell.row, cell.column);
  KeepRowFormat();
}

// Each row added has the table rebuild its grid at the next look-up, and
// taking rows away costs the rows taken times the table's cells: rows are
// made ahead, as many as the table has, but no more than the text will
// enter, so that a long table is rebuilt a few times and no row is ever
// taken away.
int RtfDocumentOutput::RowsToMake(const RtfCell& cell) {
  const int rows = table_.table->rows(), needed = cell.row + 1 - rows;
  if (!cell.rowsToFill) return needed;
  return qMax(needed, qMin(rows, *cell.rowsToFill - rows));
}

// The row that ends takes the definition read last (its cells took the one
// read before them, which a definition after them replaces): the table its
// widths, left edge, gap and border, the cells the text entered their sides.
void RtfDocumentOutput::RowEnded() {
  if (!table_.table) return;
  KeepRowFormat();
  if (table_.cursorCell && table_.cursorCell->first == row_)
    for (int column = 0; column <= table_.cursorCell->second; ++column) KeepCellBorders(row_, column);
}

void RtfDocumentOutput::TableEnded() {
  *cursor_ = table_.table->lastCursorPosition();
  cursor_->movePosition(QTextCursor::NextBlock);
  table_ = TableState();
}

// The widths apply while the row defines as many cells as the table has.
void RtfDocumentOutput::KeepRowFormat() {
  if (table_.formatKept) return;
  table_.formatKept = true;
  QTextTable& table = *table_.table;
  QTextTableFormat format = table.format();
  QList<QTextLength> widths;
  const QList<int>& boundaries = reading_->CellBoundaries();
  for (qsizetype i = 0, left = 0; i < boundaries.size(); left = boundaries[i++])
    widths.append(QTextLength(QTextLength::FixedLength, qreal(qMax<qsizetype>(0, boundaries[i] - left)) / kTwipsPerPixel));
  if (widths.size() == table.columns()) format.setColumnWidthConstraints(widths);
  format.setBorder(table_.bordered ? 1 : 0);
  if (table_.rowLeftTwips) SetRowLeftTwips(format, *table_.rowLeftTwips);
  if (table_.cellGapTwips) SetCellGapTwips(format, *table_.cellGapTwips);
  if (format != table.format()) table.setFormat(format);
}

// A cell takes the sides its row defined for it (once its text is in: the
// format of the text of its first paragraph is the cell's); one whose row
// named none of its sides draws the table's border.
void RtfDocumentOutput::KeepCellBorders(int row, int column) {
  if (column >= table_.cellsBorders.size()) return;
  const CellBorders& borders = table_.cellsBorders[column];
  if (std::all_of(borders.begin(), borders.end(), [](const CellBorder& side) { return side.style.isEmpty(); })) return;
  QTextTableCell cell = table_.table->cellAt(row, column);
  if (!cell.isValid()) return;
  QTextTableCellFormat format = cell.format().toTableCellFormat();
  SetCellBorders(format, borders);
  cell.setFormat(format);
}

void RtfDocumentOutput::Picture(const RtfPicture& picture, const QByteArray& group, bool shown) {
  QImage image;
  if (decodedPixels_ < kMaxPicturePixels) {  // one document decodes no more than one big picture's pixels
    image = DecodePicture(picture);
    decodedPixels_ += qint64(image.width()) * image.height();
  }
  QSize twips(picture.goalWidth, picture.goalHeight);
  if (twips.isEmpty() && !image.isNull())
    twips = QSize(ScaledTwips(image.width(), 100 * kTwipsPerPixel), ScaledTwips(image.height(), 100 * kTwipsPerPixel));
  twips = QSize(ScaledTwips(twips.width(), picture.scaleX), ScaledTwips(twips.height(), picture.scaleY));
  if (!shown) {
    objectPicture_ = image;
    objectTwips_ = twips;
    return;
  }
  InsertInline(image, twips, group);
}

void RtfDocumentOutput::InsertInline(const QImage& image, QSize twips, const QByteArray& group) {
  if (twips.isEmpty()) twips = QSize(32, 32) * kTwipsPerPixel;
  const QSize pixels(qMax(1, twips.width() / kTwipsPerPixel), qMax(1, twips.height() / kTwipsPerPixel));
  const QString name = QStringLiteral("rtf-embedded:%1").arg(qHash(group), 0, 16);
  cursor_->document()->addResource(QTextDocument::ImageResource, QUrl(name),
                                  image.isNull() ? Placeholder() : image);
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(pixels.width());
  format.setHeight(pixels.height());
  SetEmbeddedGroup(format, group);
  cursor_->insertImage(format);
}

}  // namespace

void ReadRtf(const QByteArray& rtf, QTextCursor& cursor) {
  if (!rtf.startsWith("{\\rtf")) throw ERtfError(QStringLiteral("The text is not RTF"));
  RtfDocumentOutput document(cursor);
  RtfReading reading(rtf, document);
  cursor.beginEditBlock();
  reading.Read();
  cursor.endEditBlock();
}
