// Slots of the shared glyph lists and the process-wide cache's lifetime.
#include "platform/ui/graphics/glyph_cache.h"

#include <algorithm>

// Hands out numbered image slots from lists keyed by size, and keeps one cache alive for as long
// as somebody holds it. A slot's index stays valid until it is deleted, since slots are reused but
// not moved.
int TGlyphList::Add(const QImage& image) {
  const auto free = std::find(used_.begin(), used_.end(), false);
  const auto index = static_cast<std::size_t>(free - used_.begin());
  if (free == used_.end()) {
    images_.emplace_back();
    used_.push_back(false);
  }
  images_[index] = image;
  used_[index] = true;
  ++count_;
  return static_cast<int>(index);
}

void TGlyphList::Delete(int index) {
  const auto slot = static_cast<std::size_t>(index);
  // Negative, unknown and already freed indexes are ignored, so a repeated delete cannot upset
  // count_.
  if (index < 0 || slot >= used_.size() || !used_[slot]) return;
  used_[slot] = false;
  images_[slot] = QImage();
  --count_;
}

TGlyphList* TGlyphCache::GetList(int width, int height) {
  // The newest lists are the likeliest match.
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(width, height));
  return lists_.back().get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
  // A list that still has images in use stays for its other users.
  if (!list || list->Count() > 0) return;
  std::erase_if(lists_, [list](const std::unique_ptr<TGlyphList>& held) { return held.get() == list; });
}

namespace {

std::weak_ptr<TGlyphCache>& SharedCache() {
  static std::weak_ptr<TGlyphCache> cache;
  return cache;
}

}  // namespace

std::shared_ptr<TGlyphCache> AcquireGlyphCache() {
  // The static pointer is weak, so it does not keep the cache alive; after the last holder goes,
  // the next call builds a new one.
  std::shared_ptr<TGlyphCache> cache = SharedCache().lock();
  if (!cache) {
    cache = std::make_shared<TGlyphCache>();
    SharedCache() = cache;
  }
  return cache;
}

TGlyphCache* CurrentGlyphCache() { return SharedCache().lock().get(); }
