// The glyph cache shared by every push button of the process (combo
// buttons, extended speed buttons, the report library's buttons): images of
// one size live in one list of reusable slots, so that many buttons with
// glyphs of the same size cost one list. A list is freed once its last image
// goes; the cache itself lives while any button glyph holds it.
#pragma once

#include <QtGui/QImage>
#include <memory>
#include <vector>

// Images of one size in slots; a freed slot is reused before the list grows.
class TGlyphList {
public:
  TGlyphList(int width, int height) : width_(width), height_(height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Puts image into the lowest free slot and answers its index.
  int Add(const QImage& image);
  void Delete(int index);
  const QImage& Image(int index) const { return images_.at(static_cast<std::size_t>(index)); }
  // Images in use.
  int Count() const { return count_; }
  // Slots ever made (the list never shrinks).
  int Capacity() const { return static_cast<int>(images_.size()); }

private:
  int width_;
  int height_;
  std::vector<QImage> images_;
  std::vector<bool> used_;
  int count_ = 0;
};

class TGlyphCache {
public:
  // The list for images of this size, made when there is none.
  TGlyphList* GetList(int width, int height);
  // A holder lets go of list; an empty list is freed.
  void ReturnList(TGlyphList* list);
  int ListCount() const { return static_cast<int>(lists_.size()); }

private:
  std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The process-wide cache, made for the first holder and freed with the last.
std::shared_ptr<TGlyphCache> AcquireGlyphCache();
// The cache while anyone holds it, else null.
TGlyphCache* CurrentGlyphCache();
