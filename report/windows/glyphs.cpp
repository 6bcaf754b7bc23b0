/*
 * Draws each button picture with canvas calls on a fresh bitmap that the caller owns. BlankGlyph
 * supplies the olive ground and a black pen, and the public functions add filled shapes and lines
 * over it, later ones covering earlier ones. Olive left or painted anywhere shows as transparent,
 * and the bottom-left pixel has to stay olive in each glyph.
 */
#include "report/windows/glyphs.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <array>

namespace {

// An empty glyph of the size, filled with the transparent colour, black pen.
std::unique_ptr<TBitmap> BlankGlyph(int width, int height) {
  // The brush is still olive on return, so callers set their own colour before filling; the black
  // pen is ready for outlines.
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(width, height);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clOlive);
  canvas->FillRect(Rect(0, 0, width, height));
  canvas->Pen()->SetColor(clBlack);
  return glyph;
}

}  // namespace

// A row below the arrow stays olive: buttons take the bottom-left pixel's
// colour as transparent, and the up arrow's widest row would give black.
std::unique_ptr<TBitmap> ArrowGlyph(bool up) {
  auto glyph = BlankGlyph(7, 5);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clBlack);
  for (int row = 0; row < 4; ++row) {
    const int y = up ? row : 3 - row;
    // Row 0 is the single pixel at x = 3 and row 3 spans x = 0 to 6, each row one pixel wider on
    // both sides. The down arrow places the same rows in reverse, the widest at y = 0.
    canvas->FillRect(Rect(3 - row, y, 4 + row, y + 1));
  }
  return glyph;
}

std::unique_ptr<TBitmap> EllipsisGlyph() {
  auto glyph = BlankGlyph(10, 6);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clBlack);
  // Dots two pixels square with gaps of two: 2 + 2 + 2 + 2 + 2 fills the width of 10.
  for (int x : {0, 4, 8}) canvas->FillRect(Rect(x, 2, x + 2, 4));
  return glyph;
}

std::unique_ptr<TBitmap> OpenGlyph() {
  auto glyph = BlankGlyph(16, 16);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clYellow);
  canvas->Rectangle(1, 4, 13, 14);  // the folder's back
  canvas->FillRect(Rect(2, 3, 6, 4));
  // Olive replaces the yellow inside the front, so the button's face shows through within the
  // black outline.
  canvas->Brush()->SetColor(clOlive);
  const std::array<TPoint, 4> front{{{3, 8}, {15, 8}, {13, 13}, {1, 13}}};
  canvas->Polygon(front);
  return glyph;
}

std::unique_ptr<TBitmap> SaveGlyph() {
  auto glyph = BlankGlyph(16, 16);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clNavy);
  canvas->Rectangle(1, 1, 15, 15);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(4, 2, 12, 7));  // the label
  canvas->Brush()->SetColor(clSilver);
  // Ends at y = 13, leaving the black outline at y = 14 whole.
  canvas->FillRect(Rect(5, 10, 11, 14));  // the shutter
  return glyph;
}

std::unique_ptr<TBitmap> PageSetupGlyph() {
  auto glyph = BlankGlyph(16, 16);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->Rectangle(3, 1, 14, 15);
  // The page's frame needs the solid black pen, so the pen changes only after the rectangle is
  // drawn.
  canvas->Pen()->SetColor(clBlue);
  canvas->Pen()->SetStyle(psDot);
  canvas->MoveTo(3, 4);
  canvas->LineTo(14, 4);
  canvas->MoveTo(3, 12);
  canvas->LineTo(14, 12);
  canvas->MoveTo(6, 1);
  canvas->LineTo(6, 15);
  canvas->MoveTo(11, 1);
  canvas->LineTo(11, 15);
  return glyph;
}

std::unique_ptr<TBitmap> FindGlyph() {
  auto glyph = BlankGlyph(16, 16);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clAqua);
  canvas->Pen()->SetWidth(2);
  canvas->Ellipse(2, 1, 11, 10);  // the lens
  // The thicker handle is drawn after the lens and overlaps its rim at the lower right.
  canvas->Pen()->SetWidth(3);
  canvas->MoveTo(10, 10);
  canvas->LineTo(14, 14);  // the handle
  return glyph;
}

std::unique_ptr<TBitmap> ExitGlyph() {
  auto glyph = BlankGlyph(16, 16);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clMaroon);
  canvas->Rectangle(3, 1, 12, 15);  // the door
  canvas->Brush()->SetColor(clYellow);
  canvas->FillRect(Rect(9, 7, 11, 9));  // its handle
  canvas->Pen()->SetColor(clRed);
  canvas->Pen()->SetWidth(2);
  // Starts inside the door and runs past its right edge, so it must be drawn after the door's
  // fill.
  canvas->MoveTo(7, 8);
  canvas->LineTo(15, 8);  // the way out
  return glyph;
}
