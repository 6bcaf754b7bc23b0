// Points, sizes and rectangles as callers use them: a
// rectangle's Right and Bottom lie just outside it. Conversions to Qt's types
// keep that meaning (QRect's right() is inclusive, so Right == QRect::right()+1).
#pragma once

class QPoint;
class QRect;
class QSize;

struct TPoint {
  int X = 0;
  int Y = 0;

  QPoint ToQPoint() const;
  static TPoint FromQPoint(const QPoint& p);

  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;

  QSize ToQSize() const;
  static TSize FromQSize(const QSize& s);

  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }

  // An empty or inverted rectangle gives an empty QRect at Left/Top.
  QRect ToQRect() const;
  static TRect FromQRect(const QRect& r);

  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TSize Size(int cx, int cy) { return {cx, cy}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}
constexpr int RectWidth(const TRect& r) { return r.Right - r.Left; }
constexpr int RectHeight(const TRect& r) { return r.Bottom - r.Top; }

// True when p lies inside r (Right and Bottom excluded).
constexpr bool PtInRect(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
// Empty when it has no width or no height.
constexpr bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Grows (negative: shrinks) each side by dx, dy.
void InflateRect(TRect& r, int dx, int dy);
void OffsetRect(TRect& r, int dx, int dy);
// dest = the common part; false and an all-zero dest when they do not meet.
bool IntersectRect(TRect& dest, const TRect& a, const TRect& b);
// dest = the smallest rectangle holding both (an empty one is ignored);
// false when both are empty.
bool UnionRect(TRect& dest, const TRect& a, const TRect& b);
bool EqualRect(const TRect& a, const TRect& b);
