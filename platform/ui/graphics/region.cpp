// Clipping regions over QRegion.
#include "platform/ui/graphics/region.h"

TRegion::TRegion(const TRect& rect) : region_(rect.ToQRect()) {}

TRegion TRegion::Elliptic(const TRect& bounds) {
  return TRegion(QRegion(bounds.ToQRect(), QRegion::Ellipse));
}

TRect TRegion::Bounds() const { return TRect::FromQRect(region_.boundingRect()); }

bool TRegion::Contains(const TPoint& p) const { return region_.contains(p.ToQPoint()); }

void TRegion::Offset(int dx, int dy) { region_.translate(dx, dy); }

// Each result is computed in full before it replaces region_, so a or b may be this region itself.
// Order matters for RGN_DIFF, which keeps the part of a outside b; RGN_COPY ignores b. A value
// outside the enum changes nothing.
void TRegion::Combine(const TRegion& a, const TRegion& b, TRegionCombine op) {
  switch (op) {
    case RGN_AND: region_ = a.region_.intersected(b.region_); break;
    case RGN_OR: region_ = a.region_.united(b.region_); break;
    case RGN_XOR: region_ = a.region_.xored(b.region_); break;
    case RGN_DIFF: region_ = a.region_.subtracted(b.region_); break;
    case RGN_COPY: region_ = a.region_; break;
  }
}
