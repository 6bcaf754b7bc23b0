/*
 * Keeps a line as a rectangle with one side collapsed to zero, so that framing a single side
 * paints it. Drawing settles the direction, and the region calculation relies on that choice.
 */
#include "report/objects/line_view.h"

#include "platform/rtl/class_registry.h"

#include <cmath>

namespace {

const bool line_view_registered = [] {
  RegisterClassInfo<TbrLineView, TbrView>(QStringLiteral("TbrLineView"));
  return true;
}();

}  // namespace

TbrLineView::TbrLineView() {
  TypeCode = brtype::Line;
  FrameTyp = frLeft;
  FillColor = 0xFFFFFF;
  BaseName = QStringLiteral("Line");
}

void TbrLineView::Draw(TCanvas* canvas) {
  ApplyBandAlign(canvas);
  // A tie goes to the vertical line: 100 by 5 becomes 100 by 0, while 20 by 20 becomes 0 by 20.
  if (Height < Width) {
    Height = 0;
    FrameTyp = frTop;
  } else {
    Width = 0;
    FrameTyp = frLeft;
  }
  PrepareGeometry();
  DrawFrame();
  RestoreGeometry();
}

TRect TbrLineView::GetDrawRegion(bool extended) const {
  const double w = FrameWidth;
  const bool isDouble = FrameStyle == frameDouble;
  const int outer = static_cast<int>(std::trunc(isDouble ? w * 1.5 : w * 0.5));
  // A double frame of width 2 reaches 3 pixels outwards and trunc(0 + 2) = 2 inwards.
  const int inner = static_cast<int>(isDouble ? std::trunc(std::trunc((w - 1) / 2) + w) : std::trunc((w - 1) / 2));
  TRect r{Left, Top, Left + Width + 1, Top + Height + 1};
  if (FrameTyp == frLeft) {
    r.Left -= outer;
    r.Right += inner;
  } else {
    r.Top -= outer;
    r.Bottom += inner;
  }
  if (extended) r = TRect{r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10};
  return r;
}

void TbrLineView::BuildPropertyList() {
  TbrView::BuildPropertyList();
  AddProperty(QStringLiteral("Stretched"), brprop::Boolean);
}
