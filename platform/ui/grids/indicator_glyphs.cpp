// The record indicator's glyphs, drawn as runs of pixels so that they look
// the same at every size of the platform's fonts.
#include "platform/ui/grids/indicator_glyphs.h"

#include "platform/ui/graphics/canvas.h"

#include <algorithm>

namespace {

// Glyphs are built from filled rectangles at fixed offsets from left and top, without scaling. The
// helpers paint with whatever brush is set, so DrawIndicatorGlyph sets the colour before it picks
// a shape.
void Run(TCanvas* canvas, int x, int y, int length) { canvas->FillRect(Bounds(x, y, length, 1)); }

// A triangle pointing right, tip at row 5.
void Arrow(TCanvas* canvas, int left, int top) {
  // The run length grows from 1 at row 0 to 5 at row 4 and shrinks back to 1 at row 8.
  for (int row = 0; row <= 8; ++row) Run(canvas, left + 2, top + 1 + row, std::min(row, 8 - row) + 1);
}

// A block of 4 by 4 pixels without its corners.
void Dot(TCanvas* canvas, int x, int y) {
  Run(canvas, x + 1, y, 2);
  Run(canvas, x, y + 1, 4);
  Run(canvas, x, y + 2, 4);
  Run(canvas, x + 1, y + 3, 2);
}

void IBeam(TCanvas* canvas, int left, int top) {
  Run(canvas, left + 2, top + 1, 2);
  Run(canvas, left + 5, top + 1, 2);
  canvas->FillRect(Bounds(left + 4, top + 2, 1, 7));
  Run(canvas, left + 2, top + 9, 2);
  Run(canvas, left + 5, top + 9, 2);
}

void Asterisk(TCanvas* canvas, int left, int top) {
  canvas->FillRect(Bounds(left + 4, top + 2, 1, 7));
  // The two diagonals cross at step 2, on the stem at left + 4, top + 5.
  for (int step = 0; step < 5; ++step) {
    canvas->FillRect(Bounds(left + 2 + step, top + 3 + step, 1, 1));
    canvas->FillRect(Bounds(left + 2 + step, top + 7 - step, 1, 1));
  }
}

}  // namespace

void DrawIndicatorGlyph(TCanvas* canvas, TIndicatorGlyph glyph, int left, int top, TColor color) {
  canvas->Brush()->SetColor(color);
  switch (glyph) {
    case igCurrent: Arrow(canvas, left, top); break;
    case igEdit: IBeam(canvas, left, top); break;
    case igInsert: Asterisk(canvas, left, top); break;
    case igSelected: Dot(canvas, left + 2, top + 3); break;
    case igCurrentSelected:
      // The arrow moves one pixel right, to start at left + 3, which keeps column left + 2 free
      // between it and the mark.
      Arrow(canvas, left + 1, top);
      canvas->FillRect(Bounds(left, top + 4, 2, 3));
      break;
  }
}
