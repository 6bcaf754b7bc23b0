/*
 * Wraps XML fragments into the parts of an .xlsx package, writes parts to disk as a zip file, and
 * turns cells into text that tests compare. XlsxParts puts a test's sheet data, strings and styles
 * inside fixed surroundings, and WriteZip stores such a list in the order given. Describe puts a
 * cell's type before its value, so a cell of the wrong type fails a comparison even when its value
 * looks right.
 */
#include "spreadsheet_test_support.h"

#include "platform/rtl/date_time.h"

#include <QtCore/QDateTime>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

bool WriteZip(const QString& path, const TParts& parts) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdCreate)) return false;
  for (const auto& [name, content] : parts) {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
    file.write(content);
    file.close();
  }
  // Closing writes the zip's central directory, so the error is asked for only afterwards.
  zip.close();
  return zip.getZipError() == 0;
}

TParts XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings, const QByteArray& styles) {
  const QByteArray relsHead = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // The parts find each other by relationships: r:id="rId1" in the workbook leads to
  // worksheets/sheet1.xml through xl/_rels. Targets are relative to xl/ except the shared
  // strings', which starts at the package root, so a reader has to resolve both forms.
  TParts parts = {
      {QStringLiteral("_rels/.rels"),
       relsHead + "<Relationship Id=\"rId1\" Type=\"" + type + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {QStringLiteral("xl/workbook.xml"),
       "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"员工\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {QStringLiteral("xl/_rels/workbook.xml.rels"),
       relsHead + "<Relationship Id=\"rId1\" Type=\"" + type + "worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
           "<Relationship Id=\"rId2\" Type=\"" + type + "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>" +
           "<Relationship Id=\"rId3\" Type=\"" + type + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {QStringLiteral("xl/worksheets/sheet1.xml"),
       "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>"},
      {QStringLiteral("xl/sharedStrings.xml"),
       "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings +
           "</sst>"},
      {QStringLiteral("xl/styles.xml"),
       "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles +
           "</styleSheet>"},
  };
  return parts;
}

QString Describe(const Variant& cell) {
  switch (cell.Type()) {
    case varEmpty: return QStringLiteral("empty");
    case varString: return QStringLiteral("text:") + cell.AsString();
    case varBoolean: return QStringLiteral("bool:") + cell.AsString();
    case varDate: return QStringLiteral("date:") + DateTimeToQDateTime(cell.AsDouble()).toString(Qt::ISODate);
    // Fifteen significant digits without trailing zeros: -3.0 gives "number:-3".
    default: return QStringLiteral("number:") + QString::number(cell.AsDouble(), 'g', 15);
  }
}
