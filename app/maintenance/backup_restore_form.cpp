// The backup and restore dialog over the file routines of database_backup.h
// and the data module's connection. A backup reads the live database while it
// stays open; a restore takes only a database of ours and replaces the live
// file only once the copy is complete.
#include "app/maintenance/backup_restore_form.h"

#include "app/connection/database_claim.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/home/home_page.h"
#include "app/images/app_images.h"
#include "app/login/current_session.h"
#include "app/login/login_dialog.h"
#include "app/main_window/main_window.h"
#include "app/maintenance/database_backup.h"
#include "app/stock/stock_window_parts.h"
#include "app/forms/form_building.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/shell.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <functional>

namespace {

bool AskYesNo(const QString& text) {
  return Application->MessageBox(text, ProductTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Inform(const QString& text) { dm->ShowMessageText(mkInformation, text); }

// Runs fileWork with the connection closed and the hourglass shown; the
// connection opens again afterwards whatever the outcome.
void WithConnectionClosed(const std::function<void()>& fileWork) {
  const auto reopen = [] {
    dm->gdzccon->Open();
    TidyApplicationDatabase();  // a restored file is opened like any other
  };
  dm->gdzccon->Close();
  const TScopedHourglass hourglass;
  try {
    fileWork();
  } catch (...) {
    reopen();
    throw;
  }
  reopen();
}

QString BackupFolder() { return ProgramFolder() + QStringLiteral("bak/"); }

}  // namespace

Tfrm_bfhf::Tfrm_bfhf(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_bfhf"));
  SetDialogFrame(this, QStringLiteral("备份与恢复"), 392, 212);

  PageControl1 = PlaceControl<TPageControl>(this, this, QStringLiteral("PageControl1"), 8, 8, 376, 137);
  PageControl1->SetImages(dm->allpic);
  TabSheet1 = AddTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("备份"));
  TabSheet1->SetImageIndex(imgSave);
  Label1 = PlaceControl<TLabel>(this, TabSheet1, QStringLiteral("Label1"), 16, 20, 200, 14,
                                QStringLiteral("指定数据备份路径"));
  bfpath = PlaceControl<TEdit>(this, TabSheet1, QStringLiteral("bfpath"), 16, 42, 300, 21);
  bfpath->SetText(BackupFolder());
  btnpath = PlaceButton(this, TabSheet1, QStringLiteral("btnpath"), 322, 41, 28, 23, QStringLiteral("..."),
                        [this] { btnpathClick(); });

  TabSheet2 = AddTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("恢复"));
  TabSheet2->SetImageIndex(imgRestore);
  Label2 = PlaceControl<TLabel>(this, TabSheet2, QStringLiteral("Label2"), 16, 20, 200, 14,
                                QStringLiteral("选择数据备份文件进行恢复"));
  hffile = PlaceControl<TEdit>(this, TabSheet2, QStringLiteral("hffile"), 16, 42, 300, 21);
  btnfile = PlaceButton(this, TabSheet2, QStringLiteral("btnfile"), 322, 41, 28, 23, QStringLiteral("..."),
                        [this] { btnfileClick(); });

