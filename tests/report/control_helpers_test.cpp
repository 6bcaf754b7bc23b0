/*
 * Builds a small tree of panels and labels to check which control is found under a point and how
 * disabling a list recolours its controls.
 */
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/control_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ControlHelpers, FindsTheTopmostControlAndSearchesIntoContainers) {
  TPanel root(nullptr);
  root.SetBounds(0, 0, 200, 200);
  auto* box = new TPanel(&root);
  box->SetParent(&root);
  box->SetBounds(10, 10, 100, 100);
  auto* inner = new TLabel(&root);
  // Automatic sizing is turned off before the bounds are set, so the label keeps them.
  inner->SetAutoSize(false);
  inner->SetParent(box);
  inner->SetBounds(5, 5, 20, 20);
  auto* over = new TLabel(&root);
  over->SetAutoSize(false);
  over->SetParent(&root);
  over->SetBounds(150, 150, 30, 30);
  // Bounds are relative to the parent: (20, 20) in the root is (10, 10) in the box, within the
  // label's 5 to 25.
  EXPECT_EQ(FindControlAtPoint(&root, TPoint{20, 20}), inner);
  EXPECT_EQ(FindControlAtPoint(&root, TPoint{90, 90}), nullptr) << "inside the box but on none of its controls";
  EXPECT_EQ(FindControlAtPoint(&root, TPoint{160, 160}), over);
  over->SetVisible(false);
  EXPECT_EQ(FindControlAtPoint(&root, TPoint{160, 160}), nullptr);

  std::vector<TControl*> controls{box, inner};
  SetControlsEnabled(controls, false);
  EXPECT_FALSE(box->Enabled());
  EXPECT_EQ(box->Color(), clBtnFace);
  EXPECT_EQ(inner->Font()->Color(), clGrayText);
}

}  // namespace
