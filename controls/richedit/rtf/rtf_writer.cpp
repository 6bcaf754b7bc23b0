// RTF writer. The body is written first while the font and colour tables
// fill; character properties go out only where they change, paragraph
// properties only where a paragraph differs from the one before.
#include "controls/richedit/rtf/rtf_writer.h"

#include "controls/richedit/rtf/rtf_format.h"
#include "platform/rtl/gbk.h"

#include <QtCore/QBuffer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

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

bool IsPlainNonAscii(QChar c) { return c.unicode() >= 0x80 && c != QChar::Nbsp && c != QChar::LineSeparator; }

QByteArray UnicodeWord(QChar c) {
  const int code = c.unicode();
  return "\\u" + Number(code > 32767 ? code - 65536 : code) + "?";
}

// Text as RTF bytes. Characters outside ASCII go out in runs: a run GBK
// holds whole is one conversion; a run with a character GBK lacks goes
// character by character.
QByteArray RtfText(const QString& text) {
  QByteArray out;
  qsizetype i = 0;
  while (i < text.size()) {
    if (IsPlainNonAscii(text[i])) {
      qsizetype end = i;
      while (end < text.size() && IsPlainNonAscii(text[end])) ++end;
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
            out += UnicodeWord(one);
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
    fonts_.append(document.defaultFont().family());
    colours_.push_back(QColor());
  }

  QByteArray Write(int from, int to);

private:
  void Paragraph(const QTextBlock& block);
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
  void Raw(const QByteArray& bytes) {
    if (delimit_) body_ += ' ';
    delimit_ = false;
    body_ += bytes;
  }
  int FontIndex(const QTextCharFormat& format);
  int ColourIndex(const QBrush& brush);
  QByteArray Header() const;

  const QTextDocument& document_;
  QByteArray body_;
  bool delimit_ = false;
  QStringList fonts_;
  std::vector<QColor> colours_;
  WrittenCharacter written_;
  QString link_;  // the target of the open link field
  WrittenCharacter outsideLink_;
  QByteArray paragraph_;
  bool firstParagraph_ = true;
};

QByteArray ParagraphWords(const QTextBlock& block) {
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
  if (block.textList())
    words += "{\\*\\pn\\pnlvlblt\\pnindent" + Number(BulletIndent(format)) + "{\\pntxtb\\bullet}}";
  return words;
}

QByteArray RtfDocumentWriter::Write(int from, int to) {
  if (to < 0) to = document_.characterCount() - 1;
  for (QTextBlock block = document_.findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    Link(QString());
    if (!firstParagraph_) {
      body_ += "\\par\r\n";
      delimit_ = false;
    }
    Paragraph(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) Fragment(it.fragment(), from, to);
  }
  Link(QString());
  return Header() + body_ + "}";
}

void RtfDocumentWriter::Paragraph(const QTextBlock& block) {
  const QByteArray words = ParagraphWords(block);
  if (firstParagraph_ || words != paragraph_) Word(words);
  paragraph_ = words;
  firstParagraph_ = false;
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
  now.halfPoints = qRound((format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                        : document_.defaultFont().pointSizeF()) * 2);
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
  if (now.font != written_.font) Word("\\f" + Number(now.font));
  if (now.halfPoints != written_.halfPoints) Word("\\fs" + Number(now.halfPoints));
  toggle(written_.bold, now.bold, "\\b", "\\b0");
  toggle(written_.italic, now.italic, "\\i", "\\i0");
  toggle(written_.underline, now.underline, "\\ul", "\\ulnone");
  toggle(written_.strike, now.strike, "\\strike", "\\strike0");
  if (now.colour != written_.colour) Word("\\cf" + Number(now.colour));
  if (now.highlight != written_.highlight) Word("\\highlight" + Number(now.highlight));
  if (now.position != written_.position)
    Word(now.position == QTextCharFormat::AlignSuperScript ? "\\super"
         : now.position == QTextCharFormat::AlignSubScript ? "\\sub"
                                                           : "\\nosupersub");
  written_ = now;
}

void RtfDocumentWriter::Text(const QString& text) {
  if (!text.isEmpty()) Raw(RtfText(text));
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
  const QString family = format.fontFamilies().toStringList().value(0, fonts_.first());
  qsizetype index = fonts_.indexOf(family);
  if (index < 0) {
    fonts_.append(family);
    index = fonts_.size() - 1;
  }
  return static_cast<int>(index);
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
  for (qsizetype i = 0; i < fonts_.size(); ++i)
    header += "{\\f" + Number(static_cast<int>(i)) + "\\fnil\\fcharset134 " + RtfText(fonts_[i]) + ";}";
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
