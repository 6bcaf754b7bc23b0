/*
 * Drives a scroll bar by code and then through its Qt widget, and checks that the position stays
 * within the range and that OnChange records each real move once.
 */
#include "platform/ui/controls/scroll_bar.h"

#include "controls_fixture.h"

#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

namespace {

using ScrollBarTest = ControlsFixture;

TEST_F(ScrollBarTest, PositionStaysInRangeAndEveryMoveIsReportedOnce) {
  auto* bar = Make<TScrollBar>();
  bar->SetKind(sbVertical);
  bar->SetMax(500);
  bar->SetSmallChange(10);
  bar->SetLargeChange(200);
  std::vector<int> changes;
  bar->OnChange = [&](TObject*) { changes.push_back(bar->Position()); };
  bar->SetPosition(600);
  bar->SetPosition(500);  // no move
  bar->SetMax(300);       // the position follows the range
  auto* widget = static_cast<QScrollBar*>(bar->Handle());
  EXPECT_EQ(widget->orientation(), Qt::Vertical);
  EXPECT_EQ(widget->value(), 300);
  widget->triggerAction(QAbstractSlider::SliderPageStepSub);  // the user's click in the trough
  // A page step is the large change: 300 - 200 = 100.
  EXPECT_EQ(bar->Position(), 100);
  // 600 was cut to 500, and setting 500 again added nothing.
  EXPECT_EQ(changes, (std::vector<int>{500, 300, 100}));
}

}  // namespace
