// Reading a workbook whatever its format: the file's first bytes tell an
// .xls workbook from an .xlsx one (the extension is not trusted); anything
// else is refused as not a spreadsheet.
#pragma once

#include "platform/rtl/child_process.h"
#include "platform/spreadsheet/sheet.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Raise ESpreadsheetError as the readers of each format do, and for a file
// that cannot be opened or is of neither format. waiting is asked while an
// .xls workbook is read, as XlsSheetNames says.
QStringList WorkbookSheetNames(const QString& path, const TChildWaiting& waiting = {});
TSheet ReadWorkbookSheet(const QString& path, const QString& sheetName, const TChildWaiting& waiting = {});
