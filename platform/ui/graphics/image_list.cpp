// TImageList: equally sized images with alpha, drawn by index.
#include "platform/ui/graphics/image_list.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_io.h"

#include <QtGui/QImage>

namespace {

// A silhouette of the darker opaque pixels of image in colour, for the
// embossed look of a disabled image.
QImage Silhouette(const QImage& image, TColor colour) {
  // rgb() returns the colour with full alpha, so chosen pixels are opaque and the rest, written as
  // 0, are transparent.
  const QRgb ink = ColorToQColor(colour).rgb();
  QImage result(image.size(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    // Reading rows as QRgb needs 32-bit pixels, which holds because WithTransparency stores each
    // image as ARGB32. An opaque grey of 128 becomes ink; an opaque 200 fails the < 192 test and
    // drops out.
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      out[x] = qAlpha(in[x]) > 127 && qGray(in[x]) < 192 ? ink : 0;
  }
  return result;
}

// Pixels for which transparent(x, y, pixel) holds lose their alpha.
template <class Predicate>
QImage WithTransparency(const QImage& piece, Predicate transparent) {
  QImage result = piece.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      if (transparent(x, y, row[x])) row[x] = 0;
  }
  return result;
}

const bool image_list_registered = [] {
  RegisterClassInfo<TImageList, TComponent>(QStringLiteral("TImageList"))
      .Property(QStringLiteral("Height"), &TImageList::Height, &TImageList::SetHeight, 16)
      .Property(QStringLiteral("Width"), &TImageList::Width, &TImageList::SetWidth, 16);
  return true;
}();

}  // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::TImageList(int width, int height, TComponent* owner) : TComponent(owner) {
  // At least 1, because Add and AddMasked divide by width_.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

TImageList::~TImageList() = default;

void TImageList::Assign(TPersistent* source) {
  auto* list = dynamic_cast<TImageList*>(source);
  if (!list) {
    TComponent::Assign(source);
    return;
  }
  // The fields are set directly, since SetWidth and SetHeight would empty the list and send
  // notices of their own.
  width_ = list->width_;
  height_ = list->height_;
  images_ = list->images_;
  Changed();
}

void TImageList::SetWidth(int value) {
  value = std::max(1, value);
  if (value == width_) return;
  width_ = value;
  // The stored images have the old width, so they cannot stay. Clear also sends the change notice.
  Clear();
}

void TImageList::SetHeight(int value) {
  value = std::max(1, value);
  if (value == height_) return;
  height_ = value;
  Clear();
}

int TImageList::Count() const { return static_cast<int>(images_.size()); }

int TImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) return -1;
  const QImage picture = image->ToImage();
  const QImage maskImage = mask && !mask->Empty() ? mask->ToImage() : QImage();
  const int first = Count();
  // A picture 50 wide in a list 16 wide gives 50 / 16 = 3 images, and its last 2 columns are
  // ignored. One 10 wide gives 0, raised to 1, and copy() still returns a piece of the list's full
  // size.
  const int pieces = std::max(1, picture.width() / width_);
  for (int i = 0; i < pieces; ++i) {
    const QRect area(i * width_, 0, width_, height_);
    const QImage maskPiece = maskImage.isNull() ? QImage() : maskImage.copy(area);
    // The mask is cut by the same area, so its coordinates match the piece; a grey above 127
    // counts as white. Without a mask no pixel loses its alpha.
    images_.push_back(WithTransparency(picture.copy(area), [&](int x, int y, QRgb) {
      return !maskPiece.isNull() && maskPiece.valid(x, y) && qGray(maskPiece.pixel(x, y)) > 127;
    }));
  }
  Changed();
  return first;
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) return -1;
  const QImage picture = image->ToImage();
  // The key is taken from the whole picture before it is cut, so all pieces share one key.
  const TColor key = maskColor == clDefault ? QColorToColor(QColor(picture.pixel(0, picture.height() - 1)))
                                            : ColorToRGB(maskColor);
  // Alpha is masked off here and in the comparison below, so pixels match on colour alone.
  const QRgb keyRgb = ColorToQColor(key).rgb() & 0xFFFFFF;
  const int first = Count();
  const int pieces = std::max(1, picture.width() / width_);
  for (int i = 0; i < pieces; ++i) {
    images_.push_back(WithTransparency(picture.copy(i * width_, 0, width_, height_),
                                       [&](int, int, QRgb pixel) { return (pixel & 0xFFFFFF) == keyRgb; }));
  }
  Changed();
  return first;
}

void TImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
  CheckIndex(index);
  // A temporary list of the same size does the cutting and masking through Add. A wide bitmap
  // gives several pieces there, of which the first is used; a null or empty one gives -1 and
  // leaves the old image in place.
  TImageList single(width_, height_);
  if (single.Add(image, mask) < 0) return;
  images_[static_cast<std::size_t>(index)] = single.images_.front();
  Changed();
}

void TImageList::Delete(int index) {
  CheckIndex(index);
  images_.erase(images_.begin() + index);
  Changed();
}

void TImageList::Clear() {
  images_.clear();
  Changed();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  if (!canvas || index < 0 || index >= Count()) return;
  const QImage& image = images_[static_cast<std::size_t>(index)];
  if (enabled) {
    canvas->StretchDrawImage(Bounds(x, y, width_, height_), image);
    return;
  }
  // The highlight goes first, one pixel right and down, so that the shadow drawn over it leaves
  // just a light edge showing.
  canvas->StretchDrawImage(Bounds(x + 1, y + 1, width_, height_), Silhouette(image, clBtnHighlight));
  canvas->StretchDrawImage(Bounds(x, y, width_, height_), Silhouette(image, clBtnShadow));
}

bool TImageList::GetBitmap(int index, TBitmap* image) {
  if (!image || index < 0 || index >= Count()) return false;
  image->SetImage(FlattenOnWhite(images_[static_cast<std::size_t>(index)]));
  return true;
}

QImage TImageList::GetImage(int index) const {
  CheckIndex(index);
  return images_[static_cast<std::size_t>(index)];
}

void TImageList::Changed() {
  if (OnChange) OnChange(this);
}

// This has to run before an index is cast to std::size_t, where -1 would become a huge number. An
// empty list rejects every index.
void TImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
}
