// Where the preview places prepared pages: one below the other, several to a
// row when the page list allows, centred in the workspace's client width.
// All values are pixels; page sizes are at zoom 1 (96 pixels per inch).
#pragma once

#include <cstdint>
#include <vector>

struct TxrRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};
inline TxrRect xrRect(double left, double top, double right, double bottom) { return {left, top, right, bottom}; }

struct TxrPreviewPage {
  int Top = 0;
  std::int16_t Height = 0;
  std::int16_t Width = 0;
  // Non-zero when the page stands to the right of the one before it.
  std::int16_t ContinuesRow = 0;
};

class TxrPreviewPageList {
public:
  // A page outside the list: A4.
  static constexpr int kDefaultWidth = 794;
  static constexpr int kDefaultHeight = 1123;

  std::vector<TxrPreviewPage> Pages;
  int ColumnCount = 1;

  TxrRect GetPageBounds(int index, int clientWidth, double zoom) const;
};

// The page number a preview shows for a request: 1..pageCount, 0 without pages.
int ClampPageNo(int pageNo, int pageCount);
// The workspace position for a wanted one: within 0..range - visible height.
int ClampScrollPosition(int value, int range, int visibleHeight);
