// A database file in write-ahead-log mode with its log beside it, as a copy
// taken from a running program leaves it, at start-up and as a restore
// candidate: both read it with its log; a file refused keeps every byte, its
// side files included, and gets no file beside it.
#include "app_fixture.h"

#include "app/connection/data_source_dialog.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/maintenance/backup_restore_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/status_bar.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

enum class TRoad { StartUp, Restore };

struct TLoggedCase {
  const char* name;
  TRoad road;
  bool damaged;       // the users page overwritten in the main file
  bool sharedMemory;  // the log's shared-memory file beside it too
};

const QString kLoggedUnit = QStringLiteral("箱");

class LoggedDatabase : public AppFixture, public ::testing::WithParamInterface<TLoggedCase> {
protected:
  // Puts the closed file at path in WAL mode with one unit committed to its
  // log only; the log stays beside it, the shared-memory file only when asked.
  static void LeaveLoggedUnit(const QString& path, bool sharedMemory) {
    {
      SqliteDatabase db;
      db.Open(path, DatabasePassword());
      db.Execute(QStringLiteral("pragma journal_mode=wal"));
      sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      db.Execute(QStringLiteral("insert into zd_jldw(mc) values(:mc)"), {{QStringLiteral("mc"), Variant(kLoggedUnit)}});
    }
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    if (!sharedMemory) {
      ASSERT_TRUE(QFile::remove(path + QStringLiteral("-shm")));
    }
  }
  // The file at path and each side file SQLite may keep beside it (absent: null).
  static QMap<QString, QByteArray> Files(const QString& path) {
    QMap<QString, QByteArray> files;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
      files[suffix] = QFile::exists(path + suffix) ? FileBytes(path + suffix) : QByteArray();
    return files;
  }
  int LoggedUnits() const {
    return RowCount(QStringLiteral("select * from zd_jldw where mc='%1'").arg(kLoggedUnit));
  }
};

TEST_P(LoggedDatabase, IsReadWithItsLogAndKeptWholeWhenRefused) {
  const TLoggedCase& c = GetParam();
  const QString file = c.road == TRoad::StartUp ? DatabasePath() : TempPath(QStringLiteral("candidate.qvd"));
  if (c.road == TRoad::StartUp)
    data->gdzccon->Close();
  else
    ASSERT_TRUE(QFile::copy(DatabasePath(), file));
  if (c.damaged) DamageTablePage(file, QStringLiteral("qx_yh"));
  LeaveLoggedUnit(file, c.sharedMemory);
  const QMap<QString, QByteArray> before = Files(file);
  sink.OnModal = [](TCustomForm* form) {
    auto* sources = dynamic_cast<Tfrm_ljsz*>(form);
    ASSERT_NE(sources, nullptr) << "no window but the data-source dialog";
    sources->btncancel->Click();
  };

  bool taken = false;
  if (c.road == TRoad::StartUp) {
    StartDatabaseCheck();
    taken = ConnectDatabase([] {});
  } else {
    Tfrm_bfhf form(nullptr);
    form.PageControl1->SetActivePage(form.TabSheet2);
    form.hffile->SetText(file);
    sink.Answers = {mrYes};
    form.btnstart->Click();
    taken = form.StatusBar1->Panels()->Items(0)->Text() == QStringLiteral("数据恢复完毕！");
    EXPECT_EQ(Files(file), before) << "a candidate is only read";
  }

  EXPECT_EQ(taken, !c.damaged);
  if (c.damaged) {
    ASSERT_FALSE(sink.Calls.empty());
    const QString firstLine = c.road == TRoad::StartUp ? QStringLiteral("系统有误或数据库连接失败！\r") : QString();
    EXPECT_EQ(sink.Calls.front().Text, firstLine + QStringLiteral("数据库文件已损坏：") + file);
    EXPECT_EQ(Files(file), before);
  } else {
    EXPECT_EQ(LoggedUnits(), 1) << "the log's commit is there";
    EXPECT_EQ(FileBytes(DatabasePath()).at(18), 1) << "the file in use is converted once taken";
    EXPECT_FALSE(QFile::exists(DatabasePath() + QStringLiteral("-wal")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    StartUpAndRestore, LoggedDatabase,
    ::testing::Values(TLoggedCase{"StartUpLogOnly", TRoad::StartUp, false, false},
                      TLoggedCase{"StartUpLogAndSharedMemory", TRoad::StartUp, false, true},
                      TLoggedCase{"StartUpDamagedLogOnly", TRoad::StartUp, true, false},
                      TLoggedCase{"StartUpDamagedLogAndSharedMemory", TRoad::StartUp, true, true},
                      TLoggedCase{"RestoreLogOnly", TRoad::Restore, false, false},
                      TLoggedCase{"RestoreLogAndSharedMemory", TRoad::Restore, false, true},
                      TLoggedCase{"RestoreDamagedLogAndSharedMemory", TRoad::Restore, true, true}),
    [](const ::testing::TestParamInfo<TLoggedCase>& info) { return info.param.name; });

}  // namespace
