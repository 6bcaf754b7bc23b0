// The shared glyph lists of the push buttons and their per-state images.
#include "platform/ui/graphics/glyph_cache.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <algorithm>

TGlyphList::TGlyphList(int width, int height) : width_(width), height_(height) {}

TGlyphList::~TGlyphList() = default;

int TGlyphList::AllocSlot() {
  auto free = std::find(used_.begin(), used_.end(), false);
  if (free == used_.end()) {
    QImage blank(width_, height_, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    images_.push_back(blank);
    used_.push_back(false);
    free = used_.end() - 1;
  }
  *free = true;
  return static_cast<int>(free - used_.begin());
}

void TGlyphList::FreeSlot(int index) {
  if (index < 0 || index >= static_cast<int>(used_.size()) || !used_[index]) return;
  used_[index] = false;
  images_[index] = QImage();
  --count_;
}

int TGlyphList::StoreMasked(TBitmap* image, TColor maskColor) {
  const int index = AllocSlot();
  QImage cell = image->ToImage().convertToFormat(QImage::Format_ARGB32).copy(0, 0, width_, height_);
  const QRgb mask = ColorToQColor(maskColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < cell.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
    for (int x = 0; x < cell.width(); ++x)
      if ((line[x] & 0xFFFFFF) == mask) line[x] = 0;
  }
  images_[index] = cell;
  ++count_;
  return index;
}

void TGlyphList::Draw(TCanvas* canvas, int x, int y, int index) const {
  if (index < 0 || index >= static_cast<int>(images_.size()) || images_[index].isNull()) return;
  canvas->StretchDrawImage(Bounds(x, y, width_, height_), images_[index]);
}

TGlyphCache::TGlyphCache() = default;

TGlyphCache::~TGlyphCache() = default;

TGlyphList* TGlyphCache::ListForSize(int width, int height) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(width, height));
  return lists_.back().get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
  if (!list || list->Count() > 0) return;
  std::erase_if(lists_, [list](const auto& owned) { return owned.get() == list; });
}

namespace {

std::unique_ptr<TGlyphCache>& ProcessCache() {
  static std::unique_ptr<TGlyphCache> cache;
  return cache;
}

}  // namespace

TGlyphCache* GlyphCache() {
  auto& cache = ProcessCache();
  if (!cache) cache = std::make_unique<TGlyphCache>();
  return cache.get();
}

TGlyphCache* GlyphCacheIfAny() { return ProcessCache().get(); }

void ReleaseGlyphCacheIfEmpty() {
  auto& cache = ProcessCache();
  if (cache && cache->Empty()) cache.reset();
}

TGlyphStateImages::TGlyphStateImages() { std::fill(std::begin(indexes_), std::end(indexes_), -1); }

TGlyphStateImages::~TGlyphStateImages() { Release(); }

int TGlyphStateImages::Store(int state, TBitmap* image, TColor maskColor) {
  if (!list_) list_ = GlyphCache()->ListForSize(image->Width(), image->Height());
  indexes_[state] = list_->StoreMasked(image, maskColor);
  return indexes_[state];
}

void TGlyphStateImages::Draw(TCanvas* canvas, int x, int y, int state) const {
  if (list_) list_->Draw(canvas, x, y, indexes_[state]);
}

void TGlyphStateImages::Release() {
  if (!list_) return;
  for (int& index : indexes_) {
    if (index >= 0) list_->FreeSlot(index);
    index = -1;
  }
  if (TGlyphCache* cache = GlyphCacheIfAny()) cache->ReturnList(list_);
  list_ = nullptr;
  ReleaseGlyphCacheIfEmpty();
}

TColor GlyphGrayColor(TColor color, TColor transparentColor) {
  if (color == transparentColor || ColorToRGB(color) == ColorToRGB(clBtnFace)) return color;
  const TColor rgb = ColorToRGB(color);
  const int red = rgb & 0xFF;
  const int green = (rgb >> 8) & 0xFF;
  const int blue = (rgb >> 16) & 0xFF;
  const int level = (77 * red + 150 * green + 29 * blue) / 256;
  return static_cast<TColor>(level | (level << 8) | (level << 16));
}
