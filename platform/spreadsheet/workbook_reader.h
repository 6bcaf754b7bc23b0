// Reading a workbook whatever its format: the file's first bytes tell an
// .xls workbook from an .xlsx one (the extension is not trusted); anything
// else is refused as not a spreadsheet. The file is opened by the road of
// files others name (user_file.h): what is no regular file, or too large, is
// refused at once, the refusal nested (UserFileRefusalIn).
#pragma once

#include "platform/rtl/child_process.h"
#include "platform/spreadsheet/sheet.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

// Raise ESpreadsheetError as the readers of each format do, and for a file
// that cannot be opened or is of neither format. waiting is asked while an
// .xls workbook is read, as XlsSheetNames says.
QStringList WorkbookSheetNames(const QString& path, const TChildWaiting& waiting = {});
TSheet ReadWorkbookSheet(const QString& path, const QString& sheetName, const TChildWaiting& waiting = {});

// Reads count bytes at most from the checked descriptor fd, fewer at the
// file's end. The place a disk or share that stops answering is simulated:
// a test sets a reading that holds; nullptr puts back the plain one.
using TWorkbookHeadRead = QByteArray (*)(int fd, qsizetype count);
void SetWorkbookHeadRead(TWorkbookHeadRead read);
