// TShape painting: the pen's width stays inside the control's bounds.
#include "platform/ui/controls/shape.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

namespace {

// Draws one of six figures with a pen and a brush that the control owns. Setters copy into these
// objects rather than replace them, and their OnChange handlers invalidate the control, so editing
// the pen or brush in place also leads to a repaint. Paint works out the box from the control's
// size and the pen's width.
const bool shape_registered = [] {
  RegisterClassInfo<TShape, TGraphicControl>(QStringLiteral("TShape"))
      .Property(QStringLiteral("Brush"), &TShape::Brush, &TShape::SetBrush)
      .Property(QStringLiteral("Pen"), &TShape::Pen, &TShape::SetPen)
      .Property(QStringLiteral("Shape"), ShapeTypeType(), &TShape::Shape, &TShape::SetShape, stRectangle);
  return true;
}();

}  // namespace

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(Left(), Top(), 65, 65);
  pen_->OnChange = [this](TObject*) { Invalidate(); };
  brush_->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType value) {
  if (value == shape_) return;
  shape_ = value;
  Invalidate();
}

void TShape::SetPen(TPen* value) {
  pen_->Assign(value);
}

void TShape::SetBrush(TBrush* value) {
  brush_->Assign(value);
}

void TShape::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetPen(pen_.get());
  canvas->SetBrush(brush_.get());
  // The outline is centred on the box's edge, so the box moves in by half the pen: width 3 in a 65
  // pixel control gives 1 to 64.
  const int half = pen_->Width() / 2;
  int x = half;
  int y = half;
  int w = Width() - pen_->Width() + 1;
  int h = Height() - pen_->Width() + 1;
  // Width 0 is drawn like width 1; without this the box would be 66 wide in a 65 pixel control.
  if (pen_->Width() == 0) {
    --w;
    --h;
  }
  const bool square = shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle;
  if (square) {
    // The equal-sided figures use the shorter side and are centred: 100x60 with pen 1 gives side
    // 60 at x = 20.
    const int side = std::min(w, h);
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare:
      canvas->Rectangle(x, y, x + w, y + h);
      break;
    case stRoundRect:
    case stRoundSquare:
      canvas->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
      break;
    case stEllipse:
    case stCircle:
      canvas->Ellipse(x, y, x + w, y + h);
      break;
  }
}
