// Mouse, wheel and keys on the side bar: switching by clicking a header,
// button clicks and check states, scrolling by the wheel, header keys.
#include "side_bar_test_support.h"

#include <QtCore/QStringList>

namespace {

// Sends mouse, wheel and key input to a bar of three headers with three buttons each, then checks
// the events, visual states and scroll positions that follow. Click targets are the centres of
// rectangles that Layout has computed, so a test lays the bar out before it aims. Wheel and key
// tests need no target and read the top index, scroll offset or active header instead.
class SideBarInput : public SideBarFixture {
protected:
  void SetUp() override { Fill({"a", "b", "c"}, 3); }
};

TEST_F(SideBarInput, ClickingAHeaderSwitchesWithTheEventsInOrder) {
  bar->SetActiveHeader(H(0));
  Layout();
  QStringList events;
  // The handler leaves its bool untouched, which lets the switch go on. One list takes the events
  // of bar and header, so their relative order is tested too.
  bar->OnCanChange = [&events](TObject*, TnbHeader* h, bool&) { events << QStringLiteral("can %1").arg(h->HeaderIndex()); };
  bar->OnChange = [&events](TObject*, int from, int to) { events << QStringLiteral("change %1>%2").arg(from).arg(to); };
  H(2)->OnChange = [&events](TObject*) { events << QStringLiteral("header 2"); };
  Click(Centre(H(2)->HeaderRect()));
  EXPECT_EQ(events, QStringList({"can 2", "change 0>2", "header 2"}));
  EXPECT_EQ(bar->ActiveHeader(), H(2));
}

TEST_F(SideBarInput, PressingAndReleasingAButtonClicksAndSelectsIt) {
  bar->SetActiveHeader(H(1));
  // Without AllowSelected the click would still count but SelectedIndex would stay -1.
  H(1)->SetAllowSelected(true);
  Layout();
  int clicks = 0;
  B(1, 1)->OnClick = [&clicks](TObject*) { ++clicks; };
  const TPoint p = Centre(B(1, 1)->ButtonRect());
  Move(p);
  EXPECT_EQ(bar->HotButton(), B(1, 1));
  EXPECT_EQ(B(1, 1)->VisualState(), nbsHot);
  Press(p);
  EXPECT_EQ(B(1, 1)->VisualState(), nbsPressed);
  Release(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(H(1)->SelectedIndex(), 1);

  // Leaving the button before the release cancels the click.
  Press(p);
  // This point is on the last header's row (377 to 399), well outside the button, which spans 50
  // to 110 across.
  Move(Point(2, 390));
  Release(Point(2, 390));
  EXPECT_EQ(clicks, 1);

  B(1, 2)->SetEnabled(false);
  int disabledClicks = 0;
  B(1, 2)->OnClick = [&disabledClicks](TObject*) { ++disabledClicks; };
  Click(Centre(B(1, 2)->ButtonRect()));
  EXPECT_EQ(disabledClicks, 0);
}

TEST_F(SideBarInput, CheckBoxButtonsCycleTheirState) {
  bar->SetActiveHeader(H(1));
  Layout();
  TnbButton* box = B(1, 0);
  box->SetButtonKind(bkCheckBox);
  box->SetAllowGrayed(true);
  Layout();
  std::vector<TCheckBoxState> seen;
  for (int i = 0; i < 4; ++i) {
    Click(Centre(box->ButtonRect()));
    seen.push_back(box->CheckState());
  }
  // With AllowGrayed on, a checked box goes back to grayed, so these clicks do not reach unchecked
  // again. Turning it off makes the next click go from checked to unchecked.
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbGrayed, cbChecked}));
  box->SetAllowGrayed(false);
  Click(Centre(box->ButtonRect()));
  EXPECT_EQ(box->CheckState(), cbUnchecked);

  B(1, 1)->SetButtonKind(bkRadioButton);
  B(1, 2)->SetButtonKind(bkRadioButton);
  // Button 2 is checked first, so the final check proves that clicking button 1 cleared it.
  Click(Centre(B(1, 2)->ButtonRect()));
  Click(Centre(B(1, 1)->ButtonRect()));
  EXPECT_TRUE(B(1, 1)->Checked());
  EXPECT_FALSE(B(1, 2)->Checked());
}

