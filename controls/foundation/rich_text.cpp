// Rich-text detection and a plain-text reader of RTF. The reader walks the
// bytes once: groups push and pop the state (skipped destination, \uc count,
// a picture or object that shows as one character, the face);
// 8-bit bytes collect until text of another kind follows and are decoded in
// the code page the rich edit reads them in: GBK, the code page of the
// program's stored texts, unless the face or the document names Latin-1.
// Table cells end lines as the rich edit's cells do: its rows and cells are
// the rich edit's reader's (rtf_table_place.h), a row shorter than the
// table's widest ends in the lines of the empty cells the rich edit adds to
// it, and a nested table's cells, and a row's cells past the columns a table
// keeps, are lines of the cell that holds them.
#include "controls/foundation/rich_text.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/rtf_breaks.h"
#include "controls/foundation/rtf_table_place.h"
#include "controls/foundation/rtf_tokenizer.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/gbk.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Destinations whose text a rich edit does not show.
bool IsHiddenDestination(QByteArrayView word) {
  static constexpr QByteArrayView hidden[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "listtable",
      "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
      "datastore", "latentstyles", "xmlnstbl", "header", "headerl", "headerr", "headerf",
      "footer", "footerl", "footerr", "footerf", "fldinst", "pntext", "pntxta", "pntxtb",
      "filetbl", "revtbl", "mmathPr", "nonesttables", "nonshppict", "listtext", "footnote", "pn"};
  return std::find(std::begin(hidden), std::end(hidden), word) != std::end(hidden);
}

// A character as the rich edit's text gives it: line and paragraph
// separators end a line, a no-break space is a space, and control
// characters other than the tab are no text.
QString AsTheRichEditsText(char16_t c) {
  if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return QStringLiteral("\r\n");
  if (c == QChar::Nbsp) return QStringLiteral(" ");
  if (c < 0x20 && c != u'\t') return QString();
  return QString(QChar(c));
}

class RtfTextReader {
public:
  explicit RtfTextReader(const QByteArray& in) : tokens_(in) {}

  QString Read() {
    for (RtfToken token = tokens_.Next(); token.kind != RtfToken::End; token = tokens_.Next()) {
      const bool keepsOpening =
          token.kind == RtfToken::GroupStart || (token.kind == RtfToken::ControlSymbol && token.symbol == '*');
      switch (token.kind) {
        case RtfToken::GroupStart:
          state_.opening = false;
          stack_.push_back(state_);
          state_.embedded = false;
          state_.opening = true;
          break;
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
        case RtfToken::End: break;
      }
      if (!keepsOpening) state_.opening = false;
    }
    Flush();
    if (breaks_.EndsInOpenedSection()) EndParagraph();
    // A table's row the input cuts short ends a paragraph as the rich edit's does.
    if (!place_.rowEnded && inTable_) EnterCell();
    EndTable();
    return out_;
  }

private:
  struct State {
    bool hidden = false;
    int unicodeSkip = 1;  // \ucN: fallback characters after each \u
    bool starred = false;  // "\*" read and no control word after it
    bool opening = false;  // nothing but "\*" read since the group's "{"
    // The group is a picture or object that the rich edit shows as one
    // character where the group ends.
    bool embedded = false;
    // A paragraph number's group ("\pn"): its text is not shown, but the
    // rich edit still takes its "\pard", which leaves a table.
    bool numbering = false;
    bool fontTable = false;  // the font table's group: its faces' character sets are read
    int columns = 1;  // the section's ("\colsN")
    int font = -1;  // "\fN"; -1 the document's default face
  };

  void GroupEnd() {
    if (stack_.empty()) return;
    const bool embedded = state_.embedded, fontTable = state_.fontTable;
    const int font = state_.font;
    state_ = stack_.back();
    stack_.pop_back();
    if (state_.font != font) FaceChanged();
    if (fontTable && !state_.fontTable) tableFont_ = -1;
    if (embedded) Text(QString(QChar::ObjectReplacementCharacter));
  }

  // Control characters other than the tab are no text to the rich edit.
  void Flush() {
    if (bytes_.isEmpty()) return;
    QString text = bytesLatin1_ ? QString::fromLatin1(bytes_) : GbkDecode(bytes_);
    out_ += text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    bytes_.clear();
  }

