// Forms built in code place each control the same way: made with its owner,
// put on its parent, given its bounds.
#pragma once

#include "platform/ui/core/win_control.h"

class TComponent;

template <class Control>
Control* PlaceControl(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new Control(owner);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}
