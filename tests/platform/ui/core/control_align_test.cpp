// Alignment and anchors: the rectangles children get in their parent.
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/graphic_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Places controls in a parent, lets alignment or anchors act, and compares the resulting
// rectangles. The table cases hold alignment back until all children are in place, so one pass
// decides the order from their positions. The other tests align controls one at a time, resize the
// parent, or build a form whose layout waits for DoCreate. Aligned controls take strips off the
// free area in turn and the client gets the rest; anchored ones keep their distance to the
// parent's edges.
struct Placed {
  TAlign align;
  TRect bounds;    // as placed before aligning
  bool visible;
  TRect expected;  // after aligning in a 200 x 100 parent
};

// One table case. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores; the controls are listed in creation order.
struct AlignCase {
  const char* name;
  std::vector<Placed> controls;
};

class ControlAlign : public ::testing::TestWithParam<AlignCase> {};

// Placed all at once, as a form's constructor does.
TEST_P(ControlAlign, PlacesChildrenInTheOldOrder) {
  TCustomControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  // Without this each SetAlign would move the child at once, and the positions from the table
  // would be gone before the others arrived.
  parent.DisableAlign();
  std::vector<TControl*> children;
  for (const Placed& p : GetParam().controls) {
    // The parent owns the child and frees it; the vector only refers to it.
    TControl* child = new TCustomControl(&parent);
    child->SetBoundsRect(p.bounds);
    child->SetVisible(p.visible);
    child->SetParent(&parent);
    child->SetAlign(p.align);
    children.push_back(child);
  }
  parent.EnableAlign();
  for (size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(children[i]->BoundsRect(), GetParam().controls[i].expected) << "control " << i;
}

// Top and bottom strips go first, then left and right, then the client, whatever the creation
// order. In AllFive, 10 at the top and 20 at the bottom leave y 10 to 80, and 30 at the left and
// 40 at the right leave x 30 to 160 for the client. On one side the control nearest the edge comes
// first: of two bottoms ending at 100 and 70, the first keeps the edge. With nothing left, the
// client keeps its height of 10 below the 150-high bar instead of going negative.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlAlign,
    ::testing::Values(
        AlignCase{"AllFive",
                  {{alClient, Bounds(0, 0, 5, 5), true, Rect(30, 10, 160, 80)},
                   {alTop, Bounds(0, 0, 50, 10), true, Rect(0, 0, 200, 10)},
                   {alBottom, Bounds(0, 0, 50, 20), true, Rect(0, 80, 200, 100)},
                   {alLeft, Bounds(0, 0, 30, 50), true, Rect(0, 10, 30, 80)},
                   {alRight, Bounds(0, 0, 40, 50), true, Rect(160, 10, 200, 80)}}},
        AlignCase{"TopsByPositionNotCreation",
                  {{alTop, Bounds(0, 50, 10, 10), true, Rect(0, 20, 200, 30)},
                   {alTop, Bounds(0, 0, 10, 20), true, Rect(0, 0, 200, 20)}}},
        AlignCase{"TiesInZOrder",
                  {{alTop, Bounds(0, 0, 10, 10), true, Rect(0, 0, 200, 10)},
                   {alTop, Bounds(0, 0, 10, 20), true, Rect(0, 10, 200, 30)}}},
        AlignCase{"BottomsOutermostFirst",
                  {{alBottom, Bounds(0, 60, 10, 10), true, Rect(0, 70, 200, 80)},
                   {alBottom, Bounds(0, 80, 10, 20), true, Rect(0, 80, 200, 100)}}},
        AlignCase{"RightsOutermostFirst",
                  {{alRight, Bounds(190, 0, 10, 10), true, Rect(190, 0, 200, 100)},
                   {alRight, Bounds(100, 0, 30, 10), true, Rect(160, 0, 190, 100)}}},
        AlignCase{"HiddenTakesNoRoom",
                  {{alTop, Bounds(0, 0, 10, 30), false, Bounds(0, 0, 10, 30)},
                   {alClient, Bounds(0, 0, 10, 10), true, Rect(0, 0, 200, 100)}}},
        AlignCase{"NoneStaysPut",
                  {{alNone, Bounds(7, 8, 9, 10), true, Bounds(7, 8, 9, 10)},
                   {alLeft, Bounds(0, 0, 25, 10), true, Rect(0, 0, 25, 100)}}},
        AlignCase{"ClientWithNothingLeft",
                  {{alTop, Bounds(0, 0, 10, 150), true, Rect(0, 0, 200, 150)},
                   {alClient, Bounds(0, 0, 10, 10), true, Rect(0, 150, 200, 160)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here alignment runs at each step. A new bar arrives at top 0, level with the one already there,
// and goes in front of it. In the table, where a single pass sees all the bars, such a tie is
// settled by z-order instead.
TEST(ControlAlign, ControlsAlignedOneByOneStackNewestFirst) {
  TCustomControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  std::vector<TControl*> bars;
  for (int height : {10, 20, 30}) {
    // Graphic and windowed controls align alike.
    TControl* bar = bars.size() == 1 ? static_cast<TControl*>(new TGraphicControl(&parent))
                                     : new TCustomControl(&parent);
    bar->SetParent(&parent);
    bar->SetHeight(height);
    bar->SetAlign(alTop);
    bars.push_back(bar);
  }
  EXPECT_EQ(bars[2]->BoundsRect(), Rect(0, 0, 200, 30));
  EXPECT_EQ(bars[1]->BoundsRect(), Rect(0, 30, 200, 50));
  EXPECT_EQ(bars[0]->BoundsRect(), Rect(0, 50, 200, 60));
  // Hiding the 20-high bar gives its strip back, so the last bar moves up from 50 to 30.
  bars[1]->SetVisible(false);
  EXPECT_EQ(bars[0]->BoundsRect(), Rect(0, 30, 200, 40));
  bars[1]->SetVisible(true);  // back where it was: the hidden one kept its place
  EXPECT_EQ(bars[1]->BoundsRect(), Rect(0, 30, 200, 50));
  EXPECT_EQ(bars[0]->BoundsRect(), Rect(0, 50, 200, 60));
  // -1 sorts before the 0 of the first bar. The pass then sets the moved bar to 0 and the first
  // bar to 10, below its height of 10.
  bars[0]->SetTop(-1);  // moving one before the others reorders them
  EXPECT_EQ(bars[0]->BoundsRect(), Rect(0, 0, 200, 10));
  EXPECT_EQ(bars[2]->BoundsRect(), Rect(0, 10, 200, 40));
}

TEST(ControlAnchors, FollowTheParentsEdges) {
  TCustomControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto* stretched = new TCustomControl(&parent);
  stretched->SetParent(&parent);
  stretched->SetBounds(10, 10, 180, 80);
  stretched->SetAnchors(akLeft | akTop | akRight | akBottom);
  auto* rightBottom = new TCustomControl(&parent);
  rightBottom->SetParent(&parent);
  rightBottom->SetBounds(150, 70, 40, 20);
  rightBottom->SetAnchors(akRight | akBottom);
  auto* centred = new TCustomControl(&parent);
  centred->SetParent(&parent);
  centred->SetBounds(90, 40, 20, 20);
  // No anchors at all: the control keeps its relative place and moves by half of the growth.
  centred->SetAnchors({});
  auto* plain = new TCustomControl(&parent);
  plain->SetParent(&parent);
  plain->SetBounds(5, 5, 10, 10);

  // The parent grows by 100 and 50. Anchored on all sides, the right edge goes from 190 to 290 and
  // the bottom from 90 to 140; anchored right and bottom, the control moves by the full 100 and
  // 50. Without anchors it moves by 50 and 25, from 90, 40 to 140, 65. The last control was given
  // no anchors here and stays at the left and top.
  parent.SetBounds(0, 0, 300, 150);

  EXPECT_EQ(stretched->BoundsRect(), Rect(10, 10, 290, 140));
  EXPECT_EQ(rightBottom->BoundsRect(), Bounds(250, 120, 40, 20));
  EXPECT_EQ(centred->BoundsRect(), Bounds(140, 65, 20, 20));
  EXPECT_EQ(plain->BoundsRect(), Bounds(5, 5, 10, 10));
}

TEST(ControlAlign, RealignsWhenTheParentResizesAndConstraintsHold) {
  TCustomControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto* side = new TCustomControl(&parent);
  side->SetParent(&parent);
  side->SetWidth(50);
  side->SetAlign(alLeft);
  auto* rest = new TCustomControl(&parent);
  rest->SetParent(&parent);
  rest->Constraints()->SetMaxWidth(100);
  rest->SetAlign(alClient);

  // The left bar takes the new height of 60. The client is offered x 50 to 400 but may be only 100
  // wide, so it ends at 150.
  parent.SetBounds(0, 0, 400, 60);

  EXPECT_EQ(side->BoundsRect(), Rect(0, 0, 50, 60));
  EXPECT_EQ(rest->BoundsRect(), Rect(50, 0, 150, 60));  // held at its largest width
}

TEST(FormAlign, WaitsForDoCreateSoControlsMayComeInAnyOrder) {
  class Form : public TForm {
  public:
    explicit Form(TComponent* owner) : TForm(owner) {
      client = new TCustomControl(this);
      client->SetParent(this);
      // The client is aligned before the bar exists and before the form has its size; only a
      // layout put off until DoCreate can come out right.
      client->SetAlign(alClient);
      bar = new TCustomControl(this);
      bar->SetParent(this);
      bar->SetBounds(0, 0, 10, 30);
      bar->SetAlign(alTop);
      anchored = new TCustomControl(this);
      anchored->SetParent(this);
      // Meant for the 300 x 200 client area set below: 10 from the right and 10 from the bottom.
      // Were the anchors followed while that size is being set, the control would be shifted away.
      anchored->SetBounds(250, 160, 40, 30);
      anchored->SetAnchors(akRight | akBottom);
      SetClientWidth(300);  // the size comes last, as a form file gave it first
      SetClientHeight(200);
      // Has to come after the controls and the size, since it starts the layout that was held
      // back.
      DoCreate();
    }
    TCustomControl* client;
    TCustomControl* bar;
    TCustomControl* anchored;
  };
  Form form(nullptr);
  EXPECT_EQ(form.bar->BoundsRect(), Rect(0, 0, 300, 30));
  EXPECT_EQ(form.client->BoundsRect(), Rect(0, 30, 300, 200));
  EXPECT_EQ(form.anchored->BoundsRect(), Bounds(250, 160, 40, 30));

  // 50 more in height moves the anchored control from 160 to 210 and gives the client the extra
  // room; the bar keeps its 30.
  form.SetClientHeight(250);
  EXPECT_EQ(form.anchored->BoundsRect(), Bounds(250, 210, 40, 30));
  EXPECT_EQ(form.client->BoundsRect(), Rect(0, 30, 300, 250));
}

TEST(FormAlign, FrameKeepsTheDesignedClientArea) {
  TForm form(nullptr);
  form.SetBorderStyle(bsSizeable);
  // The client size is the given one and the frame is added around it: 300 + 2 * 4 = 308 and 200 +
  // 19 + 2 * 4 = 227.
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  EXPECT_EQ(form.Width(), 308);   // two sizing borders of 4
  EXPECT_EQ(form.Height(), 227);  // caption 19 and two borders
  // Taking the frame away shrinks the window and leaves the client area as it was.
  form.SetBorderStyle(bsNone);
  EXPECT_EQ(form.ClientRect(), Rect(0, 0, 300, 200));
  EXPECT_EQ(form.Width(), 300);
}

}  // namespace
