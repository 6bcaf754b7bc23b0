// 连接设置 opened from the main window on an X server with a window manager,
// answered by the pointer as a user would, to files that could never take
// a save: a read-only file, and the user's own file in a folder the user
// may not write (SQLite makes its journal there). Each is refused as the
// start-up refuses it, naming the file or the folder and why; the program
// stays on the file it had, with its claim, machine.ini keeps its bytes
// and nothing is made beside the file tried. Root may write anywhere: its
// right to is dropped while the dialog runs, and a case that still finds
// the file writable is not tried (a NOTE says so).
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/connection/database_claim.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/main_window/main_window.h"
#include "app/rights/function_table.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/settings_store.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/form.h"
#include "tests/support/file_probes.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

class ConnectionSettings : public AppFixture {};

bool MayWrite(const QString& path) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

TEST_F(ConnectionSettings, AFileThatCouldNeverTakeASaveIsRefusedAndTheProgramStaysOnItsFile) {
  struct TCase {
    QString folder;
    mode_t fileMode;
    mode_t folderMode;
    QString cause;
  };
  const QString writable = TempPath(QStringLiteral("writable"));
  const QString readOnly = TempPath(QStringLiteral("readonly"));
  const TCase cases[] = {
      {writable, 0444, 0755, QStringLiteral("数据库文件为只读，不能写入数据：") + writable + QStringLiteral("/gdzc.qvd")},
      {readOnly, 0644, 0555, QStringLiteral("数据库所在文件夹为只读，不能写入数据：") + readOnly},
  };
  WriteDataSourceSetting(DatabasePath(), QStringLiteral("0"));
  ClaimDatabase(DatabasePath());
  const qint64 holder = ProgramHolder();
  ASSERT_NE(holder, 0);
  const QString settings = SettingsFilePath(QStringLiteral("machine.ini"));
  const QByteArray settingsBytes = FileBytes(settings);
  Tfrm_main main(nullptr);
  RebuildFunctionTable(main.MainMenu1);

  QStringList notTried;  // files this user could write all the same
  for (const TCase& c : cases) {
    const QString file = c.folder + QStringLiteral("/gdzc.qvd");
    ASSERT_TRUE(QDir().mkpath(c.folder));
    CreateApplicationDatabase(file);
    ASSERT_TRUE(ChangeMode(file, c.fileMode) && ChangeMode(c.folder, c.folderMode));
    const QByteArray bytes = FileBytes(file);
    const QString refused = QStringLiteral("连接失败\r") + c.cause;
    sink.Calls.clear();
    bool tried = true;
    sink.OnModal = [&](TCustomForm* form) {
      auto* dialog = dynamic_cast<Tfrm_ljsz*>(form);
      ASSERT_NE(dialog, nullptr) << "no window but the data-source dialog";
      ASSERT_TRUE(WaitFor([dialog] { return dialog->Handle()->isActiveWindow(); }));
      tried = !MayWrite(file) || !MayWrite(c.folder);
      if (tried) {
        PointerClick(CentreOf(dialog->ydrdb));
        ASSERT_TRUE(WaitFor([dialog] { return dialog->ydrdb->Checked(); }));
        dialog->Edit1->SetText(file);
        PointerClick(CentreOf(dialog->btnok));
        ASSERT_TRUE(WaitFor([this] { return !sink.Calls.empty(); }));
        EXPECT_EQ(dialog->StatusBar1->Panels()->Items(0)->Text(), QStringLiteral("连接失败，请重新设置数据源！"));
        EXPECT_EQ(dialog->ModalResult(), mrNone) << "the dialog stays";
        SaveScreen(QStringLiteral("connection-settings-refused"));
      }
      PointerClick(CentreOf(dialog->btncancel));
      EXPECT_TRUE(WaitFor([dialog] { return dialog->ModalResult() != mrNone; }));
    };
    {
      const TScopedPermissionsBinding binding;
      main.ljsz->Execute();
    }
    ASSERT_TRUE(ChangeMode(c.folder, 0755));
    if (!tried) {
      notTried << file;
      continue;
    }
    EXPECT_EQ(sink.LastText(), refused);
    EXPECT_EQ(sink.Calls.size(), 1u);
    ASSERT_TRUE(data->gdzccon->Connected());
    EXPECT_EQ(data->gdzccon->Database().FileName(), DatabasePath());
    EXPECT_EQ(ProgramHolder(), holder);
    EXPECT_TRUE(HolderAlive(DatabasePath(), holder));
    EXPECT_EQ(FileBytes(settings), settingsBytes);
    EXPECT_EQ(FileBytes(file), bytes);
    EXPECT_EQ(QDir(c.folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("gdzc.qvd")});
  }
  if (!notTried.isEmpty())
    GTEST_SKIP() << "not tried, as this user could write them: " << notTried.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
