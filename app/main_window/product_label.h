// The product name and version as the splash and the about box show them:
// text over their picture.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>

class TLabel;
class TWinControl;

// A transparent label on parent (which owns it), its top-left at (left, top).
TLabel* PlaceProductLabel(TWinControl* parent, const QString& text, int left, int top, int size, TFontStyles style,
                          TColor colour);
