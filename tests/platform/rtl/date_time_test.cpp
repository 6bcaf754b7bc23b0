// Tests of the day-count date routines: encoding, the negative-date rule,
// month arithmetic, the replaceable clock and the bridges to Qt's types.
#include "platform/rtl/date_time.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QDateTime>
#include <gtest/gtest.h>

namespace {

struct DateCase {
  int year, month, day;
  // Days counted from 1899-12-30, which is 0; earlier dates are negative.
  double serial;
};

TEST(DateTimeTest, EncodeAndDecodeDateAcrossTheRange) {
  // The 61 for 1900-03-01 pins down that 1900 has no 29 February: 1 January is 2, plus 31 and 28
  // days. The last two rows are the ends of the supported range.
  const DateCase cases[] = {
      {1899, 12, 30, 0},       {1899, 12, 29, -1},  {1900, 1, 1, 2},    {1900, 3, 1, 61},
      {2000, 2, 29, 36585},    {2023, 12, 30, 45290}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial) << c.year << '-' << c.month;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    // Packing the parts into one number, such as 20000229, checks all three in a single
    // comparison.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.serial;
  }
}

TEST(DateTimeTest, InvalidPartsRaiseConvertError) {
  const int badDates[][3] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1},
                             {2024, 13, 1}, {2024, 0, 1},  {2024, 4, 31}};
  // The Try form reports bad parts by returning false, where `EncodeDate` below raises for the
  // same 2023-02-29.
  for (const auto& d : badDates) {
    TDateTime unused;
    EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], unused)) << d[0] << '-' << d[1] << '-' << d[2];
  }
  try {
    EncodeDate(2023, 2, 29);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to date encode"));
  }
  try {
    // Hours end at 23; 24:00 is not taken as the end of the day.
    EncodeTime(24, 0, 0, 0);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to time encode"));
  }
  TDateTime unused;
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, unused));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, unused));
  EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, unused));
}

TEST(DateTimeTest, TimeRoundTripsToTheMillisecond) {
  const int times[][4] = {{0, 0, 0, 0}, {6, 0, 0, 0}, {12, 34, 56, 789}, {23, 59, 59, 999}};
  for (const auto& t : times) {
    int h, n, s, ms;
    DecodeTime(EncodeTime(t[0], t[1], t[2], t[3]), h, n, s, ms);
    // A time such as 12:34:56.789 has no exact binary fraction, so plain truncation could lose a
    // millisecond. The extra parentheses keep the macro from splitting the lists at their commas.
    EXPECT_EQ((QList<int>{h, n, s, ms}), (QList<int>{t[0], t[1], t[2], t[3]}));
  }
}

TEST(DateTimeTest, ValuesAWhiskerBeforeMidnightRollToTheNextDay) {
  // Decoding date and time separately must not give 23:59:59.1000 or 24:00.
  const TDateTime value = EncodeDate(2024, 1, 1) - 1e-10;
  int y, m, d, h, n, s, ms;
  // 1e-10 of a day is about 9 microseconds, so rounding to the millisecond reaches midnight and
  // has to carry into the date too.
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  EXPECT_EQ((QList<int>{y, m, d, h, n, s, ms}), (QList<int>{2024, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTimeTest, NegativeValuesKeepTheDayAndTakeTheFractionAsTime) {
  int y, m, d, h, n, s, ms;
  // The whole part gives the day, -1, and the fraction's size gives the time, 0.25 or 06:00; the
  // fraction does not count backwards from the day.
  DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ((QList<int>{y, m, d, h, n}), (QList<int>{1899, 12, 29, 6, 0}));
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0), 0.25);
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  // Plain addition would give -0.25, which also reads as 06:00 on day 0, but the result is
  // expected in its positive form.
  EXPECT_EQ(IncDay(-1.25), 0.25);
  EXPECT_EQ(HourOf(-1.75), 18);
  // 1899-12-29 18:00 to 1899-12-30 12:00 is 18 hours, not the 2.25 the raw numbers differ by.
  EXPECT_EQ(DaysBetween(-1.75, 0.5), 0);
  // The later date comes first and the count is still positive.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 4, 10)), 30);
}

TEST(DateTimeTest, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(DayOfWeek(0), 7);                             // 1899-12-30, a Saturday
  // The fraction is dropped towards zero, leaving day -1; rounding down to -2 would give Thursday.
  EXPECT_EQ(DayOfWeek(-1.5), 6);                          // Friday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7) + 0.9), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);           // Monday
}

TEST(DateTimeTest, IncMonthClampsToTheMonthEndAndKeepsTheTime) {
  struct Case {
    int y, m, d, months, ey, em, ed;
  } cases[] = {
      {2024, 1, 31, 1, 2024, 2, 29}, {2023, 1, 31, 1, 2023, 2, 28},  {2024, 3, 31, -1, 2024, 2, 29},
      {2024, 12, 15, 1, 2025, 1, 15}, {2024, 1, 15, -13, 2022, 12, 15}, {2024, 5, 31, 12, 2025, 5, 31},
      {2024, 8, 31, 1, 2024, 9, 30},
  };
  for (const Case& c : cases) {
    // 0.75 is exact in binary, so the sums can be compared without a tolerance.
    EXPECT_EQ(IncMonth(EncodeDate(c.y, c.m, c.d) + 0.75, c.months),
              EncodeDate(c.ey, c.em, c.ed) + 0.75)
        << c.y << '-' << c.m << '-' << c.d << " + " << c.months;
  }
  // The result crosses zero, so the time has to change sign with the day: day -1 becomes day 30
  // and the value 30.25, whereas adding 31 to -1.25 would give 29.75.
  EXPECT_EQ(IncMonth(-1.25, 1), EncodeDateTime(1900, 1, 29, 6, 0, 0, 0));
  // The result would fall in year 10000, past the last date that can be encoded.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DateTimeTest, NowReadsTheReplaceableClock) {
  const TDateTime fixed = EncodeDateTime(2024, 6, 15, 9, 30, 0, 0);
  {
    // The fixed time holds only inside this block; the readings after it rely on the real clock
    // being back.
    ScopedClock clock(fixed);
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Date(), EncodeDate(2024, 6, 15));
    EXPECT_EQ(Time(), EncodeTime(9, 30, 0, 0));
  }
  const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
  // The real clock cannot be compared with a constant, so `Now` is bracketed between two readings
  // of Qt's clock.
  const TDateTime now = Now();
  EXPECT_LE(before, now);
  EXPECT_LE(now, QDateTimeToDateTime(QDateTime::currentDateTime()));
}

TEST(DateTimeTest, ConvertsToAndFromQtTypes) {
  // Every part has a different value, so two swapped fields would show.
  const TDateTime value = EncodeDateTime(2024, 2, 29, 13, 14, 15, 16);
  const QDateTime qt = DateTimeToQDateTime(value);
  EXPECT_EQ(qt.date(), QDate(2024, 2, 29));
  EXPECT_EQ(qt.time(), QTime(13, 14, 15, 16));
  EXPECT_EQ(QDateTimeToDateTime(qt), value);
  EXPECT_EQ(QDateToDateTime(QDate(1899, 12, 29)), -1);
  EXPECT_EQ(DateTimeToQDate(-1.25), QDate(1899, 12, 29));
  EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  // An invalid QDateTime becomes 0, the same value as midnight on 1899-12-30.
  EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
}

}  // namespace
