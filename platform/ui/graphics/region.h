// Clipping regions: a value type over QRegion with the callers'
// rectangle convention (right and bottom excluded).
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <QtGui/QRegion>

enum TRegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

class TRegion {
public:
  TRegion() = default;
  explicit TRegion(const TRect& rect);
  explicit TRegion(const QRegion& region) : region_(region) {}
  static TRegion Elliptic(const TRect& bounds);

  bool IsEmpty() const { return region_.isEmpty(); }
  TRect Bounds() const;
  bool Contains(const TPoint& p) const;
  void Offset(int dx, int dy);
  // this = a <op> b, as CombineRgn did; RGN_COPY takes a.
  void Combine(const TRegion& a, const TRegion& b, TRegionCombine op);

  const QRegion& ToQRegion() const { return region_; }

  friend bool operator==(const TRegion& a, const TRegion& b) { return a.region_ == b.region_; }

private:
  QRegion region_;
};
