// The login dialog over qx_yh (user_accounts.h), the login log of the data
// module and the rights of the logged-in group.
#include "app/login/login_dialog.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/forms/base_forms.h"
#include "app/forms/form_building.h"
#include "app/login/current_session.h"
#include "app/login/user_accounts.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/application.h"

#include <exception>
#include <functional>
#include <memory>

namespace {

// LoginFailures runs on across dialogs, so two wrong attempts at start-up followed by one in a
// later relogin reach this limit and close that dialog.
constexpr int kMaxLoginFailures = 3;

// Borrows the data module's shared query cxtmp, replacing its SQL, so no caller may be reading
// from cxtmp at the time. The value is taken into a local before Close, as the field belongs to
// the open result.
QString FirstSystemInfoValue(const QString& field) {
  SetQuerySql(dm->cxtmp, QStringLiteral("select * from sys_info"));
  dm->cxtmp->Open();
  const QString value = dm->cxtmp->IsEmpty() ? QString() : dm->cxtmp->FieldByName(field)->AsString();
  dm->cxtmp->Close();
  return value;
}

// A damaged file must not throw through the modal loop: the dialog stores the failure and ends,
// and it is raised again here once ShowModal has returned. The unique_ptr destroys the dialog on
// either way out, well before its owner Application would.
void RunLoginDialog(const TLoginEffects& effects, int reloginMode) {
  std::unique_ptr<Tfrm_login> dialog(new Tfrm_login(Application, effects));
  dialog->ReloginMode = reloginMode;
  dialog->ShowModal();
  if (dialog->Damage()) std::rethrow_exception(dialog->Damage());
}

}  // namespace

QString ReadHostName() { return FirstSystemInfoValue(QStringLiteral("host")); }
QString ReadHostCode() { return FirstSystemInfoValue(QStringLiteral("hostcode")); }

void ApplySystemInfo(TCustomForm* mainForm) {
  QString caption = ProductTitle();
  // A database without the row (one restored) has no unit of an earlier one.
  CurrentSession.host.clear();
  CurrentSession.hostcode.clear();
  CurrentSession.displbbm.clear();
  TDataSet* info = dm->sysinfo;
  info->Open();
  info->First();
  // A null host counts as no row at all: hostcode and displbbm then stay empty too, and the
  // caption remains the bare product title.
  if (!info->IsEmpty() && !info->FieldByName(QStringLiteral("host"))->IsNull()) {
    CurrentSession.host = info->FieldByName(QStringLiteral("host"))->AsString();
    CurrentSession.hostcode = info->FieldByName(QStringLiteral("hostcode"))->AsString();
    CurrentSession.displbbm = info->FieldByName(QStringLiteral("displbbm"))->AsString();
    caption += QStringLiteral(" - ") + CurrentSession.host;
  }
  info->Close();
  // The session fields are refreshed even without a main window; only the caption is skipped.
  if (mainForm) mainForm->SetCaption(caption);
}

Tfrm_login::Tfrm_login(TComponent* owner, const TLoginEffects& effects) : TForm(owner), effects_(effects) {
  SetName(QStringLiteral("frm_login"));
  SetDialogFrame(this, QStringLiteral("系统登录"), 300, 150);
  SetKeyPreview(true);
  Label1 = PlaceControl<TLabel>(this, this, "Label1", 30, 24, 60, 14, QStringLiteral("用户名"));
  edit1 = PlaceControl<TComboBox>(this, this, "edit1", 96, 20, 170, 21);
  Label2 = PlaceControl<TLabel>(this, this, "Label2", 30, 56, 60, 14, QStringLiteral("密  码"));
  Edit2 = PlaceControl<TEdit>(this, this, "Edit2", 96, 52, 170, 21, QString(""));
  Edit2->SetPasswordChar(u'*');
  CheckBox1 = PlaceControl<TCheckBox>(this, this, "CheckBox1", 96, 82, 100, 17, QStringLiteral("保存密码"));
  btnok = PlaceControl<TButton>(this, this, "btnok", 96, 112, 75, 25, QStringLiteral("确定"));
  btnclose = PlaceControl<TButton>(this, this, "btnclose", 190, 112, 75, 25, QStringLiteral("退出"));
  btnclose->SetCancel(true);
  btnclose->SetModalResult(mrCancel);

  // Show, name change and OK query the database, so they run inside EndOnDamage. The key handler
  // only moves the focus and is attached directly.
  OnShow = [this](TObject* sender) { EndOnDamage([&] { FormShow(sender); }); };
  OnKeyPress = [this](TObject* sender, QChar& key) { FormKeyPress(sender, key); };
  edit1->OnChange = [this](TObject* sender) { EndOnDamage([&] { edit1Change(sender); }); };
  btnok->OnClick = [this](TObject* sender) { EndOnDamage([&] { btnokClick(sender); }); };
  DoCreate();
}

// Catches only a database error whose failure is Damaged; any other exception passes on to the
// caller unchanged. The kept exception_ptr outlives the catch block, which lets RunLoginDialog
// raise the same error later, while mrAbort ends the modal loop.
void Tfrm_login::EndOnDamage(const std::function<void()>& step) {
  try {
    step();
  } catch (const EDatabaseError& e) {
    if (e.Failure() != TDatabaseFailure::Damaged) throw;
    damage_ = std::current_exception();
    SetModalResult(mrAbort);
  }
}

