// The one reading of RTF (rtf_reading.h). The state of each group
// (destination, face, "\uc" count) is pushed at "{" and restored at "}";
// bytes collect until their code page changes and text until a word takes
// effect, then go to the output at the place the table and break rules give.
#include "controls/foundation/rtf_reading.h"

#include "platform/rtl/code_pages.h"

#include <QtCore/QByteArrayView>

#include <utility>

namespace {

constexpr int kGbkCodePage = 936;

// What a copy of the reading that only counts a table's rows tells.
class NoOutput : public RtfOutput {
public:
  void Text(const QString&) override {}
  void Picture(const RtfPicture&, const QByteArray&, bool) override {}
  void Object(const QByteArray&) override {}
  void NewParagraph() override {}
  void ParagraphApart() override {}
  void EnterCell(const RtfCell&) override {}
  void TableEnded() override {}
};

}  // namespace

RtfReading::RtfReading(const QByteArray& rtf, RtfOutput& output)
    : tokens_(rtf), output_(&output), documentCodePage_(kGbkCodePage) {
  output.reading_ = this;
}

const RtfFont* RtfReading::Font(int number) const {
  const auto font = fonts_.constFind(number);
  return font == fonts_.constEnd() ? nullptr : &*font;
}

void RtfReading::Read() {
  ReadTokens();
  FinishFontName();  // a font table cut short names its last font as its end would, before text takes it
  FlushText();  // truncated input keeps what was read; open pictures and objects are dropped
  if (breaks_.EndsInOpenedSection()) BreakParagraph();
  // A table's last "\row" leaves no paragraph open, unless a "\pard" after it
  // starts the (empty) paragraph below the table, whose format must be kept.
  if (!place_.rowEnded || !inTable_) EndParagraph();
  if (place_.rowEntered && tableOpen_) output_->RowEnded();  // a row cut short keeps its definition
}

void RtfReading::ReadTokens() {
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
      case RtfToken::HexByte: Bytes(QByteArrayView(&token.symbol, 1)); break;
      case RtfToken::Text: Bytes(token.word); break;
      case RtfToken::Binary:
        if (state_.destination == RtfDestination::Picture) picture_.binary = token.word;
        break;
      case RtfToken::End: break;
    }
    if (!keepsOpening) state_.opening = false;
    if (countedTableEnded_) return;
    if (rowsToCount_) CountTableRows();
  }
}

// Runs a copy of the reading from here to the end of the current table and
// keeps how many rows its text entered: which cell text goes to depends on
// the words alone, never on the output, so this reading will enter as many.
// Only between tokens: a copy made within one would miss the rest of its word.
void RtfReading::CountTableRows() {
  rowsToCount_ = false;
  NoOutput none;
  RtfReading counter(*this);
  counter.output_ = &none;
  counter.counting_ = true;
  counter.countedRows_ = place_.row + 1;
  counter.ReadTokens();
  rowsToFill_ = counter.countedRows_;
}

void RtfReading::GroupStart(qsizetype offset) {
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
  output_->GroupOpened();
}

void RtfReading::GroupEnd() {
  FlushText();
  LeaveGroup();
}

// Restores the state of the group around and finishes what the group's
// destination leaves open: a font's name, a picture or object.
void RtfReading::LeaveGroup() {
  if (stack_.empty()) return;
  const GroupState closed = std::move(state_);
  state_ = std::move(stack_.back());
  stack_.pop_back();
  output_->GroupClosed();
  if (stack_.size() < skipDepth_) pendingSkip_ = 0;  // a "\u"'s fallback ends with its group
  if (closed.font != state_.font) codePage_.reset();
  if (closed.destination == RtfDestination::FontTable && state_.destination != RtfDestination::FontTable)
    FinishFontName();
  if (closed.ownsEmbedded) FinishEmbedded(closed);
}

