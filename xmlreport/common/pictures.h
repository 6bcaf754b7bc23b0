// Picture helpers of the XML report engine: cutting a strip of object
// pictures into an image list, and drawing bitmaps and graphics on any
// canvas (screen, image or printer).
#pragma once

class TBitmap;
class TCanvas;
class TGraphic;
class TImageList;
struct TRect;

// Cells of cellWidth x cellHeight, row by row from the top left, each added
// masked by its own transparent colour. With a disabled list, the cell right
// of each one is its disabled picture (pure white turned light grey) and is
// not added as a picture of its own.
void AddImageStrip(const TBitmap& strip, int cellWidth, int cellHeight, TImageList* disabled, TImageList& images);
// The bitmap at (x, y) with its transparent colour left out.
void DrawTransparentBitmap(TCanvas* canvas, int x, int y, TBitmap* bitmap);
// The bitmap stretched to rect.
void DrawBitmap(TCanvas* canvas, const TRect& rect, const TBitmap& bitmap);
// A metafile is played into rect; any other graphic is drawn into a bitmap
// of its own size first, which is then stretched to rect.
void DrawGraphic(TCanvas* canvas, const TRect& rect, TGraphic* graphic);
