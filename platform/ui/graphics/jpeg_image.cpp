// TJPEGImage: compressed data kept as read, decoded lazily at its scale.
#include "platform/ui/graphics/jpeg_image.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/jpeg_codec.h"
#include "platform/ui/graphics/picture.h"

#include <QtGui/QImage>

#include <algorithm>

namespace {

// The enum's order is the exponent: jsFullSize gives 1 << 0 = 1, jsQuarter 1 << 2 = 4 and jsEighth
// 1 << 3 = 8.
int ScaleDenominator(TJPEGScale scale) { return 1 << static_cast<int>(scale); }

const bool jpeg_image_registered = [] {
  RegisterClassInfo<TJPEGImage, TGraphic>(QStringLiteral("TJPEGImage"));
  return true;
}();

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* source) {
  // A TPicture stands for the graphic it holds. When that is null, the source counts as null and
  // this image is emptied, with its settings kept.
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->Graphic();
  if (!source) {
    data_.clear();
    image_.reset();
    Changed();
    return;
  }
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
    data_ = jpeg->data_;
    image_ = jpeg->image_ ? std::make_unique<QImage>(*jpeg->image_) : nullptr;
    quality_ = jpeg->quality_;
    grayscale_ = jpeg->grayscale_;
    scale_ = jpeg->scale_;
    performance_ = jpeg->performance_;
    pixelFormat_ = jpeg->pixelFormat_;
    progressive_ = jpeg->progressive_;
    Changed();
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    const QImage image = graphic->ToImage();
    // The old bytes must go, or Data() would return them instead of compressing the new picture.
    data_.clear();
    image_ = image.isNull() ? nullptr : std::make_unique<QImage>(FlattenOnWhite(image));
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

bool TJPEGImage::Empty() const { return data_.isEmpty() && !image_; }

int TJPEGImage::Width() const {
  // A held picture reports its own size, so scale_ does not affect an assigned bitmap. Otherwise
  // the header is parsed on each call, and libjpeg rounds up: 101 wide at jsHalf gives 51.
  if (image_) return image_->width();
  return data_.isEmpty() ? 0 : JpegSize(data_, ScaleDenominator(scale_)).width();
}

int TJPEGImage::Height() const {
  if (image_) return image_->height();
  return data_.isEmpty() ? 0 : JpegSize(data_, ScaleDenominator(scale_)).height();
}

void TJPEGImage::SetWidth(int) {
  throw EInvalidGraphic(QStringLiteral("Cannot change the size of a JPEG image"));
}

void TJPEGImage::SetHeight(int) {
  throw EInvalidGraphic(QStringLiteral("Cannot change the size of a JPEG image"));
}

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange value) {
  // Existing data_ is not recompressed; the new value counts the next time Compress runs.
  quality_ = std::clamp(value, 1, 100);
}

void TJPEGImage::SetGrayscale(bool value) {
  if (value == grayscale_) return;
  grayscale_ = value;
  DropDecoded();
  Changed();
}

void TJPEGImage::SetScale(TJPEGScale value) {
  if (value == scale_) return;
  scale_ = value;
  DropDecoded();
  Changed();
}

void TJPEGImage::SetPerformance(TJPEGPerformance value) { performance_ = value; }

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
  if (value == pixelFormat_) return;
  pixelFormat_ = value;
  DropDecoded();
  Changed();
}

void TJPEGImage::SetProgressiveEncoding(bool value) { progressive_ = value; }

void TJPEGImage::Compress() {
  // With undecoded data alone there is no picture to compress. When one is held, data_ is replaced
  // even if it already has bytes, and image_ stays.
  if (!image_) return;
  data_ = EncodeJpeg(*image_, quality_, grayscale_, progressive_);
}

void TJPEGImage::DIBNeeded() { Decoded(); }

QByteArray TJPEGImage::Data() {
  if (data_.isEmpty()) Compress();
  return data_;
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  QByteArray data = ReadRest(stream);
  // A file that is no JPEG, or too large a one, fails here, not at drawing.
  const QSize size = JpegSize(data, 1);
  // The limit applies to the full size, whatever scale_ is. Both checks work on the local data, so
  // a failure leaves the present picture as it was.
  CheckPictureSize(size.width(), size.height());
  data_ = std::move(data);
  image_.reset();
  Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) {
  const QByteArray data = Data();
  stream.WriteBuffer(data.constData(), data.size());
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
  // Decoded has nothing to work from when neither data_ nor image_ is set, so an empty image is
  // skipped here.
  if (!Empty()) canvas->StretchDrawImage(rect, Decoded());
}

QImage TJPEGImage::ToImage() const { return Empty() ? QImage() : Decoded(); }

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto copy = std::make_unique<TJPEGImage>();
  // Assign takes a non-const pointer, but its JPEG branch only reads the source.
  copy->Assign(const_cast<TJPEGImage*>(this));
  return copy;
}

const QImage& TJPEGImage::Decoded() const {
  if (!image_) {
    const bool grey = grayscale_ || pixelFormat_ == jf8Bit;
    // image_ is mutable so that const callers can fill this cache. If DecodeJpeg throws, image_
    // stays null and the next call tries again.
    image_ = std::make_unique<QImage>(DecodeJpeg(data_, ScaleDenominator(scale_), grey));
  }
  return *image_;
}

// Only data can be decoded again; a picture without data stays.
void TJPEGImage::DropDecoded() {
  if (!data_.isEmpty()) image_.reset();
}
