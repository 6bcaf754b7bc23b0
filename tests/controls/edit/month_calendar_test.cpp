// The month calendar: the six-week day grid of a month, the title buttons
// and keys within the limits, the year pop-up and the "Edit Year" dialog,
// bold days.
#include "controls/edit/month_calendar.h"
#include "platform/ui/controls/menus.h"
#include "platform/rtl/format.h"
#include "tests/controls/foundation/edit_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <QtWidgets/QToolButton>

namespace {

// Checks the date arithmetic behind a month calendar first, then the calendar control itself. The
// grid and week number functions are called directly with fixed dates. The control tests share a
// fixture that shows a calendar on 15 March 2020 and counts its change events. They look up an
// area or a day rectangle, send mouse or key messages to that point, and read back the date, the
// beeps and the change count. Limits are set before the input they are meant to restrict.
TEST(MonthGrid, StartsWithTheDaysOfThePreviousMonth) {
  // March 2024 starts on a Friday.
  EXPECT_EQ(FirstGridDate(2024, 3, dcdowMonday), EncodeDate(2024, 2, 26));
  EXPECT_EQ(FirstGridDate(2024, 3, dcdowSunday), EncodeDate(2024, 2, 25));
  // The expected date is the Monday one, so this check depends on the week start of the locale in
  // force.
  EXPECT_EQ(FirstGridDate(2024, 3, dcdowLocaleDefault), EncodeDate(2024, 2, 26));
  // A month starting on the first weekday shows the whole week before it.
  EXPECT_EQ(FirstGridDate(2024, 4, dcdowMonday), EncodeDate(2024, 3, 25));
}

// 4 January 2021 is a Monday and opens week 1, so the Sunday before it still belongs to week 53 of
// 2020. 13 March 2024 is day 73 of a year that starts on a Monday: ten full weeks have passed,
// which gives 11.
TEST(MonthGrid, WeekNumbersCountFromTheWeekHoldingFourthJanuary) {
  EXPECT_EQ(WeekNumberOf(EncodeDate(2024, 1, 1), dcdowMonday), 1);
  EXPECT_EQ(WeekNumberOf(EncodeDate(2024, 3, 13), dcdowMonday), 11);
  EXPECT_EQ(WeekNumberOf(EncodeDate(2021, 1, 3), dcdowMonday), 53);
}

class CalendarTest : public DcEditFixture {
protected:
  CalendarTest() {
    calendar_ = Make<TdcMonthCalendar>();
    calendar_->SetBounds(10, 10, 220, 200);
    calendar_->SetDate(EncodeDate(2020, 3, 15));
    // Hooked up after SetDate, so the starting date is not counted in changes_.
    calendar_->OnChange = [this](TObject*) { ++changes_; };
    form_->Show();
    QApplication::processEvents();
  }
  // Takes the first matching point, row by row from the top left. If the area is missing, the test
  // is marked failed but goes on without a click.
  void Click(TCalendarHit target) {
    // Finds a point of the area by scanning the calendar.
    for (int y = 0; y < calendar_->Height(); ++y)
      for (int x = 0; x < calendar_->Width(); ++x) {
        TDateTime date = 0;
        if (calendar_->HitTest({x, y}, date) == target) return ClickAt(x, y);
      }
    ADD_FAILURE() << "no such area";
  }
  void ClickAt(int x, int y) {
    calendar_->Perform(WM_LBUTTONDOWN, 0, MakeLParam(x, y));
    calendar_->Perform(WM_LBUTTONUP, 0, MakeLParam(x, y));
  }

