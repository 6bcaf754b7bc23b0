/*
 * Drives a speed button by mouse, by code and through its glyph object, then checks its state,
 * clicks, layout and painted pixels. Mouse input goes to the window of the form, so the helpers
 * turn a point in a button into a point of that window. Tests that use the mouse show the form
 * first, and those that compare pixels grab the whole form, because what lies around and below the
 * button matters.
 */
#include "ext_fixture.h"

#include "extcontrols/speed_button.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/glyph_cache.h"
#include "platform/ui/graphics/glyph_state_images.h"
#include "tests/support/progress_wait.h"
#include "tests/support/timer_mark.h"

#include <QtGui/QImage>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <memory>

namespace {

class SpeedButtonTest : public ExtFixture {
protected:
  TExSpeedButton* Button(int left = 10, int top = 10) { return Make<TExSpeedButton>(left, top, 40, 25); }
  // Presses and releases the left button at points of the form's window.
  void Press(TControl* button, int dx = 5, int dy = 5) {
    // The offset counts from the button's top left corner. For a button at (10, 10) the default
    // offset presses at (15, 15), inside its 40 x 25 area.
    PressAt(form_->ContainerWidget(), QPoint(button->Left() + dx, button->Top() + dy));
  }
  void Release(TControl* button, int dx = 5, int dy = 5) {
    ReleaseAt(form_->ContainerWidget(), QPoint(button->Left() + dx, button->Top() + dy));
  }
};

// Fills the whole strip with one colour. Only its width and height tell the button how many cells
// it may hold.
std::unique_ptr<TBitmap> Strip(int width, int height) {
  auto strip = std::make_unique<TBitmap>(width, height);
  strip->Canvas()->Brush()->SetColor(clRed);
  strip->Canvas()->FillRect(Rect(0, 0, width, height));
  return strip;
}

TEST_F(SpeedButtonTest, NumGlyphsFollowsASquareCellStrip) {
  struct Case { int width, height, before, after; };
  // Width divided by height gives the count if it comes out whole and is at most 5: 56 / 14 = 4
  // and 70 / 14 = 5. 84 / 14 = 6 is too many and gives 1, while 50 is no multiple of 14 and leaves
  // the 2 set before.
  const Case cases[] = {{56, 14, 1, 4}, {84, 14, 3, 1}, {50, 14, 2, 2}, {70, 14, 1, 5}};
  TExSpeedButton* button = Button();
  for (const Case& c : cases) {
    button->SetNumGlyphs(c.before);
    button->SetGlyph(Strip(c.width, c.height).get());
    EXPECT_EQ(button->NumGlyphs(), c.after) << c.width << " x " << c.height;
  }
  // A count set directly is held to the upper limit of 5.
  button->SetNumGlyphs(7);
  EXPECT_EQ(button->NumGlyphs(), 5);
}

TEST_F(SpeedButtonTest, OneCellGlyphBuildsDisabledInactiveAndDownLooks) {
  TExSpeedButton* button = Button();
  const auto glyph = Strip(14, 14);
  glyph->Canvas()->SetPixels(0, 13, clFuchsia);
  button->SetGlyph(glyph.get());
  TExButtonGlyph* cells = button->ButtonGlyph();
  const int up = cells->GlyphIndexForState(sbsUp);
  // With a single cell the down state uses the up image again, while disabled and inactive get
  // images of their own.
  EXPECT_EQ(cells->GlyphIndexForState(sbsDown), up);
  EXPECT_NE(cells->GlyphIndexForState(sbsDisabled), up);
  EXPECT_NE(cells->GlyphIndexForState(sbsInactive), up);
  // Red becomes the grey of level 77 * 255 div 256 on an inactive flat button.
  EXPECT_EQ(GlyphGrayColor(clRed, clFuchsia), TColor(0x4C4C4C));
  // A pixel of the colour given as second argument comes back as it was, not turned grey.
  EXPECT_EQ(GlyphGrayColor(clFuchsia, clFuchsia), clFuchsia);
}

TEST_F(SpeedButtonTest, ButtonsWithOneCellSizeShareAGlyphList) {
  {
    TExSpeedButton* first = Button(10, 10);
    TExSpeedButton* second = Button(60, 10);
    const auto glyph = Strip(16, 16);
    first->SetGlyph(glyph.get());
    second->SetGlyph(glyph.get());
    // Both buttons are asked for an image before the lists are counted, so the count of 1 covers
    // the two of them.
    first->ButtonGlyph()->GlyphIndexForState(sbsUp);
    second->ButtonGlyph()->GlyphIndexForState(sbsUp);
    ASSERT_NE(CurrentGlyphCache(), nullptr);
    EXPECT_EQ(CurrentGlyphCache()->ListCount(), 1);
    // The cache has to outlive the first button, because the second still uses it, and go away
    // with the last one.
    delete first;
    EXPECT_NE(CurrentGlyphCache(), nullptr);
    delete second;
  }
  EXPECT_EQ(CurrentGlyphCache(), nullptr);
}

TEST_F(SpeedButtonTest, GroupKeepsOneButtonDown) {
  ShowForm();
  TExSpeedButton* first = Button(10, 10);
  TExSpeedButton* second = Button(60, 10);
  first->SetGroupIndex(1);
  second->SetGroupIndex(1);
  first->SetDown(true);
  // With no other button of the group down, this call is ignored, and so is the click on the same
  // button below. Only pressing another member raises it.
  first->SetDown(false);
  EXPECT_TRUE(first->Down()) << "AllowAllUp is off";
  Press(first);
  Release(first);
  EXPECT_TRUE(first->Down());
  Press(second);
  Release(second);
  EXPECT_TRUE(second->Down());
  EXPECT_FALSE(first->Down());
  EXPECT_EQ(first->PressState(), sbsUp);
}

TEST_F(SpeedButtonTest, ReleaseOutsideFiresNoClickAndHoldingRepeats) {
  ShowForm();
  TExSpeedButton* button = Button();
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  Press(button);
  EXPECT_EQ(button->PressState(), sbsDown);
  // The point (110, 110) lies outside the button, which ends at (50, 35). The release must still
  // lift the button, but without a click.
  Release(button, 100, 100);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->PressState(), sbsUp);

