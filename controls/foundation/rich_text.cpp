// Rich-text detection and the memo's plain text of RTF: the plain-text
// output of the one reading the rich edit takes too (rtf_reading.h), so the
// memo holds the rich edit's text by construction. The text is the rich
// edit's own: paragraphs end in CR LF, a table's cells each start a line of
// their own, row by row, a row shorter than the table's widest ends in the
// lines of the empty cells the rich edit fills it with, and the paragraph
// after the table starts a line of its own.
#include "controls/foundation/rich_text.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/rtf_reading.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QStringView>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

class PlainTextOutput : public RtfOutput {
public:
  void Text(const QString& text) override {
    // Line and paragraph separators end a line, a no-break space is a space,
    // as the rich edit's text gives them.
    const auto special = [](QChar c) {
      return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar::Nbsp;
    };
    if (std::none_of(text.begin(), text.end(), special)) return Append(text);
    for (const QChar c : text) {
      if (c == QChar::Nbsp) Append(QStringLiteral(" "));
      else if (special(c)) Append(kLineEnd);
      else Append(QString(c));
    }
  }
  void Picture(const RtfPicture&, const QByteArray&, bool shown) override {
    if (shown) Append(QString(QChar::ObjectReplacementCharacter));
  }
  void Object(const QByteArray&) override { Append(QString(QChar::ObjectReplacementCharacter)); }
  void NewParagraph() override {
    firstEnded_ = firstEnded_ || (firstBlock_ && out_.isEmpty());
    firstBlock_ = afterTable_ = false;
    out_ += kLineEnd;
    blockStart_ = out_.size();
  }
  void ParagraphApart() override { out_ += kLineEnd; }
  void EnterCell(const RtfCell& cell) override;
  void TableEnded() override;

  QString Finish() {
    if (table_) TableEnded();
    return out_;
  }

private:
  void Append(const QString& text) { out_ += text; }
  void StartTable();

  // A table's rows ended so far: where their text ends, the cells they hold.
  struct TableRow {
    qsizetype end;
    int cells;
  };
  struct TableText {
    qsizetype start = 0;  // where its text starts
    int columns = 1;
    std::vector<TableRow> rows;
    int row = 0, column = 0;  // the cell the text goes to
  };

  QString out_;
  qsizetype blockStart_ = 0;  // where the paragraph the text goes to starts
  bool firstBlock_ = true;  // that paragraph is the document's first
  bool firstEnded_ = false;  // the first paragraph ended empty: a table after keeps it
  bool afterTable_ = false;  // that paragraph follows a table
  std::optional<TableText> table_;
};

// The table goes where the paragraph the text is in stands: text of that
// paragraph stays above it; an empty one that follows another joins it, as
// the rich edit takes it back; the empty first paragraph of a document that
// opens with the table is none.
void PlainTextOutput::StartTable() {
  const bool empty = out_.size() == blockStart_;
  if (empty && !firstBlock_ && !afterTable_) out_.chop(kLineEnd.size());
  const bool leading = empty && firstBlock_ && !firstEnded_;
  // A value, not emplace(): clang judges a nested class with member
  // initialisers not default-constructible inside its enclosing class.
  table_ = TableText{};
  table_->start = out_.size();
  table_->columns = qMax(1, int(reading_->CellBoundaries().size()));
  if (!leading) out_ += kLineEnd;
}

// Each cell the text enters starts a line; so does each cell it passes.
void PlainTextOutput::EnterCell(const RtfCell& cell) {
  if (!table_) return StartTable();
  TableText& table = *table_;
  if (cell.row > table.row) {
    table.rows.push_back({out_.size(), table.column + 1});
    table.row = cell.row;
    table.column = -1;
  }
  for (; table.column < cell.column; ++table.column) out_ += kLineEnd;
  table.columns = qMax(table.columns, table.column + 1);
}

// The rows shorter than the table's widest get the lines of the empty cells
// the rich edit adds to them.
void PlainTextOutput::TableEnded() {
  TableText& table = *table_;
  table.rows.push_back({out_.size(), table.column + 1});
  const auto isShort = [&table](const TableRow& row) { return row.cells < table.columns; };
  if (std::any_of(table.rows.begin(), table.rows.end(), isShort)) {
    const QString text = out_.mid(table.start);
    out_.truncate(table.start);
    qsizetype from = table.start;
    for (const TableRow& row : table.rows) {
      out_ += QStringView(text).mid(from - table.start, row.end - from);
      for (int cell = row.cells; cell < table.columns; ++cell) out_ += kLineEnd;
      from = row.end;
    }
  }
  table_.reset();
  out_ += kLineEnd;
  blockStart_ = out_.size();
  firstBlock_ = false;
  afterTable_ = true;
}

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
  PlainTextOutput text;
  RtfReading(richText, text).Read();
  return text.Finish();
}