void RtfReading::ControlSymbol(char symbol) {
  switch (symbol) {
    case '\\': case '{': case '}': Bytes(QByteArrayView(&symbol, 1)); break;
    case '~': Text(QString(QChar(0x00A0))); break;
    case '_': Text(QStringLiteral("-")); break;
    case '*': state_.starred = true; break;
    case '\n': ControlWord(RtfToken{RtfToken::ControlWord, "par"}); break;
    default: break;
  }
}

void RtfReading::ControlWord(const RtfToken& token) {
  if (DestinationWord(token)) return;
  const QByteArrayView word = token.word;
  const RtfDestination destination = state_.destination;
  const bool unicode = destination == RtfDestination::Text || destination == RtfDestination::FieldInstruction ||
                       destination == RtfDestination::FontTable;
  if (unicode && RtfWordIs(word, "u") && token.hasParameter) {
    const int code = token.parameter;
    Text(QString(QChar(static_cast<char16_t>(code < 0 ? code + 65536 : code))));
    pendingSkip_ = state_.unicodeSkip;
    skipDepth_ = stack_.size();
    return;
  }
  if (unicode && RtfWordIs(word, "uc")) return void(state_.unicodeSkip = qBound(0, token.parameter, 8));
  switch (destination) {
    case RtfDestination::FontTable: return FontTableWord(token);
    case RtfDestination::Picture: return PictureWord(token);
    case RtfDestination::Object:
    case RtfDestination::ObjectResult:
    case RtfDestination::FieldInstruction: return;
    case RtfDestination::ParagraphNumber:
      if (RtfWordIs(word, "pard")) inTable_ = false;  // a paragraph number's "\pard" leaves the table too
      [[fallthrough]];
    case RtfDestination::ColorTable:
    case RtfDestination::ListTable:
    case RtfDestination::ListOverrideTable: return output_->FormatWord(token, destination);
    case RtfDestination::Text: break;
  }
  if (CodePageWord(token)) {
  } else if (RtfWordIs(word, "par")) {
    BreakParagraph();
    breaks_.ParagraphEnded();
  } else if (RowWord(token)) {
  } else if (RtfBreaks::IsBreak(word)) {
    Break(word);
  } else if (const char16_t symbol = RtfSymbolCharacter(word)) {
    Text(QString(QChar(symbol)));
  } else {
    FlushText();  // the word takes effect from here
    if (RtfWordIs(word, "pard")) inTable_ = false;
    FaceWord(token);
    output_->FormatWord(token, destination);
    RtfBreaks::ColumnsWord(token, state_.columns);
  }
}

// "\fN" of a face the font table names, and "\plain" (the default face).
void RtfReading::FaceWord(const RtfToken& token) {
  if (RtfWordIs(token.word, "f") && fonts_.contains(token.parameter)) state_.font = token.parameter;
  else if (RtfWordIs(token.word, "plain")) state_.font = -1;
  else return;
  codePage_.reset();
}

// The document's code page and default face, which decide the code page of
// bytes where the face names none.
bool RtfReading::CodePageWord(const RtfToken& token) {
  if (RtfWordIs(token.word, "ansicpg")) documentCodePage_ = token.parameter;
  else if (RtfWordIs(token.word, "deff")) defaultFont_ = token.parameter;
  else return false;
  codePage_.reset();
  return true;
}

// "\sect", "\page", "\column" (rtf_breaks.h)
void RtfReading::Break(QByteArrayView word) {
  FlushText();  // text before the break is its paragraph's
  if (breaks_.EndsParagraph()) BreakParagraph();
  breaks_.BreakRead(word, state_.columns);
}

