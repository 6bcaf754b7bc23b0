// The password change dialog over qx_yh (user_accounts.h).
#include "app/login/password_dialog.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/login/current_session.h"
#include "app/login/user_accounts.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/speed_button.h"

namespace {

// Enter runs then and is consumed.
void WhenEnter(QChar& key, const std::function<void()>& then) {
  // Any other key passes through untouched, so the edit handles ordinary typing itself.
  if (key != QChar(u'\r')) return;
  // The key is cleared before then() runs, because then() may move the focus or close the dialog.
  key = QChar();
  then();
}

}  // namespace

Tfrm_yhmm::Tfrm_yhmm(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("frm_yhmm"));
  SetDialogFrame(this, QStringLiteral("密码设置"), 280, 160);
  struct TRow {
    TLabel*& label;
    TEdit*& edit;
    const char* labelName;
    const char* editName;
    const char* caption;
  };
  // Each row holds references to the member pointers, so filling row.label and row.edit in the
  // loop sets Label1 to Label3 and Edit1 to Edit3 although rows is const.
  const TRow rows[] = {{Label1, Edit1, "Label1", "Edit1", "旧  密  码"},
                       {Label2, Edit2, "Label2", "Edit2", "新  密  码"},
                       {Label3, Edit3, "Label3", "Edit3", "确认密码"}};
  // The edits stand at 20, 52 and 84, which leaves the buttons at 120 clear of the last one (84 +
  // 21 = 105).
  int top = 20;
  for (const TRow& row : rows) {
    row.label = PlaceControl<TLabel>(this, this, row.labelName, 24, top + 4, 70, 14, QString::fromUtf8(row.caption));
    row.edit = PlaceControl<TEdit>(this, this, row.editName, 100, top, 150, 21, QString(""));
    row.edit->SetPasswordChar(u'*');
    top += 32;
  }
  SpeedButton1 = PlaceControl<TSpeedButton>(this, this, "SpeedButton1", 100, 120, 70, 25, QStringLiteral("确定"));
  SpeedButton2 = PlaceControl<TSpeedButton>(this, this, "SpeedButton2", 180, 120, 70, 25, QStringLiteral("取消"));

  SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
  SpeedButton2->OnClick = [this](TObject* sender) { SpeedButton2Click(sender); };
  Edit1->OnKeyPress = [this](TObject* sender, QChar& key) { Edit1KeyPress(sender, key); };
  Edit2->OnKeyPress = [this](TObject* sender, QChar& key) { Edit2KeyPress(sender, key); };
  Edit3->OnKeyPress = [this](TObject* sender, QChar& key) { Edit3KeyPress(sender, key); };
  DoCreate();
}

void Tfrm_yhmm::Edit1KeyPress(TObject*, QChar& key) { WhenEnter(key, [this] { Edit2->SetFocus(); }); }
void Tfrm_yhmm::Edit2KeyPress(TObject*, QChar& key) { WhenEnter(key, [this] { Edit3->SetFocus(); }); }
void Tfrm_yhmm::Edit3KeyPress(TObject* sender, QChar& key) {
  WhenEnter(key, [this, sender] { SpeedButton1Click(sender); });
}

void Tfrm_yhmm::SpeedButton2Click(TObject*) { Close(); }

// The checks run from cheap to costly, and each failure leaves the dialog open with the typed
// texts in place. Two empty new passwords count as equal and are accepted: the user then has no
// password.
void Tfrm_yhmm::SpeedButton1Click(TObject*) {
  if (Edit2->Text() != Edit3->Text()) {
    dm->ShowMessageText(mkInformation, QStringLiteral("请确认新密码一致！"));
    return;
  }
  // The login ignores blanks around a typed password, and so does the check.
  if (!PasswordMatches(CurrentSession.yhname, Trim(Edit1->Text()))) {
    dm->ShowMessageText(mkInformation, QStringLiteral("对不起，您无权修改密码！"));
    return;
  }
  // The argument is evaluated first, so the new digest is in the database before the saved key is
  // replaced. If that update throws, the saved key stays as it was and still fits the old
  // password.
  RenewLoginKey(CurrentSession.yhname, SetUserPassword(CurrentSession.yhname, Edit2->Text()));
  dm->ShowMessageText(mkInformation, QStringLiteral("修改密码完毕！"));
  Close();
}
