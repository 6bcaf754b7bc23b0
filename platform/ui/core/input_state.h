// The modifier keys and mouse buttons of the input event being dispatched,
// for GetKeyState and the messages built from Qt events. Internal to the
// core of the UI layer.
#pragma once

#include "platform/ui/core/keys.h"

// The state of the innermost input event being dispatched; outside
// dispatch, what Qt last saw.
TShiftState CurrentInputShiftState();

// Makes shift the current input state for its lifetime.
class TInputStateScope {
public:
  explicit TInputStateScope(TShiftState shift);
  ~TInputStateScope();
  TInputStateScope(const TInputStateScope&) = delete;
  TInputStateScope& operator=(const TInputStateScope&) = delete;

private:
  bool hadPrevious_;
  TShiftState previous_;
};
