// The .xlsx reader on hand-made packages: every kind of cell, and files
// that are damaged, hostile or not workbooks at all.
#include "spreadsheet_test_support.h"

#include "platform/spreadsheet/workbook_reader.h"
#include "platform/spreadsheet/xlsx_reader.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "tests/support/open_roads.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes each package into a temporary directory of the test's own and reads it back through
// ReadWorkbookSheet, so the tests cover the general entry point as well as the .xlsx reader.
class XlsxReader : public ::testing::Test {
protected:
  // The counter gives each package its own name, book1.xlsx, then book2.xlsx, so one test can
  // write several. The check is EXPECT_TRUE because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  QString Write(const TParts& parts) {
    const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++count));
    EXPECT_TRUE(WriteZip(path, parts));
    return path;
  }
  // The sheet name must stay the one XlsxParts writes into xl/workbook.xml.
  TSheet Read(const TParts& parts) { return ReadWorkbookSheet(Write(parts), QStringLiteral("员工")); }
  // Passes only when reading raises ESpreadsheetError with the reason somewhere in its message, so
  // a package refused on other grounds still fails the test. An exception of another type is not
  // caught here and fails the test through gtest.
  void ExpectRefused(const TParts& parts, const char* reason) {
    try {
      Read(parts);
      ADD_FAILURE() << "read without error";
    } catch (const ESpreadsheetError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(reason))) << e.Message().toStdString();
    }
  }

  QTemporaryDir dir;
  int count = 0;
};

// The package is opened by the road of files others name: what is no
// regular file in its place is refused at once, naming the file and the
// cause, and never handed to the zip reader.
TEST_F(XlsxReader, WhatIsNoRegularFileIsRefusedAtOnce) {
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {
          {"XlsxSheetNames", [](const QString& path) { XlsxSheetNames(path); }},
          {"ReadXlsxSheet", [](const QString& path) { ReadXlsxSheet(path, QStringLiteral("员工")); }},
      },
      dir.filePath(QStringLiteral("员工.xlsx")));
}