  button->SetAllowTimer(true);
  button->SetInitPause(60);
  button->SetRepeatInterval(20);
  const auto clicksSoFar = [&clicks] { return clicks; };
  // Waits for at least the given count, since the timer may click more than once between two
  // looks.
  const auto clicksReach = [&clicks, &clicksSoFar](int count) {
    return WaitFor([&clicks, count] { return clicks >= count; }, TWait("the held button's clicks").Watching(clicksSoFar));
  };
  // The mark starts before the press and runs 50 against a pause of 60, so no repeat can be due
  // when it looks.
  TTimerMark beforeThePause(50, clicksSoFar);
  Press(button);
  EXPECT_EQ(beforeThePause.Seen(), 0) << "the repeat does not wait its pause";
  ASSERT_TRUE(clicksReach(1)) << "holding repeats";
  // A wait of 40 spans two intervals of 20, enough for the count to pass the first click.
  TTimerMark pastAnInterval(40, clicksSoFar);
  EXPECT_GE(pastAnInterval.Seen(), 2) << "the repeat does not go on at its interval";
  ASSERT_TRUE(clicksReach(3)) << "holding repeats";
  Release(button);
  // Taken after the release, so the click of the release itself is already counted and any later
  // one would come from a timer still running.
  const int released = clicks;
  TTimerMark pastTheNextInterval(40, clicksSoFar);
  EXPECT_EQ(pastTheNextInterval.Seen(), released) << "the release stops the repeat (and clicks once)";
}

TEST_F(SpeedButtonTest, APressByCodeClicksAtOnceAndShowsPressedUntilItsTimerLifts) {
  ShowForm();
  TExSpeedButton* button = Button();
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  button->PressByCode();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->PressState(), sbsDown) << "the caller does not wait for the release";
  EXPECT_TRUE(WaitFor([button] { return button->PressState() == sbsUp; }, TWait("the button's lift")));
  // Lifting the button changes its look only and must not click a second time.
  EXPECT_EQ(clicks, 1);
}

