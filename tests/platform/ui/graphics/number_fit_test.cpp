#include "platform/ui/graphics/number_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFit, TellsNumbersFromOtherTexts) {
  const struct {
    const char16_t* text;
    bool number;
  } cases[] = {
      {u"9,876,543,210.12", true}, {u"-79,025,480,205.36", true}, {u"(1,234.50)", true}, {u"￥1,234.50", true},
      {u"12.5%", true},            {u".5", true},                 {u"1.5E+10", true},    {u" 42 ", true},
      {u"2026-12-28", false},      {u"010-1", false},             {u"合计", false},      {u"RK20261228001", false},
      {u"", false},                {u"-", false},                 {u"1,2 3", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNumberText(QString::fromUtf16(c.text)), c.number) << QString::fromUtf16(c.text).toStdString();
}

// Every character counts 10 pixels here.
TEST(NumberFit, ANumberWiderThanItsSpaceBecomesTheMarksThatFillIt) {
  const TTextMeasure measure = [](const QString& text) { return 10 * static_cast<int>(text.size()); };
  EXPECT_EQ(FitNumberText(QStringLiteral("1,234.50"), 80, measure), QStringLiteral("1,234.50"));
  EXPECT_EQ(FitNumberText(QStringLiteral("1,234.50"), 79, measure), QStringLiteral("#######"));
  EXPECT_EQ(FitNumberText(QStringLiteral("1,234.50"), 3, measure), QStringLiteral("#"));
  EXPECT_EQ(FitNumberText(QStringLiteral("办公用品管理"), 20, measure), QStringLiteral("办公用品管理"));
}

}  // namespace