  btnstart = PlaceButton(this, this, QStringLiteral("btnstart"), 208, 154, 80, 25, QStringLiteral("开 始"),
                         [this] { btnstartClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 300, 154, 80, 25, QStringLiteral("退 出"),
                        [this] { Close(); });
  btnexit->SetCancel(true);

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->SetParent(this);
  StatusBar1->Panels()->Add()->SetWidth(250);
  StatusBar1->Panels()->Add();
  DoCreate();
}

void Tfrm_bfhf::btnpathClick() {
  QString folder = Trim(bfpath->Text());  // the picker starts there when it exists
  if (SelectDirectory(QStringLiteral("请选择备份路径"), QStringLiteral("/"), folder)) bfpath->SetText(folder);
}

void Tfrm_bfhf::btnfileClick() {
  TOpenDialog dialog(this);
  dialog.SetFilter(QStringLiteral("Velmora固定资产数据库(*.qvd)|*.qvd"));
  dialog.SetInitialDir(QDir(BackupFolder()).exists() ? BackupFolder() : ProgramFolder());
  if (dialog.Execute()) hffile->SetText(dialog.FileName());
}

void Tfrm_bfhf::btnstartClick() {
  ShowStatus(QString());  // the outcome of an earlier run no longer stands
  if (PageControl1->ActivePage() == TabSheet1)
    Backup();
  else
    Restore();
}

void Tfrm_bfhf::ShowStatus(const QString& text) {
  StatusBar1->Panels()->Items(0)->SetText(text);
  StatusBar1->Repaint();
}

void Tfrm_bfhf::Backup() {
  const QString folder = Trim(bfpath->Text());
  if (folder.isEmpty()) return Inform(QStringLiteral("请选择备份路径！"));
  const QString target = BackupFileName(folder, Date());
  if (!ForceOwnerOnlyDirectories(folder))
    return Inform(QStringLiteral("路径创建失败，请检查！\r") + FileWriteFailureText(target, errno));
  try {
    RefuseReadOnlyFile(target);  // a backup the user protected is not offered for replacing
  } catch (const EFileWriteError& e) {
    return Inform(FileWriteFailureText(e.Path(), e.ErrorNumber()));
  }
  if (QFileInfo::exists(target) && !AskYesNo(QStringLiteral("该备份文件已存在，是否覆盖？"))) return;

  ShowStatus(QStringLiteral("数据备份中,请稍候..."));
  try {
    const TScopedHourglass hourglass;
    BackupDatabase(CurrentSession.dbpath, DatabasePassword(), target);
  } catch (const Exception& e) {
    ShowStatus(QString());
    return InformFailure(QStringLiteral("数据库备份出错，请稍候再试"), e);
  }
  ShowStatus(QStringLiteral("数据备份完毕！"));
}

void Tfrm_bfhf::Restore() {
  const QString source = Trim(hffile->Text());
  const QString live = CurrentSession.dbpath;
  if (source.isEmpty()) return Inform(QStringLiteral("请选择恢复数据库文件！"));
  if (source == live) return Inform(QStringLiteral("正是当前数据库，请重新选择！"));
  if (const QString unreadable = UnreadableFileCause(source); !unreadable.isEmpty()) return Inform(unreadable);
  const QFileInfo file(source);
  if (!file.exists()) return Inform(QStringLiteral("恢复文件不存在，请检查！\r所选文件：") + source);
  if (file.isDir()) return Inform(QStringLiteral("所选路径是文件夹，不是数据库文件，请重新选择！\r所选路径：") + source);
  try {
    CheckApplicationDatabase(source, DatabasePassword());
  } catch (const Exception& e) {
    return InformCause(e, source, QStringLiteral("所选文件不是本系统的数据库，请重新选择！\r所选文件：") + source);
  }
  if (!AskYesNo(QStringLiteral("数据库恢复将刷新当前文件，是否继续？"))) return;

  ShowStatus(QStringLiteral("数据恢复中,请稍候..."));
  bool replaced = false;
  try {
    WithConnectionClosed([&] {
      // Another program on the file would go on with the replaced one, and
      // its work would be lost: refused while one runs, and no program
      // registers on the file until it is replaced.
      const TSoleUse soleUse(live, ProgramHolder(),
                             QStringLiteral("另一个程序正在使用该数据库，不能恢复！请先退出其他程序后再恢复。"));
      RestoreDatabase(source, DatabasePassword(), live);
      replaced = true;
    });
  } catch (const ERecordRefused& e) {
    ShowStatus(QString());
    return Inform(e.Message());
  } catch (const Exception& e) {
    // The box says what was done: a failure after the file was replaced
    // is no cause to try the restore again.
    ShowStatus(QString());
    if (replaced)
      return InformFailure(QStringLiteral("数据库文件“%1”已替换为“%2”中的数据，但替换后无法打开").arg(live, source), e,
                           live);
    return InformFailure(QStringLiteral("数据库恢复出错，请稍候再试\r数据库文件未替换：") + live, e, source);
  }
  // The main window behind the dialog shows the restored database, not the
  // replaced one: its unit in the title, its figures on the home page.
  ApplySystemInfo(frm_main);
  RefreshHomeStatistics();
  ShowLatestReminder();
  ShowStatus(QStringLiteral("数据恢复完毕！"));
}

void ShowBackupRestoreDialog() {
  Tfrm_bfhf form(Application);
  form.ShowModal();
}
