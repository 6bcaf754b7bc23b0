// What the owner-drawn check box and radio button share.
#include "controls/edit/owner_drawn_button.h"

#include "controls/foundation/edit_frame.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <algorithm>

// The setters come through here, so changed_ runs even when the value stays the same. An empty
// changed_, the constructor's default, is skipped because calling an empty std::function throws.
void TdcWinButtonIndents::Set(int& field, int value) {
  field = value;
  if (changed_) changed_();
}

// Copies the fields directly instead of through Set, so changed_ runs once for all four. The
// target keeps its own changed_ and so still notifies its own control. A null source, or one of
// another class, fails the cast and goes to the base class.
void TdcWinButtonIndents::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<const TdcWinButtonIndents*>(source);
  if (!other) return TPersistent::Assign(source);
  buttonX_ = other->buttonX_;
  buttonY_ = other->buttonY_;
  textX_ = other->textX_;
  textY_ = other->textY_;
  if (changed_) changed_();
}

void DrawButtonCaption(TCanvas* canvas, TRect rect, const QString& text, unsigned flags, TColor color,
                       bool enabled) {
  TBrush* brush = canvas->Brush();
  // A clear brush keeps the text from filling its box, so whatever lies behind it stays visible.
  // The style goes back to solid at the end for later fills on the same canvas.
  brush->SetStyle(bsClear);
  TFont* font = canvas->Font();
  if (enabled) {
    font->SetColor(color);
    canvas->DrawText(text, rect, flags);
  } else {
    TRect shadow = rect;
    OffsetRect(shadow, 1, 1);
    font->SetColor(clBtnHighlight);
    canvas->DrawText(text, shadow, flags);
    font->SetColor(clGrayText);
    canvas->DrawText(text, rect, flags);
  }
  brush->SetStyle(bsSolid);
}

void DrawButtonFocusRect(TCanvas* canvas, const TRect& rect, TColor background, bool inverted) {
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(background);
  canvas->FrameRect(rect);
  canvas->Font()->SetColor(inverted ? clWhite : clBlack);
  // The brush is left black or white, not in background, so a caller that fills afterwards has to
  // set its colour again.
  brush->SetColor(inverted ? clBlack : clWhite);
  canvas->DrawFocusRect(rect);
}

// Either list may be null. The old list's notification is withdrawn before the pointer moves,
// while reference still names that list.
void ReferToImageList(TComponent* owner, TImageList*& reference, TImageList* list) {
  if (reference) reference->RemoveFreeNotification(owner);
  reference = list;
  if (reference) reference->FreeNotification(owner);
}

// --- TdcOwnerDrawnButton ---

TdcOwnerDrawnButton::TdcOwnerDrawnButton(TComponent* owner)
    : TCustomControl(owner),
      indents_(std::make_unique<TdcWinButtonIndents>([this] { Invalidate(); })),
      frame_(std::make_unique<TdcEditFrame>(this)) {
  // Paint fills the background itself, or leaves it out to show the parent.
  SetControlStyle(ControlStyle() | csOpaque);
}

TdcOwnerDrawnButton::~TdcOwnerDrawnButton() = default;

void TdcOwnerDrawnButton::SetAlignment(TLeftRight value) {
  alignment_ = value;
  Invalidate();
}

void TdcOwnerDrawnButton::SetImages(TImageList* value) {
  ReferToImageList(this, images_, value);
  Invalidate();
}

void TdcOwnerDrawnButton::SetShowFocusRect(bool value) {
  showFocusRect_ = value;
  Invalidate();
}

void TdcOwnerDrawnButton::SetAlwaysTransparent(bool value) {
  alwaysTransparent_ = value;
  Invalidate();
}

void TdcOwnerDrawnButton::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The list is not owned here, so the pointer is dropped when the list goes; Paint then falls
  // back to the system mark.
  if (operation == opRemove && component == images_) images_ = nullptr;
}

bool TdcOwnerDrawnButton::PushedLook() {
  const bool focused = Focused();
  // The live key state is asked as well, because spaceDown_ stays set when the release of Space
  // goes to another control.
  return (mouseDown_ && focused) || (spaceDown_ && focused && GetKeyState(VK_SPACE) < 0);
}

