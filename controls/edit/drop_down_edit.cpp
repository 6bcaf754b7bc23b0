// The drop-down edit base: the button host at the right edge, its layout and
// face, and the keys and clicks that open and close a drop-down.
#include "controls/edit/drop_down_edit.h"

#include "controls/edit/combo_button.h"
#include "controls/edit/drop_down_button.h"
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

// Embeds a button at the right edge of a data-aware edit and turns button clicks, keys and, in
// editors that refuse text clicks, presses in the text into DropDown and CloseUp calls. Geometry
// runs one way: ButtonHostBounds computes the host's rectangle, LayoutButton places the host, and
// SetEditRect then reserves a text margin from the host's width. Construction, loading, resizing
// and a width change all repeat that path. SetEditRect, Invalidate and SetEnabled tolerate a
// missing button_; the other methods that use it need it to exist.
TdcDBCustomCombo::TdcDBCustomCombo(TComponent* owner) : TdcDBCustomEdit(owner) {
  button_ = std::make_unique<TdcDropDownButton>(
      this, cbsEllipsis, [this](TCanvas* canvas, const TRect& rect) { return DrawButtonFace(canvas, rect); },
      [this] { ButtonClicked(); });
  LayoutButton();
}

TdcDBCustomCombo::~TdcDBCustomCombo() = default;

// --- Button ---

TBitmap* TdcDBCustomCombo::ButtonGlyph() const { return button_->Button()->Glyph(); }

void TdcDBCustomCombo::SetButtonGlyph(TBitmap* value) {
  button_->Button()->SetGlyph(value);
  button_->Invalidate();
}

TdcComboButtonStyle TdcDBCustomCombo::ButtonStyle() const { return button_->Style(); }
void TdcDBCustomCombo::SetButtonStyle(TdcComboButtonStyle value) { button_->SetStyle(value); }
TdcButtonEffects* TdcDBCustomCombo::ButtonEffects() const { return button_->Effects(); }
TdcComboButton* TdcDBCustomCombo::Button() const { return button_->Button(); }
TWinControl* TdcDBCustomCombo::ButtonHost() const { return button_->Host(); }

bool TdcDBCustomCombo::DrawButtonFace(TCanvas* canvas, const TRect& rect) {
  return button_->DrawFace(canvas, rect, Focused());
}

bool TdcDBCustomCombo::GetShowButton() const { return ButtonHost()->Visible(); }

void TdcDBCustomCombo::SetShowButton(bool value) {
  if (value == GetShowButton()) return;
  ButtonHost()->SetVisible(value);
  // While loading, the margin is left alone: Loaded calls LayoutButton, which sets it.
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

int TdcDBCustomCombo::GetButtonWidth() const { return ButtonHost()->Width(); }
int TdcDBCustomCombo::GetTextRightEdge() const { return ButtonHost()->Left() - 1; }

// --- Layout ---

// The line edit draws its border inside the widget; the host sits inside it.
TRect TdcDBCustomCombo::ButtonHostBounds() const {
  const int width = buttonWidth_ > 0 ? buttonWidth_ : AutomaticButtonWidth();
  const int border = Frame()->IsActive() || BorderStyle() != bsNone ? 2 : 0;
  // With a 100 x 21 edit, a border of 2 and a 17 wide button, the host gets left 81, top 2 and
  // height 17. The max keeps the height of a very low edit from going negative.
  return Bounds(Width() - border - width, border, width, std::max(0, Height() - 2 * border));
}

void TdcDBCustomCombo::LayoutButton() {
  // The host is placed first because SetEditRect reads its width for the text margin.
  button_->Place(ButtonHostBounds());
  SetEditRect();
}

void TdcDBCustomCombo::SetEditRect() {
  TdcDBCustomEdit::SetEditRect();
  auto* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr;
  if (!line || !button_) return;
  QMargins margins = line->textMargins();
  // A 17 wide host reserves 19 pixels, so text never runs under the button; a hidden one gives the
  // space back.
  margins.setRight(GetShowButton() ? ButtonHost()->Width() + 2 : 0);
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
  if (button_) button_->SetEnabled(value);
}

void TdcDBCustomCombo::CMEnter(TMessage& message) {
  TdcDBCustomEdit::CMEnter(message);
  if (ButtonEffects()->Flat()) LayoutButton();
  // DrawButtonFace passes Focused() on to the face, so gaining or losing the focus needs a repaint
  // of the button.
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
  // If the focus could not be taken, the drop-down stays closed.
  if (Focused()) DropDown();
}

void TdcDBCustomCombo::KeyDown(Word& key, TShiftState shift) {
  // A negative key state means Alt is held now, even if the caller's shift state lacks it.
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  const bool alt = shift & ssAlt;
  // Alt+F4 is left out, so it goes on to the inherited handling instead of toggling.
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
  // The inherited handler sees the key first; only then is an editing key swallowed for text that
  // may not be typed into.
  if (IsTextEditingKey(key) && !IsTextEditable()) key = 0;
}

// Enter and Escape of an open drop-down belong to the edit, not the form.
void TdcDBCustomCombo::CNKeyDown(TMessage& message) {
  const Word key = static_cast<Word>(message.WParam);
  if (IsDroppedDown()) {
    // Tab accepts and then falls through, so the inherited handling still gets the key.
    if (key == VK_TAB) CloseUp(true);
    if (key == VK_RETURN || key == VK_ESCAPE) {
      // Skipping the inherited handler leaves the key for KeyDown, which does the closing.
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
  // This path bypasses the inherited press handling, so MouseDown is called by hand with the
  // buttons and position unpacked from the message.
  MouseDown(mbLeft, KeyDataToShiftState(static_cast<LPARAM>(message.WParam)), point.X, point.Y);
}

void TdcDBCustomCombo::WMLButtonDown(TMessage& message) {
  if (AcceptsTextClicks()) return TdcDBCustomEdit::WMLButtonDown(message);
  TextClick(message);
}

void TdcDBCustomCombo::WMLButtonDblClk(TMessage& message) {
  if (AcceptsTextClicks()) return TdcDBCustomEdit::WMLButtonDblClk(message);
  // The second press of a double click arrives as this message, so it toggles again and undoes the
  // first.
  TextClick(message);
}
