// The .xlsx writer over libxlsxwriter (xlsxwriter_library.h). libxlsxwriter builds the workbook in
// memory and writes the file at close, into the temporary file of the
// program's write road, so a failure never leaves a truncated workbook under
// the user's name.
#include "platform/spreadsheet/xlsx_writer.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/xlsxwriter_library.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <cerrno>
#include <cmath>

namespace {

// A cell's text as the writer takes it: NUL would end the text there, and a
// sheet cannot hold it anyway, so it is left out and the rest kept.
QByteArray SheetText(const QString& text) { return QString(text).remove(QChar(u'\0')).toUtf8(); }

void CheckShape(const QString& path, const std::vector<TSheetColumn>& columns,
                const std::vector<std::vector<Variant>>& rows) {
  if (static_cast<qint64>(rows.size()) + 1 > kMaxSheetRows || static_cast<qint64>(columns.size()) > kMaxSheetColumns)
    RaiseSpreadsheetError(path, QStringLiteral("more rows or columns than a sheet holds"));
  for (const std::vector<Variant>& row : rows) {
    if (row.size() > columns.size()) RaiseSpreadsheetError(path, QStringLiteral("a row has more cells than titles"));
    for (const Variant& cell : row)
      if (VarIsStr(cell)) CheckCellText(path, cell.AsString());
  }
  for (const TSheetColumn& column : columns) CheckCellText(path, column.title);
}

lxw_datetime ToLxwDateTime(TDateTime value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  return {year, month, day, hour, minute, second + msec / 1000.0};
}

// Fills one sheet; answers the first error of libxlsxwriter (LXW_NO_ERROR when none).
lxw_error FillSheet(lxw_workbook* workbook, const std::vector<TSheetColumn>& columns,
                    const std::vector<std::vector<Variant>>& rows) {
  const TXlsxWriterApi& lxw = XlsxWriterApi();
  lxw_worksheet* sheet = lxw.workbook_add_worksheet(workbook, nullptr);
  if (!sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  std::vector<lxw_format*> cellFormats, dateFormats;
  for (const TSheetColumn& column : columns) {
    lxw_format* cellFormat = nullptr;
    if (!column.numberFormat.isEmpty()) {
      cellFormat = lxw.workbook_add_format(workbook);
      lxw.format_set_num_format(cellFormat, column.numberFormat.toUtf8().constData());
    }
    lxw_format* dateFormat = cellFormat;
    if (!dateFormat) {
      dateFormat = lxw.workbook_add_format(workbook);
      lxw.format_set_num_format(dateFormat, kDefaultDateFormat);
    }
    cellFormats.push_back(cellFormat);
    dateFormats.push_back(dateFormat);
  }

  lxw_error first = LXW_NO_ERROR;
  auto keep = [&first](lxw_error error) {
    if (first == LXW_NO_ERROR) first = error;
  };
  for (lxw_col_t c = 0; c < columns.size(); ++c) {
    if (columns[c].width > 0) keep(lxw.worksheet_set_column(sheet, c, c, columns[c].width, nullptr));
    keep(lxw.worksheet_write_string(sheet, 0, c, SheetText(columns[c].title).constData(), nullptr));
  }
  for (lxw_row_t r = 0; r < rows.size(); ++r) {
    for (lxw_col_t c = 0; c < rows[r].size(); ++c) {
      const Variant& cell = rows[r][c];
      const lxw_row_t at = r + 1;
      switch (cell.Type()) {
        case varEmpty:
        case varNull: break;
        case varString:
          keep(lxw.worksheet_write_string(sheet, at, c, SheetText(cell.AsString()).constData(), cellFormats[c]));
          break;
        case varBoolean: keep(lxw.worksheet_write_boolean(sheet, at, c, cell.AsBoolean(), cellFormats[c])); break;
        case varDate: {
          lxw_datetime value = ToLxwDateTime(cell.AsDouble());
          keep(lxw.worksheet_write_datetime(sheet, at, c, &value, dateFormats[c]));
          break;
        }
        default: {
          const double number = cell.AsDouble();
          if (std::isfinite(number)) keep(lxw.worksheet_write_number(sheet, at, c, number, cellFormats[c]));
          break;
        }
      }
    }
  }
  return first;
}

}  // namespace

void WriteXlsx(const QString& path, const std::vector<TSheetColumn>& columns,
               const std::vector<std::vector<Variant>>& rows) {
  CheckShape(path, columns, rows);
  TFileReplacement partial(path);
  const QByteArray partialName = QFile::encodeName(partial.TemporaryPath());

  const TXlsxWriterApi& lxw = XlsxWriterApi();
  lxw_workbook* workbook = lxw.workbook_new(partialName.constData());
  if (!workbook) RaiseSpreadsheetError(path, QStringLiteral("out of memory"));
  const lxw_error filled = FillSheet(workbook, columns, rows);
  errno = 0;
  const lxw_error closed = lxw.workbook_close(workbook);  // frees the workbook in every case
  const int closeErrorNumber = errno;
  if (filled != LXW_NO_ERROR) RaiseSpreadsheetError(path, QString::fromUtf8(lxw.lxw_strerror(filled)));
  // Closing writes the file: what fails there is the file's writing.
  if (closed != LXW_NO_ERROR) throw EFileWriteError(path, closeErrorNumber);
  partial.Commit();
}
