// The password question of protected reports.
#include "xmlreport/engine/password_form.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/place_control.h"
#include "xmlreport/common/resources.h"

namespace {

// Asks for a report's password in a small modal dialog. Registration runs during static
// initialisation, the constructor builds the controls in code, and AskReportPassword shows the
// form and compares the typed text with the expected one.
const bool password_form_registered = [] {
  RegisterClassInfo<TxrPasswordForm, TForm>(QStringLiteral("TxrPasswordForm"));
  return true;
}();

}  // namespace

TxrPasswordForm::TxrPasswordForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(QStringLiteral("Password"));
  SetWidth(250);
  SetHeight(120);
  Label1 = PlaceControl<TLabel>(this, this, 8, 8, 200, 13);
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetCaption(QStringLiteral("Enter the password:"));
  PasswordE = PlaceControl<TEdit>(this, this, 8, 26, 226, 21);
  PasswordE->SetName(QStringLiteral("PasswordE"));
  PasswordE->SetPasswordChar(u'*');
  OkB = PlaceControl<TButton>(this, this, 78, 58, 75, 25);
  OkB->SetName(QStringLiteral("OkB"));
  OkB->SetCaption(QStringLiteral("OK"));
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = PlaceControl<TButton>(this, this, 159, 58, 75, 25);
  CancelB->SetName(QStringLiteral("CancelB"));
  CancelB->SetCaption(QStringLiteral("Cancel"));
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  // Comes last, when every control already has its name and English caption.
  GetReportResources().LocalizeForm(this);
}

TxrPasswordForm::~TxrPasswordForm() = default;

bool AskReportPassword(const QString& password) {
  // A report without a password never creates the form.
  if (password.isEmpty()) return true;
  TxrPasswordForm form(nullptr);
  // Cancel fails whatever was typed, and the comparison is case-sensitive. The text is read while
  // the form, a local, still exists.
  return form.ShowModal() == mrOk && form.PasswordE->GetText() == password;
}
