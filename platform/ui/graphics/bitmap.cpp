// TBitmap: a 32-bit image with a canvas that draws into it. The canvas's
// painter is ended whenever the pixel buffer is replaced or handed out for
// writing, so that no painter is left drawing into a stale buffer.
#include "platform/ui/graphics/bitmap.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/picture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdlib>
#include <cstring>

namespace {

// Reduces the colours of image to what format can hold, returning 32 bits.
QImage ReduceColors(const QImage& image, TPixelFormat format) {
  const auto flags = Qt::ThresholdDither | Qt::AvoidDither;
  switch (format) {
    case pf1bit:
      return image.convertToFormat(QImage::Format_Mono, flags).convertToFormat(QImage::Format_RGB32);
    case pf4bit: {
      QList<QRgb> sixteen;
      for (TColor c : {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                       clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite})
        sixteen.append(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
      return image.convertToFormat(QImage::Format_Indexed8, sixteen, flags)
          .convertToFormat(QImage::Format_RGB32);
    }
    case pf8bit:
      return image.convertToFormat(QImage::Format_Indexed8, flags).convertToFormat(QImage::Format_RGB32);
    case pf15bit:
      return image.convertToFormat(QImage::Format_RGB555).convertToFormat(QImage::Format_RGB32);
    case pf16bit:
      return image.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    default: return image;
  }
}

// The format a BMP file is written in for a pixel format.
QImage ForSaving(const QImage& image, TPixelFormat format) {
  switch (format) {
    case pf1bit: return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    case pf4bit:
    case pf8bit: return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case pf32bit: return image.convertToFormat(QImage::Format_ARGB32);
    default: return image;
  }
}

TPixelFormat FormatOfBitCount(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
  }
}

// The unsigned little-endian number of size bytes at at; 0 past the end.
std::uint32_t LittleEndian(const QByteArray& bytes, qsizetype at, int size) {
  if (at + size > bytes.size()) return 0;
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The bits per pixel a BMP file's header states: at byte 24 after the
// 12-byte OS/2 header, at byte 28 after the longer Windows ones.
int BmpBitCount(const QByteArray& bytes) {
  const qsizetype at = LittleEndian(bytes, 14, 4) == 12 ? 24 : 28;
  return static_cast<int>(LittleEndian(bytes, at, 2));
}

// Whether an uncompressed BMP holds the pixel rows its header claims. A
// short file would otherwise decode, slowly, into a huge blank picture; a
// header past the picture limit raises the "too large" error first.
bool BmpPixelRowsPresent(const QByteArray& bytes) {
  const bool os2 = LittleEndian(bytes, 14, 4) == 12;
  const std::uint32_t compression = os2 ? 0 : LittleEndian(bytes, 30, 4);
  constexpr std::uint32_t kUncompressed = 0, kBitFields = 3;
  if (compression != kUncompressed && compression != kBitFields) return true;
  const qint64 width = os2 ? LittleEndian(bytes, 18, 2) : static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
  const qint64 height =
      std::abs(os2 ? qint64{LittleEndian(bytes, 20, 2)} : static_cast<std::int32_t>(LittleEndian(bytes, 22, 4)));
  if (width <= 0 || height == 0) return true;  // the decoder refuses these itself
  CheckPictureSize(width, height);
  const qint64 rowBytes = (width * BmpBitCount(bytes) + 31) / 32 * 4;
  return LittleEndian(bytes, 10, 4) + rowBytes * height <= bytes.size();
}

const bool bitmap_registered = [] {
  RegisterClassInfo<TBitmap, TGraphic>(QStringLiteral("TBitmap"));
  return true;
}();

}  // namespace

class TBitmap::TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* owner) : owner_(owner) {}

protected:
  void CreateHandle() override {
    if (!owner_->Empty()) AttachDevice(owner_->image_.get());
  }
  void Changed() override {
    TCanvas::Changed();
    owner_->CanvasChanged();
  }

private:
  TBitmap* owner_;
};

