/*
 * Builds the find dialog in code, with fixed positions and localized captions, and leaves its
 * answers in the controls for the caller to read once the dialog has closed.
 */
#include "report/windows/preview_search_form.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"

TbrPreviewSearchForm::TbrPreviewSearchForm(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("brPreviewSearchForm"));
  SetCaption(LoadLocalizedString(brstr::FindCaption));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  Font()->SetName(QStringLiteral("宋体"));
  Font()->SetHeight(-12);
  Font()->SetCharset(GB2312_CHARSET);
  SetClientWidth(300);
  SetClientHeight(166);
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", brstr::FindTextLabel, 8, 10, 120, 12);
  Edit1 = PlaceControl<TEdit>(this, this, "Edit1", 8, 26, 284, 21);
  // The label cannot take the focus itself, so its accelerator key, if the caption has one, leads
  // to the edit field.
  Label1->SetFocusControl(Edit1);
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", brstr::FindOptions, 8, 56, 138, 66);
  CB1 = PlaceCaptioned<TCheckBox>(this, GroupBox1, "CB1", brstr::FindCaseSensitive, 10, 22, 120, 17);
  GroupBox2 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox2", brstr::FindOrigin, 154, 56, 138, 66);
  // Both radio buttons have GroupBox2 as parent, which makes them exclude each other; a button
  // placed elsewhere would not join the choice.
  RB1 = PlaceCaptioned<TRadioButton>(this, GroupBox2, "RB1", brstr::FindFromFirstPage, 10, 20, 120, 17);
  RB2 = PlaceCaptioned<TRadioButton>(this, GroupBox2, "RB2", brstr::FindFromCurrentPage, 10, 40, 120, 17);
  RB1->SetChecked(true);
  Button1 = PlaceCaptioned<TButton>(this, this, "Button1", brstr::Ok, 136, 132, 75, 25);
  Button1->SetDefault(true);
  // A modal result on a button closes the modal dialog by itself, so neither button needs a click
  // handler.
  Button1->SetModalResult(mrOk);
  Button2 = PlaceCaptioned<TButton>(this, this, "Button2", brstr::Cancel, 217, 132, 75, 25);
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  OnActivate = [this](TObject*) { FormActivate(); };
  DoCreate();
}

void TbrPreviewSearchForm::FormActivate() {
  if (Edit1->CanFocus()) Edit1->SetFocus();
  // Text left from an earlier search is selected, so typing replaces it while Enter searches for
  // it again.
  Edit1->SelectAll();
}