  // Initialised before the constructor body runs, so the calendar is created under this clock.
  // Today lies four years after the month shown.
  ScopedClock clock_{EncodeDate(2024, 3, 13)};
  TdcMonthCalendar* calendar_ = nullptr;
  int changes_ = 0;
};

// Next goes to 15 April and the first Prev back to 15 March. The second Prev would reach 15
// February, so it stops at the minimum, 1 March, with a beep. That partial move still counts as a
// change, hence three.
TEST_F(CalendarTest, TitleButtonsScrollMonthsAndStopAtTheLimits) {
  Click(TCalendarHit::NextButton);
  EXPECT_EQ(calendar_->Date(), EncodeDate(2020, 4, 15));
  calendar_->SetMinDate(EncodeDate(2020, 3, 1));
  Click(TCalendarHit::PrevButton);
  Click(TCalendarHit::PrevButton);
  EXPECT_EQ(calendar_->Date(), EncodeDate(2020, 3, 1));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(changes_, 3);
}

TEST_F(CalendarTest, ADayAfterTheMaximumSelectsTheMaximum) {
  calendar_->SetMaxDate(EncodeDate(2020, 3, 20));
  const TRect day = calendar_->DayRect(EncodeDate(2020, 3, 25));
  // Two pixels in from the corner, so that the click lands inside the cell and not on its edge.
  ClickAt(day.Left + 2, day.Top + 2);
  EXPECT_EQ(calendar_->Date(), EncodeDate(2020, 3, 20));
  const TRect inside = calendar_->DayRect(EncodeDate(2020, 3, 18));
  ClickAt(inside.Left + 2, inside.Top + 2);
  EXPECT_EQ(calendar_->Date(), EncodeDate(2020, 3, 18));
}

// The steps build on each other, each starting from the date the last one left. Down from the 16th
// would give the 23rd, past the maximum, and the date stays put. The last Page Down would give 8
// April and goes to the maximum instead, so a refused day step and a cut month step differ.
TEST_F(CalendarTest, KeysMoveTheDateWithinTheLimits) {
  calendar_->SetMaxDate(EncodeDate(2020, 3, 20));
  const struct {
    Word key;
    TDateTime expected;
  } steps[] = {{VK_RIGHT, EncodeDate(2020, 3, 16)}, {VK_DOWN, EncodeDate(2020, 3, 16)},
               {VK_UP, EncodeDate(2020, 3, 9)},     {VK_LEFT, EncodeDate(2020, 3, 8)},
               {VK_PRIOR, EncodeDate(2020, 2, 8)},  {VK_NEXT, EncodeDate(2020, 3, 8)},
               {VK_NEXT, EncodeDate(2020, 3, 20)}};
  for (const auto& step : steps) {
    calendar_->Perform(WM_KEYDOWN, step.key);
    EXPECT_EQ(calendar_->Date(), step.expected) << step.key;
  }
}

TEST_F(CalendarTest, TheYearPopupShowsColumnsAndDisablesYearsPastTheMaximum) {
  calendar_->SetMaxDate(EncodeDate(2021, 12, 31));
  calendar_->PopupYearOptions()->SetShowEditYear(true);
  // Two columns of ten then cover 2015 to 2034, which puts both the checked year and the first
  // disabled one, 2022, in view.
  calendar_->PopupYearOptions()->SetStartYear(2015);
  Click(TCalendarHit::TitleYear);
  QWidget* popup = calendar_->YearPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  const QList<QToolButton*> buttons = popup->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 21);  // "Edit Year" and 2 columns of 10 years
  EXPECT_EQ(buttons.front()->text(), QStringLiteral("Edit Year"));
  const auto button = [&](const QString& text) {
    for (QToolButton* b : buttons)
      if (b->text() == text) return b;
    // The cast gives both returns the same type, which the lambda needs to deduce its result.
    return static_cast<QToolButton*>(nullptr);
  };
  ASSERT_NE(button(QStringLiteral("2020")), nullptr);
  EXPECT_TRUE(button(QStringLiteral("2020"))->isChecked());
  EXPECT_FALSE(button(QStringLiteral("2022"))->isEnabled());
  EXPECT_TRUE(button(QStringLiteral("2021"))->isEnabled());
  // Ten years a column, the edit item alone in the first one.
  EXPECT_LT(buttons.front()->x(), button(QStringLiteral("2015"))->x());
  EXPECT_EQ(button(QStringLiteral("2015"))->x(), button(QStringLiteral("2024"))->x());
  EXPECT_LT(button(QStringLiteral("2024"))->x(), button(QStringLiteral("2025"))->x());
  // A second press on the year closes the pop-up without choosing.
  Click(TCalendarHit::TitleYear);
  // The pointer is read after closing, so closing has to hide the pop-up and not delete it.
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(calendar_->Date(), EncodeDate(2020, 3, 15));
}

