// Start-up on a database it cannot open, on an X server with a window
// manager, the data-source dialog answered by the pointer as a user would.
// A damaged file: the quick check begun at the program's start gives its
// verdict before the login window could list the users, the message names
// the damaged file, and the dialog shows as a window of its own; nothing is
// written. Settings that cannot be stored: the file chosen serves the run.
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/login/current_session.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/settings_store.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "tests/support/file_probes.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>
#include <utility>

namespace {

class StartUpCheck : public AppFixture {};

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
  const TExceptionEvent handler = std::exchange(Application->OnException, ReportUnhandledException);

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
  Application->OnException = handler;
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

}  // namespace
