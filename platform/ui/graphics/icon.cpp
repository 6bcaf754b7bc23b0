// TIcon over a 32-bit image with alpha; .ico files through Qt's reader and writer.
#include "platform/ui/graphics/icon.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_io.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace {

// Keeps an icon as one QImage, where a null image means an empty icon. Loading, Assign and Clone
// all go through SetImage, which brings the pixels to one 32-bit format and reports the change,
// while drawing, saving and ToQIcon skip an empty icon.
const bool icon_registered = [] {
  RegisterClassInfo<TIcon, TGraphic>(QStringLiteral("TIcon"));
  return true;
}();

}  // namespace

TIcon::TIcon() : image_(std::make_unique<QImage>()) {}
TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* source) {
  // Tests whether there is an optional, not whether the image is filled: a null source or an empty
  // picture clears the icon.
  if (std::optional<QImage> image = AssignableImage(source))
    SetImage(*image);
  else
    TGraphic::Assign(source);
}

bool TIcon::Empty() const { return image_->isNull(); }
int TIcon::Width() const { return image_->width(); }
int TIcon::Height() const { return image_->height(); }

void TIcon::SetWidth(int) { throw EInvalidGraphic(QStringLiteral("Cannot change the size of an icon")); }
void TIcon::SetHeight(int) { throw EInvalidGraphic(QStringLiteral("Cannot change the size of an icon")); }

void TIcon::LoadFromStream(TStream& stream) {
  SetImage(DecodeImage(ReadRest(stream), "ICO", QStringLiteral("Icon image is not valid")));
}

void TIcon::SaveToStream(TStream& stream) {
  if (!Empty()) WriteImage(stream, *image_, "ICO");
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
  if (!Empty()) canvas->StretchDrawImage(rect, *image_);
}

QImage TIcon::ToImage() const { return *image_; }

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  // The clone gets the picture only; OnChange and the transparent flag stay behind.
  copy->SetImage(*image_);
  return copy;
}

QIcon TIcon::ToQIcon() const { return Empty() ? QIcon() : QIcon(QPixmap::fromImage(*image_)); }

void TIcon::SetImage(const QImage& image) {
  *image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
  Changed();
}
