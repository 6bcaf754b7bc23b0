// A disk that refuses the database's writes, at each kind of call SQLite
// makes of it and with each refusal a disk makes: the data layer's failure
// says the disk refused and why, however SQLite met it, and nothing is
// stored.
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/variant.h"
#include "tests/support/failing_disk.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/read_only_mount.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace {

const QString kPassword = QStringLiteral("tavilore");

class DiskRefusal : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(Folder()));
    path_ = Folder() + QStringLiteral("/gdzc.qvd");
    SqliteDatabase::CreateDatabase(path_, kPassword);
    db_.Open(path_, kPassword);
    db_.Execute(QStringLiteral("create table zd_gys (mc TEXT, bz TEXT)"));
  }

  QString Folder() const { return dir_.filePath(QStringLiteral("disk")); }

  int Rows() {
    SqliteStatement count(db_, QStringLiteral("select count(*) from zd_gys"));
    return count.Step() ? count.ColumnValue(0).AsInteger() : -1;
  }

  // The failure of work, which must fail.
  static EDatabaseError FailureOf(const std::function<void()>& work) {
    try {
      work();
    } catch (const EDatabaseError& e) {
      return e;
    }
    ADD_FAILURE() << "no failure";
    return EDatabaseError(QString());
  }

  static std::string Described(const EDatabaseError& e) {
    return e.Message().toStdString() + " (errno " + std::to_string(e.SystemErrorNumber()) + ")";
  }

  QTemporaryDir dir_;
  QString path_;
  TFailingDisk disk_;  // before the database is opened: it takes its file layer then
  SqliteDatabase db_;
};

// Each refusal at each call of its kind in turn (the n-th and every later
// one), until the work needs fewer: a write of a row, a vacuum for the
// truncation of the file it shrinks. The journal's open is refused by the
// system's open, and SQLite reports only what its read-only retry met.
TEST_F(DiskRefusal, EachRefusalAtEachCallIsTheDisksWithItsErrno) {
  // Pages a vacuum gives back, which shrinks the file.
  const QString fill = QStringLiteral("insert into filler select zeroblob(40000) from (with recursive n(i) as "
                                      "(select 1 union all select i + 1 from n where i < 8) select i from n)");
  db_.Execute(QStringLiteral("create table filler(x)"));
  db_.Execute(fill);
  const struct {
    TFailingDisk::TCall call;
    const char* name;
    std::function<void()> work;
  } calls[] = {
      {TFailingDisk::TCall::Open, "the journal's open",
       [&] { db_.Execute(QStringLiteral("insert into zd_gys(mc) values('A')")); }},
      {TFailingDisk::TCall::Write, "a write",
       [&] {
         db_.BeginTrans();
         db_.Execute(QStringLiteral("insert into zd_gys(mc, bz) values('A', zeroblob(20000))"));
         db_.CommitTrans();
       }},
      {TFailingDisk::TCall::Sync, "a sync",
       [&] { db_.Execute(QStringLiteral("insert into zd_gys(mc) values('A')")); }},
      {TFailingDisk::TCall::Truncate, "a truncation",
       [&] { db_.Execute(QStringLiteral("delete from filler; vacuum")); }},
  };
  for (const int refusal : {ENOSPC, EDQUOT, EFBIG, EROFS}) {
    for (const auto& call : calls) {
      SCOPED_TRACE(std::string(call.name) + ", " + std::strerror(refusal));
      int n = 1;
      for (;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 100) << "the work never succeeded";
        disk_.Refuse(refusal, call.call, n);
        bool failed = false;
        try {
          call.work();
        } catch (const EDatabaseError& e) {
          failed = true;
          EXPECT_EQ(e.Failure(), TDatabaseFailure::DiskRefused) << Described(e);
          EXPECT_EQ(e.DiskRefusal(), refusal) << Described(e);
        }
        const int calls = disk_.Writes();
        disk_.Free();
        if (db_.InTransaction() || db_.TransactionLost()) db_.RollbackTrans();
        if (!failed) break;
        EXPECT_GE(calls, n);
        EXPECT_EQ(Rows(), 0) << "nothing is stored";
      }
      EXPECT_GT(n, 1) << "the disk never refused";
      db_.Execute(QStringLiteral("delete from zd_gys"));
      db_.Execute(fill);
    }
  }
}

// The system's own refusals, met by SQLite's own file layer: a size limit
// on the process's files, and a medium turned read-only under the open
// database (a read-only mount over its folder: the database's file stays
// open to write, the journal SQLite makes beside it is refused EROFS and
// its read-only retry finds none). A mount needs root: for another user
// that case is not tried.
TEST_F(DiskRefusal, TheSystemsOwnRefusalsAreNamedAsTheDisks) {
  {
    const TScopedFileSizeLimit limit(static_cast<rlim_t>(QFileInfo(path_).size()));
    ASSERT_TRUE(limit.Limited());
    const EDatabaseError e = FailureOf([&] {
      db_.Execute(QStringLiteral("insert into zd_gys(mc, bz) values('A', zeroblob(100000))"));
    });
    EXPECT_EQ(e.DiskRefusal(), EFBIG) << Described(e);
    EXPECT_EQ(e.Failure(), TDatabaseFailure::DiskRefused);
  }
  EXPECT_EQ(Rows(), 0);
  const TScopedReadOnlyMount readOnly(Folder());
  if (!readOnly.Mounted()) GTEST_SKIP() << "a medium turned read-only is a bind mount, which needs root";
  const EDatabaseError e = FailureOf([&] { db_.Execute(QStringLiteral("insert into zd_gys(mc) values('A')")); });
  EXPECT_EQ(e.DiskRefusal(), EROFS) << Described(e);
  EXPECT_EQ(e.Failure(), TDatabaseFailure::DiskRefused);
  EXPECT_EQ(Rows(), 0);
}

}  // namespace
