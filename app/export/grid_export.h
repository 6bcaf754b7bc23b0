// Export of a list window's grid to a spreadsheet: the grid's column titles
// in row 1, one row per record of its data set from row 2, each column with
// the grid's width. The workbook is an .xlsx file named after the list and
// the day, beside the program. The windows ask ExportQuestion first, pass
// the grid's columns and show the answer's message in an information box
// (texts in masterdata_messages.h).
#pragma once

#include <QtCore/QString>
#include <vector>

class TDataSet;
class TdcCustomDBGrid;

// A column of the grid: the field it shows, its title and its width in characters.
struct TExportColumn {
  QString fieldName{};
  QString title{};
  int width = 0;
};

// The columns a family grid shows, in their order.
std::vector<TExportColumn> ExportColumnsOf(TdcCustomDBGrid* grid);

struct TExportResult {
  bool saved = false;
  QString message{};  // the information box's text
};

// The list title + today as yyyymmdd + ".xlsx" ("货品资料一览20261212.xlsx").
QString ExportFileName(const QString& listTitle);
// The program's folder + ExportFileName.
QString ExportPath(const QString& listTitle);

// Writes every record of the data set (from its first; its current record
// is kept) into the workbook at path. Texts stay texts, numbers numbers,
// dates dates. Column 1, and column 10 when the file name contains "员工",
// hold the fields' texts in the text format, so codes keep their leading
// zeros and identity numbers their digits. Answers saved with the message
// ExportDone + path; or not saved, nothing then left under that name: with
// ExportNotWritten and, on the next line, the file and why it could not be
// written (FileWriteFailureText), or with ExportFailed when the records do
// not fit a sheet.
TExportResult ExportGridToExcel(const QString& path, TDataSet* dataSet, const std::vector<TExportColumn>& columns);
