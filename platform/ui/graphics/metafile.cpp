// TMetafile over QPicture, and the canvas that records into it.
#include "platform/ui/graphics/metafile.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/wmf/placeable_metafile.h"

#include <QtCore/QBuffer>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

#include <cstring>

namespace {

constexpr char kMagic[4] = {'V', 'M', 'F', '1'};

// Edges are scaled first and moved afterwards, and the casts drop the fraction: a Left of 3 with
// sx 1.5 and dx 10 gives 10 + 4 = 14.
TRect Scaled(const TRect& r, double sx, double sy, int dx, int dy) {
  return {dx + static_cast<int>(r.Left * sx), dy + static_cast<int>(r.Top * sy),
          dx + static_cast<int>(r.Right * sx), dy + static_cast<int>(r.Bottom * sy)};
}

const bool metafile_registered = [] {
  RegisterClassInfo<TMetafile, TGraphic>(QStringLiteral("TMetafile"));
  RegisterClassInfo<TMetafileCanvas, TCanvas>(QStringLiteral("TMetafileCanvas"));
  return true;
}();

}  // namespace

// picture_ is allocated here and later only assigned through, so the methods dereference it
// without a null check.
TMetafile::TMetafile() : picture_(std::make_unique<QPicture>()) {}
TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* source) {
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->Graphic();
  if (!source) {
    Clear();
    return;
  }
  if (auto* metafile = dynamic_cast<TMetafile*>(source)) {
    *picture_ = *metafile->picture_;
    // The raw fields are copied, so a size of 0, meaning one derived from the drawing, stays
    // derived in the copy.
    width_ = metafile->width_;
    height_ = metafile->height_;
    operations_ = metafile->operations_;
    Changed();
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    // Any other picture is recorded as one image.
    const QImage image = graphic->ToImage();
    QPicture recorded;
    QPainter painter(&recorded);
    painter.drawImage(0, 0, image);
    // The recording is complete only once the painter has ended, so this must come before the copy
    // into picture_.
    painter.end();
    *picture_ = recorded;
    width_ = image.width();
    height_ = image.height();
    operations_ = {{coImage, Bounds(0, 0, image.width(), image.height()), {}}};
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

bool TMetafile::Empty() const { return picture_->isNull(); }

// Without a size of its own, a metafile is as large as what it holds.
int TMetafile::Width() const {
  const QRect bounds = picture_->boundingRect();
  // The size is measured from the origin, not from the drawing's left edge: a drawing that starts
  // at x = 10 and is 30 wide gives 40.
  return width_ > 0 ? width_ : bounds.isEmpty() ? 0 : bounds.x() + bounds.width();
}

int TMetafile::Height() const {
  const QRect bounds = picture_->boundingRect();
  return height_ > 0 ? height_ : bounds.isEmpty() ? 0 : bounds.y() + bounds.height();
}

void TMetafile::SetWidth(int value) {
  // Zero or a negative value switches back to the width of the drawing itself.
  width_ = std::max(0, value);
  Changed();
}

void TMetafile::SetHeight(int value) {
  height_ = std::max(0, value);
  Changed();
}

// The file is a small header with the frame size, then Qt's picture data;
// or a placeable metafile picture (WMF), whose drawing is recorded. An
// enhanced metafile picture (EMF) is refused with its own message.
void TMetafile::LoadFromStream(TStream& stream) {
  const std::int64_t start = stream.Position();
  char magic[4] = {};
  int width = 0;
  int height = 0;
  const bool own = stream.Read(magic, 4) == 4 && std::memcmp(magic, kMagic, 4) == 0;
  if (own) {
    width = stream.ReadInt32();
    height = stream.ReadInt32();
  } else {
    // The bytes just read belong to another format, so the stream goes back to let ReadRest return
    // them too.
    stream.SetPosition(start);
  }
  QBuffer buffer;
  buffer.setData(ReadRest(stream));
  QPicture loaded;
  // Foreign formats are looked for only when the marker is absent, so picture data that follows it
  // is not mistaken for one.
  if (!own && IsEnhancedMetafile(buffer.data())) RefuseEnhancedMetafile();
  if (!own && IsPlaceableMetafile(buffer.data())) {
    const TPlaceableMetafile placeable = ReadPlaceableMetafile(buffer.data());
    QPainter recording(&loaded);
    recording.drawImage(QRect(QPoint(0, 0), placeable.Size), placeable.Drawing);
    recording.end();
    width = placeable.Size.width();
    height = placeable.Size.height();
  } else if (buffer.open(QIODevice::ReadOnly); !loaded.load(&buffer)) {
    // No member has changed yet, so a failed load leaves the present picture in place.
    throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
  }
  *picture_ = loaded;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // The file carries no operation list, and the old entries describe the picture just replaced.
  operations_.clear();
  Changed();
}

void TMetafile::SaveToStream(TStream& stream) {
  if (Empty()) return;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  picture_->save(&buffer);
  stream.WriteBuffer(kMagic, 4);
  // The field is written rather than Width(), so a derived size is still derived after loading.
  stream.WriteInt32(width_);
  stream.WriteInt32(height_);
  stream.WriteBuffer(buffer.data().constData(), buffer.data().size());
}

void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
  if (Empty() || Width() <= 0 || Height() <= 0) return;
  const double sx = static_cast<double>(rect.Width()) / Width();
  const double sy = static_cast<double>(rect.Height()) / Height();
  QPainter* p = canvas->Handle();
  p->save();
  // Moving comes before scaling, so that the offset stays in the canvas's units and is not scaled
  // itself.
  p->translate(rect.Left, rect.Top);
  // A picture played on a device of another resolution is scaled by Qt to
  // that resolution; the rectangle already says the size in device pixels.
  const QPaintDevice* device = p->device();
  // Qt enlarges a 96 dpi picture by 192 / 96 = 2 on a 192 dpi device; the factor 96 / 192 = 0.5
  // computed here cancels that.
  const double dpiX = device ? double(picture_->logicalDpiX()) / device->logicalDpiX() : 1.0;
  const double dpiY = device ? double(picture_->logicalDpiY()) / device->logicalDpiY() : 1.0;
  p->scale(sx * dpiX, sy * dpiY);
  p->drawPicture(0, 0, *picture_);
  p->restore();
  // Played into another recording, the calls stay searchable there.
  if (auto* recorder = dynamic_cast<TMetafileCanvas*>(canvas)) {
    // The bounds get the same scale and offset as the drawing. The dpi factors are left out
    // because they only cancel Qt's own scaling.
    for (const TCanvasOperation& op : operations_)
      recorder->operations_.push_back({op.kind, Scaled(op.bounds, sx, sy, rect.Left, rect.Top), op.text});
  }
}

QImage TMetafile::ToImage() const {
  if (Empty() || Width() <= 0 || Height() <= 0) return QImage();
  CheckPictureSize(Width(), Height());  // a stored frame size may be anything
  QImage image(Width(), Height(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.drawPicture(0, 0, *picture_);
  return image;
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
  auto copy = std::make_unique<TMetafile>();
  copy->Assign(const_cast<TMetafile*>(this));
  return copy;
}

void TMetafile::Clear() {
  *picture_ = QPicture();
  width_ = 0;
  height_ = 0;
  operations_.clear();
  Changed();
}

const QPicture& TMetafile::Picture() const { return *picture_; }

// The drawing and its operations are replaced together, while width_ and height_ stay, so a frame
// size chosen before recording still holds.
void TMetafile::TakeRecording(const QPicture& picture, std::vector<TCanvasOperation> operations) {
  *picture_ = picture;
  operations_ = std::move(operations);
  Changed();
}

// --- TMetafileCanvas ---

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, int)
    : metafile_(metafile), picture_(std::make_unique<QPicture>()) {}

// The metafile receives the drawing only here, so the canvas must be destroyed before the metafile
// shows it, and the metafile must still exist at that point. Without a metafile the recording is
// dropped.
TMetafileCanvas::~TMetafileCanvas() {
  Detach();  // ends the recording
  if (metafile_) metafile_->TakeRecording(*picture_, std::move(operations_));
}

// Drawing goes into the canvas's own picture_, which must outlive the attachment; the destructor
// detaches before handing it over.
void TMetafileCanvas::CreateHandle() { AttachDevice(picture_.get()); }

// Entries keep the order of the calls, which is also the order TMetafile::Draw passes them on to
// another recorder.
void TMetafileCanvas::RecordOperation(const TCanvasOperation& operation) {
  operations_.push_back(operation);
}