TEST_F(SpeedButtonTest, PressOpensTheDropDownMenuBelowAndLeavesTheButtonUp) {
  ShowForm();
  TExSpeedButton* button = Button();
  auto* menu = new TPopupMenu(form_.get());
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  button->SetDropDownMenu(menu);
  Press(button);
  QMenu* shown = menu->PopupWidget();
  EXPECT_TRUE(shown->isVisible());
  // The menu opens one pixel left of the button and right under its bottom edge: for a button at
  // (10, 10) of height 25 that is (9, 35) in the form's window, turned into screen coordinates.
  EXPECT_EQ(shown->pos(), form_->ContainerWidget()->mapToGlobal(QPoint(button->Left() - 1, button->Top() + button->Height())));
  EXPECT_EQ(button->PressState(), sbsUp);
  EXPECT_EQ(menu->PopupComponent(), button);
  shown->hide();
  // The press was used up by the menu, so the release that follows it must not count as a click.
  Release(button);
  EXPECT_EQ(clicks, 0);
  // Deleting the menu has to clear the button's reference, or the button would keep a dangling
  // pointer.
  delete menu;
  EXPECT_EQ(button->DropDownMenu(), nullptr);
}

TEST_F(SpeedButtonTest, LayoutFitsTheCaptionAndSplitsFreeSpaceInThree) {
  TExSpeedButton* button = Button();
  TBitmap surface(10, 10);
  TCanvas* canvas = surface.Canvas();
  TExButtonGlyph* glyph = button->ButtonGlyph();
  const QString caption = QStringLiteral("A rather long caption");
  // The 2 and the 1 come off the width of 40, which leaves 37 for the caption, ellipsis included.
  const TExButtonLayout cut = glyph->ComputeLayout(canvas, Rect(0, 0, 40, 20), caption, blGlyphLeft, 2, 1, false);
  EXPECT_TRUE(cut.fittedCaption.endsWith(QStringLiteral("...")));
  EXPECT_LE(canvas->TextWidth(cut.fittedCaption), 40 - 2 - 1);

  button->SetGlyph(Strip(12, 12).get());
  const QString word = QStringLiteral("OK");
  const int textWidth = canvas->TextWidth(word);
  // With -1 for both distances, the free space is shared equally before the glyph, between glyph
  // and caption, and after the caption. If the word were 16 wide, 100 - 12 - 16 = 72 would give
  // thirds of 24, the glyph at 24 and the caption at 24 + 12 + 24 = 60.
  const TExButtonLayout spread = glyph->ComputeLayout(canvas, Rect(0, 0, 100, 20), word, blGlyphLeft, -1, -1, false);
  const int third = (100 - 12 - textWidth) / 3;
  EXPECT_EQ(spread.glyph.Left, third);
  EXPECT_EQ(spread.caption.Left, third + 12 + third);
}

TEST_F(SpeedButtonTest, TransparentButtonShowsItsParentAndTheControlsBelow) {
  form_->SetColor(clYellow);
  Make<TExSpeedButton>(10, 10, 20, 40);  // below the transparent one
  // This button covers x 20 to 60 and the one below x 10 to 30. So x 45 has only the form behind
  // it, while x 25 has the other button.
  TExSpeedButton* button = Button(20, 10);
  button->SetTransparent(true);
  ShowForm();
  const QImage image = Grab(form_->Handle());
  const QPoint origin = form_->ContainerWidget()->mapTo(form_->Handle(), QPoint(0, 0));
  // The mask drops the alpha byte, which would otherwise make the comparison fail.
  EXPECT_EQ(image.pixel(origin + QPoint(45, 22)) & 0xFFFFFF, 0xFFFF00u) << "the form's colour inside the frame";
  EXPECT_NE(image.pixel(origin + QPoint(25, 22)) & 0xFFFFFF, 0xFFFF00u) << "the button below shows through";
}

TEST_F(SpeedButtonTest, FlatButtonShowsItsFrameOnlyUnderTheMouse) {
  TExSpeedButton* button = Button();
  button->SetFlat(true);
  button->SetCaption(QStringLiteral("Go"));
  ShowForm();
  // Each call renders the form anew and reads the button's top left pixel, where the raised frame
  // would show.
  const auto corner = [this, button] {
    return Grab(form_->Handle()).pixel(button->Left(), button->Top());
  };
  const QRgb face = corner();
  button->Perform(CM_MOUSEENTER);
  // The mouse message has no effect on the button without an active window, so the test is skipped
  // there and not failed.
  if (!button->Hovered()) GTEST_SKIP() << "no active window on this display";
  EXPECT_NE(corner(), face) << "the raised frame's highlight";
  button->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(corner(), face);
}

}  // namespace