TEST_F(CalendarTest, EditYearAsksAgainUntilTheYearIsAllowed) {
  calendar_->SetMinDate(EncodeDate(2000, 1, 1));
  // Answers for three rounds of the dialog: no number, a year before the minimum, and an allowed
  // year. The refused ones change nothing, so OnChange fires once.
  sink.Inputs = {QStringLiteral("abc"), QStringLiteral("1990"), QStringLiteral("2010")};
  calendar_->EditYear();
  EXPECT_EQ(calendar_->Date(), EncodeDate(2010, 3, 15));
  EXPECT_EQ(changes_, 1);
}

// Menu items count from 0: 2 is March, 4 is May and 6 is July. July is disabled because it begins
// after the maximum, 30 June.
TEST_F(CalendarTest, TheMonthMenuMovesToTheChosenMonth) {
  calendar_->SetMaxDate(EncodeDate(2020, 6, 30));
  Click(TCalendarHit::TitleMonth);
  TMenuItem* july = calendar_->MonthMenu()->Items()->Items(6);
  EXPECT_FALSE(july->Enabled());
  EXPECT_TRUE(calendar_->MonthMenu()->Items()->Items(2)->Checked());
  calendar_->MonthMenu()->Items()->Items(4)->Click();
  EXPECT_EQ(calendar_->Date(), EncodeDate(2020, 5, 15));
}

TEST_F(CalendarTest, WeekNumbersTakeAColumnLeftOfTheDays) {
  // Measured before the options change, as the reference for how far the week column pushes the
  // days right.
  const int plainLeft = calendar_->DayRect(EncodeDate(2020, 3, 2)).Left;
  calendar_->SetOptions(TdcMonthOptions(mdoDayState | mdoWeekNumbers));
  calendar_->OnCalcBoldDay = [](TObject*, TDateTime, int, int day, int, bool& accept) { accept = day % 10 == 0; };
  const TRect monday = calendar_->DayRect(EncodeDate(2020, 3, 2));
  EXPECT_GT(monday.Left, plainLeft);
  QImage image(calendar_->Width(), calendar_->Height(), QImage::Format_ARGB32);
  calendar_->Handle()->render(&image);
  // Kept for viewing by eye; no check reads the saved picture.
  image.save(QDir::temp().filePath(QStringLiteral("velmora-month-calendar.png")));
  // The number of the week of 2 March (10) stands left of it.
  bool ink = false;
  // Looks at the strip left of Monday's cell, in that row alone. The mask drops the alpha byte,
  // and one pixel that is not white is enough.
  for (int x = 0; x < monday.Left; ++x)
    for (int y = monday.Top; y < monday.Bottom; ++y) ink = ink || (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(ink);
}

TEST_F(CalendarTest, BoldDaysComeFromOnCalcBoldDay) {
  calendar_->OnCalcBoldDay = [](TObject*, TDateTime, int, int day, int, bool& accept) { accept = day == 8; };
  EXPECT_TRUE(calendar_->IsBoldDay(EncodeDate(2020, 3, 8)));
  EXPECT_FALSE(calendar_->IsBoldDay(EncodeDate(2020, 3, 9)));
  // With the options emptied the handler is still set but no longer has a say, so the 8th loses
  // its bold.
  calendar_->SetOptions(TdcMonthOptions());
  EXPECT_FALSE(calendar_->IsBoldDay(EncodeDate(2020, 3, 8)));
}

}  // namespace
