// The combo edit: its embedded button kept at the right end as the combo
// is resized, enabled with it, and its dialog keys.
#include "report/windows/combo_edit.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "report/windows/speed_button.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

// The lambda runs during static initialisation, so the class is registered without an explicit
// call. The defaults true and csSimple match the state the constructor sets up.
const bool report_combo_edit_registered = [] {
  RegisterClassInfo<TbrComboEdit, TComboBox>(QStringLiteral("TbrComboEdit"))
      .Property(QStringLiteral("ButtonEnabled"), &TbrComboEdit::ButtonEnabled, &TbrComboEdit::SetButtonEnabled, true)
      .Property(QStringLiteral("ButtonHint"), &TbrComboEdit::ButtonHint, &TbrComboEdit::SetButtonHint)
      .Property(QStringLiteral("Style"), ComboBoxStyleType(), &TCustomComboBox::Style, &TCustomComboBox::SetStyle,
                csSimple);
  return true;
}();

}  // namespace

TbrComboEdit::TbrComboEdit(TComponent* owner) : TComboBox(owner) {
  SetStyle(csSimple);
  SetHeight(21);
  // The panel carries the button, which fills it through alClient, so PlaceButton only has to move
  // the panel.
  panel_ = new TPanel(this);
  panel_->SetBevelOuter(bvNone);
  panel_->SetParent(this);
  button_ = new TbrSpeedButton(this);
  button_->SetParent(panel_);
  button_->SetAlign(alClient);
  button_->OnClick = [this](TObject*) { ButtonClick(); };
  PlaceButton();
}

TBitmap* TbrComboEdit::Glyph() const { return button_->Glyph(); }
void TbrComboEdit::SetGlyph(TBitmap* value) { button_->SetGlyph(value); }

void TbrComboEdit::SetButtonEnabled(bool value) {
  // Remembered apart from the button's own state, so that CMEnabledChanged can restore it after
  // the combo was disabled.
  buttonEnabled_ = value;
  button_->SetEnabled(value);
}

QString TbrComboEdit::ButtonHint() const { return button_->Hint(); }
void TbrComboEdit::SetButtonHint(const QString& value) { button_->SetHint(value); }

// A combo on a form not shown yet (an editor driven by code) cannot take the focus.
void TbrComboEdit::ButtonClick() {
  const TCustomForm* form = GetParentForm(this);
  if (CanFocus() && form->Visible()) SetFocus();
  // The sender is the combo, not the embedded button.
  if (OnButtonClick) OnButtonClick(this);
}

void TbrComboEdit::PlaceButton() {
  // Leaves a margin of 2 pixels on the top, right and bottom. A combo of 314 by 21 gets a 17 pixel
  // square at x = 295, ending at 312.
  const int side = Height() - 4;
  panel_->SetBounds(Width() - Height() + 2, 2, side, side);
}

void TbrComboEdit::SizeEdit() {
  // There is no edit part to adjust before the window exists or in a style without a line edit.
  // Otherwise a right margin of the combo's height keeps text clear of the button.
  auto* combo = HandleAllocated() ? qobject_cast<QComboBox*>(Handle()) : nullptr;
  if (combo && combo->lineEdit()) combo->lineEdit()->setTextMargins(0, 0, Height(), 0);
}

void TbrComboEdit::CreateWnd() {
  TComboBox::CreateWnd();
  // A newly created widget lacks the text margin, so it is set again each time the window is made.
  SizeEdit();
}

void TbrComboEdit::WMSize(TMessage& message) {
  TComboBox::WMSize(message);
  // The button's place and the text margin both derive from the combo's size, so both are redone
  // here.
  PlaceButton();
  SizeEdit();
}

void TbrComboEdit::CMEnabledChanged(TMessage& message) {
  TComboBox::CMEnabledChanged(message);
  // A button switched off through SetButtonEnabled stays off when the combo is enabled again.
  button_->SetEnabled(Enabled() && buttonEnabled_);
}

void TbrComboEdit::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_RETURN || key == VK_ESCAPE) {
    TCustomForm* form = GetParentForm(this);
    // A nonzero result means the form used the key. Clearing it and returning keeps the combo from
    // acting on it too; otherwise the key gets the usual combo handling below.
    if (form && form->Perform(CM_DIALOGKEY, key, 0) != 0) {
      key = 0;
      return;
    }
  }
  TComboBox::KeyDown(key, shift);
}
