// The hint window takes the size and place it is given before it first shows.
#include "platform/ui/core/hint_window.h"

#include <QtCore/QRect>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

TEST(HintWindow, TheFirstShowHasTheGivenPlaceAndSize) {
  THintWindow hint(nullptr);
  TRect rect = hint.CalcHintRect(300, QStringLiteral("保存提醒"));
  OffsetRect(rect, 220, 140);
  hint.ActivateHint(rect, QStringLiteral("保存提醒"));
  ASSERT_TRUE(hint.IsShown());
  EXPECT_EQ(hint.Handle()->geometry(), QRect(220, 140, rect.Width(), rect.Height()));
}

}  // namespace
