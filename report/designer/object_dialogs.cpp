/*
 * Builds three small dialogs in code and moves values between their controls and the data they
 * edit. The highlight form holds its colours in public fields that must be set before it is shown:
 * FormShow derives the radio buttons and glyphs from them, and each colour choice is written back
 * at once, before OK. The tag form runs itself modally and stores its text into the object only on
 * OK. The restrictions form turns a bit mask into check boxes and back.
 */
#include "report/designer/object_dialogs.h"

#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/color_dialog.h"
#include "report/designer/designer_contract.h"
#include "report/designer/dialog_layout.h"
#include "report/designer/expression_hook.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"
#include "report/objects/view.h"
#include "report/windows/combo_edit.h"
#include "report/windows/glyphs.h"

namespace {

constexpr int kInsertExpressionHintId = 53575;

// A colour sample as a button glyph: the colour framed in black, or only the
// frame for the transparent background.
std::unique_ptr<TBitmap> ColorGlyph(TColor color) {
  auto glyph = std::make_unique<TBitmap>(16, 16);
  TCanvas* canvas = glyph->Canvas();
  // The whole bitmap is filled first because the rectangle drawn below leaves the outermost pixels
  // uncovered.
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, 16, 16));
  // HighlightTransparent is a marker rather than a colour to paint with, so the button's face
  // colour takes its place inside the frame.
  canvas->Brush()->SetColor(color == HighlightTransparent ? clBtnFace : color);
  canvas->Pen()->SetColor(clBlack);
  canvas->Rectangle(1, 1, 15, 15);
  return glyph;
}



}  // namespace

TbrHilightForm::TbrHilightForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brHilightForm", 53520, 290, 232);
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", 53521, 8, 10, 80, 14);
  Edit1 = PlaceControl<TbrComboEdit>(this, this, "Edit1", 8, 26, 274, 21);
  Edit1->SetGlyph(EllipsisGlyph().get());
  Edit1->SetButtonHint(LoadLocalizedString(kInsertExpressionHintId));
  Label1->SetFocusControl(Edit1);
  FontGroup = PlaceCaptioned<TGroupBox>(this, this, "FontGroup", 53522, 8, 56, 133, 132);
  FontColorBtn = PlaceCaptioned<TBitBtn>(this, FontGroup, "FontColorBtn", 53523, 8, 20, 117, 25);
  CB1 = PlaceCaptioned<TCheckBox>(this, FontGroup, "CB1", 53524, 10, 54, 115, 17);
  CB2 = PlaceCaptioned<TCheckBox>(this, FontGroup, "CB2", 53525, 10, 78, 115, 17);
  CB3 = PlaceCaptioned<TCheckBox>(this, FontGroup, "CB3", 53526, 10, 102, 115, 17);
  // The second group starts at 149, 8 past the first one's right edge (8 + 133 = 141), and ends at
  // 282, level with Edit1 (8 + 274).
  BackGroup = PlaceCaptioned<TGroupBox>(this, this, "BackGroup", 53527, 149, 56, 133, 132);
  RB1 = PlaceCaptioned<TRadioButton>(this, BackGroup, "RB1", 53529, 10, 22, 115, 17);
  RB2 = PlaceCaptioned<TRadioButton>(this, BackGroup, "RB2", 53530, 10, 46, 115, 17);
  BackColorBtn = PlaceCaptioned<TBitBtn>(this, BackGroup, "BackColorBtn", 53528, 8, 74, 117, 25);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 126, 199);

  OnShow = [this](TObject* sender) { FormShow(sender); };
  RB1->OnClick = [this](TObject*) { RBClick(); };
  RB2->OnClick = [this](TObject*) { RBClick(); };
  // ChooseColor takes the field by reference, so one method serves both buttons and changes the
  // form's own colour.
  FontColorBtn->OnClick = [this](TObject*) { ChooseColor(HighlightFontColor); };
  BackColorBtn->OnClick = [this](TObject*) { ChooseColor(HighlightBackColor); };
  Edit1->OnButtonClick = [this](TObject*) {
    // The builder works on a copy of the condition; Edit1 keeps its text unless EditExpression
    // returns true.
    QString condition = Edit1->Text();
    if (EditExpression(condition)) Edit1->SetText(condition);
  };
  DoCreate();
}

