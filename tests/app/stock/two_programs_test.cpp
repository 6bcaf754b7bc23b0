// Two programs on one database file: the other program is a child process
// that opens the file as the program does at start-up (its own claim and
// clean-up) and runs its steps when the test says so. The test process is
// the first program.
#include "stock_fixture.h"

#include "app/connection/connection_settings.h"
#include "app/connection/database_claim.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/maintenance/database_backup.h"
#include "app/stock/document_save.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <csignal>
#include <functional>
#include <ios>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A second program on the database file at path. Forked before the test
// process claims the file, so that it holds no claim of the first program.
class OtherProgram {
public:
  OtherProgram(const QString& path, std::vector<std::function<void()>> steps) {
    int toChild[2];
    int toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      RunChild(path, steps, toChild[0], toParent[1]);
    }
    close(toChild[0]);
    close(toParent[1]);
    commands_ = toChild[1];
    answers_ = toParent[0];
  }
  ~OtherProgram() {
    if (pid_ > 0) Kill();
    close(commands_);
    close(answers_);
  }

  // Runs the next step in the child (the first is the start-up); false when it failed.
  bool Next() {
    const char go = 'n';
    char answer = 0;
    return write(commands_, &go, 1) == 1 && read(answers_, &answer, 1) == 1 && answer == 'k';
  }

  // Ends the child as a crash would.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

