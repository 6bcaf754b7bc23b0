// The text writer of the grid export: one line per record, values either
// separated by the delimiter or padded to the columns' display widths.
#include "controls/grid/export_run.h"

#include "controls/grid/grid_column.h"
#include "platform/data/field.h"
#include "platform/rtl/code_pages.h"

#include <algorithm>

namespace {

constexpr int kRecordNoWidth = 8;

// Widths count bytes of the GBK file, so that columns of Chinese text line
// up where a double-width character takes two places.
QString Padded(const QString& value, int width, bool right) {
  const QString blanks(std::max(0, width - GbkLength(value)), u' ');
  return right ? blanks + value : value + blanks;
}

int QuoteWidth(const TdcExportRun& run) { return run.Has(esoDblQuoteFields) ? 2 : 0; }
bool IsDelimited(const TdcExportRun& run) { return !run.options.Delimiter().isEmpty(); }
QString ColumnTitle(const TdcExportRun& run, int col) {
  return TitleWithBreaks(run.Column(col)->GetDisplayLabel(), QStringLiteral(" "));
}

// One line: the record-number piece, then each exported column's value
// followed by the delimiter (or a blank) except after the last exported one.
QString TextLine(const TdcExportRun& run, const QString& recordNo, bool header) {
  QString line;
  if (run.Has(esoShowRecordNo))
    line += IsDelimited(run) ? recordNo + run.options.Delimiter()
                             : Padded(recordNo, kRecordNoWidth, true) + QStringLiteral(" ");
  const int last = run.LastExported();
  for (int col = 0; col <= last; ++col) {
    if (!run.exported[static_cast<std::size_t>(col)]) continue;
    const QString value = run.options.QuoteValue(header ? ColumnTitle(run, col) : run.CellText(col));
    const QString separator = col == last ? QString() : run.options.Delimiter();
    if (IsDelimited(run)) {
      line += value + separator;
      continue;
    }
    int width = run.Column(col)->GetDisplayWidth() + QuoteWidth(run);
    if (!header) width = std::max(width, GbkLength(ColumnTitle(run, col)) + QuoteWidth(run));
    const TField* field = run.Field(col);
    const bool right = field && field->Alignment() != taLeftJustify;
    line += Padded(value, width, right);
    if (col != last) line += QStringLiteral(" ");
  }
  return line + kExportLineEnd;
}

}  // namespace

QString TextHeader(TdcExportRun& run) {
  const QString recordNo = QStringLiteral("#");
  return TextLine(run, IsDelimited(run) ? run.options.QuoteValue(recordNo) : recordNo, true);
}

QString TextRow(TdcExportRun& run) {
  return TextLine(run, run.options.QuoteValue(QString::number(run.recordNo)), false);
}
