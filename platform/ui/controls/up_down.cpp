// TUpDown: two classic scroll arrows painted by the graphics layer.
#include "platform/ui/controls/up_down.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

#include <QtCore/QLocale>
#include <algorithm>

namespace {

// The lambda runs during static initialisation, so TUpDown is registered before main starts. The
// flag exists to carry that call. The trailing values match the member initialisers in the header
// (Max 100, Thousands true and so on), so change both together.
const bool up_down_registered = [] {
  RegisterClassInfo<TUpDown, TCustomControl>(QStringLiteral("TUpDown"))
      .Property(QStringLiteral("Associate"), &TUpDown::Associate, &TUpDown::SetAssociate)
      .Property(QStringLiteral("Increment"), &TUpDown::Increment, &TUpDown::SetIncrement, 1)
      .Property(QStringLiteral("Max"), &TUpDown::Max, &TUpDown::SetMax, 100)
      .Property(QStringLiteral("Min"), &TUpDown::Min, &TUpDown::SetMin, 0)
      .Property(QStringLiteral("Position"), &TUpDown::Position, &TUpDown::SetPosition, 0)
      .Property(QStringLiteral("Thousands"), &TUpDown::Thousands, &TUpDown::SetThousands, true)
      .Property(QStringLiteral("Wrap"), &TUpDown::Wrap, &TUpDown::SetWrap, false);
  return true;
}();

}  // namespace

// csOpaque goes with Paint, whose two rectangles together cover the whole client area.
TUpDown::TUpDown(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(TControlStyle(csCaptureMouse | csOpaque));
  SetBounds(Left(), Top(), 17, 21);
  SetParentColor(false);
  SetColor(clBtnFace);
}

// Setting the position again clamps it to the new range: with Position 5, SetMin(20) moves it to
// 20. The old value is not kept, so lowering Min later does not bring 5 back.
void TUpDown::SetMin(int value) {
  min_ = value;
  SetPosition(position_);
}

void TUpDown::SetMax(int value) {
  max_ = value;
  SetPosition(position_);
}

void TUpDown::SetPosition(int value) {
  // Min may be above Max, and std::clamp is undefined when its low bound exceeds the high one.
  // With Min 10 and Max 0 the range used is 0..10.
  const int low = std::min(min_, max_);
  const int high = std::max(min_, max_);
  position_ = std::clamp(value, low, high);
  UpdateAssociate();
}

void TUpDown::SetThousands(bool value) {
  thousands_ = value;
  UpdateAssociate();
}

void TUpDown::SetOrientation(TUDOrientation value) {
  orientation_ = value;
  Invalidate();
}

void TUpDown::SetAlignButton(TUDAlignButton value) {
  alignButton_ = value;
  PlaceAtAssociate();
}

// Returning early for the same control keeps it from being narrowed a second time by
// PlaceAtAssociate.
void TUpDown::SetAssociate(TWinControl* value) {
  if (value == associate_) return;
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = value;
  if (associate_) associate_->FreeNotification(this);
  PlaceAtAssociate();
  UpdateAssociate();
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The pointer is dropped as the associate goes away, so the null checks in UpdateAssociate and
  // PlaceAtAssociate protect later calls.
  if (operation == opRemove && component == associate_) associate_ = nullptr;
}

void TUpDown::UpdateAssociate() {
  if (!associate_) return;
  // Thousands are written "1,234" with a comma, whatever the locale.
  const QString text = thousands_ ? QLocale(QLocale::English).toString(position_) : QString::number(position_);
  associate_->SetText(text);
}

void TUpDown::PlaceAtAssociate() {
  // Both controls are placed in the same coordinates, so this works only when they share a parent.
  if (!associate_ || associate_->Parent() != Parent()) return;
  // The buddy gives up the room the arrows take.
  const int width = Width();
  // The bounds are taken before the associate is resized, since both new rectangles derive from
  // them. For Left 10, width 100 and arrows 17 wide, udRight gives the associate 10..93 and the
  // arrows 93..110.
  const TRect buddy = associate_->BoundsRect();
  if (alignButton_ == udRight) {
    associate_->SetBounds(buddy.Left, buddy.Top, buddy.Width() - width, buddy.Height());
    SetBounds(buddy.Right - width, buddy.Top, width, buddy.Height());
  } else {
    associate_->SetBounds(buddy.Left + width, buddy.Top, buddy.Width() - width, buddy.Height());
    SetBounds(buddy.Left, buddy.Top, width, buddy.Height());
  }
}

void TUpDown::Step(TUDBtnType button) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  int value = position_ + (button == btNext ? increment_ : -increment_);
  const int low = std::min(min_, max_);
  const int high = std::max(min_, max_);
  // Wrapping lands on the opposite end and drops the excess: in 0..100 with increment 5, a step up
  // from 98 gives 103 and then 0, not 3. Without wrap SetPosition clamps 103 to 100. OnClick fires
  // even if the position stayed put.
  if (wrap_ && value > high) value = low;
  if (wrap_ && value < low) value = high;
  SetPosition(value);
  if (OnClick) OnClick(this, button);
}

// The split must match the halves drawn by Paint. At height 21 the middle is 10, so y 0..9 is
// btNext and 10..20 is btPrev.
TUDBtnType TUpDown::ButtonAt(int x, int y) const {
  if (orientation_ == udVertical) return y < Height() / 2 ? btNext : btPrev;
  return x >= Width() / 2 ? btNext : btPrev;
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // The pressed state is set before Step, so it already holds while OnChanging and OnClick run.
  // The step happens on the press, not on the release.
  pressed_ = true;
  pressedButton_ = ButtonAt(x, y);
  Invalidate();
  Step(pressedButton_);
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  Release();
}

void TUpDown::WMCancelMode(TMessage& message) {
  TCustomControl::WMCancelMode(message);
  Release();
}

void TUpDown::Release() {
  if (!pressed_) return;
  pressed_ = false;
  Invalidate();
}

void TUpDown::Paint() {
  TCanvas* canvas = Canvas();
  const bool vertical = orientation_ == udVertical;
  TRect first = vertical ? Rect(0, 0, Width(), Height() / 2) : Rect(0, 0, Width() / 2, Height());
  TRect second = vertical ? Rect(0, Height() / 2, Width(), Height()) : Rect(Width() / 2, 0, Width(), Height());
  const unsigned disabled = Enabled() ? 0 : DFCS_INACTIVE;
  // Vertical: up on top is "next"; horizontal: right is "next".
  const unsigned firstKind = vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  const unsigned secondKind = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  const TUDBtnType firstButton = vertical ? btNext : btPrev;
  const unsigned firstPushed = pressed_ && pressedButton_ == firstButton ? DFCS_PUSHED : 0;
  // Only one half can be pushed: the second is drawn so when the pressed button is not the first
  // half's. In a horizontal control the first is btPrev, so a press on the right half pushes the
  // second.
  const unsigned secondPushed = pressed_ && pressedButton_ != firstButton ? DFCS_PUSHED : 0;
  DrawFrameControl(canvas, first, DFC_SCROLL, firstKind | disabled | firstPushed);
  DrawFrameControl(canvas, second, DFC_SCROLL, secondKind | disabled | secondPushed);
}
