// The drop-down edit base: the button host at the right edge, its layout and
// face, and the keys and clicks that open and close a drop-down.
#include "controls/edit/drop_down_edit.h"

#include "controls/edit/combo_button.h"
#include "controls/edit/drop_down_window.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_source.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

// The small window at the edit's right edge that holds the button.
class TdcDBCustomCombo::ButtonHostControl : public TCustomControl {
public:
  explicit ButtonHostControl(TdcDBCustomCombo* edit) : TCustomControl(edit) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetParent(edit);
  }
};

// The embedded button: the edit draws its face unless it shows its glyph.
class TdcDBCustomCombo::DialogButton : public TdcComboButton {
public:
  DialogButton(TComponent* owner, TdcDBCustomCombo* edit) : TdcComboButton(owner), edit_(edit) {
    SetControlStyle(ControlStyle() | csReplicatable);
  }

protected:
  void Paint() override {
    if (IsPaintCopyInGrid(edit_)) return;
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    if (!edit_->DrawButtonFace(canvas, ClientRect())) TdcComboButton::Paint();
  }
  void CMMouseEnter(TMessage& message) override {
    edit_->buttonHot_ = true;
    TdcComboButton::CMMouseEnter(message);
    Invalidate();
  }
  void CMMouseLeave(TMessage& message) override {
    edit_->buttonHot_ = false;
    TdcComboButton::CMMouseLeave(message);
    Invalidate();
  }

private:
  TdcDBCustomCombo* edit_;
};

// ButtonEffects: Flat and Transparent re-apply the glyph rule.
class TdcDBCustomCombo::ButtonLook : public TdcButtonEffects {
public:
  ButtonLook(TdcDBCustomCombo* edit, TControl* button) : TdcButtonEffects(edit, button), edit_(edit) {}

protected:
  void Changed() override { edit_->ApplyButtonGlyph(); }

private:
  TdcDBCustomCombo* edit_;
};

TdcDBCustomCombo::TdcDBCustomCombo(TComponent* owner) : TdcDBCustomEdit(owner) {
  buttonHost_ = new ButtonHostControl(this);
  button_ = new DialogButton(buttonHost_, this);
  button_->SetParent(buttonHost_);
  button_->OnClick = [this](TObject*) { ButtonClicked(); };
  buttonEffects_ = std::make_unique<ButtonLook>(this, button_);
  LayoutButton();
}

TdcDBCustomCombo::~TdcDBCustomCombo() = default;

// --- Button ---

TBitmap* TdcDBCustomCombo::ButtonGlyph() const { return button_->Glyph(); }

void TdcDBCustomCombo::SetButtonGlyph(TBitmap* value) {
  button_->SetGlyph(value);
  button_->Invalidate();
}

TdcButtonEffects* TdcDBCustomCombo::ButtonEffects() const { return buttonEffects_.get(); }
TdcComboButton* TdcDBCustomCombo::Button() const { return button_; }
TWinControl* TdcDBCustomCombo::ButtonHost() const { return buttonHost_; }

void TdcDBCustomCombo::SetButtonStyle(TdcComboButtonStyle value) {
  if (value == buttonStyle_) return;
  buttonStyle_ = value;
  ApplyButtonGlyph();
  button_->Invalidate();
}

void TdcDBCustomCombo::ApplyButtonGlyph() {
  if (buttonStyle_ == cbsCustom) return;
  TBitmap glyph;
  if (buttonStyle_ == cbsDownArrow && (buttonEffects_->Flat() || buttonEffects_->Transparent()))
    LoadDropDownGlyph(&glyph);
  button_->SetGlyph(&glyph);
}

bool TdcDBCustomCombo::DrawButtonFace(TCanvas* canvas, const TRect& rect) {
  TdcDropDownButtonFace face;
  face.style = buttonStyle_;
  face.button = button_;
  face.effects = buttonEffects_.get();
  face.hot = buttonHot_;
  face.editFocused = Focused();
  face.inFamilyGrid = InheritsFromName(Parent(), QStringLiteral("TdcDBGrid"));
  face.enabled = Enabled();
  face.editState = ControlState();
  return DrawDropDownButtonFace(canvas, rect, face);
}

bool TdcDBCustomCombo::GetShowButton() const { return buttonHost_->Visible(); }

void TdcDBCustomCombo::SetShowButton(bool value) {
  if (value == GetShowButton()) return;
  buttonHost_->SetVisible(value);
  if (!IsLoading()) SetEditRect();
  Invalidate();
}

int TdcDBCustomCombo::AutomaticButtonWidth() const {
  return std::max(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 15);
}

