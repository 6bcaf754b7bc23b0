// RTF reader. The state of each group (destination, character format, font,
// "\uc" count, link) is pushed at "{" and restored at "}"; paragraph
// properties belong to the reader and apply to a paragraph when it ends,
// which also puts it into its list or table cell. Text collects until the
// state changes and is inserted in one piece.
#include "controls/richedit/rtf/rtf_reader.h"

#include "controls/foundation/rich_text.h"
#include "controls/foundation/rtf_breaks.h"
#include "controls/foundation/rtf_table_place.h"
#include "controls/foundation/rtf_tokenizer.h"
#include "controls/richedit/rtf/rtf_format.h"
#include "platform/rtl/gbk.h"
#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/jpeg_codec.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QPointer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include <iconv.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxColours = 1024;
constexpr int kMaxTabStops = 64;
constexpr int kMaxPictureTwips = 31680;  // 22 inches
constexpr int kGbkCharset = 134;
constexpr int kGbkCodePage = 936;

constexpr int kMaxLists = 1024;
constexpr int kMaxListLevels = 9;

enum class Destination {
  Text, FontTable, ColorTable, ListTable, ListOverrideTable, FieldInstruction, Picture, Object, ObjectResult,
  ParagraphNumber  // "\pn": a paragraph's old-style number, its text not shown
};
enum class CodePage { Gbk, Latin1 };

struct FontEntry {
  QByteArray nameBytes;  // not decoded yet
  int charset = -1;
  QString name;
};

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

struct GroupState {
  Destination destination = Destination::Text;
  QTextCharFormat charFormat;
  AsianProperties asian;
  int font = -1;  // -1: the default font
  int unicodeSkip = 1;
  QString href;
  qsizetype groupStart = 0;
  bool ownsEmbedded = false;  // a \pict or \object group kept as bytes
  bool starred = false;
  bool opening = false;  // nothing but "\*" read since the group's "{"
  int columns = 1;  // the section's ("\colsN")
};

