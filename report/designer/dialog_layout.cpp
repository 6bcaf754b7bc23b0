/*
 * Gives a designer dialog its fixed frame, localized caption and client size, and makes its OK and
 * Cancel buttons, whose modal results end ShowModal.
 */
#include "report/designer/dialog_layout.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/core/form.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"

void StartDialogWindow(TForm* form, const char* name, int captionId, int clientWidth, int clientHeight) {
  form->SetName(QString::fromLatin1(name));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(LoadLocalizedString(captionId));
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
}

void AddOkCancelButtons(TForm* form, TButton*& ok, TButton*& cancel, int left, int top) {
  ok = PlaceCaptioned<TButton>(form, form, "OkBtn", brstr::Ok, left, top, 75, 25);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  // A button is 75 wide, so the step of 81 leaves a gap of 6: with left at 100, Cancel starts at
  // 181.
  cancel = PlaceCaptioned<TButton>(form, form, "CancelBtn", brstr::Cancel, left + 81, top, 75, 25);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
}
