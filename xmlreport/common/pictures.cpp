/*
 * Cuts picture strips into image lists and draws bitmaps and other graphics on a canvas.
 * AddImageStrip copies out one cell at a time and adds it masked by a colour taken from that cell
 * alone. DrawTransparentBitmap gets its see-through effect from a temporary image list, while
 * DrawGraphic turns whatever is not a metafile into a bitmap and passes it to DrawBitmap.
 */
#include "xmlreport/common/pictures.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/graphics/metafile.h"

#include <QtGui/QImage>

namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kLightGrey = 0xE0E0E0;  // 14737632 as a colour value

// Adds a picture masked by its own transparent colour.
void AddCell(TImageList& list, const QImage& picture) {
  TBitmap cell;
  cell.SetImage(picture);
  list.AddMasked(&cell, cell.TransparentColor());
}

}  // namespace

void AddImageStrip(const TBitmap& strip, int cellWidth, int cellHeight, TImageList* disabled, TImageList& images) {
  // A step of zero or less would keep the loops below from ever ending.
  if (cellWidth <= 0 || cellHeight <= 0) return;
  // One 32-bit value per pixel, which the QRgb pointer in the greying loop relies on.
  const QImage picture = strip.ToImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); y += cellHeight) {
    for (int x = 0; x < picture.width(); x += cellWidth) {
      AddCell(images, picture.copy(x, y, cellWidth, cellHeight));
      if (!disabled) continue;
      // Steps onto the disabled twin; the loop's own step then passes it. With cells of 22 in a
      // strip of 88, pictures come from x 0 and 44, disabled ones from 22 and 66.
      x += cellWidth;
      QImage grey = picture.copy(x, y, cellWidth, cellHeight);
      for (int row = 0; row < grey.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(grey.scanLine(row));
        for (int column = 0; column < grey.width(); ++column)
          if ((pixels[column] & 0xFFFFFF) == kWhite) pixels[column] = 0xFF000000 | kLightGrey;
      }
      AddCell(*disabled, grey);
    }
  }
}

void DrawTransparentBitmap(TCanvas* canvas, int x, int y, TBitmap* bitmap) {
  // A list the size of the bitmap holds it as its only picture, hence index 0 below.
  TImageList list(bitmap->Width(), bitmap->Height());
  list.AddMasked(bitmap, bitmap->TransparentColor());
  list.Draw(canvas, x, y, 0);
}

void DrawBitmap(TCanvas* canvas, const TRect& rect, const TBitmap& bitmap) {
  canvas->StretchDrawImage(rect, bitmap.ToImage());
}

void DrawGraphic(TCanvas* canvas, const TRect& rect, TGraphic* graphic) {
  if (dynamic_cast<TMetafile*>(graphic)) {
    canvas->StretchDraw(rect, graphic);
    return;
  }
  // The graphic must not be null: its size is read here.
  TBitmap bitmap(graphic->Width(), graphic->Height());
  bitmap.SetPixelFormat(pf32bit);
  bitmap.Canvas()->Draw(0, 0, graphic);
  DrawBitmap(canvas, rect, bitmap);
}
