/*
 * Builds the barcode dialog in code, fills it from a barcode view and writes the entries back once
 * the user accepts them. Edit drives the whole cycle: it creates the form, calls LoadFrom, shows
 * it modally and calls StoreTo only after mrOk. The OK button gives that result only if
 * TestEncoding returns no reason for refusal. Until then the entries live in the controls alone,
 * so cancelling leaves the view as it was.
 */
#include "report/windows/barcode_form.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/designer/designer_contract.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"
#include "report/objects/barcode.h"
#include "report/objects/barcode_view.h"
#include "report/windows/combo_edit.h"
#include "report/windows/speed_button.h"

#include <memory>

namespace {


// Indexed in step with RB1 to RB4: the same position supplies the caption, the match in LoadFrom
// and the value written by StoreTo. Reordering one side alone would store a different angle from
// the one shown.
const double kBarcodeAngles[4] = {0, 90, 180, 270};

}  // namespace

TbrBarCodeForm::TbrBarCodeForm(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("brBarCodeForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(222);
  Label1 = PlaceControl<TLabel>(this, this, "Label1", 8, 12, 80, 14);
  M1 = PlaceControl<TbrComboEdit>(this, this, "M1", 8, 28, 314, 21);
  M1->SetStyle(csSimple);
  ExprBtn = M1->Button();
  ExprBtn->SetCaption(QStringLiteral("..."));
  Label2 = PlaceControl<TLabel>(this, this, "Label2", 8, 60, 120, 14);
  cbType = PlaceControl<TComboBox>(this, this, "cbType", 8, 76, 314, 21);
  cbType->SetStyle(csDropDownList);
  GroupBox1 = PlaceControl<TGroupBox>(this, this, "GroupBox1", 8, 106, 150, 78);
  ckCheckSum = PlaceControl<TCheckBox>(this, GroupBox1, "ckCheckSum", 10, 18, 130, 17);
  ckViewText = PlaceControl<TCheckBox>(this, GroupBox1, "ckViewText", 10, 36, 130, 17);
  Label3 = PlaceControl<TLabel>(this, GroupBox1, "Label3", 10, 56, 40, 14);
  eZoom = PlaceControl<TEdit>(this, GroupBox1, "eZoom", 52, 53, 60, 20);
  eZoom->SetText(QStringLiteral("1"));
  brSpeedButton1 = PlaceControl<TbrSpeedButton>(this, GroupBox1, "brSpeedButton1", 113, 53, 17, 10);
  brSpeedButton1->SetCaption(QStringLiteral("▲"));
  brSpeedButton2 = PlaceControl<TbrSpeedButton>(this, GroupBox1, "brSpeedButton2", 113, 63, 17, 10);
  brSpeedButton2->SetCaption(QStringLiteral("▼"));
  GroupBox2 = PlaceControl<TGroupBox>(this, this, "GroupBox2", 166, 106, 156, 78);
  // Addresses of the members, so that the loop can both create each button and assign its field.
  TRadioButton** radios[4] = {&RB1, &RB2, &RB3, &RB4};
  const char* radioNames[4] = {"RB1", "RB2", "RB3", "RB4"};
  // Two columns and two rows: i % 2 picks the column and i / 2 the row. For i = 3 the button lands
  // at x = 80, y = 44 with the caption 270.
  for (int i = 0; i < 4; ++i) {
    *radios[i] = PlaceControl<TRadioButton>(this, GroupBox2, radioNames[i], 10 + (i % 2) * 70, 20 + (i / 2) * 24, 60, 17);
    (*radios[i])->SetCaption(QString::number(kBarcodeAngles[i]));
  }
  // Unlike bCancel, this button gets no modal result here: bOkClick sets it after the test, so a
  // refused entry keeps the dialog open.
  bOk = PlaceControl<TButton>(this, this, "bOk", 166, 192, 75, 25);
  bOk->SetDefault(true);
  bCancel = PlaceControl<TButton>(this, this, "bCancel", 247, 192, 75, 25);
  bCancel->SetModalResult(mrCancel);
  bCancel->SetCancel(true);
  Image1 = PlaceControl<TImage>(this, this, "Image1", 8, 192, 16, 16);
  Image1->SetVisible(false);

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  M1->OnButtonClick = [this](TObject* sender) { ExprBtnClick(sender); };
  bOk->OnClick = [this](TObject* sender) { bOkClick(sender); };
  brSpeedButton1->OnClick = [this](TObject* sender) { brSpeedButton1Click(sender); };
  brSpeedButton2->OnClick = [this](TObject* sender) { brSpeedButton2Click(sender); };
  // Comes last because FormCreate, reached through OnCreate, uses the controls made above.
  DoCreate();
}

void TbrBarCodeForm::FormCreate(TObject*) {
  SetCaption(LoadLocalizedString(brstr::BarcodeEditorCaption));
  Label1->SetCaption(LoadLocalizedString(brstr::BarcodeCodeLabel));
  M1->SetButtonHint(LoadLocalizedString(brstr::InsertExpressionHint));
  Label2->SetCaption(LoadLocalizedString(brstr::BarcodeTypeLabel));
  GroupBox1->SetCaption(LoadLocalizedString(brstr::BarcodeOptions));
  ckCheckSum->SetCaption(LoadLocalizedString(brstr::BarcodeCheckSum));
  ckViewText->SetCaption(LoadLocalizedString(brstr::BarcodeHumanReadable));
  Label3->SetCaption(LoadLocalizedString(brstr::BarcodeZoom));
  GroupBox2->SetCaption(LoadLocalizedString(brstr::BarcodeRotation));
  bOk->SetCaption(LoadLocalizedString(brstr::Ok));
  bCancel->SetCaption(LoadLocalizedString(brstr::Cancel));
  // Types are added in numeric order, so an item's index equals its TbrBarcodeType value.
  // TestEncoding, LoadFrom and StoreTo cast between the two directly; sorting the list or skipping
  // a type would break them.
  for (int type = 0; type < BarcodeTypeCount; ++type)
    cbType->Items()->Add(QString::fromLatin1(BarcodeTypeData(static_cast<TbrBarcodeType>(type)).Name));
  cbType->SetItemIndex(0);
}

void TbrBarCodeForm::FormActivate(TObject*) { SetActiveControl(M1); }

void TbrBarCodeForm::ExprBtnClick(TObject*) {
  TbrReportDesigner* designer = CurrentDesigner();
  if (!designer) return;
  const QString expression = designer->InsertExpression();
  // The expression replaces the whole entry; an empty result keeps what was typed.
  if (!expression.isEmpty()) M1->SetText(expression);
}

void TbrBarCodeForm::brSpeedButton1Click(TObject*) {
  // Text that is not a number counts as 0, so the first press gives 1.
  eZoom->SetText(QString::number(StrToIntDef(eZoom->Text(), 0) + 1));
}

void TbrBarCodeForm::brSpeedButton2Click(TObject*) {
  // Text that is not a number counts as 2 and so also becomes 1; 5 becomes 4, and 1 stays 1.
  eZoom->SetText(QString::number(std::max(1, StrToIntDef(eZoom->Text(), 2) - 1)));
}

QString TbrBarCodeForm::TestEncoding() const {
  // Only a leading bracket marks an expression, which is accepted untested. An entry such as 12[x]
  // is still tried as literal data.
  if (M1->Text().startsWith(u'[')) return QString();
  TbrBarcode barcode;
  barcode.SetText(M1->Text());
  barcode.SetChecksum(ckCheckSum->Checked());
  barcode.SetTyp(static_cast<TbrBarcodeType>(cbType->ItemIndex()));
  // The drawing is thrown away; it is made only because encoding errors surface as exceptions
  // while drawing. Zoom and angle are not passed on, so they play no part in the test.
  TBitmap scratch(16, 16);
  try {
    barcode.DrawOnCanvas(scratch.Canvas());
  } catch (const Exception& error) {
    return error.Message();
  }
  return QString();
}

void TbrBarCodeForm::bOkClick(TObject*) {
  const QString reason = TestEncoding();
  if (reason.isEmpty()) {
    SetModalResult(mrOk);
    return;
  }
  Application->MessageBox(LoadLocalizedString(brstr::BarcodeError) + u'\n' + reason,
                          LoadLocalizedString(brstr::Error), MB_OK | MB_ICONERROR);
}

void TbrBarCodeForm::LoadFrom(const TbrBarCodeView& view) {
  if (view.Memo->Count() > 0) M1->SetText(view.Memo->Get(0));
  cbType->SetItemIndex(view.Params.BarType);
  ckCheckSum->SetChecked(view.Params.CheckSum != 0);
  ckViewText->SetChecked(view.Params.ShowText != 0);
  eZoom->SetText(QString::number(view.Params.Modul));
  TRadioButton* radios[4] = {RB1, RB2, RB3, RB4};
  // The loop tries only the first three angles, and the fourth button is the fallback. 90 selects
  // RB2, while 270 matches none of the three and leaves RB4 selected.
  int checked = 3;
  for (int i = 0; i < 3; ++i)
    if (view.Params.Angle == kBarcodeAngles[i]) checked = i;
  radios[checked]->SetChecked(true);
}

void TbrBarCodeForm::StoreTo(TbrBarCodeView& view) const {
  view.Memo->SetText(M1->Text());
  view.Params.Modul = StrToInt(eZoom->Text());
  view.Params.CheckSum = ckCheckSum->Checked();
  view.Params.ShowText = ckViewText->Checked();
  view.Params.BarType = static_cast<std::uint8_t>(cbType->ItemIndex());
  const TRadioButton* radios[4] = {RB1, RB2, RB3, RB4};
  // The checked button's position gives the angle, so RB3 stores 180. With no button checked the
  // view's angle stays unchanged.
  for (int i = 0; i < 4; ++i)
    if (radios[i]->Checked()) view.Params.Angle = kBarcodeAngles[i];
}

bool TbrBarCodeForm::Edit(TbrBarCodeView& view) {
  // The form has no owner, so the unique_ptr frees it on each way out, including an exception.
  std::unique_ptr<TbrBarCodeForm> form(new TbrBarCodeForm(nullptr));
  form->LoadFrom(view);
  if (form->ShowModal() != mrOk) return false;
  TbrReportDesigner* designer = CurrentDesigner();
  // Must run while the view still holds its old values, and only after OK, so that a cancelled
  // dialog reports no change. Without a current designer the view is still updated.
  if (designer) designer->BeforeChange();
  form->StoreTo(view);
  if (designer) designer->AfterChange();
  return true;
}
