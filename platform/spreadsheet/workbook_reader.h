// Reading a workbook whatever its format: the file's first bytes tell an
// .xls workbook from an .xlsx one (the extension is not trusted); anything
// else is refused as not a spreadsheet.
#pragma once

#include "platform/spreadsheet/sheet.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Raise ESpreadsheetError as the readers of each format do, and for a file
// that cannot be opened or is of neither format.
QStringList WorkbookSheetNames(const QString& path);
TSheet ReadWorkbookSheet(const QString& path, const QString& sheetName);
