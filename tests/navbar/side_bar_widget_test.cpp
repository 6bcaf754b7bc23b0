// The bar in a shown window: painting through its widget and the slide
// animation of a header switch, whose frames paint at once.
#include "side_bar_test_support.h"

#include "platform/ui/core/form.h"
#include "tests/support/progress_wait.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace {

// The bar on a shown form.
class SideBarWidget : public SideBarFixture {
protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetClientWidth(kBarWidth + 40);
    form->SetClientHeight(kBarHeight + 40);
    bar->SetParent(form.get());
  }
  void TearDown() override {
    bar.reset();
    form.reset();
  }
  void ShowForm() {
    form->Show();
    WaitFor([this] { return !IsRectEmpty(H(0)->HeaderRect()); }, TWait("the first header's place"));
  }

  std::unique_ptr<TForm> form;
};

TEST_F(SideBarWidget, PaintsThroughItsWindow) {
  Fill({"a", "b"}, 2);
  bar->SetActiveHeader(H(0));
  ShowForm();
  const QImage shot = bar->Handle()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(QColorToColor(shot.pixelColor(80, 300)), clGray) << "the active body";
  EXPECT_EQ(QColorToColor(shot.pixelColor(0, 0)), ColorToRGB(clBtnShadow)) << "the lowered bevel";
}

// Old body 200 pixels, 20 pixels a frame, accelerated: at most 200 div 20 + 1 frames.
TEST_F(SideBarWidget, TheSlideEndsWithinItsFrameLimit) {
  bar->SetBounds(0, 0, kBarWidth, 247);
  Fill({"a", "b"}, 0);
  bar->SetActiveHeader(H(0));
  ShowForm();
  ASSERT_EQ(H(0)->BodyRect().Height(), 200);
  int frames = 0;
  H(1)->OnAfterDrawHeaderBody = [&frames](TObject*, TCanvas*, const TRect&) { ++frames; };
  bar->SetActiveHeader(H(1));
  EXPECT_GE(frames, 1);
  EXPECT_LE(frames, 11);
  EXPECT_EQ(bar->ActiveHeader(), H(1));
  Layout();
  EXPECT_EQ(H(1)->HeaderRect(), Rect(1, 23, 159, 45));
  EXPECT_EQ(H(1)->BodyRect(), Rect(1, 46, 159, 246));

  frames = 0;
  bar->SetHeaderScrollType(stNone);
  bar->SetActiveHeader(H(0));
  EXPECT_EQ(frames, 0) << "no animation";
}

}  // namespace
