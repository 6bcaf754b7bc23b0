// TBitmap: a picture in memory with its own canvas. Pixels live in a 32-bit
// image (0xFFRRGGBB per pixel); PixelFormat says the depth the picture keeps
// and is saved at, reducing colours when it is lowered.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphic.h"

#include <cstdint>
#include <memory>

class TCanvas;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  // Takes any graphic's picture (a JPEG decodes, a metafile renders).
  void Assign(TPersistent* source) override;

  bool Empty() const override;
  int Width() const override;
  void SetWidth(int value) override;
  int Height() const override;
  void SetHeight(int value) override;
  // New area is white; the kept part keeps its pixels.
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat value);

  // tmAuto: the bottom-left pixel's colour; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);  // also makes the mode tmFixed
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode value);

  // Draws into the bitmap; stays valid for the bitmap's life.
  TCanvas* Canvas();

  // Row y (0 = top) as Width() 32-bit pixels 0xFFRRGGBB. Raises EInvalidGraphic
  // "Scan line index out of range" outside the picture. Writes through it
  // fire no OnChange, as before.
  std::uint32_t* ScanLine(int row);

  // The pixels, shared (no copy until either side changes).
  QImage ToImage() const override;
  // Replaces the picture (converted to 32 bits); PixelFormat follows the image's depth.
  void SetImage(const QImage& image);

  // Bitmap files through Qt's readers (BMP and anything else Qt reads).
  void LoadFromStream(TStream& stream) override;
  // A BMP file at PixelFormat's depth.
  void SaveToStream(TStream& stream) override;

  // Transparent bitmaps leave TransparentColor pixels unpainted.
  void Draw(TCanvas* canvas, const TRect& rect) override;
  std::unique_ptr<TGraphic> Clone() const override;

private:
  class TBitmapCanvas;
  // Ends the canvas's painter before the pixel buffer is replaced or handed out.
  void ReleaseCanvas() const;
  void CanvasChanged();

  // The image is null while either side is 0; the sizes are kept apart so
  // that setting Width and then Height builds the picture in two steps.
  std::unique_ptr<QImage> image_;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<TBitmapCanvas> canvas_;
  TPixelFormat pixelFormat_ = pfDevice;
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
};