  // Whether "\'hh" bytes are Latin-1, resolved once for each change of
  // what decides it rather than for each byte.
  bool Latin1Bytes() {
    if (!latin1Bytes_) latin1Bytes_ = FaceIsLatin1();
    return *latin1Bytes_;
  }

  // The face, the default face, a face's character set or the document's
  // code page changed.
  void FaceChanged() { latin1Bytes_.reset(); }

  // Whether the face's character set says Latin-1 (0 or 2; 134 is GBK), or,
  // where it says neither, "\ansicpg" names a code page other than GBK's.
  bool FaceIsLatin1() const {
    const auto charset = fontCharsets_.constFind(state_.font < 0 ? defaultFont_ : state_.font);
    if (charset != fontCharsets_.constEnd() && (*charset == 0 || *charset == 2 || *charset == kGbkCharset))
      return *charset != kGbkCharset;
    return latin1Document_;
  }

  void Bytes(QByteArrayView bytes) {
    if (state_.fontTable && bytes.contains(';')) tableFont_ = -1;  // the face's name ends
    if (state_.hidden) return;
    const qsizetype skipped = qMin<qsizetype>(pendingSkip_, bytes.size());
    pendingSkip_ -= static_cast<int>(skipped);
    const QByteArrayView kept = bytes.sliced(skipped);
    if (kept.isEmpty()) return;
    // Bytes below 0x80 read alike in both code pages: only others end the bytes of another.
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!std::all_of(kept.begin(), kept.end(), isAscii)) {
      if (const bool latin1 = Latin1Bytes(); latin1 != bytesLatin1_) {
        Flush();
        bytesLatin1_ = latin1;
      }
    }
    // Control bytes other than the tab are no text to the rich edit.
    const auto isText = [](char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\t'; };
    if (std::any_of(kept.begin(), kept.end(), isText)) {
      Place();
      lineApart_ = false;
    }
    bytes_ += kept;
  }

  void Text(const QString& text) {
    if (state_.hidden || text.isEmpty()) return;
    Flush();
    Place();
    out_ += text;
    lineApart_ = false;
  }

  // Text goes into the current cell of a table, or after the table, which
  // it ends.
  void Place() {
    breaks_.Shown();
    if (inTable_) return EnterCell();
    EndTable();
    paragraphOpen_ = true;
  }

  // The paragraph's line ends.
  void EndParagraph() {
    if (state_.hidden) return;
    Text(QStringLiteral("\r\n"));
    paragraphOpen_ = false;
  }

  // "\par"
  void ParagraphMark() {
    EndParagraph();
    if (!state_.hidden) breaks_.ParagraphEnded();
  }

  // "\sect", "\page", "\column" (rtf_breaks.h)
  void Break(QByteArrayView word) {
    if (state_.hidden) return;
    if (breaks_.EndsParagraph()) EndParagraph();
    breaks_.BreakRead(word, state_.columns);
  }

  void EnterCell() {
    if (!table_) StartTable();
    place_.Enter();
    cellOpen_ = true;
    table_->rowCells = qMax(table_->rowCells, qMin(place_.column, kMaxRtfTableColumns - 1) + 1);
    table_->columns = qMax(table_->columns, table_->rowCells);
  }

  // A table starts on a line of its own: text before it that no "\par"
  // ended is a paragraph above it, as the rich edit shows it.
  void StartTable() {
    Flush();
    if (paragraphOpen_) out_ += QStringLiteral("\r\n");
    // A value, not emplace(): clang judges a nested class with member
    // initialisers not default-constructible inside its enclosing class.
    table_ = TableText{};
    table_->start = out_.size();
    table_->columns = qMax(1, definedCells_);
  }

  // The row's last cell, when no "\cell" ended it, ends its line too.
  // False when no row was open: a "\row" then ends no paragraph either.
  bool EndRow() {
    Flush();
    if (!table_ || !place_.rowEntered) return false;
    if (cellOpen_ && !lineApart_) out_ += QStringLiteral("\r\n");
    table_->rows.push_back({out_.size(), table_->rowCells});
    table_->rowCells = 0;
    cellOpen_ = lineApart_ = false;
    place_.EndRow();
    return true;
  }

