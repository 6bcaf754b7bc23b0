// Where a drop-down opens: under its editor, above it only when it does not
// fit below but fits above, and always inside the screen's available area.
#include "platform/ui/core/drop_down.h"

#include <gtest/gtest.h>

namespace {

TEST(DropDownPlace, BelowAboveOnlyWhenItFitsThereAndInsideTheWorkArea) {
  const TRect work = Rect(0, 0, 800, 600);
  struct Case {
    const char* what;
    TRect editor;
    int left;
    TSize size;
    TRect placed;
  };
  const Case cases[] = {
      {"below", Bounds(100, 100, 150, 20), 100, Size(150, 200), Bounds(100, 120, 150, 200)},
      {"just fits below", Bounds(100, 380, 150, 20), 100, Size(150, 200), Bounds(100, 400, 150, 200)},
      {"above", Bounds(100, 500, 150, 20), 100, Size(150, 200), Bounds(100, 300, 150, 200)},
      {"neither: pushed up into the work area", Bounds(100, 100, 150, 20), 100, Size(150, 550),
       Bounds(100, 50, 150, 550)},
      {"past the right edge", Bounds(700, 100, 90, 20), 700, Size(200, 100), Bounds(600, 120, 200, 100)},
      {"past the left edge", Bounds(10, 100, 90, 20), -60, Size(150, 100), Bounds(0, 120, 150, 100)},
      {"larger than the screen", Bounds(10, 100, 90, 20), 10, Size(900, 700), Bounds(0, 0, 900, 700)},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceDropDown(c.editor, c.left, c.size, work), c.placed) << c.what;
  // A work area that does not start at the screen's corner (a panel on top).
  EXPECT_EQ(PlaceDropDown(Bounds(100, 40, 150, 20), 100, Size(150, 580), Rect(0, 30, 800, 600)),
            Bounds(100, 30, 150, 580));
}

}  // namespace