bool TdcOwnerDrawnButton::PaintsTransparently() {
  return frame_->Enabled() && frame_->Transparent() && (alwaysTransparent_ || !Focused());
}

TColor TdcOwnerDrawnButton::BackgroundColor() {
  const bool opaqueFrame = frame_->Enabled() && !frame_->Transparent();
  return opaqueFrame && !Focused() && frame_->NonFocusColor() != clNone ? frame_->NonFocusColor() : Color();
}

TColor TdcOwnerDrawnButton::CaptionColor() {
  if (!Focused()) {
    if (PaintsTransparently() && frame_->NonFocusTransparentFontColor() != clNone)
      return frame_->NonFocusTransparentFontColor();
    if (frame_->Enabled() && frame_->NonFocusFontColor() != clNone) return frame_->NonFocusFontColor();
  }
  return TextColor() != clNone ? TextColor() : Font()->Color();
}

int TdcOwnerDrawnButton::AtLeastForFrame(int value, int minimum) const {
  // With a minimum of 1, a value of 0 becomes 1 and a value of 5 stays 5.
  return frame_->Enabled() && (frame_->FocusBorders() & efLeftBorder) ? std::max(value, minimum) : value;
}

void TdcOwnerDrawnButton::PaintFrame(TCanvas* canvas) {
  if (frame_->Enabled()) frame_->PaintWindowFrame(Focused() || hoverFrame_, alwaysTransparent_, canvas);
}

void TdcOwnerDrawnButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // Focus is taken first because PushedLook wants both the focus and mouseDown_. A control that
    // cannot take the focus still records the press, but its mark does not look pushed.
    if (CanFocus()) SetFocus();
    mouseDown_ = true;
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TdcOwnerDrawnButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Remembered before the flag is cleared, so a release without a press on this control does not
  // count. The flag is already down when the inherited handler and Pressed run.
  const bool wasDown = mouseDown_;
  if (button == mbLeft) mouseDown_ = false;
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && wasDown && PressesAt(TPoint{x, y})) Pressed();
  Invalidate();
}

void TdcOwnerDrawnButton::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_SPACE) {
    spaceDown_ = true;
    Invalidate();
  }
  TCustomControl::KeyDown(key, shift);
}

void TdcOwnerDrawnButton::KeyUp(Word& key, TShiftState shift) {
  // A Space that went down in another control and comes up here finds spaceDown_ false and presses
  // nothing.
  if (key == VK_SPACE && spaceDown_) {
    spaceDown_ = false;
    Pressed();
  }
  TCustomControl::KeyUp(key, shift);
}

void TdcOwnerDrawnButton::DoEnter() {
  // DoExit leaves spaceDown_ as it is, so a press abandoned by leaving is forgotten here, on the
  // way back in.
  spaceDown_ = false;
  // Hover ignores the mouse while the button is focused, so a hover look kept from before could
  // outlast the mouse and reappear once the focus leaves.
  hoverFrame_ = false;
  TCustomControl::DoEnter();
  Invalidate();
}

void TdcOwnerDrawnButton::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TdcOwnerDrawnButton::CMTextChanged(TMessage& message) {
  TCustomControl::CMTextChanged(message);
  Invalidate();
}

void TdcOwnerDrawnButton::CMEnabledChanged(TMessage& message) {
  TCustomControl::CMEnabledChanged(message);
  Invalidate();
}

// A failing OnMouseEnter or OnMouseLeave ends the reaction and goes no further.
void TdcOwnerDrawnButton::Hover(bool inside) {
  try {
    const TNotifyEvent& event = inside ? OnMouseEnter : OnMouseLeave;
    if (event) event(this);
  } catch (...) {
    return;
  }
  if (!frame_->Enabled() || Focused() || !frame_->MouseEnterSameAsFocus()) return;
  hoverFrame_ = inside;
  Invalidate();
}

void TdcOwnerDrawnButton::CMMouseEnter(TMessage& message) {
  // Only a message with LParam 0 reaches Hover, which raises the event itself; the others take the
  // inherited path instead.
  if (message.LParam != 0) return TCustomControl::CMMouseEnter(message);
  Hover(true);
}

void TdcOwnerDrawnButton::CMMouseLeave(TMessage& message) {
  if (message.LParam != 0) return TCustomControl::CMMouseLeave(message);
  Hover(false);
}
