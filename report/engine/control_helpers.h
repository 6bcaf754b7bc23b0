// Helpers the engine's and the designer's dialogs share for their controls.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <span>

class TControl;
class TWinControl;

// Enables or disables each control, greying labels' text and the
// background of windowed controls so that the state shows.
void SetControlsEnabled(std::span<TControl* const> controls, bool enabled);
// The topmost visible child under point (container coordinates), searching
// into containers that hold controls; null when nothing is hit.
TControl* FindControlAtPoint(TWinControl* container, TPoint point);
