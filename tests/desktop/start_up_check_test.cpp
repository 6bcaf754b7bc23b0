// Start-up on a database it cannot open, on an X server with a window
// manager, the data-source dialog answered by the pointer as a user would.
// A damaged file: the quick check begun at the program's start gives its
// verdict before the login window could list the users, the message names
// the damaged file, and the dialog shows as a window of its own; nothing is
// written. Settings that cannot be stored: the file chosen serves the run.
// Every other cause the start-up meets is named as 连接设置 names it, the
// dialog following too.
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/settings_store.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "tests/support/failing_disk.h"
#include "tests/support/file_probes.h"
#include "tests/support/open_roads.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>
#include <functional>
#include <unistd.h>
#include <utility>

namespace {

class StartUpCheck : public AppFixture {};

// The start-up reports through the application's exception handler; the
// test's own goes back whatever the outcome.
class TScopedExceptionHandler {
public:
  explicit TScopedExceptionHandler(TExceptionEvent handler)
      : previous_(std::exchange(Application->OnException, std::move(handler))) {}
  ~TScopedExceptionHandler() { Application->OnException = previous_; }
  TScopedExceptionHandler(const TScopedExceptionHandler&) = delete;
  TScopedExceptionHandler& operator=(const TScopedExceptionHandler&) = delete;

private:
  TExceptionEvent previous_;
};

TEST_F(StartUpCheck, ADamagedUsersPageIsNamedAndTheDataSourceDialogFollows) {
  data->gdzccon->Close();
  DamageTablePage(DatabasePath(), QStringLiteral("qx_yh"));
  const QByteArray bytes = FileBytes(DatabasePath());
  StartDatabaseCheck();

  std::size_t messagesBeforeDialog = 0;
  bool dialogShown = false;
  sink.OnModal = [&](TCustomForm* form) {
    auto* sources = dynamic_cast<Tfrm_ljsz*>(form);
    ASSERT_NE(sources, nullptr) << "no window but the data-source dialog";
    dialogShown = true;
    messagesBeforeDialog = sink.Calls.size();
    EXPECT_FALSE(data->gdzccon->Connected());
    ASSERT_TRUE(WaitFor([sources] { return sources->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(sources->btncancel));
    EXPECT_TRUE(WaitFor([sources] { return sources->ModalResult() != mrNone; }));
  };
  int connected = 0;
  EXPECT_FALSE(ConnectDatabase([&] { ++connected; }));
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(messagesBeforeDialog, 1u);
  ASSERT_FALSE(sink.Calls.empty());
  EXPECT_EQ(sink.Calls.front().Text, QStringLiteral("系统有误或数据库连接失败！\r数据库文件已损坏：") + DatabasePath());
  EXPECT_EQ(connected, 0) << "nothing written before the verdict";
  EXPECT_FALSE(data->gdzccon->Connected());
  EXPECT_EQ(FileBytes(DatabasePath()), bytes);
}

// machine.ini names a missing file and neither it nor its folder may be
// written: the file chosen in the dialog is opened for this run and the
// settings file is named with its cause, once. The click goes through the
// event loop, where a failure raised while another is reported would end
// the program.
TEST_F(StartUpCheck, SettingsThatCannotBeStoredLeaveTheChosenFileForTheRun) {
  data->gdzccon->Close();
  WriteDataSourceSetting(TempPath(QStringLiteral("missing.qvd")), QStringLiteral("1"));
  const QString settings = SettingsFilePath(QStringLiteral("machine.ini"));
  const QString settingsFolder = QFileInfo(settings).absolutePath();
  const QByteArray settingsBytes = FileBytes(settings);
  const mode_t folderMode = PermissionsOf(settingsFolder);
  ASSERT_TRUE(ChangeMode(settings, 0444));
  ASSERT_TRUE(ChangeMode(settingsFolder, 0555));
  const TScopedExceptionHandler reporting(ReportUnhandledException);

  sink.OnModal = [&](TCustomForm* form) {
    auto* sources = dynamic_cast<Tfrm_ljsz*>(form);
    ASSERT_NE(sources, nullptr) << "no window but the data-source dialog";
    ASSERT_TRUE(WaitFor([sources] { return sources->Handle()->isActiveWindow(); }));
    sources->ydrdb->SetChecked(true);
    sources->Edit1->SetText(DatabasePath());
    PointerClick(CentreOf(sources->btnok));
    if (!WaitFor([sources] { return sources->ModalResult() != mrNone; })) sources->btncancel->Click();
  };
  int connected = 0;
  bool started = false;
  {
    const TScopedPermissionsBinding binding;
    started = ConnectDatabase([&] { ++connected; });
  }
  ChangeMode(settingsFolder, folderMode);

  EXPECT_TRUE(started);
  EXPECT_EQ(connected, 1);
  ASSERT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(data->gdzccon->Database().FileName(), DatabasePath());
  EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
  EXPECT_EQ(FileBytes(settings), settingsBytes);
  const QString named = QStringLiteral("文件“%1”无法写入").arg(settings);
  int naming = 0;
  for (const TMessageBoxCall& call : sink.Calls) naming += call.Text.contains(named) ? 1 : 0;
  EXPECT_EQ(naming, 1) << sink.LastText().toStdString();
  EXPECT_TRUE(sink.LastText().startsWith(
      QStringLiteral("连接成功，但数据源设置未能保存，所选数据源仅用于本次运行！\r") + named))
      << sink.LastText().toStdString();
}

// A database this user may not write, a full disk, a file beside the
// database another user put there (its journal a named pipe nobody writes,
// its log a link to /dev/zero, its journal a folder), and settings that
// cannot be read (machine.ini a link loop, a named pipe nobody writes, a
// link to /dev/zero, the settings folder a file): the
// start-up's sentence and the cause naming the file, then the data-source
// dialog, where a click on 确定 connects a sound file for the run; a choice
// that cannot be stored is said so, naming the settings file.
TEST_F(StartUpCheck, EveryCauseIsNamedAndTheDataSourceDialogFollows) {
  const QString readOnly = TempPath(QStringLiteral("只读.qvd"));
  CreateApplicationDatabase(readOnly);
  ASSERT_TRUE(ChangeMode(readOnly, 0444));
  const QString older = TempPath(QStringLiteral("older.qvd"));
  CreateApplicationDatabase(older);
  {
    SqliteDatabase db;
    db.Open(older, DatabasePassword());
    // A file of a release before the table: the start-up cannot do without it.
    db.Execute(QStringLiteral("drop table hpcrkdj_tmp_holder"));
  }
  const QString beside = TempPath(QStringLiteral("共享.qvd"));
  CreateApplicationDatabase(beside);
  // SQLite names the files beside a database by its path, links resolved.
  const QString sideFile = QFileInfo(beside).canonicalFilePath();
  const QString settings = SettingsFilePath(QStringLiteral("machine.ini"));
  const QString settingsFile = TempPath(QStringLiteral("settings-file"));
  ASSERT_TRUE(QFile(settingsFile).open(QIODevice::WriteOnly));
  const QString settingsInFile = settingsFile + QStringLiteral("/machine.ini");
  const QString failed = QStringLiteral("系统有误或数据库连接失败！\r");
  const QString connected = QStringLiteral("连接成功！");
  const QString forTheRun = QStringLiteral("连接成功，但数据源设置未能保存，所选数据源仅用于本次运行！\r");
  const QString loop = QStringLiteral("符号链接构成循环，不指向任何文件");
  const QString pipe = QString::fromUtf8(kPipeNobodyWrites.cause);
  const QString device = QString::fromUtf8(kLinkToDevZero.cause);
  const QString folderIsFile = QStringLiteral("“%1”是文件，不是文件夹").arg(settingsFile);
  const QString folder = QString::fromUtf8(kFolder.cause);
  // Another user's file beside the configured database, until the next case.
  const auto besideTheDatabase = [&](const TSpecialFile& kind, const char* suffix) {
    WriteDataSourceSetting(beside, QStringLiteral("1"));
    ASSERT_TRUE(PutSpecialFile(kind, sideFile + QLatin1String(suffix)));
  };
  TFailingDisk disk;
  const struct {
    const char* name;
    std::function<void()> arrange;
    QString named;
    QString last;
  } cases[] = {
      {"a read-only file", [&] { WriteDataSourceSetting(readOnly, QStringLiteral("1")); },
       failed + QStringLiteral("数据库文件为只读，不能写入数据：") + readOnly, connected},
      {"a full disk",
       [&] {
         WriteDataSourceSetting(older, QStringLiteral("1"));
         disk.Fill();
       },
       failed + QStringLiteral("磁盘空间已满，数据不能写入！"), connected},
      {"the journal a named pipe nobody writes", [&] { besideTheDatabase(kPipeNobodyWrites, "-journal"); },
       failed + QStringLiteral("文件“%1-journal”无法读取：").arg(sideFile) + pipe, connected},
      {"the log a link to /dev/zero", [&] { besideTheDatabase(kLinkToDevZero, "-wal"); },
       failed + QStringLiteral("文件“%1-wal”无法读取：").arg(sideFile) + device, connected},
      {"the journal a folder", [&] { besideTheDatabase(kFolder, "-journal"); },
       failed + QStringLiteral("文件“%1-journal”无法读取：").arg(sideFile) + folder, connected},
      {"machine.ini a link loop",
       [&] {
         QFile::remove(settings);
         ASSERT_EQ(::symlink(QFile::encodeName(settings).constData(), QFile::encodeName(settings).constData()), 0);
       },
       failed + QStringLiteral("文件“%1”无法读取：").arg(settings) + loop,
       forTheRun + QStringLiteral("文件“%1”无法写入：").arg(settings) + loop},
      {"machine.ini a named pipe nobody writes",
       [&] { ASSERT_TRUE(PutSpecialFile(kPipeNobodyWrites, settings)); },
       failed + QStringLiteral("文件“%1”无法读取：").arg(settings) + pipe,
       forTheRun + QStringLiteral("文件“%1”无法写入：").arg(settings) + pipe},
      {"machine.ini a link to /dev/zero",
       [&] { ASSERT_TRUE(PutSpecialFile(kLinkToDevZero, settings)); },
       failed + QStringLiteral("文件“%1”无法读取：").arg(settings) + device,
       forTheRun + QStringLiteral("文件“%1”无法写入：").arg(settings) + device},
      {"the settings folder a file", [&] { qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(settingsFile)); },
       failed + QStringLiteral("文件“%1”无法读取：").arg(settingsInFile) + folderIsFile,
       forTheRun + QStringLiteral("文件“%1”无法写入：").arg(settingsInFile) + folderIsFile},
  };
  const TScopedExceptionHandler reporting(ReportUnhandledException);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Calls.clear();
    int dialogs = 0;
    sink.OnModal = [&](TCustomForm* form) {
      auto* sources = dynamic_cast<Tfrm_ljsz*>(form);
      ASSERT_NE(sources, nullptr) << "no window but the data-source dialog";
      ++dialogs;
      disk.Free();
      ASSERT_TRUE(WaitFor([sources] { return sources->Handle()->isActiveWindow(); }));
      sources->ydrdb->SetChecked(true);
      sources->Edit1->SetText(DatabasePath());
      PointerClick(CentreOf(sources->btnok));
      if (!WaitFor([sources] { return sources->ModalResult() != mrNone; })) sources->btncancel->Click();
    };
    const THangWatchdog watchdog(c.name);  // a start-up that waits for its settings fails here
    c.arrange();
    int connections = 0;
    bool started = false;
    {
      const TScopedPermissionsBinding binding;  // root, too, may not write the read-only file
      StartDatabaseCheck();
      started = ConnectDatabase([&] { ++connections; });
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
    ASSERT_FALSE(sink.Calls.empty());
    EXPECT_EQ(sink.Calls.front().Text, c.named);
    EXPECT_EQ(sink.LastText(), c.last);
    for (const char* suffix : {"-journal", "-wal"}) RemoveSpecialFile(sideFile + QLatin1String(suffix));
  }
}

}  // namespace
