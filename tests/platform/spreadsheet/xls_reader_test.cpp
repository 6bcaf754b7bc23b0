// The .xls reader on workbooks made by the test's own builder, and on
// damaged ones.
#include "spreadsheet_test_support.h"

#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/spreadsheet/xls_reader.h"
#include "tests/support/open_roads.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xls_builder.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(XlsReader, ListsSheetsByNameAndReadsTextsNumbersAndDates) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("staff.xls"));
  ASSERT_TRUE(WriteXlsFile(path, {{QStringLiteral("说明"), {{Variant(QStringLiteral("x"))}}},
                                  {QStringLiteral("员工记录"),
                                   {{Variant(QStringLiteral("编号")), Variant(QStringLiteral("姓名")),
                                     Variant(QStringLiteral("出生日期"))},
                                    {Variant(QStringLiteral("007")), Variant(QStringLiteral("O'Brien \"张\"")),
                                     Variant::FromDate(EncodeDate(1990, 3, 7))},
                                    {Variant(12.5), Variant(), Variant(-3.0)}}}}));
  EXPECT_EQ(WorkbookSheetNames(path), (QStringList{QStringLiteral("说明"), QStringLiteral("员工记录")}));
  const TSheet sheet = ReadWorkbookSheet(path, QStringLiteral("员工记录"));
  ASSERT_EQ(sheet.rows.size(), 3u);
  ASSERT_EQ(sheet.columnCount, 3);
  const QStringList expected = {"text:编号", "text:姓名", "text:出生日期",
                                "text:007", "text:O'Brien \"张\"", "date:1990-03-07T00:00:00",
                                "number:12.5", "empty", "number:-3"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Describe(sheet.rows[i / 3][i % 3]), expected[i]) << i;
  EXPECT_THROW(ReadWorkbookSheet(path, QStringLiteral("无此表")), ESpreadsheetError);
}

// A workbook, whatever its format, and the reader program open it by the
// road of files others name: what is no regular file in its place is refused
// at once, naming the file and the cause, never waited for.
TEST(XlsReader, WhatIsNoRegularFileIsRefusedAtOnce) {
  QTemporaryDir dir;
  const QString sheet = QStringLiteral("员工记录");
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {
          {"WorkbookSheetNames", [](const QString& path) { WorkbookSheetNames(path); }},
          {"ReadWorkbookSheet", [&](const QString& path) { ReadWorkbookSheet(path, sheet); }},
          {"XlsSheetNames", [](const QString& path) { XlsSheetNames(path); }},
          {"ReadXlsSheet", [&](const QString& path) { ReadXlsSheet(path, sheet); }},
      },
      dir.filePath(QStringLiteral("员工.xls")));
}

TEST(XlsReader, RefusesDamagedWorkbooks) {
  QTemporaryDir dir;
  const QByteArray good = BuildXls({{QStringLiteral("表"), {{Variant(1.0)}}}});
  const std::vector<QByteArray> damaged = {
      good.left(3 * 512 + 40),  // the workbook stream cut in its first records
      good.left(8) + QByteArray(4096, '\xff'),
      good.left(600) + QByteArray(good.size() - 600, '\0'),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    const QString path = dir.filePath(QStringLiteral("damaged%1.xls").arg(i));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged[i]);
    file.close();
    EXPECT_THROW(ReadWorkbookSheet(path, QStringLiteral("表")), ESpreadsheetError) << i;
  }
}

}  // namespace
