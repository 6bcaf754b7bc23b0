// TJPEGImage: JPEG pictures through libjpeg. The compressed data is kept as
// loaded and decoded on first use at the chosen Scale; assigning a bitmap
// recompresses at CompressionQuality when the data is next needed.
#pragma once

#include "platform/ui/graphics/graphic.h"

#include <QtCore/QByteArray>
#include <memory>

// Errors of the JPEG codec ("JPEG error #<code>: <libjpeg's text>").
class EJPEG : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
using TJPEGQualityRange = int;  // 1..100

class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;

  // From another JPEG (the data is shared) or any graphic (compressed later).
  void Assign(TPersistent* source) override;

  bool Empty() const override;
  // The decoded size at Scale.
  int Width() const override;
  int Height() const override;
  // The size comes from the data: raises EInvalidGraphic.
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  TJPEGQualityRange CompressionQuality() const { return quality_; }
  void SetCompressionQuality(TJPEGQualityRange value);  // clamped to 1..100
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool value);
  TJPEGScale Scale() const { return scale_; }
  void SetScale(TJPEGScale value);
  TJPEGPerformance Performance() const { return performance_; }
  void SetPerformance(TJPEGPerformance value);  // kept, not used
  TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TJPEGPixelFormat value);  // jf8Bit decodes in grey
  bool ProgressiveEncoding() const { return progressive_; }
  void SetProgressiveEncoding(bool value);

  // Compresses the held picture now (after a bitmap was assigned).
  void Compress();
  // Decodes now; errors in the data raise EJPEG here rather than at drawing.
  void DIBNeeded();
  // The compressed bytes, compressing first when needed.
  QByteArray Data();

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  void Draw(TCanvas* canvas, const TRect& rect) override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override;

private:
  const QImage& Decoded() const;
  void DropDecoded();

  QByteArray data_;                     // empty while only a picture is held
  mutable std::unique_ptr<QImage> image_;  // decoded at scale_, or the assigned picture
  TJPEGQualityRange quality_ = 90;
  bool grayscale_ = false;
  TJPEGScale scale_ = jsFullSize;
  TJPEGPerformance performance_ = jpBestQuality;
  TJPEGPixelFormat pixelFormat_ = jf24Bit;
  bool progressive_ = false;
};