private:
  [[noreturn]] static void RunChild(const QString& path, const std::vector<std::function<void()>>& steps, int commands,
                                    int answers) {
    std::vector<std::function<void()>> all{[path] {
      dm = new Tdm(nullptr);  // lives until the child ends
      OpenApplicationDatabase(dm->gdzccon, path, TDatabaseCheck::Quick);
    }};
    all.insert(all.end(), steps.begin(), steps.end());
    for (const std::function<void()>& step : all) {
      char command = 0;
      if (read(commands, &command, 1) != 1) _exit(2);
      char answer = 'k';
      try {
        step();
      } catch (...) {
        answer = 'f';
      }
      if (write(answers, &answer, 1) != 1) _exit(2);
    }
    char command = 0;
    while (read(commands, &command, 1) == 1) {
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
};

class TwoPrograms : public StockFixture {
protected:
  TwoPrograms() {
    paper = AddGoods({.name = QStringLiteral("A4复印纸"), .stock = 100});
    pen = AddGoods({.name = QStringLiteral("钢笔"), .stock = 100});
    Header(TDocumentKind::StockIn, QString());  // the parties the documents name
  }

  // This program's start-up on the file.
  void Start() { OpenApplicationDatabase(data->gdzccon, DatabasePath(), TDatabaseCheck::Quick); }

  // One line of the goods item at unit price 20.
  TStagedLine Line(const QString& number, qint64 hpid, double quantity = 1) const {
    return {number, hpid, QStringLiteral("文具"), QStringLiteral("A4复印纸"), QStringLiteral("包"), quantity, 20,
            quantity * 20, today};
  }
  // The other program's step staging a line.
  std::function<void()> StageInOther(TDocumentKind kind, const QString& number, qint64 hpid, double quantity = 1) {
    return [=, this] { StageLine(kind, Line(number, hpid, quantity)); };
  }
  // The child saves with the parties Header added before the fork.
  std::function<void()> SaveInOther(TDocumentKind kind, const QString& number) {
    return [=, this] {
      const TDocumentHeader header{.kind = kind, .djbh = number, .ywrq = today, .zdry = QStringLiteral("admin"),
                                   .gycs = QStringLiteral("华北文具"), .lyry = QStringLiteral("张三")};
      if (SaveDocument(header) != TStockMessage::DocumentSaved) throw Exception(QStringLiteral("not saved"));
    };
  }

  int Staged(const QString& number) const {
    return RowCount(QStringLiteral("select * from hpcrkdj_tmp where djbh='%1'").arg(number));
  }
  // The header's payable and paid amounts and the sum of its stored lines.
  std::vector<double> Amounts(const QString& number) const {
    return {Value(QStringLiteral("select yfzk from ywdj where djbh='%1'").arg(number)).AsDouble(),
            Value(QStringLiteral("select sfzk from ywdj where djbh='%1'").arg(number)).AsDouble(),
            Value(QStringLiteral("select sum(je) from hpcrkdj where djbh='%1'").arg(number)).AsDouble()};
  }

  const QString rk1 = QStringLiteral("RK20261212001");
  const QString rk2 = QStringLiteral("RK20261212002");
  qint64 paper = 0;
  qint64 pen = 0;
};

// The road of the report: A stages a line, B starts on the file, A saves.
TEST_F(TwoPrograms, LinesStagedByOneSurviveTheOthersStartAndSaveWithTheirOwnTotal) {
  OtherProgram other(DatabasePath(), {});
  Start();
  StageLine(TDocumentKind::StockIn, Line(rk1, paper));
  EXPECT_EQ(StagedPayable(TDocumentKind::StockIn, rk1), 20);

  ASSERT_TRUE(other.Next()) << "the second program starts";
  EXPECT_EQ(Staged(rk1), 1) << "the other program's start keeps this one's line";
  ASSERT_TRUE(GoodsStaged(TDocumentKind::StockIn, rk1, paper));

  // Adding the goods again replaces its line: the total stays that of the line.
  StageLine(TDocumentKind::StockIn, Line(rk1, paper));
  EXPECT_EQ(StagedPayable(TDocumentKind::StockIn, rk1), 20);
  TDocumentHeader header = Header(TDocumentKind::StockIn, rk1);
  header.yfzk = header.sfzk = 40;  // a window's running total gone wrong
  EXPECT_EQ(SaveDocument(header), TStockMessage::DocumentSaved);
  EXPECT_EQ(Amounts(rk1), (std::vector<double>{20, 20, 20}));
  EXPECT_EQ(Stock(paper), 101);
}

TEST_F(TwoPrograms, ARunningProgramsLinesStayAndACrashedOnesGo) {
  OtherProgram other(DatabasePath(), {StageInOther(TDocumentKind::StockOut, QStringLiteral("CK20261212001"), pen, 3)});
  Start();
  StageLine(TDocumentKind::StockIn, Line(rk1, paper));
  ASSERT_TRUE(other.Next());
  ASSERT_TRUE(other.Next()) << "the other program stages its line";
  ASSERT_EQ(Staged(QStringLiteral("CK20261212001")), 1);

  // This program's next opening of the file (a restart, a restore) leaves the
  // running program's lines alone.
  Start();
  EXPECT_EQ(Staged(QStringLiteral("CK20261212001")), 1);
  EXPECT_EQ(Staged(rk1), 1);

  other.Kill();
  Start();
  EXPECT_EQ(Staged(QStringLiteral("CK20261212001")), 0) << "the crashed program's lines go";
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp_holder")), 1) << "and its hold of the number";
  EXPECT_EQ(Staged(rk1), 1) << "this program's line stays";
  EXPECT_EQ(QDir(DatabasePath() + QStringLiteral(".holders")).entryList(QDir::Files).size(), 1)
      << "the crashed program's lock file goes too";
}

TEST_F(TwoPrograms, ANumberTheOtherProgramEntersIsRefusedNeverMerged) {
  const QString number = rk2;
  OtherProgram other(DatabasePath(),
                     {StageInOther(TDocumentKind::StockIn, number, pen, 2), SaveInOther(TDocumentKind::StockIn, number)});
  Start();
  ASSERT_TRUE(other.Next());
  ASSERT_TRUE(other.Next());

  EXPECT_EQ(CheckLineEntry(TDocumentKind::StockIn, number, QStringLiteral("A4复印纸")),
            TStockMessage::NumberBeingEntered);
  EXPECT_THROW(StageLine(TDocumentKind::StockIn, Line(number, paper)), ERecordRefused);
  EXPECT_EQ(SaveDocument(Header(TDocumentKind::StockIn, number)), TStockMessage::NumberBeingEntered);
  DeleteStagedLines(TDocumentKind::StockIn, number);  // closing a window on that number
  EXPECT_EQ(Staged(number), 1) << "the other program's line stays";

  ASSERT_TRUE(other.Next()) << "the other program saves its document";
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj where djbh='%1'").arg(number)), 1);
  EXPECT_EQ(Amounts(number), (std::vector<double>{40, 40, 40}));
  EXPECT_EQ(SaveDocument(Header(TDocumentKind::StockIn, number)), TStockMessage::NumberInUse);
  EXPECT_EQ(StockMessage(TStockMessage::NumberBeingEntered),
            QStringLiteral("该单据编号正由另一个程序录入单据，请新开单据或重新输入编号"));
}

TEST_F(TwoPrograms, ARestoreIsRefusedWhileAnotherProgramHasTheFileOpen) {
  const auto restoreGate = [this] { const TSoleUse gate(DatabasePath(), ProgramHolder(), QStringLiteral("另一个程序")); };
  {
    OtherProgram other(DatabasePath(), {});
    Start();
    ASSERT_TRUE(other.Next());
    EXPECT_THROW(restoreGate(), ERecordRefused);
    other.Kill();
  }
  EXPECT_NO_THROW(restoreGate()) << "a crashed program holds nothing";
  TDatabaseClaim another(DatabasePath());  // a program of this process counts as well
  EXPECT_THROW(restoreGate(), ERecordRefused);
}

// The header amounts, whatever the window sends: the lines' sum, and a paid
// amount the user typed as typed.
TEST_F(TwoPrograms, AHeaderStoresTheSumOfItsStoredLines) {
  struct Case {
    double shownPayable;
    double shownPaid;
    std::vector<double> stored;  // yfzk, sfzk, sum of the lines
  };
  const Case cases[] = {
      {40, 40, {60, 60, 60}},
      {0, 0, {60, 60, 60}},
      {60, 25, {60, 25, 60}},  // paid in part
      {-5, 100, {60, 100, 60}},
  };
  int serial = 0;
  for (const Case& c : cases) {
    const QString number = QStringLiteral("RK20261212%1").arg(++serial, 3, 10, QChar(u'0'));
    StageLine(TDocumentKind::StockIn, Line(number, paper, 2));
    StageLine(TDocumentKind::StockIn, Line(number, pen, 1));
    TDocumentHeader header = Header(TDocumentKind::StockIn, number);
    header.yfzk = c.shownPayable;
    header.sfzk = c.shownPaid;
    ASSERT_EQ(SaveDocument(header), TStockMessage::DocumentSaved) << qPrintable(number);
    EXPECT_EQ(Amounts(number), c.stored) << c.shownPayable << " " << c.shownPaid;
  }
}

// A database file of the previous release (no holder table) opens, stages
// and saves; the table is made at its first opening.
TEST_F(TwoPrograms, AFileOfThePreviousReleaseOpensAndWorks) {
  data->gdzccon->Close();
  {
    SqliteDatabase file;
    file.Open(DatabasePath(), DatabasePassword());
    file.Execute(QStringLiteral("drop table hpcrkdj_tmp_holder"));
  }
  EXPECT_NO_THROW(CheckApplicationDatabase(DatabasePath(), DatabasePassword()));
  Start();
  EXPECT_TRUE(data->gdzccon->Database().TableExists(QStringLiteral("hpcrkdj_tmp_holder")));
  StageLine(TDocumentKind::StockIn, Line(rk1, paper));
  EXPECT_EQ(SaveDocument(Header(TDocumentKind::StockIn, rk1)), TStockMessage::DocumentSaved);
  EXPECT_EQ(Amounts(rk1), (std::vector<double>{20, 20, 20}));
}

// A second connection holding the write lock: the save waits, then refuses
// with the cause named, and stores nothing.
TEST_F(TwoPrograms, ABusyFileRefusesTheSaveWholeWithTheCauseInChinese) {
  StageLine(TDocumentKind::StockIn, Line(rk1, paper));
  const TDocumentHeader header = Header(TDocumentKind::StockIn, rk1);
  SqliteDatabase other;
  other.Open(DatabasePath(), DatabasePassword());
  other.BeginTrans();
  other.Execute(QStringLiteral("update flowid set rkmaxno=rkmaxno"));
  QString cause;
  EXPECT_EQ(SaveDocument(header, [&](const Exception& e) { cause = DatabaseFailureText(e, DatabasePath()); }),
            TStockMessage::SaveFailed);
  other.RollbackTrans();
  EXPECT_EQ(cause, QStringLiteral("数据库正被其他程序使用，请稍后再试！"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from ywdj")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj")), 0);
  EXPECT_EQ(Stock(paper), 100);
}

}  // namespace