// Small deltas used to scroll down whatever their direction; now they add up
// to notches and follow their sign.
TEST_F(SideBarInput, TheWheelScrollsByTheSignOfAddedUpDeltas) {
  // Ten large buttons overflow the body, which has room for five, so there is something to scroll.
  for (int i = 0; i < 7; ++i) H(1)->AddButton();
  bar->SetActiveHeader(H(1));
  Layout();
  Wheel(-120);
  Layout();
  EXPECT_EQ(H(1)->TopIndex(), 1);
  Wheel(60);
  EXPECT_EQ(H(1)->TopIndex(), 1) << "half a notch waits";
  Wheel(60);
  Layout();
  EXPECT_EQ(H(1)->TopIndex(), 0) << "an upward half notch must not scroll down";
  // Three deltas of -40 make one notch of -120; the first two alone must not move the list.
  Wheel(-40);
  Wheel(-40);
  EXPECT_EQ(H(1)->TopIndex(), 0);
  Wheel(-40);
  Layout();
  EXPECT_EQ(H(1)->TopIndex(), 1);
  Wheel(240);
  EXPECT_EQ(H(1)->TopIndex(), 0) << "never above the first button";
}

TEST_F(SideBarInput, TheWheelScrollsTheExplorerView) {
  bar->SetPreSet(psExplorerBar2000);
  Layout();
  ASSERT_TRUE(bar->MoreBelow());
  Wheel(-120);
  // One notch moves the view 50 pixels. The two deltas of 60 then add up to one notch back, from
  // 50 to 0.
  EXPECT_EQ(bar->ScrollOffset(), 50);
  Wheel(60);
  EXPECT_EQ(bar->ScrollOffset(), 50);
  Wheel(60);
  EXPECT_EQ(bar->ScrollOffset(), 0);
  Wheel(360);
  EXPECT_EQ(bar->ScrollOffset(), 0) << "not above the top";
}

TEST_F(SideBarInput, PageKeysWalkOverHiddenHeaders) {
  bar->AddHeader()->SetCaption(QStringLiteral("d"));
  bar->SetActiveHeader(H(0));
  H(1)->SetVisible(false);
  auto key = [this](Word k) { bar->Perform(WM_KEYDOWN, k, 0); };
  key(VK_NEXT);
  EXPECT_EQ(bar->ActiveHeader(), H(2));
  key(VK_PRIOR);
  EXPECT_EQ(bar->ActiveHeader(), H(0));
  key(VK_PRIOR);
  EXPECT_EQ(bar->ActiveHeader(), H(0));
  // With header 3 hidden, End has to stop at header 2, the last visible one.
  H(3)->SetVisible(false);
  key(VK_END);
  EXPECT_EQ(bar->ActiveHeader(), H(2));
  key(VK_HOME);
  EXPECT_EQ(bar->ActiveHeader(), H(0));
  bar->ClearHeaders();
  // With no headers left, the key must find nothing to activate and leave the active header null.
  key(VK_END);
  EXPECT_EQ(bar->ActiveHeader(), nullptr);
}

TEST_F(SideBarInput, HoverMarksTheHeaderAndLeavingForgetsIt) {
  bar->SetActiveHeader(H(1));
  Layout();
  Move(Centre(H(0)->HeaderRect()));
  EXPECT_EQ(bar->HotHeader(), H(0));
  // A hot header reports nbsFocused, whereas a hot button reports nbsHot.
  EXPECT_EQ(H(0)->VisualState(), nbsFocused);
  Move(Centre(H(2)->HeaderRect()));
  EXPECT_EQ(bar->HotHeader(), H(2));
  EXPECT_EQ(H(0)->VisualState(), nbsNormal);
  bar->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar->HotHeader(), nullptr);
  EXPECT_EQ(H(2)->VisualState(), nbsNormal);
}

}  // namespace
