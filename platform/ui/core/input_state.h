// The modifier keys and mouse buttons of the input event being dispatched,
// for GetKeyState and the messages built from Qt events, and the pointer's
// place at a mouse event (a drag measures from the press, wherever the
// pointer went since). Internal to the core of the UI layer.
#pragma once

#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/geometry.h"

#include <optional>

// The state of the innermost input event being dispatched; outside
// dispatch, what Qt last saw.
TShiftState CurrentInputShiftState();

// The screen point of the innermost mouse event being dispatched; else
// where the pointer is now.
TPoint CurrentPointerPos();

// Makes shift (and a mouse event's screen point) the current input state
// for its lifetime.
class TInputStateScope {
public:
  explicit TInputStateScope(TShiftState shift, std::optional<TPoint> pointer = std::nullopt);
  ~TInputStateScope();
  TInputStateScope(const TInputStateScope&) = delete;
  TInputStateScope& operator=(const TInputStateScope&) = delete;

private:
  bool hadPrevious_;
  TShiftState previous_;
  std::optional<TPoint> previousPointer_;
};
