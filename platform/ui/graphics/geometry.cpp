// Rectangle arithmetic and the bridge to Qt's types.
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QRect>

#include <algorithm>

// Converts points, sizes and rectangles to and from Qt's types and does the rectangle arithmetic,
// with Right and Bottom exclusive throughout.
QPoint TPoint::ToQPoint() const { return QPoint(X, Y); }
TPoint TPoint::FromQPoint(const QPoint& p) { return {p.x(), p.y()}; }

QSize TSize::ToQSize() const { return QSize(cx, cy); }
TSize TSize::FromQSize(const QSize& s) { return {s.width(), s.height()}; }

QRect TRect::ToQRect() const {
  return QRect(Left, Top, std::max(0, Width()), std::max(0, Height()));
}

TRect TRect::FromQRect(const QRect& r) {
  // Built from width and height because right() is inclusive: a QRect at 2 with width 5 has
  // right() 6, but Right must be 7.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void InflateRect(TRect& r, int dx, int dy) {
  r.Left -= dx;
  r.Top -= dy;
  r.Right += dx;
  r.Bottom += dy;
}

void OffsetRect(TRect& r, int dx, int dy) {
  r.Left += dx;
  r.Top += dy;
  r.Right += dx;
  r.Bottom += dy;
}

bool IntersectRect(TRect& dest, const TRect& a, const TRect& b) {
  // The result is complete before dest is written, so dest may be the same object as a or b.
  const TRect common{std::max(a.Left, b.Left), std::max(a.Top, b.Top),
                     std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  dest = IsRectEmpty(common) ? TRect{} : common;
  return !IsRectEmpty(common);
}

bool UnionRect(TRect& dest, const TRect& a, const TRect& b) {
  // Empty inputs are sorted out first because their coordinates would still stretch the result:
  // {0,0,0,0} with {5,5,9,9} would give {0,0,9,9}.
  if (IsRectEmpty(a)) {
    dest = IsRectEmpty(b) ? TRect{} : b;
    return !IsRectEmpty(b);
  }
  if (IsRectEmpty(b)) {
    dest = a;
    return true;
  }
  dest = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
  return true;
}

bool EqualRect(const TRect& a, const TRect& b) { return a == b; }
