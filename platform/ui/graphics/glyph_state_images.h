// The images of one button glyph, one per button state, kept in the shared
// glyph list of the glyph's cell size (see glyph_cache.h); and the grey of a
// glyph pixel on an inactive flat button.
#pragma once

#include "platform/ui/graphics/color.h"

#include <array>
#include <memory>

class QImage;
class TBitmap;
class TCanvas;
class TGlyphCache;
class TGlyphList;

class TGlyphStateImages {
public:
  static constexpr int StateCount = 5;

  TGlyphStateImages();
  ~TGlyphStateImages();
  TGlyphStateImages(const TGlyphStateImages&) = delete;
  TGlyphStateImages& operator=(const TGlyphStateImages&) = delete;

  // The slot of state's image; -1 while not built.
  int Index(int state) const { return indexes_[state]; }
  // Keeps image as the picture of state.
  int Store(int state, const QImage& image);
  // Builds the image of state from one cell, its maskColor pixels transparent.
  int Store(int state, TBitmap* cell, TColor maskColor);
  // The picture of a built state.
  const QImage& Image(int state) const;
  void Draw(TCanvas* canvas, int x, int y, int state) const;
  // Frees every slot and hands the list back to the cache.
  void Release();

private:
  std::shared_ptr<TGlyphCache> cache_;
  TGlyphList* list_ = nullptr;
  std::array<int, StateCount> indexes_;
};

// The transparent colour and the button face stay; any other colour becomes
// the grey of level (77 R + 150 G + 29 B) div 256.
TColor GlyphGrayColor(TColor color, TColor transparentColor);
// A glyph picture whose transparent pixels stay and whose others take
// GlyphGrayColor: the look of an inactive flat button.
QImage GlyphGrayImage(const QImage& image);
