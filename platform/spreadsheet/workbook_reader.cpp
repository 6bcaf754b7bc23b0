#include "platform/spreadsheet/workbook_reader.h"

#include "platform/spreadsheet/xls_reader.h"
#include "platform/spreadsheet/xlsx_reader.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

namespace {

enum class TWorkbookFormat { Xls, Xlsx };

TWorkbookFormat FormatOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) RaiseSpreadsheetError(path, QStringLiteral("the file cannot be opened"));
  const QByteArray head = file.read(8);
  if (head == QByteArray::fromHex("d0cf11e0a1b11ae1")) return TWorkbookFormat::Xls;  // compound document
  if (head.startsWith("PK\x03\x04")) return TWorkbookFormat::Xlsx;                  // zip package
  RaiseSpreadsheetError(path, QStringLiteral("not a spreadsheet file"));
}

}  // namespace

QStringList WorkbookSheetNames(const QString& path, const TChildWaiting& waiting) {
  return FormatOf(path) == TWorkbookFormat::Xls ? XlsSheetNames(path, waiting) : XlsxSheetNames(path);
}

TSheet ReadWorkbookSheet(const QString& path, const QString& sheetName, const TChildWaiting& waiting) {
  return FormatOf(path) == TWorkbookFormat::Xls ? ReadXlsSheet(path, sheetName, waiting)
                                                : ReadXlsxSheet(path, sheetName);
}
