/*
 * Copies the records behind a grid into a workbook. The caller takes the column list from the grid
 * and a path from the list title, then passes both with the data set. Fields are resolved first,
 * then all records are read into memory, and only then is the file written, so the data set is
 * back on its record before any write error can occur. Column position and file name together
 * decide which cells are forced to text.
 */
#include "app/export/grid_export.h"

#include "app/masterdata/masterdata_messages.h"
#include "controls/grid/custom_db_grid.h"
#include "controls/grid/grid_column.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/format.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "platform/ui/services/shell.h"

#include <QtCore/QFileInfo>

namespace {

constexpr int kStaffIdentityColumn = 9;  // zero-based: the tenth column

// Both the column format and the cell conversion ask this with the same path and index, so they
// agree. Only the file name is searched, so a folder containing "员工" has no effect.
bool IsTextColumn(const QString& path, int column) {
  return column == 0 || (column == kStaffIdentityColumn && QFileInfo(path).fileName().contains(QStringLiteral("员工")));
}

QString NumberFormatOf(const TField* field) {
  switch (field->DataType()) {
    case ftDate: return QStringLiteral("yyyy-mm-dd");
    case ftDateTime:
    case ftTimeStamp: return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    case ftTime: return QStringLiteral("hh:mm:ss");
    case ftCurrency:
    case ftBCD: return QStringLiteral("0.00");
    // Plain integers and floats get no format of their own, as do texts and booleans.
    default: return QString();
  }
}

Variant CellOf(const TField* field, bool asText) {
  if (asText) return Variant(field->AsString());
  const Variant value = field->Value();
  // Checked before the typed conversions, so a missing number or date gives an empty cell and not
  // zero or the first day. Text columns have already returned above.
  if (VarIsNull(value) || VarIsEmpty(value)) return Variant();
  switch (field->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
    case ftTime: return Variant::FromDate(value.AsDateTime());
    case ftBoolean: return Variant(value.AsBoolean());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint: return Variant(value.AsDouble());
    default: return Variant(field->AsString());
  }
}

}  // namespace

std::vector<TExportColumn> ExportColumnsOf(TdcCustomDBGrid* grid) {
  std::vector<TExportColumn> columns;
  for (int c = 0; c < grid->FieldCount(); ++c) {
    const TdcColumn* column = grid->ColumnByIndex(c);
    columns.push_back({column->FieldName(), column->GetDisplayLabel(), column->GetDisplayWidth()});
  }
  return columns;
}

// Only the day enters the name, so two exports of one list on the same day share a path.
QString ExportFileName(const QString& listTitle) {
  return listTitle + FormatDateTime(QStringLiteral("yyyymmdd"), Date()) + QStringLiteral(".xlsx");
}

QString ExportPath(const QString& listTitle) { return ProgramFolder() + ExportFileName(listTitle); }

// fields, sheetColumns and each row are filled in the order of columns, so one index means the
// same column in all of them.
TExportResult ExportGridToExcel(const QString& path, TDataSet* dataSet, const std::vector<TExportColumn>& columns) {
  std::vector<TField*> fields;
  std::vector<TSheetColumn> sheetColumns;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    TField* field = dataSet->FieldByName(columns[c].fieldName);
    fields.push_back(field);
    sheetColumns.push_back({columns[c].title, static_cast<double>(columns[c].width),
                            IsTextColumn(path, c) ? QStringLiteral("@") : NumberFormatOf(field)});
  }

  std::vector<std::vector<Variant>> rows;
  const TBookmark current = dataSet->GetBookmark();
  // Keeps the grid from following the cursor through every record during the walk.
  dataSet->DisableControls();
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
    std::vector<Variant> row;
    for (int c = 0; c < static_cast<int>(fields.size()); ++c) row.push_back(CellOf(fields[c], IsTextColumn(path, c)));
    rows.push_back(std::move(row));
  }
  // The bookmark is null when there was no current record to return to. Going back before controls
  // are enabled lets the grid reappear on the record the user left.
  if (!current.IsNull()) dataSet->GotoBookmark(current);
  dataSet->EnableControls();

  // Only these two failures become a result for the message box; any other exception goes on to
  // the caller.
  try {
    WriteXlsx(path, sheetColumns, rows);
  } catch (const EFileWriteError& e) {
    return {false, MasterDataMessage(TMasterDataMessage::ExportNotWritten) + u'\n' +
                       FileWriteFailureText(e.Path(), e.ErrorNumber())};
  } catch (const ESpreadsheetError&) {
    return {false, MasterDataMessage(TMasterDataMessage::ExportFailed)};
  }
  return {true, MasterDataMessage(TMasterDataMessage::ExportDone) + path};
}