TBitmap::TBitmap()
    : image_(std::make_unique<QImage>()), canvas_(std::make_unique<TBitmapCanvas>(this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() { ReleaseCanvas(); }

void TBitmap::ReleaseCanvas() const {
  if (canvas_) canvas_->Detach();
}

void TBitmap::CanvasChanged() { TGraphic::Changed(); }

void TBitmap::Assign(TPersistent* source) {
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->Graphic();
  if (!source) {
    SetImage(QImage());
    return;
  }
  auto* graphic = dynamic_cast<TGraphic*>(source);
  if (!graphic) {
    TGraphic::Assign(source);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
    ReleaseCanvas();
    *image_ = bitmap->ToImage();
    width_ = bitmap->width_;
    height_ = bitmap->height_;
    pixelFormat_ = bitmap->pixelFormat_;
    transparentColor_ = bitmap->transparentColor_;
    transparentMode_ = bitmap->transparentMode_;
    SetTransparent(bitmap->Transparent());
    Changed();
    return;
  }
  SetImage(graphic->ToImage());
  SetTransparent(graphic->Transparent());
}

bool TBitmap::Empty() const { return image_->isNull(); }
int TBitmap::Width() const { return width_; }
void TBitmap::SetWidth(int value) { SetSize(value, height_); }
int TBitmap::Height() const { return height_; }
void TBitmap::SetHeight(int value) { SetSize(width_, value); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  ReleaseCanvas();
  QImage resized;
  if (width > 0 && height > 0) {
    resized = QImage(width, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    const int rows = std::min(height, image_->height());
    const int bytes = std::min(width, image_->width()) * 4;
    for (int y = 0; y < rows; ++y) std::memcpy(resized.scanLine(y), image_->constScanLine(y), bytes);
  }
  *image_ = resized;
  width_ = width;
  height_ = height;
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == pixelFormat_) return;
  pixelFormat_ = value;
  if (!Empty()) {
    ReleaseCanvas();
    *image_ = ReduceColors(*image_, value);
  }
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
  if (Empty()) return clDefault;
  return QColorToColor(QColor(image_->pixel(0, height_ - 1)));
}

void TBitmap::SetTransparentColor(TColor value) {
  if (value == transparentColor_ && transparentMode_ == tmFixed) return;
  transparentColor_ = value;
  transparentMode_ = value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == transparentMode_) return;
  transparentMode_ = value;
  if (value == tmAuto) transparentColor_ = clDefault;
  Changed();
}

TCanvas* TBitmap::Canvas() { return canvas_.get(); }

std::uint32_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= height_ || Empty())
    throw EInvalidGraphic(QStringLiteral("Scan line index out of range"));
  ReleaseCanvas();
  return reinterpret_cast<std::uint32_t*>(image_->scanLine(row));
}

QImage TBitmap::ToImage() const {
  // A painter may still be drawing into the buffer: hand out a copy then.
  return canvas_->HandleAllocated() ? image_->copy() : *image_;
}

void TBitmap::SetImage(const QImage& image) {
  ReleaseCanvas();
  *image_ = image.isNull() ? QImage() : FlattenOnWhite(image);
  width_ = image_->width();
  height_ = image_->height();
  pixelFormat_ = image.isNull() ? pfDevice : FormatOfBitCount(image.depth());
  Changed();
}

void TBitmap::LoadFromStream(TStream& stream) {
  // A bitmap file states its length, so one stored among other data reads
  // only its own bytes.
  const std::int64_t start = stream.Position();
  QByteArray bytes = ReadRest(stream);
  if (bytes.size() >= 30 && bytes.startsWith("BM")) {
    const std::uint32_t fileSize = LittleEndian(bytes, 2, 4);
    if (fileSize >= 30 && fileSize < static_cast<std::uint32_t>(bytes.size())) {
      bytes.truncate(static_cast<qsizetype>(fileSize));
      stream.SetPosition(start + fileSize);
    }
  }
  const QString invalid = QStringLiteral("Bitmap image is not valid");
  if (bytes.startsWith("BM") && !BmpPixelRowsPresent(bytes)) throw EInvalidGraphic(invalid);
  const QImage image = DecodeImage(bytes, nullptr, invalid);
  SetImage(image);
  if (bytes.startsWith("BM")) pixelFormat_ = FormatOfBitCount(BmpBitCount(bytes));
}

void TBitmap::SaveToStream(TStream& stream) {
  if (Empty()) return;
  WriteImage(stream, ForSaving(ToImage(), pixelFormat_), "BMP");
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty()) return;
  if (!Transparent()) {
    canvas->StretchDrawImage(rect, ToImage());
    return;
  }
  // Key-colour transparency: those pixels get alpha 0 and blend away.
  const QRgb key = ColorToQColor(TransparentColor()).rgb() & 0xFFFFFF;
  QImage masked = image_->convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
  canvas->StretchDrawImage(rect, masked);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(const_cast<TBitmap*>(this));
  return copy;
}
