#include "report/designer/designer_glyphs.h"

#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/bitmap_resources.h"

#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace {

constexpr int kGlyphSize = 16;
// The strip marks the place of the colour in pure red.
constexpr QRgb kColorMark = qRgb(255, 0, 0);

std::unique_ptr<TBitmap> BitmapOf(const QImage& image) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image);
  return bitmap;
}

}  // namespace

std::unique_ptr<TBitmap> DesignerGlyph(const QString& name) {
  return BitmapOf(LoadBitmapResource(QStringLiteral("BR_") + name));
}

std::unique_ptr<TBitmap> ColorButtonGlyph(int button, TColor color) {
  QImage glyph = LoadBitmapResource(QStringLiteral("BR_COLORS"))
                     .copy(button * 2 * kGlyphSize, 0, 2 * kGlyphSize, kGlyphSize)
                     .convertToFormat(QImage::Format_RGB32);
  // No colour leaves the bar empty: the key colour of the bottom-left pixel.
  const QRgb fill = color == clNone ? glyph.pixel(0, kGlyphSize - 1) : ColorToQColor(color).rgb();
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < kGlyphSize; ++x)  // the disabled frame keeps its grey
      if (glyph.pixel(x, y) == kColorMark) glyph.setPixel(x, y, fill);
  return BitmapOf(glyph);
}

void LoadPencilCursor() {
  // The pencil's tip, at the bottom left, is the hot spot.
  Screen->SetCursors(crPencil, QCursor(QPixmap::fromImage(LoadBitmapResource(QStringLiteral("BR_PENCIL"))), 0,
                                       kGlyphSize - 1));
}
