// Pictures in Qt's own formats, kept with alpha.
#include "platform/ui/graphics/png_image.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_io.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

const bool png_image_registered = [] {
  RegisterClassInfo<TPngImage, TGraphic>(QStringLiteral("TPngImage"));
  return true;
}();

}  // namespace

// image_ is set from the start and never reset, so the other methods dereference it unchecked; an
// empty picture is a null QImage.
TQtImageGraphic::TQtImageGraphic(const QByteArray& format)
    : format_(format), image_(std::make_unique<QImage>()) {}

TQtImageGraphic::~TQtImageGraphic() = default;

void TQtImageGraphic::Assign(TPersistent* source) {
  if (std::optional<QImage> image = AssignableImage(source))
    SetImage(*image);
  else
    TGraphic::Assign(source);
}

bool TQtImageGraphic::Empty() const { return image_->isNull(); }
int TQtImageGraphic::Width() const { return image_->width(); }
int TQtImageGraphic::Height() const { return image_->height(); }

// An empty picture has height 0, so setting its width alone leaves it empty.
void TQtImageGraphic::SetWidth(int value) { SetImage(Resized(value, Height())); }
void TQtImageGraphic::SetHeight(int value) { SetImage(Resized(Width(), value)); }

// The top-left part of the picture on a transparent area of the new size.
QImage TQtImageGraphic::Resized(int width, int height) const {
  if (width <= 0 || height <= 0) return QImage();
  QImage resized(width, height, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; without the fill, the area beyond the old picture
  // would show garbage.
  resized.fill(Qt::transparent);
  QPainter painter(&resized);
  // Source mode writes colour and alpha as they are instead of blending them with what lies below.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, *image_);
  return resized;
}

void TQtImageGraphic::LoadFromStream(TStream& stream) {
  SetImage(DecodeImage(ReadRest(stream), format_.constData(),
                       QStringLiteral("%1 image is not valid").arg(QString::fromLatin1(format_))));
}

void TQtImageGraphic::SaveToStream(TStream& stream) {
  // An empty picture adds no bytes to the stream.
  if (!Empty()) WriteImage(stream, *image_, format_.constData());
}

void TQtImageGraphic::Draw(TCanvas* canvas, const TRect& rect) {
  if (!Empty()) canvas->StretchDrawImage(rect, *image_);
}

QImage TQtImageGraphic::ToImage() const { return *image_; }

std::unique_ptr<TGraphic> TQtImageGraphic::Clone() const {
  auto copy = std::make_unique<TQtImageGraphic>(format_);
  copy->SetImage(*image_);
  return copy;
}

// Keeps the rule that image_ is either null or ARGB32, whatever format comes in. An image already
// in that format is shared, not copied, until one side writes to it. Changed runs even if the
// pixels are the same.
void TQtImageGraphic::SetImage(const QImage& image) {
  *image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

TPngImage::TPngImage() : TQtImageGraphic("PNG") {}

// The inherited Clone would return a plain TQtImageGraphic; this one keeps the class, which casts
// to TPngImage depend on.
std::unique_ptr<TGraphic> TPngImage::Clone() const {
  auto copy = std::make_unique<TPngImage>();
  copy->SetImage(ToImage());
  return copy;
}
