// The login dialog: identifies the user at start-up and on relogin, fills
// CurrentSession, writes the login log, and applies the user's rights, the
// status bar and the caption to the main window.
#pragma once

#include "app/login/user_accounts.h"
#include "app/rights/rights.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/core/form.h"

#include <exception>
#include <functional>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TStatusBar;

// What a successful login changes on the main window; null parts are left
// alone (tests, or a start-up before the window exists).
struct TLoginEffects {
  TCustomForm* mainForm = nullptr;   // caption
  TStatusBar* statusBar = nullptr;   // Stb: user, date, support line
  QString supportLine;               // third status panel, after ten blanks
  TRightsTargets rights;             // applied when rights.actions is set
};

class Tfrm_login : public TForm {
public:
  Tfrm_login(TComponent* owner, const TLoginEffects& effects);

  TLabel* Label1;
  TComboBox* edit1;  // user name: the users, or typed
  TLabel* Label2;
  TEdit* Edit2;      // password
  TCheckBox* CheckBox1;  // 保存密码
  TButton* btnok;
  TButton* btnclose;  // 退出: no login
  // 1 when opened by the relogin action: a success first closes the
  // previous login's log row.
  int ReloginMode = 0;

  void FormShow(TObject* sender);
  void edit1Change(TObject* sender);
  void btnokClick(TObject* sender);
  void FormKeyPress(TObject* sender, QChar& key);

  // The failure that ended the dialog when the database file proved
  // damaged (TDatabaseFailure::Damaged); null otherwise.
  std::exception_ptr Damage() const { return damage_; }

private:
  // Runs a step of the dialog; a damaged file ends it, no login being
  // possible on that file, and is kept for Damage.
  void EndOnDamage(const std::function<void()>& step);
  // Steps after the name and password matched. What the login reads comes
  // first and what it writes (the log rows, the user's row, the kept login
  // key) goes in one transaction: a failure of the writes is shown ("本次登录
  // 未完成" with its cause), a damaged file raises; either way nothing is
  // written and the previous login, or none, stays in force. Only then does the
  // login take effect, its rights applied, and the dialog close.
  void CompleteLogin(const QString& name, const QString& password, TSignIn signIn);
  void ShowStatus(const QString& name, TDateTime loginTime);

  TLoginEffects effects_;
  std::exception_ptr damage_;
};

// host / hostcode of the first sys_info row ("" without one).
QString ReadHostName();
QString ReadHostCode();
// Main window caption "Velmora办公用品管理系统 V2.0[ - host]" and
// CurrentSession.host, hostcode, displbbm from sys_info (empty without its
// row): at a login, and after 恢复 put another database in place.
void ApplySystemInfo(TCustomForm* mainForm);

// Start-up: LoginSucceeded := false, the dialog modally (owner: the
// application); answers LoginSucceeded. A damaged file ends the dialog and
// raises its EDatabaseError.
bool ShowLoginDialog(const TLoginEffects& effects);
// The relogin action: the dialog in relogin mode; a failure keeps the
// previous login. A damaged file ends the dialog and raises as above.
void ShowReloginDialog(const TLoginEffects& effects);
