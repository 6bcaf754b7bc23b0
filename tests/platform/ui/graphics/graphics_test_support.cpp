// Helpers shared by the graphics tests.
#include "graphics_test_support.h"

// Makes a bitmap filled with one colour and scans bitmaps pixel by pixel, for the bounds of what
// differs from a background or for a count of one colour. The fill colour stays set in the new
// canvas's brush.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor color) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

TRect InkBounds(TBitmap& bitmap, TColor background) {
  // Stays empty if nothing differs from the background.
  TRect bounds;
  TCanvas* canvas = bitmap.Canvas();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (canvas->Pixels(x, y) != background) UnionRect(bounds, bounds, Bounds(x, y, 1, 1));
  return bounds;
}

int CountPixels(TBitmap& bitmap, TColor color) {
  int count = 0;
  TCanvas* canvas = bitmap.Canvas();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (canvas->Pixels(x, y) == color) ++count;
  return count;
}
