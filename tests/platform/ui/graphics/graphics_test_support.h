// Small helpers the graphics tests share: blank bitmaps and ink bounds.
#pragma once

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"

#include <memory>

// A bitmap of the given size filled with colour.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor color = clWhite);
// The bounds of every pixel that differs from background; empty when none.
TRect InkBounds(TBitmap& bitmap, TColor background = clWhite);
// The number of pixels of that colour.
int CountPixels(TBitmap& bitmap, TColor color);
