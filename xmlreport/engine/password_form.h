// TxrPasswordForm: asks for the password of a protected report when it is
// loaded. The report is shown only when the typed text equals its password.
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TEdit;
class TLabel;

class TxrPasswordForm : public TForm {
public:
  explicit TxrPasswordForm(TComponent* owner);
  ~TxrPasswordForm() override;

  TLabel* Label1;
  TEdit* PasswordE;
  TButton *OkB, *CancelB;
};

// True at once for an empty password; otherwise true only when the form
// ends with OK and the typed text equals the password exactly.
bool AskReportPassword(const QString& password);
