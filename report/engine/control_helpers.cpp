/*
 * Switches groups of dialog controls on and off with matching colours, and finds the control under
 * a point by walking down the tree of children.
 */
#include "report/engine/control_helpers.h"

#include "platform/ui/controls/label.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

void SetControlsEnabled(std::span<TControl* const> controls, bool enabled) {
  for (TControl* control : controls) {
    // Labels show their state by text colour, windowed controls by background; other controls are
    // only enabled or disabled.
    if (dynamic_cast<TCustomLabel*>(control)) control->Font()->SetColor(enabled ? clWindowText : clGrayText);
    else if (dynamic_cast<TWinControl*>(control)) control->SetColor(enabled ? clWindow : clBtnFace);
    control->SetEnabled(enabled);
  }
}

TControl* FindControlAtPoint(TWinControl* container, TPoint point) {
  // Runs from the last child to the first, as later children lie on top.
  for (int i = container->ControlCount() - 1; i >= 0; --i) {
    TControl* child = container->Controls(i);
    const TRect bounds = child->BoundsRect();
    if (!child->Visible() || !PtInRect(bounds, point)) continue;
    auto* inner = dynamic_cast<TWinControl*>(child);
    if (!inner || !(child->ControlStyle() & csAcceptsControls) || inner->ControlCount() == 0) return child;
    // The point is moved into the child's coordinates: (50, 40) in a child at (20, 10) becomes
    // (30, 30). If none of its children is hit, the search goes on with the siblings beneath.
    if (TControl* hit = FindControlAtPoint(inner, TPoint{point.X - bounds.Left, point.Y - bounds.Top})) return hit;
  }
  return nullptr;
}
