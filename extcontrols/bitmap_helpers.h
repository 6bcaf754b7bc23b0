// Bitmap routines of the extended controls: cutting one cell out of a glyph
// strip, the embossed look of a disabled glyph, and painting what lies
// beneath a transparent windowless control.
#pragma once

#include "platform/ui/graphics/color.h"

#include <memory>

class TBitmap;
class TCanvas;
class TControl;
class TGraphic;

// The target takes the size of one cell of source (columns x rows, counts
// below 1 taken as 1, a negative index as 0) and holds cell index.
void CopyBitmapCell(TGraphic* source, TBitmap* target, int columns, int rows, int index);

// A new bitmap of bitmap's size on backColor: every pixel that is not
// maskColor is painted in shadowColor, and with drawHighlight first in
// highlightColor one pixel right and down (an embossed silhouette).
std::unique_ptr<TBitmap> BuildDisabledBitmap(TBitmap* bitmap, TColor maskColor, TColor backColor,
                                             bool drawHighlight, TColor shadowColor,
                                             TColor highlightColor);
// The same on the button face with the standard highlight and shadow.
std::unique_ptr<TBitmap> BuildStandardDisabledBitmap(TBitmap* bitmap, TColor maskColor);

// Paints into canvas (whose origin is control's top-left) the parent's
// colour and the parent's windowless children that lie below control.
void PaintParentBackground(TControl* control, TCanvas* canvas);
