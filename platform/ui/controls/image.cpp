// TImage: the picture drawn into DestRect on the parent's surface.
#include "platform/ui/controls/image.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"

namespace {

// Registers TImage and draws its picture. Changes of the picture arrive through its OnChange in
// PictureChanged, which passes on the transparency, adjusts the size under AutoSize and asks for a
// repaint. The layout setters only store their flag and invalidate, because Paint has DestRect
// work out the rectangle afresh each time.
const bool image_registered = [] {
  RegisterClassInfo<TImage, TGraphicControl>(QStringLiteral("TImage"))
      .Property(QStringLiteral("AutoSize"), &TImage::AutoSize, &TImage::SetAutoSize, false)
      .Property(QStringLiteral("Center"), &TImage::Center, &TImage::SetCenter, false)
      .Property(QStringLiteral("Picture"), &TImage::Picture, &TImage::SetPicture)
      .Property(QStringLiteral("Proportional"), &TImage::Proportional, &TImage::SetProportional, false)
      .Property(QStringLiteral("Stretch"), &TImage::Stretch, &TImage::SetStretch, false)
      .Property(QStringLiteral("Transparent"), &TImage::Transparent, &TImage::SetTransparent, false);
  return true;
}();

}  // namespace

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(Left(), Top(), 105, 105);
  picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() {
  // The handler captures this, so it is detached before the picture is freed.
  picture_->OnChange = nullptr;
}

void TImage::SetPicture(TPicture* value) {
  picture_->Assign(value);
}

void TImage::SetStretch(bool value) {
  if (value == stretch_) return;
  stretch_ = value;
  Invalidate();
}

void TImage::SetCenter(bool value) {
  if (value == center_) return;
  center_ = value;
  Invalidate();
}

void TImage::SetProportional(bool value) {
  if (value == proportional_) return;
  proportional_ = value;
  Invalidate();
}

void TImage::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  // A repaint alone is not enough: PictureChanged must hand the flag to the graphic.
  PictureChanged();
}

void TImage::SetAutoSize(bool value) {
  TGraphicControl::SetAutoSize(value);
  if (value) AdjustSize();
}

TCanvas* TImage::Canvas() {
  if (!picture_->Graphic()) {
    TBitmap bitmap(Width(), Height());
    picture_->SetGraphic(&bitmap);
  }
  // The local bitmap above is gone by now, so the canvas is taken from the graphic the picture
  // holds.
  auto* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic());
  if (!bitmap) throw EInvalidOperation(QStringLiteral("Can only modify an image if it contains a bitmap"));
  return bitmap->Canvas();
}

TRect TImage::DestRect() const {
  int w = picture_->Width();
  int h = picture_->Height();
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  // Proportional without Stretch only shrinks. A 200x100 picture in a 100x40 area first becomes
  // 100x50, which is still too high, and then 80x40. A picture without a size skips the aspect,
  // which would divide by zero.
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      const double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect rect = Rect(0, 0, w, h);
  if (center_) OffsetRect(rect, (cw - w) / 2, (ch - h) / 2);
  return rect;
}

void TImage::Paint() {
  TGraphic* graphic = picture_->Graphic();
  // The qualified call is needed: TImage::Canvas would return the picture's own canvas, not the
  // control's surface.
  if (graphic && !graphic->Empty()) TGraphicControl::Canvas()->StretchDraw(DestRect(), graphic);
}

bool TImage::CanAutoSize(int& newWidth, int& newHeight) {
  // Without a picture the control keeps its size instead of shrinking to nothing.
  if (picture_->Width() <= 0 || picture_->Height() <= 0) return false;
  newWidth = picture_->Width();
  newHeight = picture_->Height();
  return true;
}

void TImage::PictureChanged() {
  if (TGraphic* graphic = picture_->Graphic()) {
    // If SetTransparent reports a change, control comes back here; the comparison then finds both
    // equal and ends the loop.
    if (graphic->Transparent() != transparent_) graphic->SetTransparent(transparent_);
  }
  if (AutoSize()) AdjustSize();
  Invalidate();
}
