// Painting (graphic controls on their parent, in z-order, clipped to their
// bounds), mouse messages reaching graphic controls, and timers.
#include "core_test_support.h"

#include "platform/ui/core/paint_box.h"
#include "platform/ui/core/timer.h"
#include "platform/ui/graphics/canvas.h"
#include "tests/support/timer_mark.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// The box has parent as both owner and parent. The handler captures the box itself and runs again
// at every paint, filling far past the box on all sides, so a missing clip would show up as colour
// outside its bounds.
TPaintBox* FilledBox(TWinControl* parent, const TRect& bounds, TColor color) {
  auto* box = new TPaintBox(parent);
  box->SetParent(parent);
  box->SetBoundsRect(bounds);
  box->OnPaint = [box, color](TObject*) {
    box->Canvas()->Brush()->SetColor(color);
    box->Canvas()->FillRect(Rect(-100, -100, 500, 500));  // clipped to the box
  };
  return box;
}

QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(ControlPaint, GraphicControlsPaintOnTheParentInZOrderAndClipped) {
  QStringList log;
  TProbeForm form(nullptr);
  auto* host = new TProbeControl(&form, &log, QStringLiteral("host"));
  host->SetParent(&form);
  host->SetBounds(0, 0, 100, 60);
  host->Fill = clWhite;
  // Red covers x 10 to 39 and blue x 30 to 59, both over y 10 to 39. So x 35 lies in the overlap,
  // x 50 in blue alone and x 70 outside both, where the host's white must remain.
  TPaintBox* red = FilledBox(host, Bounds(10, 10, 30, 30), clRed);
  TPaintBox* blue = FilledBox(host, Bounds(30, 10, 30, 30), clBlue);
  form.Show();

  QImage image = host->Handle()->grab().toImage();
  EXPECT_EQ(PixelAt(image, 15, 15), QColor(Qt::red));
  EXPECT_EQ(PixelAt(image, 35, 15), QColor(Qt::blue));  // the later one is on top
  EXPECT_EQ(PixelAt(image, 5, 5), QColor(Qt::white));
  EXPECT_EQ(PixelAt(image, 70, 15), QColor(Qt::white));  // the fill stopped at the bounds

  red->BringToFront();
  image = host->Handle()->grab().toImage();
  EXPECT_EQ(PixelAt(image, 35, 15), QColor(Qt::red));
  // The check moves to x 50 because red now covers the overlap; only where blue stood alone does
  // hiding it uncover the host.
  blue->SetVisible(false);
  image = host->Handle()->grab().toImage();
  EXPECT_EQ(PixelAt(image, 50, 15), QColor(Qt::white));
}

TEST(ControlPaint, MouseOverAGraphicControlGoesToIt) {
  QStringList log;
  TProbeForm form(nullptr);
  auto* host = new TProbeControl(&form, &log, QStringLiteral("host"));
  host->SetParent(&form);
  host->SetBounds(0, 0, 100, 60);
  TPaintBox* box = FilledBox(host, Bounds(20, 20, 30, 30), clRed);
  QStringList events;
  // The coordinates are relative to the box, not to the host that takes the event: 25,30 on the
  // host less the box's corner 20,20 gives 5,10.
  box->OnMouseDown = [&events](TObject*, TMouseButton, TShiftState shift, int x, int y) {
    events << QStringLiteral("down %1,%2%3").arg(x).arg(y).arg(shift & ssCtrl ? " ctrl" : "");
  };
  box->OnClick = [&events](TObject*) { events << QStringLiteral("click"); };
  box->OnDblClick = [&events](TObject*) { events << QStringLiteral("dblclick"); };
  box->OnMouseEnter = [&events](TObject*) { events << QStringLiteral("enter"); };
  int hostClicks = 0;
  host->OnClick = [&hostClicks](TObject*) { ++hostClicks; };
  form.Show();

  Click(host->Handle(), 25, 30, Qt::LeftButton, Qt::ControlModifier);
  // This point misses the box, so it makes the host's one click. It also takes the mouse off the
  // box, which is why the next event there logs a second "enter".
  Click(host->Handle(), 80, 5);
  DoubleClick(host->Handle(), 21, 21);
  EXPECT_EQ(events, QStringList({"enter", "down 5,10 ctrl", "click", "enter", "down 1,1", "click",
                                 "dblclick", "down 1,1"}));
  EXPECT_EQ(hostClicks, 1);
}

class TTimerProbe : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // One entry for each message received, so the size also serves as the tick count.
  std::vector<WPARAM> ids;

protected:
  void WMTimer(TMessage& message) override { ids.push_back(message.WParam); }
};

TEST(ControlTimers, SetTimerDeliversWmTimerWithItsIdUntilKilled) {
  TTimerProbe probe(nullptr);
  probe.SetTimer(7, 1);
  // Waiting for two messages shows that the timer repeats and does not fire just once.
  ASSERT_TRUE(WaitFor([&probe] { return probe.ids.size() >= 2; }));
  EXPECT_EQ(probe.ids.front(), 7u);
  probe.KillTimer(7);
  // Read after KillTimer, so it includes the ticks that came during the wait, and any later tick
  // makes the counts differ.
  const size_t count = probe.ids.size();
  TTimerMark pastTheInterval(30, [&probe] { return probe.ids.size(); });
  EXPECT_EQ(pastTheInterval.Seen(), count);
}

TEST(ControlTimers, TimerComponentFiresWhileEnabled) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&ticks](TObject*) { ++ticks; };
  timer.SetInterval(1);
  // Nothing here enables the timer, so these ticks also show that a new one starts enabled.
  ASSERT_TRUE(WaitFor([&ticks] { return ticks >= 2; }));
  timer.SetEnabled(false);
  const int count = ticks;
  TTimerMark pastTheInterval(30, [&ticks] { return ticks; });
  EXPECT_EQ(pastTheInterval.Seen(), count);
}

}  // namespace
