/*
 * Turns page sizes, a zoom mode and the view's size into page rectangles and scroll ranges by
 * arithmetic on the arguments alone, with no state kept between calls. ZoomScale gives the factor,
 * LayOutPages places the pages row by row at a factor, and the edges it reports are extents of the
 * kind ScrollMaximum takes. PageDrawingTarget narrows a page's rectangle to the part its objects
 * fill.
 */
#include "report/windows/preview_layout.h"

#include "report/engine/utilities.h"
#include "report/printing/prepared_pages.h"

#include <algorithm>

double ZoomScale(TbrZoomMode mode, double scale, const TSize& view, const TSize& page) {
  // A page without a size would divide by zero below, so the scale passed in stays.
  if (page.cx <= 0 || page.cy <= 0) return scale;
  switch (mode) {
    // A view 820 wide and a page 1000 wide give (820 - 20) / 1000 = 0.8.
    case zmPageWidth: return double(view.cx - 2 * PreviewGap) / page.cx;
    case zmWholePage: return double(view.cy - 2 * PreviewGap) / page.cy;
    case zmTwoPages: return double(view.cx - 3 * PreviewGap) / (2.0 * page.cx);
    case zmFree: break;
  }
  return scale;
}

namespace {

// The longest run of pages that fits a row; a page that does not fit ends
// the run and starts no count of its own.
int PagesThatFitARow(const std::vector<TSize>& pageSizes, double scale, int viewWidth) {
  int x = PreviewGap, count = 0, most = 0;
  for (const TSize& size : pageSizes) {
    const int next = RoundInt(size.cx * scale) + x + PreviewGap;
    // In a view 520 wide, pages 240 wide need 260, then 510; a third would need 760, so the run is
    // 2.
    if (viewWidth < next) {
      most = std::max(most, count);
      count = 0;
      x = PreviewGap;
    } else {
      x = next;
      ++count;
    }
  }
  return std::max(1, std::max(most, count));
}

}  // namespace

TbrPageLayout LayOutPages(const std::vector<TSize>& pageSizes, double scale, int viewWidth, TbrZoomMode mode) {
  int perRow = PagesThatFitARow(pageSizes, scale, viewWidth);
  if (mode == zmWholePage) perRow = 1;
  if (mode == zmTwoPages) perRow = 2;
  TbrPageLayout layout;
  layout.pages.reserve(pageSizes.size());
  int y = PreviewGap;
  for (std::size_t first = 0; first < pageSizes.size(); first += perRow) {
    int x = PreviewGap, rowHeight = 0;
    const std::size_t end = std::min(pageSizes.size(), first + perRow);
    for (std::size_t i = first; i < end; ++i) {
      const int w = RoundInt(pageSizes[i].cx * scale);
      const int h = RoundInt(pageSizes[i].cy * scale);
      // A page 600 wide, alone in its row in a view of 1000, starts at 200.
      const int left = perRow == 1 && viewWidth > w ? (viewWidth - w) / 2 : x;
      layout.pages.push_back(Rect(left, y, left + w, y + h));
      layout.right = std::max(layout.right, left + w);
      layout.bottom = std::max(layout.bottom, y + h);
      x += w + PreviewGap;
      rowHeight = std::max(rowHeight, h);
    }
    y += rowHeight + PreviewGap;
  }
  return layout;
}

int ScrollMaximum(int extent, int viewLength) {
  const int overflow = extent - viewLength;
  // An extent of 1000 in a view of 800 gives 210, so the gap after the last page can be scrolled
  // to.
  return overflow < 0 ? 0 : overflow + PreviewGap;
}

int ZoomPercent(double scale) { return RoundInt(scale * 100); }

TRect PageDrawingTarget(const TbrPreparedPage& page, const TRect& r, double scale) {
  if (page.LayoutMargins) return r;
  const TbrPrnInfo& info = page.PrnInfo;
  return Bounds(r.Left + RoundInt((info.OffsetX + page.MarginLeft) * scale),
                r.Top + RoundInt((info.OffsetY + page.MarginTop) * scale),
                RoundInt((info.PrintWidth - page.MarginLeft - page.MarginRight) * scale),
                RoundInt((info.PrintHeight - page.MarginTop - page.MarginBottom) * scale));
}
