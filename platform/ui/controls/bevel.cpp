// TBevel painting: two-tone lines in the button shadow and highlight colours.
#include "platform/ui/controls/bevel.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

namespace {

// Registers TBevel's two properties with their defaults and paints the bevel from them. The
// setters store a changed value and invalidate, so drawing happens in Paint alone, which reads
// shape, style and size afresh each time. The style decides only which of two colours counts as
// first; each shape then places the two.
const bool bevel_registered = [] {
  RegisterClassInfo<TBevel, TGraphicControl>(QStringLiteral("TBevel"))
      .Property(QStringLiteral("Shape"), BevelShapeType(), &TBevel::Shape, &TBevel::SetShape, bsBox)
      .Property(QStringLiteral("Style"), BevelStyleType(), &TBevel::Style, &TBevel::SetStyle, bsLowered);
  return true;
}();

}  // namespace

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(Left(), Top(), 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
  if (value == shape_) return;
  shape_ = value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
  if (value == style_) return;
  style_ = value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = Canvas();
  const TColor shadow = clBtnShadow;
  const TColor highlight = clBtnHighlight;
  const TColor first = style_ == bsLowered ? shadow : highlight;
  const TColor second = style_ == bsLowered ? highlight : shadow;
  const int w = Width();
  const int h = Height();
  auto line = [canvas](TColor color, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetWidth(1);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  TRect rect = ClientRect();
  switch (shape_) {
    case bsBox:
      Frame3D(canvas, rect, first, second, 1);
      break;
    // Two one-pixel boxes, shifted by one pixel, give the grooved look. At 50 by 50 the second
    // colour's box is 1,1 to 50,50 and the first's 0,0 to 49,49. They cross near two corners,
    // where the box drawn last wins, so swapping the calls changes those pixels.
    case bsFrame: {
      TRect inner = Rect(1, 1, w, h);
      Frame3D(canvas, inner, second, second, 1);
      TRect outer = Rect(0, 0, w - 1, h - 1);
      Frame3D(canvas, outer, first, first, 1);
      break;
    }
    case bsTopLine:
      line(first, 0, 0, w, 0);
      line(second, 0, 1, w, 1);
      break;
    // The pair takes the last two rows: 48 and 49 for a height of 50.
    case bsBottomLine:
      line(first, 0, h - 2, w, h - 2);
      line(second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, h);
      line(second, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 2, h);
      line(second, w - 1, 0, w - 1, h);
      break;
    // Draws nothing; the control only takes up room.
    case bsSpacer:
      break;
  }
}
