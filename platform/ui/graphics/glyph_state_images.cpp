// Per-state glyph images in the shared glyph lists.
#include "platform/ui/graphics/glyph_state_images.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/glyph_cache.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

// Keeps one image per button state in a shared glyph list and greys glyph pixels. The first Store
// acquires the cache and picks the list, later ones add to it, and Release gives everything back,
// after which the object can be filled again. An index of -1 marks a state without an image.
TGlyphStateImages::TGlyphStateImages() { indexes_.fill(-1); }

TGlyphStateImages::~TGlyphStateImages() { Release(); }

int TGlyphStateImages::Store(int state, TBitmap* cell, TColor maskColor) {
  QImage image = cell->ToImage().convertToFormat(QImage::Format_ARGB32);
  // Alpha is left out of the comparison; a matching pixel becomes 0, which is fully transparent.
  const QRgb mask = ColorToQColor(maskColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == mask) line[x] = 0;
  }
  return Store(state, image);
}

int TGlyphStateImages::Store(int state, const QImage& image) {
  // The first image's size chooses the list for all states, so images stored before the next
  // Release should share that size.
  if (!list_) {
    cache_ = AcquireGlyphCache();
    list_ = cache_->GetList(image.width(), image.height());
  }
  indexes_[state] = list_->Add(image);
  return indexes_[state];
}

const QImage& TGlyphStateImages::Image(int state) const { return list_->Image(indexes_[state]); }

void TGlyphStateImages::Draw(TCanvas* canvas, int x, int y, int state) const {
  if (!list_ || indexes_[state] < 0) return;
  const QImage& image = Image(state);
  canvas->StretchDrawImage(Bounds(x, y, image.width(), image.height()), image);
}

void TGlyphStateImages::Release() {
  if (!list_) return;
  for (int& index : indexes_) {
    // States never built still hold -1, which Delete ignores.
    list_->Delete(index);
    index = -1;
  }
  // The slots must be freed first, because ReturnList drops only an empty list. The cache owns the
  // list, so it is let go last.
  cache_->ReturnList(list_);
  list_ = nullptr;
  cache_.reset();
}

TColor GlyphGrayColor(TColor color, TColor transparentColor) {
  if (color == transparentColor || ColorToRGB(color) == ColorToRGB(clBtnFace)) return color;
  const TColor rgb = ColorToRGB(color);
  const int red = rgb & 0xFF;
  const int green = (rgb >> 8) & 0xFF;
  const int blue = (rgb >> 16) & 0xFF;
  // The weights add up to 256, so white stays 255, while pure red gives 77 * 255 / 256 = 76.
  const int level = (77 * red + 150 * green + 29 * blue) / 256;
  return static_cast<TColor>(level | (level << 8) | (level << 16));
}

QImage GlyphGrayImage(const QImage& image) {
  QImage gray = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < gray.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
    for (int x = 0; x < gray.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      // Transparent pixels were skipped by their alpha, so clNone is passed in place of a
      // transparent colour.
      const TColor level = GlyphGrayColor(QColorToColor(QColor::fromRgb(line[x])), clNone);
      line[x] = (ColorToQColor(level).rgb() & 0xFFFFFF) | (line[x] & 0xFF000000);
    }
  }
  return gray;
}