TEST_F(XlsxReader, ReadsEveryKindOfCellInPlace) {
  // The second string is split into runs that must be joined, keeping the space at its end. Its
  // phonetic guide, ZHANG, must not become part of the text.
  const QByteArray strings =
      "<si><t>张三</t></si>"
      "<si><r><t>O'</t></r><r><t xml:space=\"preserve\">Brien \"x\" </t></r><rPh sb=\"0\" eb=\"1\"><t>ZHANG</t></rPh></si>";
  // A cell's s attribute counts from 0 into cellXfs: 1 is the built-in date format 14, 2 the
  // custom date format with quoted characters, 3 the text format 49.
  const QByteArray styles =
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></numFmts>"
      "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"49\"/></cellXfs>";
  // Row 1 skips B1 and row 2 is absent, yet both must come back as empty cells in their places.
  // Cells of row 3 without a reference take the next column in turn. The empty J3 must not widen
  // the sheet, which stays at 8 columns.
  const QByteArray data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"3\"><c t=\"inlineStr\"><is><t>铅笔&amp;&lt;笔&gt;</t></is></c><c><v>12.5</v></c>"
      "<c s=\"1\"><v>46368</v></c><c s=\"2\"><v>46368.5</v></c><c t=\"b\"><v>1</v></c>"
      "<c t=\"str\"><v>公式</v></c><c t=\"e\"><v>#N/A</v></c><c s=\"3\"><v>7</v></c><c r=\"J3\"/></row>";
  const TSheet sheet = Read(XlsxParts(data, strings, styles));
  ASSERT_EQ(sheet.rows.size(), 3u);
  ASSERT_EQ(sheet.columnCount, 8);
  EXPECT_EQ(Describe(sheet.rows[0][0]), "text:张三");
  EXPECT_EQ(Describe(sheet.rows[0][1]), "empty");
  EXPECT_EQ(Describe(sheet.rows[0][2]), "text:O'Brien \"x\" ");
  EXPECT_EQ(Describe(sheet.rows[1][0]), "empty");
  // Serial 46368 is 2026-12-12 and the half day in 46368.5 is noon. The number 7 stays a number
  // although its style is the text format.
  const QStringList third = {"text:铅笔&<笔>", "number:12.5", "date:2026-12-12T00:00:00", "date:2026-12-12T12:00:00",
                             "bool:True", "text:公式", "text:#N/A", "number:7"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(Describe(sheet.rows[2][c]), third[c]) << c;
}

TEST_F(XlsxReader, AnEmptySheetHasNoRows) {
  const TSheet sheet = Read(XlsxParts({}));
  EXPECT_TRUE(sheet.rows.empty());
  EXPECT_EQ(sheet.columnCount, 0);
}

TEST_F(XlsxReader, RefusesHostileSheets) {
  // Two cells at opposite corners span 16384 columns by 1048576 rows, over 17 thousand million
  // cells, so the size has to be judged by the extent and not by the cells present.
  ExpectRefused(XlsxParts("<row><c r=\"XFD1048576\"><v>1</v></c><c r=\"A1\"><v>1</v></c></row>"), "too large");
  // Rows count from 1, and the last column is XFD, so neither A0 nor ZZZZ1 names a cell.
  ExpectRefused(XlsxParts("<row><c r=\"A0\"><v>1</v></c></row>"), "reference");
  ExpectRefused(XlsxParts("<row><c r=\"ZZZZ1\"><v>1</v></c></row>"), "reference");
  ExpectRefused(XlsxParts("<row><c t=\"inlineStr\"><is><t>" + QByteArray(kMaxCellChars + 1, 'x') + "</t></is></c></row>"),
                "more than");
  // The shared strings are left empty here, so index 5 points past their end.
  ExpectRefused(XlsxParts("<row><c t=\"s\"><v>5</v></c></row>"), "string that does not exist");
  // Digits followed by letters must be refused whole, not read as 12.
  ExpectRefused(XlsxParts("<row><c><v>12abc</v></c></row>"), "number cell");
  // The row is never closed, so the </sheetData> that XlsxParts adds makes the XML malformed.
  ExpectRefused(XlsxParts("<row><c><v>1</v></c>"), "damaged");
}

TEST_F(XlsxReader, ReadsOrRefusesEverySheetWhosePackedDataIsChanged) {
  // Changing byte 26 of this packed sheet once left the reader waiting
  // forever for data the package could not unpack.
  const QString path = Write(XlsxParts(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"3\"><c t=\"inlineStr\"><is><t>a&amp;b</t></is></c><c><v>12.5</v></c>"
      "<c s=\"1\"><v>46368</v></c><c s=\"2\"><v>46368.5</v></c><c t=\"b\"><v>1</v></c>"
      "<c t=\"str\"><v>x</v></c><c t=\"e\"><v>#N/A</v></c></row>",
      "<si><t>张三</t></si><si><r><t>O'</t></r><r><t xml:space=\"preserve\">Brien </t></r></si>",
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs>"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  const QByteArray part = "xl/worksheets/sheet1.xml";
  // The first match is the local entry, since a zip's central directory comes after all the
  // entries.
  const int data = bytes.indexOf(part) + part.size();  // the local entry's data follows its name
  const QString changed = dir.filePath(QStringLiteral("changed.xlsx"));
  for (int at = data; at < data + 64; ++at) {
    QByteArray damaged = bytes;
    // Flipping two bits changes the byte whatever its value. Each round starts from a fresh copy,
    // so exactly one byte differs from the good package.
    damaged[at] = char(damaged[at] ^ 0x06);
    QFile out(changed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(damaged);
    out.close();
    // Either outcome passes: a change may leave the sheet readable. What fails is another
    // exception, a crash or a read that never ends.
    try {
      ReadWorkbookSheet(changed, QStringLiteral("员工"));
    } catch (const ESpreadsheetError&) {
    }
  }
}

TEST_F(XlsxReader, RefusesFilesThatAreNotWorkbooks) {
  SKIP_WITHOUT_XLSX_WRITER();
  const QString text = dir.filePath(QStringLiteral("notes.xlsx"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("名称,单价\n铅笔,1\n");
  file.close();
  EXPECT_THROW(WorkbookSheetNames(text), ESpreadsheetError);
  EXPECT_THROW(WorkbookSheetNames(dir.filePath(QStringLiteral("absent.xlsx"))), ESpreadsheetError);
  // A sound zip file, but with none of the parts of a workbook.
  EXPECT_THROW(WorkbookSheetNames(Write({{QStringLiteral("readme.txt"), "hello"}})), ESpreadsheetError);

  const QString good = dir.filePath(QStringLiteral("good.xlsx"));
  WriteXlsx(good, {{QStringLiteral("名称"), 0, QString()}}, {{Variant(QStringLiteral("铅笔"))}});
  EXPECT_THROW(ReadWorkbookSheet(good, QStringLiteral("无此表")), ESpreadsheetError);
  QFile whole(good);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  whole.close();
  const QString truncated = dir.filePath(QStringLiteral("truncated.xlsx"));
  QFile half(truncated);
  ASSERT_TRUE(half.open(QIODevice::WriteOnly));
  // A zip's central directory stands at its end, so the first half of the file lacks it.
  half.write(bytes.left(bytes.size() / 2));
  half.close();
  // The name is taken from the whole file, so the refusal does not rest on asking for a sheet the
  // workbook never had.
  EXPECT_THROW(ReadWorkbookSheet(truncated, WorkbookSheetNames(good).first()), ESpreadsheetError);
}

}  // namespace
