// Reading .xlsx workbooks: the package is opened with QuaZip and its parts
// are read with Qt's XML stream reader. Cells come as texts (shared and
// inline strings), numbers, booleans and dates (numbers whose cell format is
// a date format); cells without a value are empty.
#pragma once

#include "platform/spreadsheet/sheet.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// The sheet names in workbook order. Raises ESpreadsheetError when the file
// is not an .xlsx workbook or is damaged.
QStringList XlsxSheetNames(const QString& path);

// The named sheet (names compare exactly), from A1 to its last used cell.
// Raises ESpreadsheetError for an unknown sheet, a damaged file, a cell
// longer than kMaxCellChars or a sheet beyond the size limits.
TSheet ReadXlsxSheet(const QString& path, const QString& sheetName);