struct PictureData {
  QByteArray hex;
  QByteArray binary;
  QByteArray kind;
  int goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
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

// Words that open a destination the reader reads.
bool IsReadDestination(QByteArrayView word) {
  static const QByteArrayView destinations[] = {"fonttbl", "listtable", "listoverridetable", "colortbl", "fldinst",
                                                "fldrslt", "pict",      "object",            "result",   "pn"};
  return std::find(std::begin(destinations), std::end(destinations), word) != std::end(destinations);
}

// Bytes in a code page other than GBK and Latin-1, through iconv; empty when
// it cannot convert them.
QString DecodeCodePage(const QByteArray& bytes, const char* codePage) {
  const iconv_t converter = iconv_open("UTF-16LE", codePage);
  if (converter == iconv_t(-1)) return QString();
  QByteArray in = bytes;
  QString out(bytes.size(), QChar());
  char* from = in.data();
  auto* to = reinterpret_cast<char*>(out.data());
  std::size_t left = in.size(), room = out.size() * sizeof(QChar);
  const bool whole = iconv(converter, &from, &left, &to, &room) != std::size_t(-1);
  iconv_close(converter);
  out.truncate(out.size() - qsizetype(room / sizeof(QChar)));
  return whole ? out : QString();
}

// Font names in their font's character set: word processors write the
// names of CJK faces they do not have in the Japanese one (128).
QString DecodeFontBytes(const FontEntry& font) {
  switch (font.charset) {
    case 0: return QString::fromLatin1(font.nameBytes);
    case 128: return DecodeCodePage(font.nameBytes, "CP932");
    case 136: return DecodeCodePage(font.nameBytes, "CP950");
    default: return GbkDecode(font.nameBytes);
  }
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

QImage DecodePicture(const PictureData& picture) {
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

// The table being read: the cell the text goes to, the cell boundaries and
// borders of the row's definition read last, and whether a border word
// outside the cells' own sides (a row's, a paragraph's) draws all its
// borders.
struct TableState : RtfTablePlace {
  QTextTable* table = nullptr;
  QList<int> cellsTwips;  // right boundaries ("\cellx") of the current row
  QList<CellBorders> cellsBorders;  // the sides of each cell closed by a "\cellx"
  CellBorders definedBorders;  // the sides of the cell being defined
  int side = -1;  // the side the border words describe ("\clbrdrt" ...), -1 none
  std::optional<int> rowLeftTwips, cellGapTwips;  // "\trleft", "\trgaph"
  std::optional<int> rowsToFill;  // the rows the text will have entered when the table ends, once counted
  bool rowsToCount = false;  // counted before the next token
  std::optional<std::pair<int, int>> cursorCell;  // the row and column of the cell the cursor is in
  // The cell read last shares its table cell with the text that follows (it
  // was a nested table's, or lay past the last column): that text starts a
  // paragraph of its own.
  bool textApart = false;
  bool bordered = false;
  // The table's format holds the row definition read last and the table's
  // columns: keeping it again would change nothing.
  bool formatKept = false;
};

class RtfDocumentReader {
public:
  RtfDocumentReader(const QByteArray& rtf, QTextCursor& cursor)
      : tokens_(rtf), cursor_(&cursor) {}

  void Read();

private:
  void ReadTokens();
  void CountTableRows();
  void GroupStart(qsizetype offset);
  void GroupEnd();
  void LeaveGroup();
  void ControlWord(const RtfToken& token);
  void ControlSymbol(char symbol);
  bool DestinationWord(const RtfToken& token);
  bool CharacterWord(const RtfToken& token);
  bool ParagraphWord(const RtfToken& token);
  void TableWord(const RtfToken& token);
  void ListTableWord(const RtfToken& token);
  bool ListWord(const RtfToken& token);
  bool RowWord(const RtfToken& token);
  bool RowDefinitionWord(const RtfToken& token);
  void PlaceCursor();
  void PlaceContent();
  void EnterCell();
  int RowsToMake();
  void KeepRowDefinition();
  void KeepRowFormat();
  void KeepCellBorders(int column);
  ParagraphList CurrentList() const;
  void ApplyList();
  void PictureWord(const RtfToken& token);
  void Bytes(const QByteArray& bytes);
  void Text(const QString& text);

  CodePage CurrentCodePage() const;
  void FlushBytes();
  void FlushText();
  void InsertRun(const QString& text, bool asian);
  bool AssociatedWord(const RtfToken& token);
  void BreakParagraph();
  void EndParagraph();
  void FinishFontName();
  void FinishEmbedded(const GroupState& group);
  void InsertInline(const QImage& image, QSize twips, const QByteArray& group);

  RtfTokenizer tokens_;
  QTextCursor* cursor_;  // none while the rows of a table are counted
  GroupState state_;
  std::vector<GroupState> stack_;
  QByteArray pendingBytes_;
  CodePage pendingCodePage_ = CodePage::Gbk;
  QString pendingText_;
  int pendingSkip_ = 0;

  CodePage defaultCodePage_ = CodePage::Gbk;
  std::optional<int> defaultFont_;  // "\deff"
  QHash<int, FontEntry> fonts_;
  int tableFont_ = -1;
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
  // A copy of the reader that counts the rows the current table will have
  // filled: it follows the same words, leaves the document alone and stops
  // where the table ends.
  bool counting_ = false;
  bool countedTableEnded_ = false;
  int countedRows_ = 0;
  bool inTable_ = false;  // "\intbl": the paragraph is in a table cell
  RtfBreaks breaks_;
  QList<TabStop> tabs_;
  QTextOption::TabType nextTabType_ = QTextOption::LeftTab;

  QString fieldInstruction_;
  PictureData picture_;
  qint64 decodedPixels_ = 0;
  QImage objectPicture_;
  QSize objectTwips_;
};

void RtfDocumentReader::Read() {
  if (!tokens_.Input().startsWith("{\\rtf")) throw ERtfError(QStringLiteral("The text is not RTF"));
  cursor_->beginEditBlock();
  ReadTokens();
  cursor_->endEditBlock();
}

void RtfDocumentReader::ReadTokens() {
  for (RtfToken token = tokens_.Next(); token.kind != RtfToken::End; token = tokens_.Next()) {
    const bool keepsOpening =
        token.kind == RtfToken::GroupStart || (token.kind == RtfToken::ControlSymbol && token.symbol == '*');
    switch (token.kind) {
      case RtfToken::GroupStart: GroupStart(token.offset); break;
      case RtfToken::GroupEnd: GroupEnd(); break;
      case RtfToken::ControlWord:
        breaks_.Word();
        ControlWord(token);
        break;
      case RtfToken::ControlSymbol:
        breaks_.Word();
        ControlSymbol(token.symbol);
        break;
      case RtfToken::HexByte: Bytes(QByteArray(1, token.symbol)); break;
      case RtfToken::Text: Bytes(token.word); break;
      case RtfToken::Binary:
        if (state_.destination == Destination::Picture) picture_.binary = token.word;
        break;
      case RtfToken::End: break;
    }
    if (!keepsOpening) state_.opening = false;
    if (countedTableEnded_) return;
    if (table_.rowsToCount) CountTableRows();
  }
  FinishFontName();  // a font table cut short names its last font as its end would, before text takes it
  FlushText();  // truncated input keeps what was read; open pictures and objects are dropped
  if (breaks_.EndsInOpenedSection()) BreakParagraph();
  // A table's last "\row" leaves no paragraph open, unless a "\pard" after it
  // starts the (empty) paragraph below the table, whose format must be kept.
  if (!table_.rowEnded || !inTable_) EndParagraph();
  KeepRowDefinition();  // a row cut short keeps its widths and sides
}

// Runs a copy of the reader from here to the end of the current table and
// keeps how many rows its text entered: which cell text goes to depends on
// the words alone, never on the document, so this reader will enter as
// many. Only between tokens: a copy made within one would miss the rest of
// its word.
void RtfDocumentReader::CountTableRows() {
  table_.rowsToCount = false;
  RtfDocumentReader counter(*this);
  counter.cursor_ = nullptr;
  counter.counting_ = true;
  counter.countedRows_ = table_.row + 1;
  counter.ReadTokens();
  table_.rowsToFill = counter.countedRows_;
}

void RtfDocumentReader::GroupStart(qsizetype offset) {
  FlushText();
  if (stack_.size() >= kMaxRtfDepth) {
    tokens_.SkipGroup();
    return;
  }
  state_.opening = false;
  stack_.push_back(state_);
  state_.groupStart = offset;
  state_.ownsEmbedded = false;
  state_.starred = false;
  state_.opening = true;
}

void RtfDocumentReader::GroupEnd() {
  FlushText();
  LeaveGroup();
}

// Restores the state of the group around and finishes what the group's
// destination leaves open: a font's name, a picture or object.
void RtfDocumentReader::LeaveGroup() {
  if (stack_.empty()) return;
  const GroupState closed = std::move(state_);
  state_ = std::move(stack_.back());
  stack_.pop_back();
  if (closed.destination == Destination::FontTable && state_.destination != Destination::FontTable)
    FinishFontName();
  if (closed.ownsEmbedded) FinishEmbedded(closed);
}

void RtfDocumentReader::ControlSymbol(char symbol) {
  switch (symbol) {
    case '\\': case '{': case '}': Bytes(QByteArray(1, symbol)); break;
    case '~': Text(QString(QChar(0x00A0))); break;
    case '_': Text(QStringLiteral("-")); break;
    case '*': state_.starred = true; break;
    case '\n': ControlWord(RtfToken{RtfToken::ControlWord, "par"}); break;
    default: break;
  }
}

void RtfDocumentReader::ControlWord(const RtfToken& token) {
  if (DestinationWord(token)) return;
  switch (state_.destination) {
    case Destination::FontTable:
    case Destination::ColorTable: return TableWord(token);
    case Destination::ListTable:
    case Destination::ListOverrideTable: return ListTableWord(token);
    case Destination::Picture: return PictureWord(token);
    case Destination::Object:
    case Destination::ObjectResult: return;
    case Destination::ParagraphNumber: return void(ParagraphWord(token));
    default: break;
  }
  const QByteArrayView word = token.word;
  if (state_.destination == Destination::FieldInstruction && word != "u" && word != "uc") return;
  if (word == "u" && token.hasParameter) {
    const int code = token.parameter;
    Text(QString(QChar(static_cast<char16_t>(code < 0 ? code + 65536 : code))));
    pendingSkip_ = state_.unicodeSkip;
  } else if (word == "uc") {
    state_.unicodeSkip = qBound(0, token.parameter, 8);
  } else if (word == "ansicpg") {
    defaultCodePage_ = token.parameter == kGbkCodePage ? CodePage::Gbk : CodePage::Latin1;
  } else if (word == "deff") {
    defaultFont_ = token.parameter;
  } else if (word == "par") {
    BreakParagraph();
    breaks_.ParagraphEnded();
  } else if (RowWord(token)) {
  } else if (RtfBreaks::IsBreak(word)) {
    FlushText();  // text before the break is its paragraph's
    if (breaks_.EndsParagraph()) BreakParagraph();
    breaks_.BreakRead(word, state_.columns);
  } else if (const char16_t symbol = RtfSymbolCharacter(word)) {
    Text(QString(QChar(symbol)));
  } else if (!CharacterWord(token) && !ParagraphWord(token)) {
    RtfBreaks::ColumnsWord(token, state_.columns);
  }
}

// Words that open a destination; true when the word was one.
bool RtfDocumentReader::DestinationWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  const bool starred = state_.starred;
  state_.starred = false;
  // A picture or object that does not open its group is no picture: its group is skipped.
  if (RtfSkipsGroup(word, starred, state_.opening)) {
    FlushText();
    // The group ends where its bytes do, as if read to its "}"; a group the
    // input cuts short is left open, as one read to the input's end is.
    if (tokens_.SkipGroup()) LeaveGroup();
    return true;
  }
  if (!IsReadDestination(word)) return false;
  FlushText();  // the text read before goes in as the state it was read in says
  const Destination at = state_.destination;
  const bool inText = at == Destination::Text;  // pictures and objects hold no tables or fields
  if (word == "fonttbl" && inText) {
    state_.destination = Destination::FontTable;
  } else if (word == "listtable" && inText) {
    state_.destination = Destination::ListTable;
  } else if (word == "listoverridetable" && inText) {
    state_.destination = Destination::ListOverrideTable;
  } else if (word == "colortbl" && inText) {
    state_.destination = Destination::ColorTable;
    tableColour_ = QColor();
  } else if (word == "fldinst" && inText) {
    state_.destination = Destination::FieldInstruction;
    fieldInstruction_.clear();
  } else if (word == "fldrslt" && inText) {
    state_.href = HyperlinkTarget(fieldInstruction_);
  } else if (word == "pict" && (inText || at == Destination::ObjectResult)) {
    state_.destination = Destination::Picture;
    state_.ownsEmbedded = true;
    picture_ = PictureData();
  } else if (word == "object" && inText) {
    state_.destination = Destination::Object;
    state_.ownsEmbedded = true;
    objectPicture_ = QImage();
    objectTwips_ = QSize();
  } else if (word == "result" && at == Destination::Object) {
    state_.destination = Destination::ObjectResult;
  } else if (word == "pn" && inText) {
    state_.destination = Destination::ParagraphNumber;
  } else {
    return false;
  }
  return true;
}

bool RtfDocumentReader::CharacterWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  const bool on = !token.hasParameter || token.parameter != 0;
  QTextCharFormat& format = state_.charFormat;
  FlushText();
  if (word == "plain") {
    format = QTextCharFormat();
    state_.asian = AsianProperties();
    state_.font = -1;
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
    if (!fonts_.contains(token.parameter)) return true;
    state_.font = token.parameter;
    format.setFontFamilies({fonts_.value(token.parameter).name});
    if (state_.asian.named) state_.asian.format.setFontFamilies({fonts_.value(token.parameter).name});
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

bool RtfDocumentReader::AssociatedWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  AsianProperties& asian = state_.asian;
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
  if (word == "af" && fonts_.contains(token.parameter))
    asian.format.setFontFamilies({fonts_.value(token.parameter).name});
  else if (word == "afs")
    SetHalfPoints(asian.format, token);
  else if (word == "ab")
    asian.format.setFontWeight(on ? QFont::Bold : QFont::Normal);
  else if (word == "ai")
    asian.format.setFontItalic(on);
  return true;
}

bool RtfDocumentReader::ParagraphWord(const RtfToken& token) {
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
    inTable_ = false;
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

void RtfDocumentReader::TableWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (state_.destination == Destination::FontTable) {
    if (word == "f") {
      FinishFontName();
      tableFont_ = fonts_.size() < kMaxRtfFonts || fonts_.contains(token.parameter) ? token.parameter : -1;
      if (tableFont_ >= 0) fonts_[tableFont_] = FontEntry();
    } else if (word == "fcharset" && tableFont_ >= 0) {
      fonts_[tableFont_].charset = token.parameter;
    } else if (word == "u") {
      Text(QString(QChar(static_cast<char16_t>(token.parameter))));
      pendingSkip_ = state_.unicodeSkip;
    }
    return;
  }
  const int component = qBound(0, token.parameter, 255);
  if (!tableColour_.isValid() && (word == "red" || word == "green" || word == "blue"))
    tableColour_ = QColor(0, 0, 0);
  if (word == "red") tableColour_.setRed(component);
  if (word == "green") tableColour_.setGreen(component);
  if (word == "blue") tableColour_.setBlue(component);
}

void RtfDocumentReader::PictureWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  const int value = token.parameter;
  if (word == "pngblip" || word == "jpegblip" || word == "emfblip" || word == "wmetafile" ||
      word == "dibitmap" || word == "wbitmap" || word == "macpict")
    picture_.kind = word.toByteArray();
  else if (word == "picwgoal") picture_.goalWidth = qBound(0, value, kMaxPictureTwips);
  else if (word == "pichgoal") picture_.goalHeight = qBound(0, value, kMaxPictureTwips);
  else if (word == "picscalex") picture_.scaleX = qMax(1, value);
  else if (word == "picscaley") picture_.scaleY = qMax(1, value);
}

void RtfDocumentReader::Bytes(const QByteArray& bytes) {
  switch (state_.destination) {
    case Destination::Picture:
      picture_.hex += bytes;
      return;
    case Destination::ColorTable:
      for (qsizetype n = bytes.count(';'); n > 0 && colours_.size() < kMaxColours; --n) {
        colours_.push_back(tableColour_);
        tableColour_ = QColor();
      }
      return;
    case Destination::FontTable: {
      if (tableFont_ < 0) return;
      const qsizetype skipped = qMin<qsizetype>(pendingSkip_, bytes.size());
      pendingSkip_ -= static_cast<int>(skipped);
      fonts_[tableFont_].nameBytes += bytes.mid(skipped);
      if (bytes.contains(';')) FinishFontName();
      return;
    }
    case Destination::Object:
    case Destination::ObjectResult:
    case Destination::ListTable:
    case Destination::ListOverrideTable:
    case Destination::ParagraphNumber: return;
    case Destination::Text:
    case Destination::FieldInstruction: break;
  }
  const qsizetype skipped = qMin<qsizetype>(pendingSkip_, bytes.size());
  pendingSkip_ -= static_cast<int>(skipped);
  if (skipped == bytes.size()) return;
  const CodePage page = CurrentCodePage();
  if (page != pendingCodePage_) FlushBytes();
  pendingCodePage_ = page;
  pendingBytes_ += bytes.mid(skipped);
}

void RtfDocumentReader::Text(const QString& text) {
  if (state_.destination == Destination::FontTable && tableFont_ >= 0) {
    FontEntry& font = fonts_[tableFont_];
    font.name += DecodeFontBytes(font) + text;
    font.nameBytes.clear();
    return;
  }
  if (state_.destination != Destination::Text && state_.destination != Destination::FieldInstruction)
    return;
  FlushBytes();
  pendingText_ += text;
}

CodePage RtfDocumentReader::CurrentCodePage() const {
  const auto font = fonts_.constFind(state_.font < 0 ? defaultFont_.value_or(0) : state_.font);
  const int charset = font == fonts_.constEnd() ? -1 : font->charset;
  if (charset == kGbkCharset) return CodePage::Gbk;
  if (charset == 0 || charset == 2) return CodePage::Latin1;
  return defaultCodePage_;
}

void RtfDocumentReader::FlushBytes() {
  if (pendingBytes_.isEmpty()) return;
  pendingText_ += pendingCodePage_ == CodePage::Gbk ? GbkDecode(pendingBytes_) : QString::fromLatin1(pendingBytes_);
  pendingBytes_.clear();
}

void RtfDocumentReader::FlushText() {
  FlushBytes();
  // Control characters other than the tab are no text (a zero byte, a raw line end).
  pendingText_.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
  if (pendingText_.isEmpty()) return;
  if (state_.destination == Destination::FieldInstruction) {
    fieldInstruction_ += pendingText_;
  } else if (state_.asian.format.properties().isEmpty()) {
    InsertRun(pendingText_, false);
  } else {
    for (qsizetype start = 0, end = 0; start < pendingText_.size(); start = end) {
      bool asian = false;
      end = ScriptRunEnd(pendingText_, start, state_.asian.doubleByteText, asian);
      InsertRun(pendingText_.mid(start, end - start), asian);
    }
  }
  pendingText_.clear();
}

void RtfDocumentReader::InsertRun(const QString& text, bool asian) {
  PlaceContent();
  if (counting_) return;
  QTextCharFormat format = state_.charFormat;
  if (asian) format.merge(state_.asian.format);
  // Text that names no face shows in the one "\deff" names, text without a
  // size at 12 points, as word processors show them.
  if (!format.hasProperty(QTextFormat::FontFamilies) && defaultFont_ && fonts_.contains(*defaultFont_))
    format.setFontFamilies({fonts_.value(*defaultFont_).name});
  if (!format.hasProperty(QTextFormat::FontPointSize)) format.setFontPointSize(kDefaultHalfPoints / 2.0);
  if (!state_.href.isEmpty()) {
    format.setAnchor(true);
    format.setAnchorHref(state_.href);
  }
  // A paragraph's bullet is drawn in the format of its first text; in a
  // cell's first paragraph that format is the cell's, which takes its sides
  // when the cell ends.
  if (cursor_->atBlockStart() && cursor_->block().length() == 1) cursor_->setBlockCharFormat(format);
  cursor_->insertText(text, format);
}

// Ends the paragraph: the text after goes into a new one.
void RtfDocumentReader::BreakParagraph() {
  FlushText();
  PlaceContent();
  EndParagraph();
  if (counting_) return;
  // Marked before the next paragraph starts, which takes the mark too: a
  // table right after joins the two.
  if (const QTextBlock ended = cursor_->block(); ended.position() == 0 && ended.length() == 1)
    MarkFirstParagraphEnded(ended);
  cursor_->insertBlock();
}

void RtfDocumentReader::EndParagraph() {
  PlaceCursor();
  if (counting_) return;
  cursor_->setBlockFormat(paragraph_);  // keeps the block's list, which a new block inherits
  ApplyList();
}

ParagraphList RtfDocumentReader::CurrentList() const {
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
void RtfDocumentReader::ApplyList() {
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

bool RtfDocumentReader::ListWord(const RtfToken& token) {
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

void RtfDocumentReader::ListTableWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (state_.destination == Destination::ListOverrideTable) {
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

// Table rows: "\trowd" starts a row's definition, "\cellxN" closes each
// cell's extent, "\cell" ends a cell's text and "\row" the row, wherever
// the definition stands (word processors write it before the cells, after
// them, or both).
bool RtfDocumentReader::RowWord(const RtfToken& token) {
  if (RowDefinitionWord(token)) {
    table_.formatKept = false;
    return true;
  }
  const QByteArrayView word = token.word;
  if (word == "intbl" || (word == "itap" && token.parameter > 0)) {
    if (!inTable_) FlushText();  // text read before the paragraph entered a table stays above it
    inTable_ = true;
  } else if (word == "cell") {
    inTable_ = true;
    FlushText();
    EndParagraph();
    breaks_.ParagraphEnded();
    ++table_.column;
    table_.textApart = table_.column >= kMaxRtfTableColumns;  // the next cell's text goes to the last column too
  } else if (word == "nestcell" || word == "nestrow") {
    if (!inTable_) return true;  // no table holds the cell: its text runs on
    FlushText();
    EndParagraph();
    breaks_.ParagraphEnded();
    table_.textApart = true;
  } else if (word == "row") {
    FlushText();
    KeepRowDefinition();
    if (table_.EndRow()) breaks_.ParagraphEnded();
  } else {
    return false;
  }
  return true;
}

// The words of a row's definition and its border words; true for those it takes.
bool RtfDocumentReader::RowDefinitionWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (word == "trowd") {
    table_.cellsTwips.clear();
    table_.cellsBorders.clear();
    table_.definedBorders = CellBorders();
    table_.side = -1;
    table_.rowLeftTwips.reset();
    table_.cellGapTwips.reset();
  } else if (word == "cellx") {
    if (table_.cellsTwips.size() < kMaxRtfTableColumns) {
      table_.cellsTwips.append(qBound(0, token.parameter, kMaxMeasureTwips));
      table_.cellsBorders.append(table_.definedBorders);
    }
    table_.definedBorders = CellBorders();
    table_.side = -1;
  } else if (word == "trleft") {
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
  return true;
}

// Text of a paragraph with "\intbl" goes into its table's current cell;
// any other text after a table goes after it.
void RtfDocumentReader::PlaceCursor() {
  if (inTable_) return EnterCell();
  if (!table_.table) return;
  if (counting_) {
    countedTableEnded_ = true;
    return;
  }
  KeepRowDefinition();  // a row that no "\row" ended
  *cursor_ = table_.table->lastCursorPosition();
  cursor_->movePosition(QTextCursor::NextBlock);
  table_ = TableState();
}

// Text, pictures and paragraph ends go where PlaceCursor puts them, in a
// paragraph of their own after a cell that shares their table cell.
void RtfDocumentReader::PlaceContent() {
  breaks_.Shown();
  PlaceCursor();
  if (!table_.textApart) return;
  table_.textApart = false;
  if (!counting_) cursor_->insertBlock();
}

// Adds the table, its row or its columns as the current cell needs.
void RtfDocumentReader::EnterCell() {
  table_.Enter();
  if (counting_) {
    if (!countedTableEnded_) countedRows_ = qMax(countedRows_, table_.row + 1);
    return;
  }
  const bool inserted = !table_.table;
  if (inserted) {
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setBorderCollapse(true);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    const QTextBlock emptyBlock = cursor_->block();
    table_.table = cursor_->insertTable(1, qMax(1, int(table_.cellsTwips.size())), format);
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
  const int column = qMin(table_.column, kMaxRtfTableColumns - 1);  // further cells are paragraphs of the last
  // A new table puts the cursor in its first cell: it still takes its row's widths.
  if (!inserted && table_.cursorCell == std::pair(table_.row, column)) return;
  if (table_.row >= table.rows()) table.appendRows(RowsToMake());
  if (column >= table.columns()) {
    table.appendColumns(column + 1 - table.columns());
    table_.formatKept = false;
  }
  *cursor_ = table.cellAt(table_.row, column).firstCursorPosition();
  table_.cursorCell = std::pair(table_.row, column);
  table_.textApart = false;
  KeepRowFormat();
}

// Each row added has the table rebuild its grid at the next look-up, and
// taking rows away costs the rows taken times the table's cells: rows are
// made ahead, as many as the table has, but no more than the text will
// enter, so that a long table is rebuilt a few times and no row is ever
// taken away. The rows are counted once the table needs its second.
int RtfDocumentReader::RowsToMake() {
  const int rows = table_.table->rows(), needed = table_.row + 1 - rows;
  if (!table_.rowsToFill) {
    table_.rowsToCount = true;
    return needed;
  }
  return qMax(needed, qMin(rows, *table_.rowsToFill - rows));
}

// The row that ends takes the definition read last (its cells took the one
// read before them, which a definition after them replaces): the table its
// widths, left edge, gap and border, the cells the text entered their sides.
void RtfDocumentReader::KeepRowDefinition() {
  if (counting_ || !table_.rowEntered || !table_.table) return;
  KeepRowFormat();
  if (table_.cursorCell && table_.cursorCell->first == table_.row)
    for (int column = 0; column <= table_.cursorCell->second; ++column) KeepCellBorders(column);
}

// The widths apply while the row defines as many cells as the table has.
void RtfDocumentReader::KeepRowFormat() {
  if (table_.formatKept) return;
  table_.formatKept = true;
  QTextTable& table = *table_.table;
  QTextTableFormat format = table.format();
  QList<QTextLength> widths;
  for (qsizetype i = 0, left = 0; i < table_.cellsTwips.size(); left = table_.cellsTwips[i++])
    widths.append(QTextLength(QTextLength::FixedLength, qreal(qMax<qsizetype>(0, table_.cellsTwips[i] - left)) / kTwipsPerPixel));
  if (widths.size() == table.columns()) format.setColumnWidthConstraints(widths);
  format.setBorder(table_.bordered ? 1 : 0);
  if (table_.rowLeftTwips) SetRowLeftTwips(format, *table_.rowLeftTwips);
  if (table_.cellGapTwips) SetCellGapTwips(format, *table_.cellGapTwips);
  if (format != table.format()) table.setFormat(format);
}

// A cell takes the sides its row defined for it (once its text is in: the
// format of the text of its first paragraph is the cell's); one whose row
// named none of its sides draws the table's border.
void RtfDocumentReader::KeepCellBorders(int column) {
  if (column >= table_.cellsBorders.size()) return;
  const CellBorders& borders = table_.cellsBorders[column];
  if (std::all_of(borders.begin(), borders.end(), [](const CellBorder& side) { return side.style.isEmpty(); })) return;
  QTextTableCell cell = table_.table->cellAt(table_.row, column);
  if (!cell.isValid()) return;
  QTextTableCellFormat format = cell.format().toTableCellFormat();
  SetCellBorders(format, borders);
  cell.setFormat(format);
}

void RtfDocumentReader::FinishFontName() {
  if (tableFont_ < 0) return;
  FontEntry& font = fonts_[tableFont_];
  if (const qsizetype end = font.nameBytes.indexOf(';'); end >= 0) font.nameBytes.truncate(end);
  font.name = FontTableName(font.name + DecodeFontBytes(font));
  font.nameBytes.clear();
  tableFont_ = -1;
}

void RtfDocumentReader::FinishEmbedded(const GroupState& group) {
  const QByteArray bytes = tokens_.Input().mid(group.groupStart, tokens_.Position() - group.groupStart);
  if (group.destination == Destination::Object)
    return InsertInline(objectPicture_, objectTwips_, bytes);
  QImage image;
  if (!counting_ && decodedPixels_ < kMaxPicturePixels) {  // one document decodes no more than one big picture's pixels
    image = DecodePicture(picture_);
    decodedPixels_ += qint64(image.width()) * image.height();
  }
  QSize twips(picture_.goalWidth, picture_.goalHeight);
  if (twips.isEmpty() && !image.isNull())
    twips = QSize(ScaledTwips(image.width(), 100 * kTwipsPerPixel), ScaledTwips(image.height(), 100 * kTwipsPerPixel));
  twips = QSize(ScaledTwips(twips.width(), picture_.scaleX), ScaledTwips(twips.height(), picture_.scaleY));
  if (state_.destination == Destination::ObjectResult) {
    objectPicture_ = image;
    objectTwips_ = twips;
    return;
  }
  InsertInline(image, twips, bytes);
}

void RtfDocumentReader::InsertInline(const QImage& image, QSize twips, const QByteArray& group) {
  PlaceContent();
  if (counting_) return;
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
  RtfDocumentReader(rtf, cursor).Read();
}
