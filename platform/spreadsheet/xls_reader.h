// Reading .xls workbooks (the binary format of one file holding several
// sheets) through freexl. Cells come as texts, numbers and dates; freexl
// decides which numbers are dates from their cell formats.
#pragma once

#include "platform/rtl/child_process.h"
#include "platform/spreadsheet/sheet.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// The workbook is read by a helper program; waiting is asked meanwhile, and
// a wait given up raises the silent EAbort.

// The sheet names in workbook order. Raises ESpreadsheetError when the file
// is not an .xls workbook, is damaged or is protected by a password.
QStringList XlsSheetNames(const QString& path, const TChildWaiting& waiting = {});

// The named sheet (names compare exactly). Raises ESpreadsheetError as above,
// for an unknown sheet, and for a sheet beyond the size limits.
TSheet ReadXlsSheet(const QString& path, const QString& sheetName, const TChildWaiting& waiting = {});