  // The rows shorter than the table's widest get the lines of the empty
  // cells the rich edit adds to them.
  void EndTable() {
    if (!table_) return;
    EndRow();
    const auto isShort = [this](const TableRow& row) { return row.cells < table_->columns; };
    if (std::any_of(table_->rows.begin(), table_->rows.end(), isShort)) PadShortRows();
    table_.reset();
    place_ = RtfTablePlace();
    definedCells_ = 0;  // the next table's rows define their own cells
  }

  void PadShortRows() {
    const QString text = out_.mid(table_->start);
    out_.truncate(table_->start);
    qsizetype from = table_->start;
    for (const TableRow& row : table_->rows) {
      out_ += QStringView(text).mid(from - table_->start, row.end - from);
      for (int cell = row.cells; cell < table_->columns; ++cell) out_ += QStringLiteral("\r\n");
      from = row.end;
    }
    out_ += QStringView(text).mid(from - table_->start);
  }

  // "\cell", "\nestcell", "\nestrow": the end of a cell's line, but for a cell
  // that shares its table cell with the one before and holds nothing: that
  // one's line has ended already (the rich edit starts a paragraph for the
  // next text, or ends the cell).
  void CellEnd(QByteArrayView word) {
    if (word == "cell") {
      if (!inTable_) paragraphOpen_ = false;  // the paragraph's text is the cell's, as the rich edit reads it
      inTable_ = true;
    } else if (!inTable_) {
      return;  // no table holds a nested cell: its text runs on
    }
    EnterCell();
    if (!lineApart_) Text(QStringLiteral("\r\n"));
    breaks_.ParagraphEnded();
    if (word != "cell") return void(lineApart_ = true);
    ++place_.column;
    cellOpen_ = false;
    lineApart_ = place_.column >= kMaxRtfTableColumns;
  }

