// Glyph images of the push buttons, built once per button state and kept in
// image lists that every button with the same cell size shares, so that many
// buttons with one glyph size cost one list.
#pragma once

#include "platform/ui/graphics/color.h"

#include <memory>
#include <vector>

class QImage;
class TBitmap;
class TCanvas;

// A list of images of one cell size with the slots in use marked.
class TGlyphList {
public:
  TGlyphList(int width, int height);
  ~TGlyphList();
  TGlyphList(const TGlyphList&) = delete;
  TGlyphList& operator=(const TGlyphList&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Slots in use.
  int Count() const { return count_; }

  // The first free slot, or a new blank one appended; marked used.
  int AllocSlot();
  void FreeSlot(int index);
  // Stores image in a new slot, its maskColor pixels transparent; the slot.
  int StoreMasked(TBitmap* image, TColor maskColor);
  void Draw(TCanvas* canvas, int x, int y, int index) const;

private:
  int width_;
  int height_;
  int count_ = 0;
  std::vector<bool> used_;
  std::vector<QImage> images_;
};

// The lists of every cell size in use.
class TGlyphCache {
public:
  TGlyphCache();
  ~TGlyphCache();
  TGlyphCache(const TGlyphCache&) = delete;
  TGlyphCache& operator=(const TGlyphCache&) = delete;

  // The list of that size, searched from the newest; made when missing.
  TGlyphList* ListForSize(int width, int height);
  // Frees the list once none of its slots is in use.
  void ReturnList(TGlyphList* list);
  bool Empty() const { return lists_.empty(); }
  int ListCount() const { return static_cast<int>(lists_.size()); }

private:
  std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The process's cache, made on first use.
TGlyphCache* GlyphCache();
// Null while no glyph needs the cache.
TGlyphCache* GlyphCacheIfAny();
// Frees the process's cache when it holds no list.
void ReleaseGlyphCacheIfEmpty();

// The images of one button glyph, one slot per button state, in the shared
// list of the glyph's cell size. States are numbered 0..StateCount-1.
class TGlyphStateImages {
public:
  static constexpr int StateCount = 5;

  TGlyphStateImages();
  ~TGlyphStateImages();
  TGlyphStateImages(const TGlyphStateImages&) = delete;
  TGlyphStateImages& operator=(const TGlyphStateImages&) = delete;

  // -1 while the state's image is not built.
  int Index(int state) const { return indexes_[state]; }
  // Builds the state's image from image (one cell), maskColor transparent.
  int Store(int state, TBitmap* image, TColor maskColor);
  void Draw(TCanvas* canvas, int x, int y, int state) const;
  // Frees every slot and hands the list back to the cache.
  void Release();
  TGlyphList* List() const { return list_; }

private:
  TGlyphList* list_ = nullptr;
  int indexes_[StateCount];
};

// The grey a glyph pixel takes on an inactive flat button: the transparent
// colour and the button face stay, any other colour becomes the grey of
// level (77 R + 150 G + 29 B) div 256.
TColor GlyphGrayColor(TColor color, TColor transparentColor);