void TdcDBCustomCombo::SetButtonWidth(int value) {
  buttonWidth_ = value;
  LayoutButton();
}

int TdcDBCustomCombo::GetButtonWidth() const { return buttonHost_->Width(); }
int TdcDBCustomCombo::GetTextRightEdge() const { return buttonHost_->Left() - 1; }

// --- Layout ---

// The line edit draws its border inside the widget; the host sits inside it.
TRect TdcDBCustomCombo::ButtonHostBounds() const {
  const int width = buttonWidth_ > 0 ? buttonWidth_ : AutomaticButtonWidth();
  const int border = Frame()->IsActive() || BorderStyle() != bsNone ? 2 : 0;
  return Bounds(Width() - border - width, border, width, std::max(0, Height() - 2 * border));
}

void TdcDBCustomCombo::LayoutButton() {
  buttonHost_->SetBoundsRect(ButtonHostBounds());
  button_->SetBounds(0, 0, buttonHost_->Width(), buttonHost_->Height());
  SetEditRect();
}

void TdcDBCustomCombo::SetEditRect() {
  TdcDBCustomEdit::SetEditRect();
  auto* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr;
  if (!line || !buttonHost_) return;
  QMargins margins = line->textMargins();
  margins.setRight(GetShowButton() ? buttonHost_->Width() + 2 : 0);
  line->setTextMargins(margins);
}

void TdcDBCustomCombo::Loaded() {
  LayoutButton();
  TdcDBCustomEdit::Loaded();
}

void TdcDBCustomCombo::WMSize(TMessage& message) {
  TdcDBCustomEdit::WMSize(message);
  LayoutButton();
}

void TdcDBCustomCombo::Invalidate() {
  TdcDBCustomEdit::Invalidate();
  if (button_) button_->Invalidate();
}

void TdcDBCustomCombo::SetEnabled(bool value) {
  TdcDBCustomEdit::SetEnabled(value);
  button_->SetEnabled(value);
}

void TdcDBCustomCombo::CMEnter(TMessage& message) {
  TdcDBCustomEdit::CMEnter(message);
  if (buttonEffects_->Flat()) LayoutButton();
  button_->Invalidate();
}

void TdcDBCustomCombo::CMExit(TMessage& message) {
  TdcDBCustomEdit::CMExit(message);
  button_->Invalidate();
}

// --- Drop-down protocol ---

void TdcDBCustomCombo::CloseUp(bool accept) {
  if (accept) MarkModified(true);
}

void TdcDBCustomCombo::ToggleDropDown() {
  if (IsDroppedDown())
    CloseUp(true);
  else
    DropDown();
}

void TdcDBCustomCombo::ButtonClicked() {
  if (IsDroppedDown()) {
    CloseUp(true);
    return;
  }
  if (CanFocus()) SetFocus();
  if (Focused()) DropDown();
}

void TdcDBCustomCombo::KeyDown(Word& key, TShiftState shift) {
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  const bool alt = shift & ssAlt;
  if ((key == VK_F4 && !alt) || ((key == VK_DOWN || key == VK_UP) && alt)) {
    ToggleDropDown();
    key = 0;
    return;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && IsDroppedDown()) {
    CloseUp(key == VK_RETURN);
    key = 0;
    return;
  }
  TdcDBCustomEdit::KeyDown(key, shift);
  if (IsTextEditingKey(key) && !IsTextEditable()) key = 0;
}

// Enter and Escape of an open drop-down belong to the edit, not the form.
void TdcDBCustomCombo::CNKeyDown(TMessage& message) {
  const Word key = static_cast<Word>(message.WParam);
  if (IsDroppedDown()) {
    if (key == VK_TAB) CloseUp(true);
    if (key == VK_RETURN || key == VK_ESCAPE) {
      message.Result = 0;
      return;
    }
  }
  TdcDBCustomEdit::CNKeyDown(message);
}

void TdcDBCustomCombo::TextClick(TMessage& message) {
  if (!InheritsFromName(Parent(), QStringLiteral("TdcCustomDBGrid")) && CanFocus()) SetFocus();
  ToggleDropDown();
  const TPoint point = PointFromLParam(message.LParam);
  MouseDown(mbLeft, KeyDataToShiftState(static_cast<LPARAM>(message.WParam)), point.X, point.Y);
}

void TdcDBCustomCombo::WMLButtonDown(TMessage& message) {
  if (AcceptsTextClicks()) return TdcDBCustomEdit::WMLButtonDown(message);
  TextClick(message);
}

void TdcDBCustomCombo::WMLButtonDblClk(TMessage& message) {
  if (AcceptsTextClicks()) return TdcDBCustomEdit::WMLButtonDblClk(message);
  TextClick(message);
}
