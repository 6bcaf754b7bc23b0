// The rectangles a paint pass lays out: header buttons, bodies and buttons
// in both view styles, large and small buttons, scrolling.
#include "side_bar_test_support.h"

namespace {

// A 160 x 400 bar has a one-pixel lowered bevel: the headers use (1, 1, 159, 399).
class SideBarLayout : public SideBarFixture {
protected:
  void SetUp() override { Fill({"a", "b", "c"}, 3); }
};

TEST_F(SideBarLayout, OutlookStacksTheHeadersAfterTheActiveOneAtTheBottom) {
  bar->SetActiveHeader(H(1));
  Layout();
  EXPECT_EQ(H(0)->HeaderRect(), Rect(1, 1, 159, 23));
  EXPECT_EQ(H(1)->HeaderRect(), Rect(1, 23, 159, 45));
  EXPECT_EQ(H(2)->HeaderRect(), Rect(1, 377, 159, 399));
  EXPECT_EQ(H(1)->BodyRect(), Rect(1, 46, 159, 377));
  EXPECT_TRUE(IsRectEmpty(H(0)->BodyRect()));
  EXPECT_TRUE(IsRectEmpty(H(2)->BodyRect()));
}

TEST_F(SideBarLayout, LargeButtonsAreCentredWithTheirFocusFrame) {
  bar->SetActiveHeader(H(1));
  Layout();
  // Row 46 + 10; the row (2 .. 158) narrowed by the margin 4; 60 x 60 centred.
  EXPECT_EQ(B(1, 0)->ButtonRect(), Rect(50, 56, 110, 116));
  EXPECT_EQ(B(1, 0)->FocusRect(), Rect(49, 55, 111, 117));
  EXPECT_EQ(B(1, 1)->ButtonRect(), Rect(50, 118, 110, 178));
  EXPECT_EQ(B(1, 2)->ButtonRect(), Rect(50, 180, 110, 240));
  const TRect& label = B(1, 0)->LabelRect();
  EXPECT_GE(label.Left, 50);
  EXPECT_LE(label.Right, 110);
  EXPECT_GT(label.Top, 56);
  // The other headers' buttons are parked out of sight.
  EXPECT_EQ(B(0, 0)->ButtonRect(), Rect(-1000, -1000, -1000, -1000));
  EXPECT_EQ(B(1, 2)->VisualState(), nbsNormal);
  EXPECT_TRUE(IsRectEmpty(bar->ScrollUpRect()));
  EXPECT_TRUE(IsRectEmpty(bar->ScrollDownRect()));
}

TEST_F(SideBarLayout, SmallButtonsTakeTheRowWidth) {
  bar->Settings()->SetButtonStyle(bsSmall);
  bar->SetActiveHeader(H(1));
  Layout();
  EXPECT_EQ(B(1, 0)->ButtonRect(), Rect(6, 56, 154, 76));
  EXPECT_EQ(B(1, 0)->FocusRect(), Rect(5, 55, 155, 77));
  EXPECT_EQ(B(1, 1)->ButtonRect(), Rect(6, 78, 154, 98));
  EXPECT_EQ(B(1, 2)->ButtonRect(), Rect(6, 100, 154, 120));
  EXPECT_EQ(B(1, 0)->ImageRect(), Rect(-1000, -1000, -1000, -1000));
}

TEST_F(SideBarLayout, OverflowingButtonsScrollThroughTheBoxes) {
  for (int i = 0; i < 7; ++i) H(1)->AddButton();
  bar->SetActiveHeader(H(1));
  Layout();
  // Five 60-pixel buttons fit above 377; the sixth is hidden and the down box shows.
  EXPECT_EQ(B(1, 4)->ButtonRect(), Rect(50, 304, 110, 364));
  EXPECT_EQ(B(1, 5)->ButtonRect(), Rect(-1000, -1000, -1000, -1000));
  EXPECT_EQ(H(1)->LastShownIndex(), 4);
  EXPECT_EQ(bar->ScrollDownRect(), Rect(142, 360, 157, 375));
  EXPECT_TRUE(IsRectEmpty(bar->ScrollUpRect()));

  Click(Centre(bar->ScrollDownRect()));
  Layout();
  EXPECT_EQ(H(1)->TopIndex(), 1);
  EXPECT_EQ(B(1, 0)->ButtonRect(), Rect(-1000, -1000, -1000, -1000)) << "scrolled out above";
  EXPECT_EQ(B(1, 1)->ButtonRect(), Rect(50, 56, 110, 116));
  EXPECT_EQ(bar->ScrollUpRect(), Rect(142, 47, 157, 62));
}

class SideBarExplorerLayout : public SideBarLayout {
protected:
  void SetUp() override {
    SideBarLayout::SetUp();
    bar->SetPreSet(psExplorerBar2000);
  }
};

TEST_F(SideBarExplorerLayout, OpenedHeadersShowTheirBodiesOneUnderAnother) {
  Layout();
  // Margins 5 inside the bevel; header 25 high plus the add-on 15; gap 5.
  EXPECT_EQ(H(0)->HeaderRect(), Rect(6, 6, 154, 46));
  EXPECT_EQ(H(0)->BodyRect(), Rect(6, 47, 154, 153));
  EXPECT_EQ(H(1)->HeaderRect(), Rect(6, 157, 154, 197));
  EXPECT_EQ(H(2)->HeaderRect(), Rect(6, 308, 154, 348));
  // Small 30-pixel buttons; the bvWindows2000 view frames the whole button.
  EXPECT_EQ(B(0, 0)->ButtonRect(), Rect(11, 57, 149, 87));
  EXPECT_EQ(B(0, 2)->ButtonRect(), Rect(11, 117, 149, 147));
  EXPECT_EQ(B(0, 0)->FocusRect(), B(0, 0)->ButtonRect());
  EXPECT_TRUE(bar->MoreBelow());
  EXPECT_EQ(bar->ScrollDownRect(), Rect(1, 385, 159, 399));
  EXPECT_TRUE(IsRectEmpty(bar->ScrollUpRect()));
  // The status button sits at the right of the caption band.
  EXPECT_EQ(H(0)->StatusButtonRect().Width(), 18);
  EXPECT_LE(H(0)->StatusButtonRect().Right, 154);
  EXPECT_GE(H(0)->StatusButtonRect().Top, 6 + 15);
}

TEST_F(SideBarExplorerLayout, AClosedHeaderHasNoBodyAndTheNextFollowsIt) {
  bar->SetActiveHeader(H(0));  // toggles it closed
  Layout();
  EXPECT_FALSE(H(0)->Opened());
  EXPECT_TRUE(IsRectEmpty(H(0)->BodyRect()));
  EXPECT_EQ(H(1)->HeaderRect(), Rect(6, 50, 154, 90));
  EXPECT_EQ(B(0, 0)->ButtonRect(), Rect(-1000, -1000, -1000, -1000));
}

TEST_F(SideBarExplorerLayout, LargeButtonsInTheExplorerView) {
  bar->Settings()->SetButtonStyle(bsLarge);
  Layout();
  // bvWindows2000: a large button takes the row's width.
  EXPECT_EQ(B(0, 0)->ButtonRect(), Rect(11, 57, 149, 117));
  EXPECT_EQ(H(0)->BodyRect(), Rect(6, 47, 154, 47 + 10 + 3 * 60 + 6));
}

TEST_F(SideBarExplorerLayout, TheStripsScrollTheView) {
  Layout();
  Click(Centre(bar->ScrollDownRect()));
  EXPECT_EQ(bar->ScrollOffset(), 50);
  Layout();
  EXPECT_EQ(H(0)->HeaderRect(), Rect(6, -44, 154, -4));
  EXPECT_EQ(bar->ScrollUpRect(), Rect(1, 1, 159, 15));
  Click(Centre(bar->ScrollUpRect()));
  EXPECT_EQ(bar->ScrollOffset(), 0);
}

}  // namespace