void Tfrm_login::FormShow(TObject* sender) {
  edit1->Items()->Clear();
  for (const QString& name : UserNames()) edit1->Items()->Add(name);
  if (edit1->Items()->Count() > 0) edit1->SetItemIndex(0);
  // Called directly so that the password offered for the preselected first user is filled in on
  // opening. It runs within the EndOnDamage of FormShow, so damage found here ends the dialog as
  // well.
  if (!Trim(edit1->Text()).isEmpty()) edit1Change(sender);
}

// A blank name leaves the password and the check box as they are. An unknown name clears both, so
// a password offered for one user does not stay when another name is typed. The box is ticked
// exactly when there is a password to offer.
void Tfrm_login::edit1Change(TObject*) {
  const QString name = Trim(edit1->Text());
  if (name.isEmpty()) return;
  const std::optional<TUserAccount> user = FindUser(name);
  const QString saved = user ? OfferedPassword(*user) : QString();
  Edit2->SetText(saved);
  CheckBox1->SetChecked(!saved.isEmpty());
}

void Tfrm_login::FormKeyPress(TObject*, QChar& key) { MoveFocusOnEnter(this, key); }

void Tfrm_login::btnokClick(TObject*) {
  const QString name = Trim(edit1->Text());
  const QString password = Trim(Edit2->Text());
  const std::optional<TSignIn> signIn = SignIn(name, password);
  if (!signIn) {
    dm->ShowMessageText(mkInformation, QStringLiteral("对不起，用户名和密码不正确！"));
    // Incremented before the comparison: the first and second failures leave the dialog open, the
    // third closes it with mrCancel. CurrentSession is untouched, so in a relogin the previous
    // user stays logged in.
    if (++LoginFailures >= kMaxLoginFailures) SetModalResult(mrCancel);
    return;
  }
  // Refused before the login takes effect: the dialog stays with no login made.
  if (CheckBox1->Checked() && password.isEmpty()) {
    dm->ShowMessageText(mkInformation, QStringLiteral("保存密码功能时密码不能为空"));
    return;
  }
  CompleteLogin(name, password, *signIn);
}

// signIn is taken by value because the transaction may replace its loginKey, which is needed again
// after the commit.
void Tfrm_login::CompleteLogin(const QString& name, const QString& password, TSignIn signIn) {
  const QString host = ReadHostName();
  const QString hostCode = ReadHostCode();
  const QString rights = GroupRights(signIn.user.zh);
  // One text serves as the log row's time, the session's dlsj and the status bar's date. The later
  // logout entry is written with dlsj, so it must equal what was logged here.
  const QString now = Tdm::NowAsText();
  const bool savePassword = CheckBox1->Checked();
  try {
    // A login on a full disk is made unrecorded, as a quit is.
    WriteUnlessTheDiskRefuses(QStringLiteral("The login of %1 at %2").arg(name, now), [&] {
      RunInTransaction([&] {
        // Closes the previous user's row, which is why CurrentSession may be overwritten only
        // after the transaction: until then it still holds the old name and login time.
        if (ReloginMode == 1) dm->WriteLoginLog(CurrentSession.yhname, CurrentSession.dlsj, llLogout);
        dm->WriteLoginLog(name, now, llLogin);
        SetSavePassword(name, savePassword);
        // The key returned for the newly stored password replaces the one SignIn gave, so
        // KeepLoginKey below receives the current one.
        if (signIn.clearText) signIn.loginKey = SetUserPassword(name, password);
      });
    });
  } catch (const EDatabaseError& e) {
    if (e.Failure() == TDatabaseFailure::Damaged) throw;  // no login on this file: the dialog ends
    return InformFailure(QStringLiteral("数据库操作出错，本次登录未完成！"), e);
  }
  // Kept once the login is made: a key the settings file cannot take stops no login.
  KeepLoginKey(signIn.user.yhname, savePassword ? signIn.loginKey : QByteArray());

  // displbbm is not set here; ApplySystemInfo at the end fills it and reads host and hostcode
  // again.
  CurrentSession.host = host;
  CurrentSession.hostcode = hostCode;
  CurrentSession.yhname = name;
  CurrentSession.zh = signIn.user.zh;
  CurrentSession.dlsj = now;
  CurrentSession.rights = rights;
  LoginSucceeded = true;
  SetModalResult(mrOk);
  Application->SetTitle(ProductTitle());
  ShowStatus(name, StrToDateTime(now));
  if (effects_.rights.actions) ApplyRights(effects_.rights, rights);
  ApplySystemInfo(effects_.mainForm);
}

void Tfrm_login::ShowStatus(const QString& name, TDateTime loginTime) {
  if (!effects_.statusBar) return;
  TStatusPanels* panels = effects_.statusBar->Panels();
  panels->Items(0)->SetText(QStringLiteral("     登陆用户: ") + name);
  // The format's two trailing blanks separate the date from the weekday name; the time of day is
  // not shown.
  panels->Items(1)->SetText(QStringLiteral("     ") + FormatDateTime(QStringLiteral("yyyy-MM-dd  "), loginTime) +
                            Tdm::WeekdayName(loginTime));
  panels->Items(2)->SetText(QString(10, u' ') + effects_.supportLine);
}

bool ShowLoginDialog(const TLoginEffects& effects) {
  // Cleared first, so closing the dialog, three failures or a raised error all leave it false;
  // only CompleteLogin sets it.
  LoginSucceeded = false;
  RunLoginDialog(effects, 0);
  return LoginSucceeded;
}

// LoginSucceeded is not cleared here, so a cancelled relogin leaves it as it was.
void ShowReloginDialog(const TLoginEffects& effects) { RunLoginDialog(effects, 1); }
