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
  Label1 = PlaceControl<TLabel>(this, this, "Label1", 8, 10, 120, 12);
  Label1->SetCaption(LoadLocalizedString(brstr::FindTextLabel));
  Edit1 = PlaceControl<TEdit>(this, this, "Edit1", 8, 26, 284, 21);
  Label1->SetFocusControl(Edit1);
  GroupBox1 = PlaceControl<TGroupBox>(this, this, "GroupBox1", 8, 56, 138, 66);
  GroupBox1->SetCaption(LoadLocalizedString(brstr::FindOptions));
  CB1 = PlaceControl<TCheckBox>(this, GroupBox1, "CB1", 10, 22, 120, 17);
  CB1->SetCaption(LoadLocalizedString(brstr::FindCaseSensitive));
  GroupBox2 = PlaceControl<TGroupBox>(this, this, "GroupBox2", 154, 56, 138, 66);
  GroupBox2->SetCaption(LoadLocalizedString(brstr::FindOrigin));
  RB1 = PlaceControl<TRadioButton>(this, GroupBox2, "RB1", 10, 20, 120, 17);
  RB1->SetCaption(LoadLocalizedString(brstr::FindFromFirstPage));
  RB2 = PlaceControl<TRadioButton>(this, GroupBox2, "RB2", 10, 40, 120, 17);
  RB2->SetCaption(LoadLocalizedString(brstr::FindFromCurrentPage));
  RB1->SetChecked(true);
  Button1 = PlaceControl<TButton>(this, this, "Button1", 136, 132, 75, 25);
  Button1->SetCaption(LoadLocalizedString(brstr::Ok));
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);
  Button2 = PlaceControl<TButton>(this, this, "Button2", 217, 132, 75, 25);
  Button2->SetCaption(LoadLocalizedString(brstr::Cancel));
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  OnActivate = [this](TObject*) { FormActivate(); };
  DoCreate();
}

void TbrPreviewSearchForm::FormActivate() {
  if (Edit1->CanFocus()) Edit1->SetFocus();
  Edit1->SelectAll();
}