// Words that open a destination; true when the word was one.
bool RtfReading::DestinationWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  const bool starred = std::exchange(state_.starred, false);
  const RtfDestinationKind kind = RtfDestinationOf(word);
  // A picture or object that does not open its group is no picture: its group is skipped.
  if (RtfSkipsGroup(kind, starred, state_.opening)) {
    FlushText();
    // The group ends where its bytes do, as if read to its "}"; a group the
    // input cuts short is left open, as one read to the input's end is.
    if (tokens_.SkipGroup()) LeaveGroup();
    return true;
  }
  if (kind != RtfDestinationKind::Read && kind != RtfDestinationKind::ReadStarred &&
      kind != RtfDestinationKind::Embedded)
    return false;
  FlushText();  // the text read before goes in as the state it was read in says
  const RtfDestination at = state_.destination;
  const bool inText = at == RtfDestination::Text;  // pictures and objects hold no tables or fields
  if (RtfWordIs(word, "fonttbl") && inText) {
    state_.destination = RtfDestination::FontTable;
  } else if (RtfWordIs(word, "listtable") && inText) {
    state_.destination = RtfDestination::ListTable;
  } else if (RtfWordIs(word, "listoverridetable") && inText) {
    state_.destination = RtfDestination::ListOverrideTable;
  } else if (RtfWordIs(word, "colortbl") && inText) {
    state_.destination = RtfDestination::ColorTable;
    output_->FormatWord(token, RtfDestination::ColorTable);
  } else if (RtfWordIs(word, "fldinst") && inText) {
    state_.destination = RtfDestination::FieldInstruction;
    fieldInstruction_.clear();
  } else if (RtfWordIs(word, "fldrslt") && inText) {
    output_->FieldResult(fieldInstruction_);
  } else if (RtfWordIs(word, "pict") && (inText || at == RtfDestination::ObjectResult)) {
    state_.destination = RtfDestination::Picture;
    state_.ownsEmbedded = true;
    picture_ = RtfPicture();
  } else if (RtfWordIs(word, "object") && inText) {
    state_.destination = RtfDestination::Object;
    state_.ownsEmbedded = true;
    output_->FormatWord(token, RtfDestination::Object);
  } else if (RtfWordIs(word, "result") && at == RtfDestination::Object) {
    state_.destination = RtfDestination::ObjectResult;
  } else if (RtfWordIs(word, "pn") && inText) {
    state_.destination = RtfDestination::ParagraphNumber;
  } else {
    return false;
  }
  return true;
}

// "\fN" in the font table starts naming a face, "\fcharsetN" gives its
// character set.
void RtfReading::FontTableWord(const RtfToken& token) {
  if (RtfWordIs(token.word, "f")) {
    FinishFontName();
    tableFont_ = fonts_.size() < kMaxRtfFonts || fonts_.contains(token.parameter) ? token.parameter : -1;
    if (tableFont_ >= 0) fonts_[tableFont_] = RtfFont();
  } else if (RtfWordIs(token.word, "fcharset") && tableFont_ >= 0) {
    fonts_[tableFont_].charset = token.parameter;
  } else {
    return;
  }
  codePage_.reset();
}

