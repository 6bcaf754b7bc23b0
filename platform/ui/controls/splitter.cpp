// TSplitter: finds the neighbour it borders and resizes it
// live while the mouse drags.
#include "platform/ui/controls/splitter.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

#include <algorithm>

namespace {

// Lets a bar between aligned siblings be dragged to resize the sibling next to it. A left press
// looks up that sibling and stores the screen position and its starting size. Each move derives a
// new size from those two values, clamps it, offers it to OnCanResize and applies it. Release
// drops the target and then fires OnMoved. control_ is the drag state: while it is null, moves and
// releases do nothing here.
const bool splitter_registered = [] {
  RegisterClassInfo<TSplitter, TGraphicControl>(QStringLiteral("TSplitter"))
      .Property(QStringLiteral("Beveled"), &TSplitter::Beveled, &TSplitter::SetBeveled, false)
      .Property(QStringLiteral("MinSize"), &TSplitter::MinSize, &TSplitter::SetMinSize, 30)
      .Redefault(QStringLiteral("Cursor"), crHSplit);
  return true;
}();

}  // namespace

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(TControlStyle(csCaptureMouse));
  SetBounds(Left(), Top(), 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool value) {
  if (value == beveled_) return;
  beveled_ = value;
  Invalidate();
}

TControl* TSplitter::FindResizeControl() const {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  // A point just outside the splitter on the side of its neighbour.
  TPoint probe{Left(), Top()};
  // Right and bottom edges lie outside a rectangle. A left-aligned splitter at Left 100 therefore
  // probes x = 99, the last column of a neighbour spanning 0 to 100, while a right-aligned one at
  // 100 and 3 wide probes x = 103.
  switch (Align()) {
    case alLeft: probe.X -= 1; break;
    case alRight: probe.X += Width(); break;
    case alTop: probe.Y -= 1; break;
    case alBottom: probe.Y += Height(); break;
    default: return nullptr;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (control == this || !control->Visible() || control->Align() != Align()) continue;
    if (PtInRect(control->BoundsRect(), probe)) return control;
  }
  return nullptr;
}

// Needs a parent, which FindResizeControl has established before control_ is set. The splitter
// counts itself as used space; controls aligned otherwise are left out, and minSize_ is reserved
// for them. With 400 client pixels, this splitter of 3 and a right panel of 97, the limit is 400 -
// 100 - 30 = 270.
int TSplitter::MaxControlSize() const {
  TWinControl* parent = Parent();
  const int total = Horizontal() ? parent->ClientWidth() : parent->ClientHeight();
  int used = 0;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (!control->Visible() || control == control_) continue;
    if (Horizontal() && (control->Align() == alLeft || control->Align() == alRight))
      used += control->Width();
    if (!Horizontal() && (control->Align() == alTop || control->Align() == alBottom))
      used += control->Height();
  }
  return total - used - minSize_;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  control_ = FindResizeControl();
  if (!control_) return;
  // Screen coordinates, because the splitter itself moves as the control is resized and client
  // coordinates would shift with it.
  downPos_ = ClientToScreen(TPoint{x, y});
  startSize_ = Horizontal() ? control_->Width() : control_->Height();
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!control_) return;
  const TPoint now = ClientToScreen(TPoint{x, y});
  int delta = Horizontal() ? now.X - downPos_.X : now.Y - downPos_.Y;
  // A splitter right of or below its control grows the control the other way.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  // std::clamp needs its upper bound no lower than the lower one, so a cramped parent yields
  // minSize_.
  int newSize = std::clamp(startSize_ + delta, minSize_, std::max(minSize_, MaxControlSize()));
  bool accept = true;
  if (OnCanResize) OnCanResize(this, newSize, accept);
  if (!accept) return;
  if (Horizontal()) control_->SetWidth(newSize);
  else control_->SetHeight(newSize);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!control_) return;
  control_ = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(rect);
  if (beveled_) DrawEdge(canvas, rect, EDGE_RAISED, BF_RECT);
}