namespace {

// Runs check in a child process as the user nobody; true when it held.
bool HoldsForAnotherUser(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(check() ? 0 : 1);
  }
  int status = -1;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder every user reaches and writes, as a folder users share.
bool ShareWithEveryUser(const QTemporaryDir& folder) {
  return folder.isValid() && chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0;
}

// A program that ran under a strict umask in the shared folder and ended
// without its clean-up, as a killed one does: its lock file.
void ClaimEndedUncleanUnderAStrictUmask(const QTemporaryDir& shared, QString& lock) {
  ASSERT_TRUE(ShareWithEveryUser(shared));
  const QString path = shared.filePath(QStringLiteral("gdzc.qvd"));
  const pid_t killed = fork();
  if (killed == 0) {
    umask(077);
    const TDatabaseClaim claim(path);
    _exit(claim.Holder() != 0 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program held no claim";
  const QDir holders(path + QStringLiteral(".holders"));
  const QStringList locks = holders.entryList({QStringLiteral("*.lock")}, QDir::Files);
  ASSERT_EQ(locks.size(), 1);
  lock = holders.filePath(locks[0]);
}

}  // namespace

// Two users sharing a folder both register beside a database there: the
// holders folder takes the folder's permissions, not the first user's umask.
TEST(DatabaseClaim, AnotherUserSharingTheFolderRegistersToo) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user takes root";
  QTemporaryDir shared(QStringLiteral("/tmp/velmora-shared-XXXXXX"));  // every user reaches /tmp
  ASSERT_TRUE(ShareWithEveryUser(shared));
  const QString path = shared.filePath(QStringLiteral("gdzc.qvd"));
  const mode_t umaskBefore = umask(022);
  TDatabaseClaim first(path);
  umask(umaskBefore);
  ASSERT_NE(first.Holder(), 0);

  EXPECT_TRUE(HoldsForAnotherUser([&] {
    const TDatabaseClaim second(path);
    return second.Holder() != 0 && HolderAlive(path, first.Holder());
  })) << "the other user holds a claim and sees the first one's";
}

// The lock file of a claim made under a strict umask and ended unclean
// stays readable by the folder's other users.
TEST(DatabaseClaim, AClaimMadeUnderAStrictUmaskIsReadByTheFoldersOtherUsers) {
  QTemporaryDir shared(QStringLiteral("/tmp/velmora-shared-XXXXXX"));
  QString lock;
  ASSERT_NO_FATAL_FAILURE(ClaimEndedUncleanUnderAStrictUmask(shared, lock));
  struct stat file {};
  ASSERT_EQ(stat(QFile::encodeName(lock).constData(), &file), 0);
  EXPECT_EQ(file.st_mode & 0044, 0044u) << "mode " << std::oct << (file.st_mode & 0777);
}

// Another user sees the holder of such a claim gone, instead of counting it
// alive for good, and its lock file goes.
TEST(DatabaseClaim, AnotherUserCountsAClaimMadeUnderAStrictUmaskGone) {
  if (geteuid() != 0) GTEST_SKIP() << "another user reading the lock file is not tried: acting as another user takes root";
  QTemporaryDir shared(QStringLiteral("/tmp/velmora-shared-XXXXXX"));
  QString lock;
  ASSERT_NO_FATAL_FAILURE(ClaimEndedUncleanUnderAStrictUmask(shared, lock));
  const QString path = shared.filePath(QStringLiteral("gdzc.qvd"));
  const qint64 holder = QFileInfo(lock).completeBaseName().toLongLong();
  EXPECT_TRUE(HoldsForAnotherUser([&] { return !HolderAlive(path, holder); })) << "another user counts it alive";
  EXPECT_FALSE(QFile::exists(lock)) << "the gone holder's lock file stays";
}
