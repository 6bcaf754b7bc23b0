/*
 * Draws the print dialog's pictures from canvas primitives, with no image resources. The printer
 * is painted into a new bitmap that the caller owns, while the copies picture goes straight onto
 * the caller's canvas as two calls of one sheet-stack helper.
 */
#include "platform/ui/graphics/print_pictures.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <array>

namespace {

// Sheets side by side, each with its page number: one stack per copy.
void DrawSheets(TCanvas* canvas, int left, int top, const std::array<int, 3>& pages) {
  // Later sheets overlap earlier ones, so a stack of three covers 18 + 2 * 9 = 36 by 24 + 2 * 4 =
  // 32 pixels.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int x = left + static_cast<int>(i) * 9;
    const int y = top + static_cast<int>(i) * 4;
    canvas->Brush()->SetColor(clWhite);
    canvas->Pen()->SetColor(clBlack);
    canvas->Rectangle(x, y, x + 18, y + 24);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(x + 10, y + 12, QString::number(pages[i]));
    // The next sheet needs a solid brush again to cover the one behind it.
    canvas->Brush()->SetStyle(bsSolid);
  }
}

}  // namespace

std::unique_ptr<TBitmap> PrinterGlyph() {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(18, 16);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clOlive);
  canvas->FillRect(Rect(0, 0, 18, 16));
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(clWhite);
  canvas->Rectangle(5, 1, 13, 7);   // the paper
  canvas->Brush()->SetColor(clSilver);
  canvas->Rectangle(1, 6, 17, 14);  // the body
  canvas->Brush()->SetColor(clLime);
  canvas->FillRect(Rect(13, 9, 15, 11));
  return glyph;
}

void DrawCopiesPicture(TCanvas* canvas, int left, int top, bool collated) {
  if (collated) {
    // This stack spans 8 to 44, just short of the second at 46.
    DrawSheets(canvas, left + 8, top, {1, 2, 3});
    DrawSheets(canvas, left + 46, top, {1, 2, 3});
  } else {
    DrawSheets(canvas, left, top + 8, {1, 1, 1});
    DrawSheets(canvas, left + 46, top + 8, {2, 2, 2});
  }
}
