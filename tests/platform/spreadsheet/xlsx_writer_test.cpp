// Workbooks written by the exporter and read back by the program's own reader.
#include "spreadsheet_test_support.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <ios>
#include <sys/stat.h>
#include <utility>

namespace {

// Each test writes a workbook with WriteXlsx into its own temporary directory and checks the
// result from outside: through the program's reader, the file's mode bits, or the files left in
// the directory. Described turns a row of cells into texts such as "number:1234.5", so a
// comparison covers the type of a cell as well as its value. The columns in kColumns are shared by
// the tests, and their titles come back as row 0, ahead of the data. Failing writes are judged by
// the exception and by what is still on disk.
QStringList Described(const std::vector<Variant>& row) {
  QStringList cells;
  for (const Variant& cell : row) cells << Describe(cell);
  return cells;
}

// The last member is a cell format in spreadsheet notation: "@" means text, and the price format
// has a second section, after the semicolon, for negative numbers. The round-trip test repeats
// these titles and the empty-list test expects five columns, so a change here must be made there
// too.
const std::vector<TSheetColumn> kColumns = {
    {QStringLiteral("编号"), 8, QStringLiteral("@")},
    {QStringLiteral("名称"), 17, QString()},
    {QStringLiteral("单价"), 10, QStringLiteral("￥,0.00;-￥,0.00")},
    {QStringLiteral("日期"), 13, QString()},
    {QStringLiteral("离职"), 4, QString()},
};

TEST(XlsxWriter, WritesWhatTheReaderReadsBack) {
  SKIP_WITHOUT_XLSX_WRITER();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("货品资料一览20261212.xlsx"));
  // Quotes, angle brackets and the ampersand have a meaning in the XML inside an xlsx file, so
  // this text comes back whole only if they are escaped.
  const QString awkward = QStringLiteral("O'Brien \"HB\" <铅笔> & 1%; drop table hpzl;--");
  // XML 1.0 has no way to write a NUL, not even as an escape.
  const QString withNul = QStringLiteral("B") + QChar(u'\0') + QStringLiteral("M 笔");
  // "007" and the 18-digit text must stay text: as numbers the first would lose its zeros and the
  // second its last digits. The January 1900 date lies before the 29 February 1900 that
  // spreadsheet serial dates wrongly count. The last row has one cell for five columns, so short
  // rows are covered as well.
  WriteXlsx(path, kColumns,
            {{Variant(QStringLiteral("007")), Variant(awkward), Variant(1234.5),
              Variant::FromDate(EncodeDate(2026, 12, 12)), Variant(true)},
             {Variant(QStringLiteral("110101199003071234")), Variant(), Variant(-0.25),
              Variant::FromDate(EncodeDateTime(1900, 1, 15, 8, 30, 0, 0)), Variant(false)},
             {Variant(withNul)}});

  EXPECT_EQ(WorkbookSheetNames(path).size(), 1);
  const TSheet sheet = ReadWorkbookSheet(path, WorkbookSheetNames(path).first());
  // The title row and three data rows; the checks below index into them, so a wrong count must
  // stop the test here.
  ASSERT_EQ(sheet.rows.size(), 4u);
  EXPECT_EQ(Described(sheet.rows[0]), (QStringList{"text:编号", "text:名称", "text:单价", "text:日期", "text:离职"}));
  EXPECT_EQ(Described(sheet.rows[1]), (QStringList{"text:007", "text:" + awkward, "number:1234.5",
                                                    "date:2026-12-12T00:00:00", "bool:True"}));
  EXPECT_EQ(Described(sheet.rows[2]), (QStringList{"text:110101199003071234", "empty", "number:-0.25",
                                                    "date:1900-01-15T08:30:00", "bool:False"}));
  EXPECT_EQ(Describe(sheet.rows[3].at(0)), QStringLiteral("text:BM 笔")) << "a NUL is left out, not the rest";
  // The workbook is the only file left; listing hidden files too would show a forgotten temporary
  // one.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

TEST(XlsxWriter, AnEmptyListGivesTheTitleRowOnly) {
  SKIP_WITHOUT_XLSX_WRITER();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("员工记录.xlsx"));
  WriteXlsx(path, kColumns, {});
  const TSheet sheet = ReadWorkbookSheet(path, WorkbookSheetNames(path).first());
  ASSERT_EQ(sheet.rows.size(), 1u);
  // With no data rows the column count can come only from the titles.
  EXPECT_EQ(sheet.columnCount, 5);
}

// The expected modes are 0666 without the bits of the mask: 022 gives 0644, 077 gives 0600 and 002
// gives 0664.
TEST(XlsxWriter, TheWorkbookTakesTheModeTheUmaskGivesNewFiles) {
  SKIP_WITHOUT_XLSX_WRITER();
  QTemporaryDir dir;
  // The umask belongs to the whole process, so the old one is kept to be put back after the loop.
  const mode_t saved = ::umask(0);
  for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
    ::umask(mask);
    // The mask in octal names the file, as in 22.xlsx for 022, so each pass creates a new file
    // instead of replacing one that already has a mode.
    const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(mask, 0, 8));
    WriteXlsx(path, kColumns, {});
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << mask;
  }
  ::umask(saved);
}

TEST(XlsxWriter, AFileThatCannotBeWrittenIsAnErrorAndLeavesTheOldFile) {
  SKIP_WITHOUT_XLSX_WRITER();
  QTemporaryDir dir;
  // The file's own failures carry errno, which the user is told in words.
  const auto writeError = [](const QString& path) {
    // Gives the errno of a failed write, or 0 when the write succeeds; an exception of another
    // type passes through and fails the test.
    try {
      WriteXlsx(path, kColumns, {});
    } catch (const EFileWriteError& e) {
      return e.ErrorNumber();
    }
    return 0;
  };
  EXPECT_EQ(writeError(dir.filePath(QStringLiteral("missing/a.xlsx"))), ENOENT);

  const QString path = dir.filePath(QStringLiteral("a.xlsx"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  // One character over the limit for a cell. This is a fault of the data, not of the file, hence
  // the other exception type.
  const std::vector<std::vector<Variant>> tooLong = {{Variant(QString(kMaxCellChars + 1, u'字'))}};
  EXPECT_THROW(WriteXlsx(path, kColumns, tooLong), ESpreadsheetError);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // The target was not truncated before the write failed.
  EXPECT_EQ(old.readAll(), QByteArray("old"));

  // A folder of the target's name: the finished file cannot take its place.
  const QString folder = dir.filePath(QStringLiteral("c.xlsx"));
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_EQ(writeError(folder), EISDIR);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // None of the three failures leaves a partial file behind; the folder is not listed because only
  // files are asked for.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.xlsx")});
}

}  // namespace
