// The data-source dialog over the data module's connection and the
// location settings. A file tried runs under a TDatabaseTrial: whatever
// refuses it leaves the program on the file it had.
#include "app/connection/data_source_dialog.h"

#include "app/connection/connection_settings.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/login/current_session.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/file_dialogs.h"

#include <QtCore/QFileInfo>
#include <memory>

// Lets the user try a database file and reports whether the program moved to it. The constructor
// builds the controls and FormCreate fills them from the settings and the session. The OK handler
// opens the file under a trial, stores the choice, and only then keeps the trial and updates the
// session path. This flag carries the result out to ShowConnectionDialog, since the form itself is
// gone by the time the caller learns it.
bool DataSourceConnected = false;

Tfrm_ljsz::Tfrm_ljsz(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("frm_ljsz"));
  SetDialogFrame(this, QStringLiteral("数据源连接设置"), 420, 190);

  Label1 = PlaceControl<TLabel>(this, this, "Label1", 16, 18, 90, 14, QStringLiteral("本地数据源"));
  edit2 = PlaceControl<TEdit>(this, this, "edit2", 112, 14, 292, 21, QString(""));
  edit2->SetReadOnly(true);
  Label2 = PlaceControl<TLabel>(this, this, "Label2", 16, 50, 90, 14, QStringLiteral("当前使用数据源"));
  Edit1 = PlaceControl<TEdit>(this, this, "Edit1", 112, 46, 268, 21, QString(""));
  SpeedButton1 = PlaceControl<TSpeedButton>(this, this, "SpeedButton1", 382, 46, 22, 21, QStringLiteral("..."));
  bdrdb = PlaceControl<TRadioButton>(this, this, "bdrdb", 112, 80, 140, 17, QStringLiteral("本地数据源优先"));
  bdrdb->SetChecked(true);
  ydrdb = PlaceControl<TRadioButton>(this, this, "ydrdb", 250, 80, 140, 17, QStringLiteral("其它数据源优先"));
  btnok = PlaceControl<TButton>(this, this, "btnok", 230, 116, 75, 25, QStringLiteral("确定"));
  btncancel = PlaceControl<TButton>(this, this, "btncancel", 318, 116, 75, 25, QStringLiteral("取消"));
  btncancel->SetCancel(true);
  StatusBar1 = PlaceControl<TStatusBar>(this, this, "StatusBar1", 0, 0, 0, 19);
  StatusBar1->SetAlign(alBottom);
  // The panel must exist before DoCreate, because FormCreate may already write to it through
  // SetStatus.
  StatusBar1->Panels()->Add()->SetWidth(150);
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
  OpenDialog1->SetFilter(QStringLiteral("数据库文件 (*.qvd)|*.qvd"));

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  btnok->OnClick = [this](TObject* sender) { btnokClick(sender); };
  btncancel->OnClick = [this](TObject* sender) { btncancelClick(sender); };
  SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
  DoCreate();
}

void Tfrm_ljsz::FormCreate(TObject*) {
  const QString defaultPath = DefaultDatabasePath();
  if (QFileInfo::exists(defaultPath))
    edit2->SetText(defaultPath);
  else
    SetStatus(QStringLiteral("本地数据源丢失，请与系统管理员确认！"));
  // The path comes from the session, not the settings, so a file that serves only this run is
  // shown as well.
  Edit1->SetText(CurrentSession.dbpath);
  // An empty choice, as on a first start, falls to the default button along with "0".
  if (ReadDataSourceChoice() == u"1")
    ydrdb->SetChecked(true);
  else
    bdrdb->SetChecked(true);
}

void Tfrm_ljsz::SpeedButton1Click(TObject*) {
  // A cancelled browse leaves Edit1 as it was. Picking a file does not switch the radio buttons,
  // and btnokClick reads Edit1 only while bdrdb is unchecked.
  if (OpenDialog1->Execute()) Edit1->SetText(OpenDialog1->FileName());
}

void Tfrm_ljsz::btncancelClick(TObject*) { Close(); }

void Tfrm_ljsz::btnokClick(TObject*) {
  // Trimming makes a path of blanks count as empty, so it is turned away before the current
  // connection is touched.
  const QString path = bdrdb->Checked() ? DefaultDatabasePath() : Trim(Edit1->Text());
  if (path.isEmpty()) {
    dm->ShowMessageText(mkInformation, QStringLiteral("请检查录入项目！"));
    return;
  }
  SetStatus(QStringLiteral("正在连接数据源，请稍候..."));
  // The open below runs on this thread, so the waiting text has to be painted now or it would
  // appear only once the work is over.
  StatusBar1->Repaint();
  // Built before the open, which closes the connection first: the trial notes the former file and
  // its active data sets while they are still there.
  TDatabaseTrial trial(dm->gdzccon);
  try {
    OpenApplicationDatabase(dm->gdzccon, path, TDatabaseCheck::Full);
  } catch (const Exception& e) {
    // Done before the message, so the former file and its data sets are open again while the
    // message waits. The dialog then stays up for another try.
    trial.GoBack();
    const QString shown = QStringLiteral("连接失败") + u'\r' + ConnectionFailureCause(e, path);
    LogFailure(shown, e);
    dm->ShowMessageText(mkInformation, shown);
    SetStatus(QStringLiteral("连接失败，请重新设置数据源！"));
    return;
  }
  // The next start opens what the program works on: a choice that cannot
  // be stored is named, and the program goes back to the file it had. With
  // none to go back to (the start-up), the chosen file serves this run.
  QString connected = QStringLiteral("连接成功！");
  try {
    // Only ERegistryException is handled here; any other exception leaves through the trial's
    // destructor, which goes back to the former file.
    WriteDataSourceSetting(path, bdrdb->Checked() ? QStringLiteral("0") : QStringLiteral("1"));
  } catch (const ERegistryException& e) {
    if (!trial.FormerPath().isEmpty()) {
      trial.GoBack();
      InformFailure(QStringLiteral("数据源设置未能保存，数据源未更换！"), e);
      SetStatus(QStringLiteral("数据源设置未能保存！"));
      return;
    }
    connected = QStringLiteral("连接成功，但数据源设置未能保存，所选数据源仅用于本次运行！") + u'\r' +
                DatabaseFailureText(e, path);
    LogFailure(connected, e);
  }
  // Without this call the destructor would undo the new connection at the end of the method. The
  // session path and the flag change only after it, so a refused file never reaches them.
  trial.Keep();
  CurrentSession.dbpath = path;
  DataSourceConnected = true;
  dm->ShowMessageText(mkInformation, connected);
  Close();
}

void Tfrm_ljsz::SetStatus(const QString& text) { StatusBar1->Panels()->Items(0)->SetText(text); }

bool ShowConnectionDialog() {
  DataSourceConnected = false;  // a connection of an earlier showing is not this one's
  // The pointer frees the form on return although Application is its owner. Cancelling leaves the
  // flag false, and so does closing after failed tries.
  std::unique_ptr<Tfrm_ljsz> dialog(new Tfrm_ljsz(Application));
  dialog->ShowModal();
  return DataSourceConnected;
}
