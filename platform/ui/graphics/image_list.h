// TImageList: a row of equally sized small images (tool-bar glyphs, grid
// indicators) drawn by index, with a disabled (embossed grey) look. Images
// are kept with alpha; masks and mask colours become transparency.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/graphics/color.h"

#include <memory>
#include <vector>

class QImage;
class TBitmap;
class TCanvas;

class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* owner = nullptr);
  TImageList(int width, int height, TComponent* owner = nullptr);
  ~TImageList() override;

  void Assign(TPersistent* source) override;

  // Changing the size empties the list.
  int Width() const { return width_; }
  void SetWidth(int value);
  int Height() const { return height_; }
  void SetHeight(int value);
  int Count() const;

  // Adds image (a bitmap wider than Width adds one image per Width columns);
  // mask pixels that are white make the image transparent there. Returns the
  // index of the first image added.
  int Add(TBitmap* image, TBitmap* mask);
  // Pixels of maskColor become transparent; clDefault takes the bottom-left
  // pixel's colour.
  int AddMasked(TBitmap* image, TColor maskColor);
  void Replace(int index, TBitmap* image, TBitmap* mask);
  void Delete(int index);  // EInvalidOperation "Invalid ImageList Index" out of range
  void Clear();

  // Draws image index with its top-left at (x, y). Disabled images show as
  // an embossed silhouette in clBtnHighlight and clBtnShadow.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  // Sizes image to the list's size and draws image index on white into it.
  // False for a bad index.
  bool GetBitmap(int index, TBitmap* image);
  // The image with alpha, for Qt widgets that show it.
  QImage GetImage(int index) const;

  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  void CheckIndex(int index) const;

  int width_ = 16;
  int height_ = 16;
  std::vector<QImage> images_;
};
