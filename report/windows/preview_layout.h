// The preview's page layout: the zoom factor a mode gives for the view, how
// many pages stand in a row, each page's rectangle in layout pixels, and the
// scroll ranges. Pages keep 10 pixels of gray around them; rows run left to
// right, top to bottom.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <cstdint>
#include <vector>

struct TbrPreparedPage;

// Numbered as stored and as the report's initial zoom gives them.
enum TbrZoomMode : std::uint8_t { zmFree, zmPageWidth, zmWholePage, zmTwoPages };

// Gray between the pages and around them.
constexpr int PreviewGap = 10;

// The factor of the mode for a page of that size in a view of that size;
// zmFree keeps scale.
double ZoomScale(TbrZoomMode mode, double scale, const TSize& view, const TSize& page);

struct TbrPageLayout {
  std::vector<TRect> pages;  // one per page, in page order
  int right = 0;             // greatest right and bottom edge over all pages
  int bottom = 0;
};

// Pages of the sizes (report pixels) at the scale in a view viewWidth wide:
// as many to a row as fit (one at least; the whole-page mode one, the
// two-pages mode two). A row of one page narrower than the view is centred.
TbrPageLayout LayOutPages(const std::vector<TSize>& pageSizes, double scale, int viewWidth, TbrZoomMode mode);

// The scroll bar's maximum for content reaching extent in a view of that
// length: 0 when it fits.
int ScrollMaximum(int extent, int viewLength);

// Where a page's objects are drawn inside its rectangle r at the scale: the
// whole rectangle when the margins are part of its layout, else its
// printable area within the margins.
TRect PageDrawingTarget(const TbrPreparedPage& page, const TRect& r, double scale);

// The zoom in percent the zoom button shows.
int ZoomPercent(double scale);
