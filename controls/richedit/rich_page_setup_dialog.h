// TdcPageSetupDialog: the print margins, paper and orientation of a rich
// edit in the platform's page setup dialog. Margins travel as thousandths
// of the control's unit (thousandths of an inch, hundredths of a
// millimetre); the paper can be chosen only when the control lays its text
// out at the printer's width.
#pragma once

#include "platform/ui/services/common_dialog.h"

class TdcCustomRichEdit;

class TdcPageSetupDialog : public TCommonDialog {
public:
  explicit TdcPageSetupDialog(TComponent* owner, TdcCustomRichEdit* richEdit = nullptr);

  TdcCustomRichEdit* RichEdit() const { return richEdit_; }
  void SetRichEdit(TdcCustomRichEdit* value) { richEdit_ = value; }

  // On OK the control takes the margins and the paper, the printer the
  // paper and orientation; Cancel changes nothing.
  bool Execute() override;

private:
  TdcCustomRichEdit* richEdit_;
};
