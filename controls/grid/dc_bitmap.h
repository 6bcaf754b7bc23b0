// TdcBitmap: a 24-bit top-down picture whose pixel bytes are addressed
// directly (rows of blue, green, red bytes padded to a multiple of 4), with a
// canvas for ordinary drawing, key-colour (transparent) drawing, plain,
// smooth and tiled scaling, and in-place image effects. The grid's paint
// options keep their tinted copies of the background in it.
//
// Pixel values given to the colour effects are red * 65536 + green * 256 +
// blue, not TColor values (whose byte order is the reverse).
//
// Invariant: a non-empty picture has Width() * Height() pixels in PixelBits()
// and a canvas drawing into them; empty means no pixels at all.
#pragma once

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCanvas;

class TdcBitmap : public TGraphic {
public:
  // Told of every change the bitmap reports (Changed); nothing registers
  // one today but the hook is part of the class's contract.
  class TChangeListener {
  public:
    virtual ~TChangeListener() = default;
    virtual void BitmapChanged(TdcBitmap* sender) = 0;
  };

  TdcBitmap();
  ~TdcBitmap() override;

  // --- Picture ---
  bool Empty() const override;
  int Width() const override;
  void SetWidth(int value) override;
  int Height() const override;
  void SetHeight(int value) override;
  // New pixels are white; the old picture is dropped (see ResizeImage).
  void SetSize(int width, int height);
  // Stretches the present picture into the new size.
  void ResizeImage(int width, int height);
  int RowPadding() const { return Width() % 4; }
  int RowStride() const { return 3 * Width() + RowPadding(); }
  int ImageSize() const { return RowStride() * Height(); }
  // Null when empty; row y starts at PixelBits() + y * RowStride().
  std::uint8_t* PixelBits();
  TCanvas* Canvas();

  // --- Drawing ---
  // Drawn with KeyColor transparent when Transparent() is set.
  TColor KeyColor() const { return keyColor_; }
  void SetKeyColor(TColor value);
  bool SmoothScaling() const { return smoothScaling_; }
  void SetSmoothScaling(bool value) { smoothScaling_ = value; }
  void Draw(TCanvas* canvas, const TRect& rect) override;
  void SmoothStretchDraw(TCanvas* canvas, const TRect& rect);
  void PlainStretchDraw(TCanvas* canvas, const TRect& rect);
  // Repeats the picture over rect; rect's left and top act as scroll offsets.
  void TileDraw(TCanvas* canvas, const TRect& rect);
  void MaskedDraw(TCanvas* canvas, const TRect& rect);

  // --- Copying ---
  // From a TBitmap, a TdcBitmap, a picture or any graphic; null empties.
  void Assign(TPersistent* source) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override;
  // Parks the pixels and empties the picture until RestoreImage.
  void SaveImage();
  void RestoreImage();

  // --- Change listeners ---
  void AddChangeListener(TChangeListener* listener);
  void RemoveChangeListener(TChangeListener* listener);

  // --- Effects (in place; none reports a change) ---
  void EffectBlur(int radius);
  void EffectContrast(int amount);
  void EffectEmboss();
  void EffectFlip(bool horizontal);
  void EffectSoften(int count);
  void EffectGrayscale();
  void EffectInvert();
  void EffectLightness(int amount);
  void EffectMaskColor(int pixelValue);
  void EffectReplaceColor(int newPixelValue, int oldPixelValue);
  void EffectAddRGB(int red, int green, int blue);
  void EffectTint(int red, int green, int blue);
  // A negative centre coordinate means the picture's middle on that axis.
  void EffectRotate(const TPoint& centre, double angle);
  void EffectSaturation(int amount);
  void EffectSharpen(int radius);
  void EffectScatter(int amount);
  void EffectWave(bool wrap, int amplitude, int rowWavelength, int columnWavelength);

protected:
  void Changed() override;
  // To a TBitmap or another TdcBitmap; anything else raises EConvertError.
  void AssignTo(TPersistent* dest) override;

private:
  void SetDimensions(int width, int height);
  void FreeImage();
  void SetImage(const QImage& image);
  // The image with the key colour's pixels fully transparent.
  QImage MaskedImage() const;

  std::unique_ptr<QImage> image_;  // Format_BGR888: the byte layout above
  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<QImage> savedImage_;
  std::vector<TChangeListener*> listeners_;
  TColor keyColor_ = clNone;
  bool smoothScaling_ = false;
};
