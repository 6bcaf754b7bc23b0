// .xls workbooks read through freexl in the calling process. freexl reads out
// of bounds on some damaged files, so only the reading program (main.cpp)
// calls these; everything else reads through xls_reader.h, which runs it.
#pragma once

#include "platform/spreadsheet/sheet.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Raise ESpreadsheetError as XlsSheetNames and ReadXlsSheet describe.
QStringList FreexlSheetNames(const QString& path);
TSheet FreexlReadSheet(const QString& path, const QString& sheetName);
