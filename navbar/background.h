// Backgrounds of the side bar, its header bodies and header buttons: solid,
// bitmap, tiled bitmap, two-colour gradient (twelve styles, rendered into a
// cached 32-bit image) or transparent, then optionally alpha-blended towards
// the colour and turned grey. Everything draws into the bar's 32-bit back buffer.
#pragma once

#include "navbar/look_objects.h"

#include <array>
#include <cstdint>
#include <memory>

class TBitmap;
class TCanvas;

// Two-colour gradient painter with a cached image of the last size drawn.
class TnbGradient : public TnbLookObject {
public:
  TnbGradient();
  ~TnbGradient() override;
  void Assign(TPersistent* source) override;  // not Direction

  TColor BeginColor() const { return beginColor_; }
  void SetBeginColor(TColor value) { Store(beginColor_, value); }
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor value) { Store(endColor_, value); }
  TnbGradientStyle DrawStyle() const { return drawStyle_; }
  void SetDrawStyle(TnbGradientStyle value) { Store(drawStyle_, value); }
  TnbGradientDirection Direction() const { return direction_; }
  void SetDirection(TnbGradientDirection value) { Store(direction_, value); }

  // Renders into the cache when rect's size differs from the cached one,
  // then copies the cache to rect's top-left on canvas (when given).
  void Draw(TCanvas* canvas, const TRect& rect);

  // Entry i of the 256-colour table (0x00BBGGRR).
  TColor TableColor(int index) const { return table_[static_cast<std::size_t>(index)]; }
  // The cached rendering (empty until drawn).
  TBitmap* Cache() const { return cache_.get(); }

protected:
  // Every change forgets the cache and rebuilds the table first.
  void Changed() override;

private:
  void Invalidate();
  void BuildTable();
  void Render(int width, int height);

  TColor beginColor_;
  TColor endColor_ = clBlue;
  TnbGradientStyle drawStyle_ = gtLeftToRight;
  TnbGradientDirection direction_ = gdNormal;
  std::array<TColor, 256> table_{};
  std::unique_ptr<TBitmap> cache_;
  TRect cachedRect_;
};

class TnbCustomBackground : public TnbLookObject {
public:
  TnbCustomBackground();
  ~TnbCustomBackground() override;
  void Assign(TPersistent* source) override;
  void SetOnChangeParameter(const TNotifyEvent& handler) override;

  std::uint8_t AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(std::uint8_t value) { Store(alphaBlend_, value); }
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(TBitmap* value);  // copies; always notifies
  TnbBitmapCopy BitmapCopy() const { return bitmapCopy_; }
  void SetBitmapCopy(TnbBitmapCopy value) { Store(bitmapCopy_, value); }
  TColor Color() const { return color_; }
  void SetColor(TColor value) { Store(color_, value); }
  TnbGradient* Gradient() const { return gradient_.get(); }
  void SetGradient(TnbGradient* value);  // copies
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool value) { Store(grayscale_, value); }
  TnbBackgroundStyle Style() const { return style_; }
  void SetStyle(TnbBackgroundStyle value) { Store(style_, value); }

  // Paints the background over rect of a 32-bit bitmap.
  virtual void Draw(TBitmap* bitmap, const TRect& rect);

protected:
  virtual void FillBackground(TCanvas* canvas, const TRect& rect);
  virtual void DrawBitmap(TCanvas* canvas, const TRect& rect, bool tile);
  virtual void ApplyAlphaBlend(TBitmap* bitmap, const TRect& rect);
  virtual void ApplyGrayscale(TBitmap* bitmap, const TRect& rect);

  TColor color_ = clGray;

private:
  std::uint8_t alphaBlend_ = 255;
  std::unique_ptr<TBitmap> bitmap_;
  TnbBitmapCopy bitmapCopy_ = bcSrcCopy;
  std::unique_ptr<TnbGradient> gradient_;
  bool grayscale_ = false;
  TnbBackgroundStyle style_ = btSolid;
  bool drawing_ = false;
};

class TnbBackground : public TnbCustomBackground {};

// The background of a header button in one state; starts in clBtnFace.
class TnbButtonBackground : public TnbBackground {
public:
  TnbButtonBackground() { color_ = clBtnFace; }
};

// Blends colour into every pixel of rect (clipped to the bitmap) that differs
// from it: (colour * weight + pixel * (255 - weight)) >> 8 per channel.
void BlendRect(TBitmap* bitmap, const TRect& rect, int weight, TColor color);

// The 0x00BBGGRR colour of a 32-bit pixel, its padding byte ignored.
TColor PixelToColor(std::uint32_t pixel);
// The 32-bit pixel of a colour (system colours resolved).
std::uint32_t ColorToPixel(TColor color);
