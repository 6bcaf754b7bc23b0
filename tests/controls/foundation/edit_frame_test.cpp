// The edit frame: defaults, text offsets and margins, height, copying, the
// edges it draws, button effects and the shared controller.
#include "controls/foundation/edit_frame.h"

#include "controls/foundation/controller.h"
#include "controls/foundation/db_custom_edit.h"
#include "edit_fixture.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/core/graphic_control.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>

namespace {

// Checks the frame in two ways: frames without a control are set up and asked for numbers, while
// the drawing tests paint the edges of a real edit into an image and read pixels back. The cases
// listed in tables each start from a fresh frame, so no setting carries over from one to the next.
// The last tests go beyond a single frame, to a button set through its registered properties and
// to a controller whose frame settings reach the edit that joins it.
constexpr TdcEditFrameEnabledSet kAll(efLeftBorder | efTopBorder | efRightBorder | efBottomBorder);

TEST(FoundationFrame, NewFrameDefaults) {
  TdcEditFrame frame(nullptr);
  EXPECT_FALSE(frame.Enabled());
  EXPECT_EQ(frame.NonFocusBorders(), TdcEditFrameEnabledSet(efBottomBorder));
  EXPECT_EQ(frame.FocusBorders(), kAll);
  EXPECT_EQ(frame.FocusStyle(), efsFrameBox);
  EXPECT_EQ(frame.NonFocusStyle(), efsFrameBox);
  EXPECT_EQ(frame.NonFocusColor(), clNone);
  EXPECT_EQ(frame.Control(), nullptr);
  EXPECT_FALSE(frame.IsActive());
}

TEST(FoundationFrame, TextOffsetsByBordersAndStyle) {
  // Both the style and the set of edges count. A sunken frame with four edges gives 3 and 3; with
  // the bottom edge alone the left offset falls to 1 and the top offset to 2.
  struct Case {
    TdcEditFrameEnabledSet borders;
    TdcEditFocusStyle style;
    int left, top;
  } cases[] = {
      {kAll, efsFrameSunken, 3, 3}, {kAll, efsFrameSingle, 2, 2}, {kAll, efsFrameBox, 2, 2},
      {kAll, efsFrameBump, 3, 3},   {TdcEditFrameEnabledSet(efBottomBorder), efsFrameSunken, 1, 2},
  };
  for (const Case& c : cases) {
    TdcEditFrame frame(nullptr);
    frame.SetFocusBorders(c.borders);
    frame.SetFocusStyle(c.style);
    int left = 0, top = 0;
    // The last argument picks the look: true reads the focus borders and style set just above,
    // false the non-focus ones.
    frame.GetTextOffsets(left, top, true);
    EXPECT_EQ(left, c.left) << c.style;
    EXPECT_EQ(top, c.top) << c.style;
  }
  TdcEditFrame frame(nullptr);
  // This offset is added in both states, in spite of its name: 2 for the full box plus 4 when
  // focused, then 1 for the bottom edge alone plus 4 when not.
  frame.SetNonFocusTextOffsetX(4);
  int left = 0, top = 0;
  frame.GetTextOffsets(left, top, true);
  EXPECT_EQ(left, 2 + 4);
  frame.GetTextOffsets(left, top, false);  // bottom edge only when unfocused
  EXPECT_EQ(left, 1 + 4);
  EXPECT_EQ(top, 2);
}

TEST(FoundationFrame, EditMarginsOfTheFocusedLook) {
  struct Case {
    TdcEditFrameEnabledSet borders;
    TdcEditFocusStyle style;
    TRect expected;
  } cases[] = {
      {kAll, efsFrameBox, {2, 2, 99, 30}},
      {kAll, efsFrameSingle, {2, 2, 100, 30}},
      {kAll, efsFrameSunken, {3, 3, 98, 30}},
      {kAll, efsFrameRaised, {2, 3, 98, 30}},
      {TdcEditFrameEnabledSet(efTopBorder), efsFrameEtched, {1, 3, 98, 30}},
  };
  for (const Case& c : cases) {
    TdcEditFrame frame(nullptr);
    frame.SetFocusBorders(c.borders);
    frame.SetFocusStyle(c.style);
    // GetEditMargins shrinks the rectangle it is given. From 0, 0, 100, 30 a box takes 2 off the
    // left and top and 1 off the right, and the bottom stays at 30 in these cases. The etched case
    // has a top edge only, yet its right side still moves in to 98.
    TRect rect = Rect(0, 0, 100, 30);
    frame.GetEditMargins(rect);
    EXPECT_EQ(rect, c.expected) << c.style;
  }
}

TEST(FoundationFrame, AssignCopiesSettingsOfAnEnabledFrameOnly) {
  TdcEditFrame source(nullptr);
  source.SetFocusStyle(efsFrameRaised);
  source.SetNonFocusColor(clYellow);
  source.SetTransparent(true);
  TdcEditFrame target(nullptr);
  // Enabling the target first makes the copied disabled flag visible; a new frame is disabled
  // anyway and would pass the check whatever Assign did.
  target.SetEnabled(true);
  target.Assign(&source);  // the source is disabled: target becomes disabled, then stops
  EXPECT_FALSE(target.Enabled());
  EXPECT_TRUE(target.Transparent());
  EXPECT_EQ(target.FocusStyle(), efsFrameBox);
  // With true as its second argument AssignFrame copies the style and the colour although the
  // source is still disabled.
  target.AssignFrame(&source, true);
  EXPECT_EQ(target.FocusStyle(), efsFrameRaised);
  EXPECT_EQ(target.NonFocusColor(), clYellow);
  source.SetEnabled(true);
  TdcEditFrame third(nullptr);
  third.Assign(&source);
  EXPECT_TRUE(third.Enabled());
  EXPECT_EQ(third.FocusStyle(), efsFrameRaised);
}

// The edges drawn on a white image: where the dark pixels are.
QImage Edges(TdcEditFrame& frame, TControl* control, bool focused, bool window) {
  // The image has the size of the control, so a pixel's coordinates in it are the control's own.
  QImage image(control->Width(), control->Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.AttachDevice(&image);
  if (window)
    DrawWindowFrameEdges(control, &frame, &canvas, focused);
  else
    DrawEditFrameEdges(control, &frame, &canvas, focused);
  // The canvas holds the address of the local image, so it lets go before the image is returned.
  canvas.Detach();
  return image;
}

// A pixel counts as drawn when it is not pure white, whatever its colour. An edge painted white
// would go unnoticed.
bool Marked(const QImage& image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

using FoundationFrameDrawing = DcEditFixture;

TEST_F(FoundationFrameDrawing, EdgesFollowTheBordersOfTheFocusState) {
  auto* edit = Make<TdcDBEdit>();
  // Automatic sizing would replace the height of 20 by one taken from the font, and the bottom
  // edge would no longer lie on row 19.
  edit->SetAutoSize(false);
  edit->SetBounds(0, 0, 60, 20);
  TdcEditFrame* frame = edit->Frame();
  QImage unfocused = Edges(*frame, edit, false, false);
  EXPECT_TRUE(Marked(unfocused, 30, 19));   // bottom edge only
  EXPECT_FALSE(Marked(unfocused, 30, 0));
  EXPECT_FALSE(Marked(unfocused, 0, 10));
  QImage focused = Edges(*frame, edit, true, false);
  EXPECT_TRUE(Marked(focused, 30, 0));
  EXPECT_TRUE(Marked(focused, 0, 10));
  EXPECT_TRUE(Marked(focused, 59, 10));

  frame->SetNonFocusBorders(TdcEditFrameEnabledSet());
  // The window variant of the drawing has to respect the empty set as well, so the whole bottom
  // row is checked and not just its middle.
  QImage none = Edges(*frame, edit, false, true);
  for (int x = 0; x < 60; ++x) ASSERT_FALSE(Marked(none, x, 19));

  // Without a right edge a transparent frame stops 2 pixels short of the right.
  const auto topEnd = [&] {
    const QImage image = Edges(*frame, edit, true, false);
    // Ends as the last marked column of the top row, or -1 when the row is blank.
    int end = -1;
    for (int x = 0; x < image.width(); ++x)
      if (Marked(image, x, 0)) end = x;
    return end;
  };
  frame->SetFocusBorders(TdcEditFrameEnabledSet(efTopBorder));
  // Measured before the frame turns transparent, so the check compares two lengths of the same
  // frame and does not depend on where the opaque edge ends.
  const int opaqueEnd = topEnd();
  frame->SetTransparent(true);
  EXPECT_EQ(topEnd(), opaqueEnd - 2);
}

TEST_F(FoundationFrameDrawing, EnablingTheFrameDropsTheBorderAndSetsTheHeight) {
  auto* edit = Make<TdcDBEdit>();
  // The expected heights build on the measured font, which differs between machines: plus 8 with
  // the ordinary border, plus 6 under the frame, and 6 + 3 = 9 after the adjustment.
  const int fontHeight = QFontMetrics(edit->Font()->ToQFont()).height();
  EXPECT_EQ(edit->Height(), fontHeight + 8);
  edit->Frame()->SetEnabled(true);
  EXPECT_EQ(edit->BorderStyle(), bsNone);
  EXPECT_EQ(edit->Height(), fontHeight + 6);
  edit->Frame()->SetAutoSizeHeightAdjust(3);
  edit->Frame()->AdjustHeight();
  EXPECT_EQ(edit->Height(), fontHeight + 9);
  EXPECT_TRUE(edit->Frame()->IsActive());
  EXPECT_EQ(GetControlEditFrame(edit), edit->Frame());
  EXPECT_TRUE(GetAutoSizeProp(edit));
}

// A control publishing the Flat and Transparent flags of an embedded button.
class TTestButton : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  bool Flat() const { return flat; }
  void SetFlat(bool value) { flat = value; }
  bool Transparent() const { return transparent; }
  void SetTransparent(bool value) { transparent = value; }
  bool flat = false;
  bool transparent = false;
};

// The initialiser registers the class before the tests run. TTestButton sits in an unnamed
// namespace, so TdcButtonEffects cannot know its type and reaches the two flags through the names
// registered here.
const bool buttonRegistered = [] {
  RegisterClassInfo<TTestButton, TGraphicControl>(QStringLiteral("TTestButton"))
      .Property(QStringLiteral("Flat"), &TTestButton::Flat, &TTestButton::SetFlat)
      .Property(QStringLiteral("Transparent"), &TTestButton::Transparent, &TTestButton::SetTransparent);
  return true;
}();

TEST_F(FoundationFrameDrawing, ButtonEffectsSetTheButtonByName) {
  TdcButtonEffects alone(nullptr, nullptr);
  alone.SetTransparent(true);  // no button: the flag is only stored
  EXPECT_TRUE(alone.Transparent());

  auto* button = Make<TTestButton>();
  TdcButtonEffects effects(form_.get(), button);
  // The two flags are tied in one direction: switching transparency on or off takes flat with it,
  // while SetFlat(true) further down leaves transparent as it is.
  effects.SetTransparent(true);
  EXPECT_TRUE(button->transparent);
  EXPECT_TRUE(button->flat);
  effects.SetTransparent(false);
  EXPECT_FALSE(button->flat);
  effects.SetFlat(true);
  EXPECT_TRUE(button->flat);
  EXPECT_FALSE(button->transparent);
}

TEST_F(FoundationFrameDrawing, ControllerListsItsControlsOnce) {
  TdcController a(nullptr);
  TdcController b(nullptr);
  // The controller's frame is set before the edit joins, so the edit has to take over settings
  // that already exist.
  a.Frame()->SetEnabled(true);
  a.Frame()->SetFocusStyle(efsFrameSunken);
  auto* edit = Make<TdcDBEdit>();
  edit->SetController(&a);
  EXPECT_TRUE(edit->Frame()->Enabled());
  EXPECT_EQ(edit->Frame()->FocusStyle(), efsFrameSunken);
  // Going to b and back to a shows that a change of controller also removes the edit from the old
  // list. If it were only added, a would count 2 and b would count 1.
  edit->SetController(&b);
  edit->SetController(&a);
  EXPECT_EQ(a.ControlList()->Count(), 1);
  EXPECT_EQ(b.ControlList()->Count(), 0);
  EXPECT_EQ(GetControllerControlList(&a), a.ControlList());
  EXPECT_EQ(GetControllerControlList(nullptr), nullptr);
  delete edit;  // a freed control leaves the list
  EXPECT_EQ(a.ControlList()->Count(), 0);
}

}  // namespace