  // Words that place the text in a table and start its rows; false for others.
  bool TableWord(const RtfToken& token) {
    const QByteArrayView word = token.word;
    if (word == "cell" || word == "nestcell" || word == "nestrow") {
      CellEnd(word);
    } else if (word == "intbl" || (word == "itap" && token.parameter > 0)) {
      inTable_ = true;
    } else if (word == "pard") {
      inTable_ = false;
    } else if (word == "row") {
      if (EndRow()) breaks_.ParagraphEnded();
    } else if (word == "trowd") {
      definedCells_ = 0;
    } else if (word == "cellx") {
      definedCells_ = qMin(definedCells_ + 1, kMaxRtfTableColumns);
    } else {
      return false;
    }
    return true;
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\': case '{': case '}': Bytes(QByteArrayView(&c, 1)); break;
      case '~': Text(AsTheRichEditsText(QChar::Nbsp)); break;
      case '_': Text(QStringLiteral("-")); break;
      case '*': state_.starred = true; break;
      case '\n': ParagraphMark(); break;
      default: break;
    }
  }

  void ControlWord(const RtfToken& token) {
    const QByteArrayView word = token.word;
    const bool starred = std::exchange(state_.starred, false), shown = !state_.hidden;
    if ((state_.numbering || state_.fontTable) && RtfSkipsGroup(word, starred, state_.opening))
      state_.numbering = state_.fontTable = false;
    if (state_.fontTable) FontTableWord(token);
    // Of the starred destinations only a picture's frame holds what the rich edit shows.
    if (starred && word != "shppict") state_.hidden = true;
    if (word == "pict" || word == "object") {
      // One that opens its group in shown text is shown; what it holds is not.
      if (!state_.hidden) state_.embedded = state_.opening;
      state_.hidden = true;
    } else if (word == "u" && token.hasParameter) {
      const int number = token.parameter;
      Text(AsTheRichEditsText(static_cast<char16_t>(number < 0 ? number + 65536 : number)));
      if (!state_.hidden) pendingSkip_ = state_.unicodeSkip;
    } else if (word == "uc" && token.hasParameter) {
      state_.unicodeSkip = qMax(0, token.parameter);
    } else if (IsHiddenDestination(word)) {
      if (word == "pn" && shown) state_.numbering = true;
      if (word == "fonttbl" && shown && !starred) state_.fontTable = true;
      state_.hidden = true;
    } else if (!state_.hidden && TableWord(token)) {
    } else if (state_.numbering && word == "pard") {
      inTable_ = false;
    } else if (word == "par") {
      ParagraphMark();
    } else if (RtfBreaks::IsBreak(word)) {
      Break(word);
    } else if (const char16_t symbol = RtfSymbolCharacter(word)) {
      Text(AsTheRichEditsText(symbol));
    } else if (!state_.hidden) {
      RtfBreaks::ColumnsWord(token, state_.columns);
      CodePageWord(token);
    }
  }

  // "\fN" in the font table starts naming a face, "\fcharsetN" gives its
  // character set.
  void FontTableWord(const RtfToken& token) {
    if (token.word == QByteArrayView("f")) {
      const bool room = fontCharsets_.size() < kMaxRtfFonts || fontCharsets_.contains(token.parameter);
      tableFont_ = room ? token.parameter : -1;
      if (room) fontCharsets_[tableFont_] = -1;
    } else if (token.word == QByteArrayView("fcharset") && tableFont_ >= 0) {
      fontCharsets_[tableFont_] = token.parameter;
    } else {
      return;
    }
    FaceChanged();
  }

  // The words that decide the code page of the bytes: the face ("\fN" of
  // one the font table names; "\plain" the default), the default face
  // ("\deffN") and the document's code page ("\ansicpgN").
  void CodePageWord(const RtfToken& token) {
    static constexpr QByteArrayView kFace = "f", kPlain = "plain", kDefaultFace = "deff", kCodePage = "ansicpg";
    if (token.word == kFace && fontCharsets_.contains(token.parameter)) state_.font = token.parameter;
    else if (token.word == kPlain) state_.font = -1;
    else if (token.word == kDefaultFace) defaultFont_ = token.parameter;
    else if (token.word == kCodePage) latin1Document_ = token.parameter != kGbkCodePage;
    else return;
    FaceChanged();
  }

  static constexpr int kGbkCharset = 134, kGbkCodePage = 936;

  RtfTokenizer tokens_;
  State state_;
  std::vector<State> stack_;
  QString out_;
  QByteArray bytes_;
  bool bytesLatin1_ = false;  // the code page bytes_ are in
  QHash<int, int> fontCharsets_;  // the font table's faces and their "\fcharset", -1 none
  int tableFont_ = -1;  // the face the font table is naming
  int defaultFont_ = 0;  // "\deffN"
  bool latin1Document_ = false;  // "\ansicpg" names a code page other than GBK's
  std::optional<bool> latin1Bytes_;  // Latin1Bytes() until FaceChanged()
  int pendingSkip_ = 0;
  bool inTable_ = false;  // "\intbl" since the last "\pard"
  RtfTablePlace place_;
  int definedCells_ = 0;  // the "\cellx" words since "\trowd", as many as a table keeps
  bool cellOpen_ = false;  // text entered the cell since its "\cell"
  bool lineApart_ = false;  // a cell's line ended and no text followed
  bool paragraphOpen_ = false;  // text outside a table since the last "\par"
  RtfBreaks breaks_;
  // The table being read: where its text starts, its columns (those its
  // first row defined, or more that a row filled), its rows ended so far
  // (where their text ends, the cells they filled) and the cells the current
  // row filled.
  struct TableRow {
    qsizetype end;
    int cells;
  };
  struct TableText {
    qsizetype start = 0;
    int columns = 1;
    std::vector<TableRow> rows;
    int rowCells = 0;
  };
  std::optional<TableText> table_;
};

}  // namespace

bool IsRichTextField(const TField* field, bool testContents) {
  if (!field || !field->IsBlob()) return false;
  if (const TStrings* types = GetControlTypeList(field->DataSet())) {
    const QString marker = field->FieldName() + QStringLiteral(";RichEdit");
    for (int i = 0; i < types->Count(); ++i)
      if (types->Get(i).startsWith(marker)) return true;
  }
  if (!testContents) return false;
  const auto* blob = static_cast<const TBlobField*>(field);
  return blob->AsBytes().left(5) == "{\\rtf";
}

QString RichTextToPlainText(const QByteArray& richText) {
  if (!richText.startsWith("{\\rtf")) return GbkDecode(richText);
  return RtfTextReader(richText).Read();
}