// Runs from OnShow, so the controls follow whatever colours the fields hold at that moment. Values
// set while the form is already visible do not reach the radio buttons this way.
void TbrHilightForm::FormShow(TObject*) {
  UpdateGlyphs();
  const bool transparent = HighlightBackColor == HighlightTransparent;
  RB1->SetChecked(transparent);
  RB2->SetChecked(!transparent);
  BackColorBtn->SetEnabled(!transparent);
}

void TbrHilightForm::RBClick() {
  BackColorBtn->SetEnabled(RB2->Checked());
  // Choosing RB1 overwrites the background colour, and going back to RB2 does not restore it; a
  // new one comes from ChooseColor.
  if (RB1->Checked()) HighlightBackColor = HighlightTransparent;
  UpdateGlyphs();
}

void TbrHilightForm::ChooseColor(TColor& color) {
  TColorDialog dialog(nullptr);
  // The marker value cannot be offered as a starting colour, so the dialog opens on white instead.
  dialog.SetColor(color == HighlightTransparent ? clWhite : color);
  // A cancelled colour dialog leaves both the field and the glyphs as they were.
  if (!dialog.Execute()) return;
  color = dialog.Color();
  UpdateGlyphs();
}

void TbrHilightForm::UpdateGlyphs() {
  // The temporary bitmap is destroyed at the end of the statement, so the button must not hold on
  // to the pointer.
  FontColorBtn->SetGlyph(ColorGlyph(HighlightFontColor).get());
  BackColorBtn->SetGlyph(ColorGlyph(HighlightBackColor).get());
}

TbrAttrEditorForm::TbrAttrEditorForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brAttrEditorForm", 53740, 290, 76);
  Edit1 = PlaceControl<TbrComboEdit>(this, this, "Edit1", 8, 10, 274, 21);
  Edit1->SetGlyph(EllipsisGlyph().get());
  Edit1->SetButtonHint(LoadLocalizedString(kInsertExpressionHintId));
  AddOkCancelButtons(this, OkBtn, CancelBtn, 126, 44);
  Edit1->OnButtonClick = [this](TObject*) { InsertExpression(); };
  DoCreate();
}

TModalResult TbrAttrEditorForm::EditObjectTag(TbrView* object) {
  Edit1->SetText(object->Tag);
  const TModalResult result = ShowModal();
  if (result != mrOk) return result;
  // BeforeChange has to come before the assignment, while the object still holds its old tag. It
  // is skipped on Cancel, and without a current designer the tag is stored all the same.
  if (TbrReportDesigner* designer = CurrentDesigner()) designer->BeforeChange();
  object->Tag = Edit1->Text();
  return result;
}

// The builder starts empty; its text is added to the tag.
void TbrAttrEditorForm::InsertExpression() {
  QString expression;
  // The expression goes to the end of the text, wherever the caret stands: "A" and "[x]" give
  // "A[x]".
  if (EditExpression(expression) && !expression.isEmpty()) Edit1->SetText(Edit1->Text() + expression);
}

TbrRestrictionsForm::TbrRestrictionsForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brRestrictionsForm", 53260, 220, 212);
  for (int i = 0; i < static_cast<int>(CB.size()); ++i) {
    const QByteArray name = "CB" + QByteArray::number(i + 1);
    // Box i stands for bit i, is named CB(i + 1) and takes caption 53261 + i. The last one, CB7,
    // sits at 10 + 22 * 6 = 142, above the buttons at 180.
    CB[i] = PlaceControl<TCheckBox>(this, this, name.constData(), 12, 10 + 22 * i, 200, 17);
    CB[i]->SetCaption(LoadLocalizedString(53261 + i));
  }
  AddOkCancelButtons(this, OkBtn, CancelBtn, 56, 180);
  DoCreate();
}

// Sets every box, so nothing remains from an earlier call: 5 checks CB1 and CB3 and clears the
// others. Bits above 64 have no box and are ignored.
void TbrRestrictionsForm::SetRestrictions(std::uint16_t bits) {
  for (int i = 0; i < static_cast<int>(CB.size()); ++i) CB[i]->SetChecked(bits & (1u << i));
}

// Rebuilds the mask from the boxes alone, so the result lies between 0 and 127; a caller that uses
// higher bits has to keep them itself.
std::uint16_t TbrRestrictionsForm::Restrictions() const {
  std::uint16_t bits = 0;
  for (int i = 0; i < static_cast<int>(CB.size()); ++i)
    if (CB[i]->Checked()) bits |= static_cast<std::uint16_t>(1u << i);
  return bits;
}
