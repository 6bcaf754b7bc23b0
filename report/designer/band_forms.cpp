/*
 * Builds two modal dialogs of the report designer: one picks the type of a new band, the other
 * edits a band's condition text. In the first, a type's number is also its button's index and its
 * caption's offset, and each showing measures the captions, lays the form out and works out afresh
 * which types are allowed. The second copies the band's FormatString into its edit and writes it
 * back on OK alone.
 */
#include "report/designer/band_forms.h"

#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/graphics/canvas.h"
#include "report/designer/designer_contract.h"
#include "report/designer/dialog_layout.h"
#include "report/engine/control_helpers.h"
#include "report/engine/page.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/windows/combo_edit.h"
#include "report/windows/glyphs.h"

#include <algorithm>

namespace {

// OK and Cancel right-aligned under the content.
void PlaceDialogButtons(TButton* ok, TButton* cancel, int right, int top) {
  // The buttons stand 6 pixels apart: with right at 292, OK covers 136 to 211 and Cancel starts at
  // 217.
  cancel->SetBounds(right - 75, top, 75, 25);
  ok->SetBounds(right - 156, top, 75, 25);
}

bool PageHasBandOfType(const TbrPage* page, int type) {
  // Without a page no type counts as taken.
  if (!page) return false;
  for (int i = 0; i < page->Count(); ++i) {
    const auto* band = dynamic_cast<const TbrBandView*>(page->Object(i));
    if (band && band->GetBandType() == type) return true;
  }
  return false;
}

bool RepeatableBandType(int type) {
  // The range test leans on the order of the bt constants, so a type added between these two
  // becomes repeatable as well.
  return (type >= btMasterHeader && type <= btSubDetailFooter) || type == btGroupHeader || type == btGroupFooter ||
         type == btChild;
}

}  // namespace

TbrBandTypesForm::TbrBandTypesForm(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("brBandTypesForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(LoadLocalizedString(53510));
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", 53511, 8, 4, 300, 250);
  for (int type = 0; type < OfferedTypes; ++type) {
    const QByteArray name = "RB" + QByteArray::number(type);
    // The bounds are provisional; FormShow sets the real ones once the captions can be measured.
    Buttons[type] = PlaceControl<TRadioButton>(this, GroupBox1, name.constData(), 0, 0, 100, 17);
    Buttons[type]->SetCaption(LoadLocalizedString(brstr::FirstBandTypeName + type));
    // The type is captured by value, since the loop variable is gone by the time of a click.
    Buttons[type]->OnClick = [this, type](TObject*) { ChosenBandType = type; };
  }
  AddOkCancelButtons(this, OkBtn, CancelBtn, 0, 0);
  OnShow = [this](TObject* sender) { FormShow(sender); };
  DoCreate();
}

bool TbrBandTypesForm::TypeAllowed(int type, const TbrPage* page, bool inSubReportPage) {
  // These types are refused in a sub-report's page even when they are repeatable: a group header
  // may occur many times on an ordinary page but not once there.
  const bool pageOnly = type <= btPageFooter || type == btColumnHeader || type == btColumnFooter ||
                        type == btGroupHeader || type == btGroupFooter;
  if (inSubReportPage && pageOnly) return false;
  return RepeatableBandType(type) || !PageHasBandOfType(page, type);
}

// Two columns as wide as the widest name: types 0-10 left, 11-21 right.
void TbrBandTypesForm::FormShow(TObject*) {
  TCanvas* canvas = Canvas();
  // The canvas must have the form's font before measuring, or the widths would not fit the
  // captions as drawn.
  canvas->Font()->Assign(Font());
  int widest = 0;
  for (TRadioButton* button : Buttons) widest = std::max(widest, canvas->TextWidth(button->Caption()));
  const int w = widest + 20;
  // With a widest caption of 100, w is 120: the columns start at 12 and 162, the right one ends at
  // 282, and a width of 294 leaves 12 pixels on both sides.
  GroupBox1->SetClientWidth(2 * w + 54);
  GroupBox1->SetClientHeight(20 + 20 * 11 + 8);
  for (int type = 0; type < OfferedTypes; ++type) {
    const bool left = type <= 10;
    // Type 10 ends the left column at 220; type 11 starts the right one at 20 * 11 - 200 = 20.
    Buttons[type]->SetBounds(left ? 12 : w + 42, left ? 20 + 20 * type : 20 * type - 200,
                             canvas->TextWidth(Buttons[type]->Caption()) + 20, 17);
  }
  // The group box must have its final size by now, as the buttons and the form are placed from its
  // outer edges.
  const int right = GroupBox1->Left() + GroupBox1->Width();
  SetClientWidth(right + 8);
  PlaceDialogButtons(OkBtn, CancelBtn, right, GroupBox1->Top() + GroupBox1->Height() + 8);
  SetClientHeight(OkBtn->Top() + OkBtn->Height() + 8);

  bool chosen = false;
  for (int type = 0; type < OfferedTypes; ++type) {
    const bool allowed = TypeAllowed(type, Page, InSubReportPage);
    Buttons[type]->SetEnabled(allowed);
    if (allowed && !chosen) {
      Buttons[type]->SetChecked(true);
      // The choice is stored here too, so that OK without a click returns the type shown as
      // selected.
      ChosenBandType = type;
      chosen = true;
    }
  }
}

TbrGroupEditorForm::TbrGroupEditorForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brGroupEditorForm", 53490, 300, 100);
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", 53491, 8, 4, 284, 54);
  Edit1 = PlaceControl<TbrComboEdit>(this, GroupBox1, "Edit1", 8, 20, 268, 21);
  Edit1->SetGlyph(EllipsisGlyph().get());
  Edit1->SetButtonHint(LoadLocalizedString(53492));
  Edit1->OnButtonClick = [this](TObject*) {
    TbrReportDesigner* designer = CurrentDesigner();
    const QString expression = designer ? designer->InsertExpression() : QString();
    // An empty result, or no designer at all, keeps the condition already typed.
    if (!expression.isEmpty()) Edit1->SetText(expression);
  };
  AddOkCancelButtons(this, OkBtn, CancelBtn, 0, 0);
  PlaceDialogButtons(OkBtn, CancelBtn, 292, 68);
  DoCreate();
}

TModalResult TbrGroupEditorForm::EditGroupCondition(TbrBandView* band) {
  Edit1->SetText(band->FormatString);
  const TModalResult result = ShowModal();
  if (result != mrOk) return result;
  // BeforeChange has to run while the band still holds its old condition.
  if (TbrReportDesigner* designer = CurrentDesigner()) designer->BeforeChange();
  band->FormatString = Edit1->Text();
  return result;
}
