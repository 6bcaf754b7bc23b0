// Page placement in the preview; rounding halves to even as everywhere in reports.
#include "xmlreport/common/preview_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// A row wider than the client area starts at 10 instead of a negative place. Client 1000 and row
// 794 give 103.
int CentredLeft(int clientWidth, double rowWidth) {
  return clientWidth >= rowWidth ? RoundEven((clientWidth - rowWidth) / 2) : 10;
}

}  // namespace

TxrRect TxrPreviewPageList::GetPageBounds(int index, int clientWidth, double zoom) const {
  int left, top, right, bottom;
  if (index < 0 || index >= static_cast<int>(Pages.size())) {
    left = CentredLeft(clientWidth, kDefaultWidth * zoom);
    top = RoundEven(10 * zoom);
    right = RoundEven(kDefaultWidth * zoom) + left;
    bottom = top + RoundEven(kDefaultHeight * zoom);
  } else {
    const TxrPreviewPage& page = Pages[index];
    double offset = 0;
    double rowWidth = page.Width;
    if (ColumnCount > 1) {
      // Walks back to the page that starts the row, adding up widths and gaps of 10. For the
      // second of two pages 794 wide, offset is 804 and rowWidth becomes 1598.
      int first = index;
      while (first > 0 && Pages[first].ContinuesRow != 0) {
        --first;
        offset += Pages[first].Width + 10;
      }
      rowWidth = Pages[first].Width;
      for (int next = first + 1; next < static_cast<int>(Pages.size()) && Pages[next].ContinuesRow != 0; ++next)
        rowWidth += Pages[next].Width + 10;
    }
    left = CentredLeft(clientWidth, zoom * rowWidth) + RoundEven(zoom * offset);
    top = RoundEven(zoom * page.Top);
    // Right is left plus the rounded width, so a page keeps its pixel width wherever its row is
    // placed.
    right = RoundEven(zoom * page.Width) + left;
    bottom = top + RoundEven(zoom * page.Height);
  }
  return xrRect(left, top, right, bottom);
}

int ClampPageNo(int pageNo, int pageCount) {
  // Needed first, as std::clamp is undefined when the upper bound is below the lower.
  if (pageCount <= 0) return 0;
  return std::clamp(pageNo, 1, pageCount);
}

int ClampScrollPosition(int value, int range, int visibleHeight) {
  // The outer max wins when everything fits: range 500 with 800 visible gives 0, not -300.
  return std::max(0, std::min(value, range - visibleHeight));
}