void RtfReading::PictureWord(const RtfToken& token) {
  constexpr int kMaxPictureTwips = 31680;  // 22 inches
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

// Table rows: "\trowd" starts a row's definition, "\cellxN" closes each
// cell's extent, "\cell" ends a cell's text and "\row" the row, wherever
// the definition stands (word processors write it before the cells, after
// them, or both).
bool RtfReading::RowWord(const RtfToken& token) {
  if (RowDefinitionWord(token)) return true;
  const QByteArrayView word = token.word;
  if (RtfWordIs(word, "intbl") || (RtfWordIs(word, "itap") && token.parameter > 0)) {
    if (!inTable_) FlushText();  // text read before the paragraph entered a table stays above it
    inTable_ = true;
  } else if (RtfWordIs(word, "cell")) {
    pendingSkip_ = 0;  // a "\u"'s fallback ends with its cell, as with its row
    inTable_ = true;
    FlushText();
    EndParagraph();
    breaks_.ParagraphEnded();
    ++place_.column;
    textApart_ = place_.column >= kMaxRtfTableColumns;  // the next cell's text goes to the last column too
  } else if (RtfWordIs(word, "nestcell") || RtfWordIs(word, "nestrow")) {
    pendingSkip_ = 0;
    if (!inTable_) return true;  // no table holds the cell: its text runs on
    FlushText();
    EndParagraph();
    breaks_.ParagraphEnded();
    textApart_ = true;
  } else if (RtfWordIs(word, "row")) {
    pendingSkip_ = 0;
    FlushText();
    if (place_.rowEntered && tableOpen_) output_->RowEnded();
    if (place_.EndRow()) {
      breaks_.ParagraphEnded();
    } else if (!inTable_ && !place_.rowEnded) {
      // A "\row" outside a table ends its paragraph as "\par" does, as the
      // word processor shows it; right after a table's row it adds none.
      BreakParagraph();
      breaks_.ParagraphEnded();
    }
  } else {
    return false;
  }
  return true;
}

// The words of a row's definition; true for those it takes.
bool RtfReading::RowDefinitionWord(const RtfToken& token) {
  const QByteArrayView word = token.word;
  if (RtfWordIs(word, "trowd")) {
    cellBoundaries_.clear();
  } else if (RtfWordIs(word, "cellx")) {
    if (cellBoundaries_.size() < kMaxRtfTableColumns)
      cellBoundaries_.append(qBound(0, token.parameter, kMaxMeasureTwips));
  } else {
    return output_->RowDefinitionWord(token);
  }
  output_->RowDefined(token);
  return true;
}

// Bytes the "\uc" count says stand in for the character before them: as
// many of the available as are left to skip.
int RtfReading::SkipFallback(qsizetype available) {
  const int skipped = static_cast<int>(qMin<qsizetype>(pendingSkip_, available));
  pendingSkip_ -= skipped;
  return skipped;
}

void RtfReading::Bytes(QByteArrayView bytes) {
  switch (state_.destination) {
    case RtfDestination::Picture:
      picture_.hex += bytes;
      return;
    case RtfDestination::ColorTable:
      for (qsizetype n = bytes.count(';'); n > 0; --n) output_->ColourEnded();
      return;
    case RtfDestination::FontTable: {
      const int skipped = SkipFallback(bytes.size());
      if (tableFont_ < 0) return;
      fonts_[tableFont_].nameBytes += bytes.sliced(skipped);
      if (bytes.contains(';')) FinishFontName();
      return;
    }
    case RtfDestination::Object:
    case RtfDestination::ObjectResult:
    case RtfDestination::ListTable:
    case RtfDestination::ListOverrideTable:
    case RtfDestination::ParagraphNumber: return;
    case RtfDestination::Text:
    case RtfDestination::FieldInstruction: break;
  }
  const int skipped = SkipFallback(bytes.size());
  if (skipped == bytes.size()) return;
  const int page = CodePage();
  if (page != pendingCodePage_) FlushBytes();
  pendingCodePage_ = page;
  pendingBytes_ += bytes.sliced(skipped);
}

void RtfReading::Text(const QString& text) {
  if (state_.destination == RtfDestination::FontTable && tableFont_ >= 0) {
    RtfFont& font = fonts_[tableFont_];
    font.name += CodePageDecode(font.nameBytes, FontCodePage(tableFont_)) + text;
    font.nameBytes.clear();
    return;
  }
  if (state_.destination != RtfDestination::Text && state_.destination != RtfDestination::FieldInstruction)
    return;
  FlushBytes();
  pendingText_ += text;
}

// The code page of the bytes read now: the face's character set's, else the
// document's; resolved once for each change of what decides it.
int RtfReading::CodePage() {
  if (!codePage_) codePage_ = FontCodePage(state_.font < 0 ? defaultFont_.value_or(0) : state_.font);
  return *codePage_;
}

int RtfReading::FontCodePage(int font) const {
  const auto entry = fonts_.constFind(font);
  const int charset = entry == fonts_.constEnd() ? -1 : entry->charset;
  return RtfCharsetCodePage(charset).value_or(documentCodePage_);
}

void RtfReading::FlushBytes() {
  if (pendingBytes_.isEmpty()) return;
  pendingText_ += CodePageDecode(pendingBytes_, pendingCodePage_);
  pendingBytes_.truncate(0);  // keeps its buffer for the next run
}

void RtfReading::FlushText() {
  FlushBytes();
  // Control characters other than the tab are no text (a zero byte, a raw line end).
  pendingText_.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
  if (pendingText_.isEmpty()) return;
  if (state_.destination == RtfDestination::FieldInstruction) {
    fieldInstruction_ += pendingText_;
  } else {
    PlaceContent();
    output_->Text(pendingText_);
  }
  pendingText_.clear();
}

// Ends the paragraph: the text after goes into a new one.
void RtfReading::BreakParagraph() {
  FlushText();
  PlaceContent();
  EndParagraph();
  output_->NewParagraph();
}

void RtfReading::EndParagraph() {
  PlaceCursor();
  output_->ParagraphEnded();
}

// Text of a paragraph with "\intbl" goes into its table's current cell;
// any other text after a table goes after it.
void RtfReading::PlaceCursor() {
  if (inTable_) return EnterCell();
  if (!tableOpen_) return;
  if (counting_) {
    countedTableEnded_ = true;
    return;
  }
  if (place_.rowEntered) output_->RowEnded();  // a row that no "\row" ended
  output_->TableEnded();
  place_ = RtfTablePlace();
  cellBoundaries_.clear();  // the next table's rows define their own cells
  tableOpen_ = textApart_ = false;
  rowsToFill_.reset();
  cellEntered_.reset();
}

// Text, pictures and paragraph ends go where PlaceCursor puts them, in a
// paragraph of their own after a cell that shares their table cell.
void RtfReading::PlaceContent() {
  breaks_.Shown();
  PlaceCursor();
  if (!std::exchange(textApart_, false)) return;
  output_->ParagraphApart();
}

void RtfReading::EnterCell() {
  place_.Enter();
  tableOpen_ = true;
  if (counting_) {
    if (!countedTableEnded_) countedRows_ = qMax(countedRows_, place_.row + 1);
    return;
  }
  const std::pair cell(place_.row, qMin(place_.column, kMaxRtfTableColumns - 1));
  if (cellEntered_ == cell) return;  // a new table puts the text in its first cell: it still takes its row's widths
  cellEntered_ = cell;
  // Rows are counted once the table needs its second.
  if (place_.row > 0 && !rowsToFill_ && output_->CountsTableRows()) rowsToCount_ = true;
  textApart_ = false;
  output_->EnterCell({cell.first, cell.second, rowsToFill_});
}

void RtfReading::FinishFontName() {
  if (tableFont_ < 0) return;
  RtfFont& font = fonts_[tableFont_];
  if (const qsizetype end = font.nameBytes.indexOf(';'); end >= 0) font.nameBytes.truncate(end);
  font.name = FontTableName(font.name + CodePageDecode(font.nameBytes, FontCodePage(tableFont_)));
  font.nameBytes.clear();
  tableFont_ = -1;
}

std::optional<int> RtfCharsetCodePage(int charset) {
  static const QHash<int, int> codePages = {
      {0, 1252},   {2, 28591},  {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
      {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
      {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850}};
  const auto codePage = codePages.constFind(charset);
  return codePage == codePages.constEnd() ? std::nullopt : std::optional(*codePage);
}

QString FontTableName(QString name) {
  name.removeIf([](QChar c) { return c.unicode() < 0x20; });
  return name.trimmed();
}

void RtfReading::FinishEmbedded(const GroupState& group) {
  const QByteArray bytes = tokens_.Input().mid(group.groupStart, tokens_.Position() - group.groupStart);
  if (group.destination == RtfDestination::Object) {
    PlaceContent();
    return output_->Object(bytes);
  }
  const bool shown = state_.destination != RtfDestination::ObjectResult;
  if (shown) PlaceContent();
  output_->Picture(picture_, bytes, shown);
}
