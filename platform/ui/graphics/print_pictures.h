// Pictures both report engines' print dialogs show, drawn in code: the
// printer of the printer list and the stacks of sheets that show collated or
// uncollated copies.
#pragma once

#include <memory>

class TBitmap;
class TCanvas;

// A printer, 18 x 16, on olive (the transparent colour of glyphs).
std::unique_ptr<TBitmap> PrinterGlyph();
// Two stacks of three numbered sheets, 92 x 53 from (left, top): pages 1-2-3
// twice when collated, else 1-1-1 and 2-2-2.
void DrawCopiesPicture(TCanvas* canvas, int left, int top, bool collated);
