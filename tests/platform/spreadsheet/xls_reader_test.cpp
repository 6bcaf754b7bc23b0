// The .xls reader on workbooks made by the test's own builder, and on
// damaged ones.
#include "spreadsheet_test_support.h"

#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/spreadsheet/xls_reader.h"
#include "platform/spreadsheet/xls_transfer.h"
#include "tests/support/instruction_growth.h"
#include "tests/support/open_roads.h"
#include "tests/support/progress_wait.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xls_builder.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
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

// freexl hands iconv a directory entry's name with the length the entry
// states: one past the 64-byte name field makes it read memory the file
// never filled. Such a workbook is answered as damaged before the library
// reads it, with no such read: valgrind watches the reader program, or, in
// sanitizer builds, the program's own sanitizers do.
TEST(XlsReader, ADirectoryEntryNamingMoreThanItsFieldIsRefusedBeforeTheLibraryReadsIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long_name.xls"));
  QByteArray workbook = BuildXls({{QStringLiteral("表"), {{Variant(1.0)}}}});
  const qsizetype root = workbook.indexOf(QByteArray(reinterpret_cast<const char*>(u"Root Entry"), 20));
  ASSERT_GE(root, 0);
  workbook[root + 64] = '\xff';  // the name's length in bytes
  workbook[root + 65] = '\xff';
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(workbook) == workbook.size());
  file.close();
  const QStringList reader = {QStringLiteral(VELMORA_XLS_READER_PROGRAM), QStringLiteral("names"), path};
  QProcess process;
  if (kInstructionsCountable) {  // where valgrind can run the program
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    ASSERT_FALSE(valgrind.isEmpty()) << "valgrind is not installed";
    process.start(valgrind, QStringList{QStringLiteral("-q"), QStringLiteral("--error-exitcode=99")} + reader);
  } else {
    process.start(reader.first(), reader.mid(1));
  }
  ASSERT_TRUE(WaitForExit(process, "the reader program"));
  const QString checked = QString::fromLocal8Bit(process.readAllStandardError());
  ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << checked.toStdString();
  ASSERT_EQ(process.exitCode(), 0) << checked.toStdString();
  EXPECT_THROW(DecodeSheetNamesAnswer(path, process.readAllStandardOutput()), ESpreadsheetError);
}

// The leak checker passes over what freexl allocates as it opens a workbook
// (it loses bytes of some damaged ones there), so a workbook the reader
// program never closed would pass the sanitizer lanes. valgrind, which reads
// no suppressions, watches the program read a good workbook.
TEST(XlsReader, TheReaderProgramFreesAllThatFreexlAllocatedForAWorkbook) {
  if (!kInstructionsCountable) GTEST_SKIP() << "valgrind cannot run the program of a sanitized build";
  const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
  ASSERT_FALSE(valgrind.isEmpty()) << "valgrind is not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("staff.xls"));
  ASSERT_TRUE(WriteXlsFile(path, {{QStringLiteral("员工"), {{Variant(QStringLiteral("张")), Variant(2.0)}}}}));
  const QStringList checks = {QStringLiteral("-q"), QStringLiteral("--leak-check=full"),
                              QStringLiteral("--errors-for-leak-kinds=definite"), QStringLiteral("--error-exitcode=99"),
                              QStringLiteral(VELMORA_XLS_READER_PROGRAM)};
  for (const QStringList& request : {QStringList{QStringLiteral("names"), path},
                                     QStringList{QStringLiteral("sheet"), path, QStringLiteral("员工")}}) {
    QProcess process;
    process.start(valgrind, checks + request);
    ASSERT_TRUE(WaitForExit(process, "the reader program under valgrind"));
    const QString report = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << request.first().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << request.first().toStdString() << "\n" << report.toStdString();
  }
}

}  // namespace
