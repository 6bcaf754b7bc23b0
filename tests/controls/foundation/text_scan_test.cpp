// Date, time and number scanning over an English day-month-year profile and
// over the Chinese desktop profile.
#include "controls/foundation/text_scan.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/locale_profile.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Checks how typed dates, times and numbers are read, with the locale settings and the clock
// pinned where a result depends on them. This profile starts from the Chinese one and replaces the
// fields set below; the others keep their Chinese values. The fixture installs it together with a
// fixed clock, while the later Chinese and clock tests install guards of their own. Scan calls
// start at a position and move it past what they read, whereas the validity tests judge a whole
// text.
TFormatSettings EnglishDayMonthYear() {
  TFormatSettings s = ChineseDesktopFormatSettings();
  s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  s.DateSeparator = u'/';
  s.TimeSeparator = u':';
  s.TimeAMString = QStringLiteral("AM");
  s.TimePMString = QStringLiteral("PM");
  s.DecimalSeparator = u'.';
  s.ThousandSeparator = u',';
  const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) s.ShortMonthNames[m] = QString::fromLatin1(months[m]);
  return s;
}

// The clock stands at 15 June 2024, so a date typed without a year has a known answer. GoogleTest
// builds a new fixture for each test, so both guards are renewed every time.
class ScanDayMonthYear : public ::testing::Test {
protected:
  ScopedFormatSettings locale_{EnglishDayMonthYear()};
  ScopedClock clock_{EncodeDateTime(2024, 6, 15, 9, 5, 7, 0)};
};

// A two-digit year lands in the hundred years that start at the pivot: with 1950, 49 gives 2049
// and 50 gives 1950.
TEST_F(ScanDayMonthYear, TwoDigitYearsPivotAt1950) {
  EXPECT_EQ(DateTextToValue(QStringLiteral("31/12/49")), EncodeDate(2049, 12, 31));
  EXPECT_EQ(DateTextToValue(QStringLiteral("31/12/50")), EncodeDate(1950, 12, 31));
  TDateTime date = 0;
  // With pivot 1920 the window is 1920 to 2019, so 30 stays in 1930, but 10 moves on to 2010
  // because 1910 lies before it.
  ASSERT_TRUE(ScanDateWithPivot(QStringLiteral("1/1/30"), date, 1920));
  EXPECT_EQ(date, EncodeDate(1930, 1, 1));
  ASSERT_TRUE(ScanDateWithPivot(QStringLiteral("1/1/10"), date, 1920));
  EXPECT_EQ(date, EncodeDate(2010, 1, 1));
}

// The three tests exclude one another here: a date with a time is neither a valid date nor a valid
// time, and a date alone is not a valid date-time. 1900 was no leap year and 2000 was, hence the
// two results for 29 February.
TEST_F(ScanDayMonthYear, WholeTextTests) {
  struct Case {
    const char* text;
    bool date, time, dateTime;
  } cases[] = {
      {"29/02/1900", false, false, false},
      {"29/02/2000", true, false, false},
      {"15/3", true, false, false},
      {"15/mar/2006", true, false, false},
      {"15/MAR/2006", true, false, false},
      {"15 mar 2006", false, false, false},
      {" 1 / 2 / 2006 ", true, false, false},
      {"32/1/2006", false, false, false},
      {"31/12/2006 10:30", false, false, true},
      {"31/12/2006 10:30 x", false, false, false},
      {"12:30 PM", false, true, false},
      {"13:00 PM", false, false, false},
      {"10:61", false, false, false},
      {"23:59:59", false, true, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(IsValidDateText(text), c.date) << c.text;
    EXPECT_EQ(IsValidTimeText(text), c.time) << c.text;
    EXPECT_EQ(IsValidDateTimeText(text), c.dateTime) << c.text;
  }
  // The missing year comes from the fixture's clock.
  EXPECT_EQ(DateTextToValue(QStringLiteral("15/3")), EncodeDate(2024, 3, 15));
  // Conversion accepts text after the date, unlike IsValidDateText, which refuses trailing text.
  EXPECT_EQ(DateTextToValue(QStringLiteral("15/mar/2006 trailing")), EncodeDate(2006, 3, 15));
  // Unreadable text gives 0 rather than an error.
  EXPECT_EQ(DateTextToValue(QStringLiteral("nonsense")), 0);
}

TEST_F(ScanDayMonthYear, TimesAndTwelveHourMarks) {
  // Twelve is the special hour: 12:30 PM stays 12:30 and 12:30 am becomes 0:30, while 1 pm gains
  // twelve hours. Times are fractions of a day, so they are compared with a tolerance.
  EXPECT_DOUBLE_EQ(TimeTextToValue(QStringLiteral("12:30 PM")), EncodeTime(12, 30, 0, 0));
  EXPECT_DOUBLE_EQ(TimeTextToValue(QStringLiteral("12:30 am")), EncodeTime(0, 30, 0, 0));
  EXPECT_DOUBLE_EQ(TimeTextToValue(QStringLiteral("1:05:09 pm")), EncodeTime(13, 5, 9, 0));
  EXPECT_EQ(TimeTextToValue(QStringLiteral("13:00 PM")), 0);
  EXPECT_DOUBLE_EQ(DateTimeTextToValue(QStringLiteral("31/12/2006 10:30")),
                   EncodeDateTime(2006, 12, 31, 10, 30, 0, 0));
  // Positions count from 1. Position 3 is the blank before the 8, which the scan skips; it then
  // passes 8:15 and two blanks and stops at 10, the r of rest.
  int pos = 3;
  TDateTime time = 0;
  ASSERT_TRUE(ScanTimeText(QStringLiteral("at 8:15  rest"), pos, time));
  EXPECT_EQ(pos, 10);
}

TEST_F(ScanDayMonthYear, ScanPositionEndsAfterTrailingBlanks) {
  int pos = 1;
  TDateTime date = 0;
  ASSERT_TRUE(ScanDateText(QStringLiteral("31/12/2006  10:30"), pos, date, 1950));
  // The date fills positions 1 to 10 and the blanks 11 and 12, so a time scan could go on directly
  // from 13.
  EXPECT_EQ(pos, 13);
  pos = 1;
  // The dash is not this profile's date separator. A failed scan leaves the position where it was.
  EXPECT_FALSE(ScanDateText(QStringLiteral("31-12-2006"), pos, date, 1950));
  EXPECT_EQ(pos, 1);
}

// The caret is the number of characters before it, so 0 is the start of the text. At 10 it stands
// right behind 2006 and still belongs to the year; at 14 it has just passed the colon and belongs
// to the minute.
TEST_F(ScanDayMonthYear, CaretParts) {
  const QString text = QStringLiteral("31/12/2006 10:30");
  EXPECT_EQ(DateTimePartAtCaret(1, text, false), dtpDay);
  EXPECT_EQ(DateTimePartAtCaret(4, text, false), dtpMonth);
  EXPECT_EQ(DateTimePartAtCaret(7, text, false), dtpYear);
  EXPECT_EQ(DateTimePartAtCaret(10, text, false), dtpYear);
  EXPECT_EQ(DateTimePartAtCaret(11, text, false), dtpHour);  // a blank just before the caret
  EXPECT_EQ(DateTimePartAtCaret(12, text, false), dtpHour);
  EXPECT_EQ(DateTimePartAtCaret(14, text, false), dtpMinute);

  EXPECT_EQ(TimePartAtCaret(0, QStringLiteral("10:30:45 PM")), dtpHour);
  EXPECT_EQ(TimePartAtCaret(3, QStringLiteral("10:30:45 PM")), dtpMinute);
  EXPECT_EQ(TimePartAtCaret(8, QStringLiteral("10:30:45 PM")), dtpSecond);
  EXPECT_EQ(TimePartAtCaret(10, QStringLiteral("10:30:45 PM")), dtpAMPM);
  // With the last argument true, a text without a date is read as a time.
  EXPECT_EQ(DateTimePartAtCaret(4, QStringLiteral("10:30"), true), dtpMinute);
}

TEST_F(ScanDayMonthYear, DisplayTextReadsBackFormattedNumbers) {
  const QString format = QStringLiteral("#,##0.00;(#,##0.00)");
  // The 7 is a marker that shows whether a call wrote to value.
  double value = 7;
  ASSERT_TRUE(DisplayTextToFloat(QStringLiteral("(1,234.50)"), value, format));
  EXPECT_DOUBLE_EQ(value, -1234.5);
  ASSERT_TRUE(DisplayTextToFloat(QStringLiteral("1,234.50"), value, format));
  EXPECT_DOUBLE_EQ(value, 1234.5);
  // With no format given, the currency sign and the blank are passed over and the minus still
  // counts.
  ASSERT_TRUE(DisplayTextToFloat(QStringLiteral("￥ -12.00"), value, QString()));
  EXPECT_DOUBLE_EQ(value, -12.0);
  value = 7;
  EXPECT_FALSE(DisplayTextToFloat(QStringLiteral("abc"), value, format));
  EXPECT_DOUBLE_EQ(value, 7);
  // Empty text succeeds but leaves value alone, so a caller must set it beforehand.
  ASSERT_TRUE(DisplayTextToFloat(QString(), value, format));
  EXPECT_DOUBLE_EQ(value, 7);
  // A negative section without a sign reads back negative.
  ASSERT_TRUE(DisplayTextToFloat(QStringLiteral("5.00CR"), value, QStringLiteral("0.00;0.00CR")));
  EXPECT_DOUBLE_EQ(value, -5.0);
}

// Empty text passes both tests, but a lone minus does not, and a sign may stand in front but not
// behind.
TEST(ScanNumbers, IntegerAndFloatTexts) {
  EXPECT_FALSE(IsIntegerText(QStringLiteral("-")));
  EXPECT_TRUE(IsIntegerText(QStringLiteral("-5")));
  EXPECT_FALSE(IsIntegerText(QStringLiteral("5-")));
  EXPECT_TRUE(IsIntegerText(QString()));
  EXPECT_FALSE(IsIntegerText(QStringLiteral("1.5")));
  EXPECT_TRUE(IsFloatText(QString()));
  EXPECT_TRUE(IsFloatText(QStringLiteral("-1.5E3")));
  EXPECT_FALSE(IsFloatText(QStringLiteral("1.5.3")));
  EXPECT_FALSE(IsFloatText(QStringLiteral("12abc")));
}

TEST(ScanDateOrder, FirstLetterDecides) {
  EXPECT_EQ(GetDateOrder(QStringLiteral("dd/MM/yyyy")), doDMY);
  EXPECT_EQ(GetDateOrder(QStringLiteral("yyyy-M-d")), doYMD);
  EXPECT_EQ(GetDateOrder(QStringLiteral("M/d/yy")), doMDY);
  // An empty format falls back to month first.
  EXPECT_EQ(GetDateOrder(QString()), doMDY);
}

// No clock guard is needed, because each date here carries its year. 24 becomes 2024 by the
// two-digit rule.
TEST(ScanChineseDesktop, YearMonthDayWithDashes) {
  ScopedFormatSettings chinese(ChineseDesktopFormatSettings());
  EXPECT_EQ(DateTextToValue(QStringLiteral("2024-3-5")), EncodeDate(2024, 3, 5));
  EXPECT_EQ(DateTextToValue(QStringLiteral("24-3-5")), EncodeDate(2024, 3, 5));
  // Month names count characters: only the three-character ones can match.
  EXPECT_EQ(DateTextToValue(QStringLiteral("2024-十一月-5")), EncodeDate(2024, 11, 5));
  EXPECT_FALSE(IsValidDateText(QStringLiteral("2024-3-一月")));
  EXPECT_TRUE(IsValidDateTimeText(QStringLiteral("2024-03-05 8:30")));
  // The afternoon mark comes from the installed profile and follows the time: 8:30 plus twelve
  // hours is 20:30.
  EXPECT_DOUBLE_EQ(TimeTextToValue(QStringLiteral("8:30 下午")), EncodeTime(20, 30, 0, 0));
  EXPECT_EQ(DateTimePartAtCaret(0, QStringLiteral("2024-03-05"), false), dtpYear);
  EXPECT_EQ(DateTimePartAtCaret(6, QStringLiteral("2024-03-05"), false), dtpMonth);
  EXPECT_EQ(DateTimePartAtCaret(9, QStringLiteral("2024-03-05"), false), dtpDay);
}

TEST(ScanClock, CurrentYearFollowsTheClock) {
  ScopedClock clock(EncodeDate(1999, 12, 31));
  EXPECT_EQ(CurrentYear(), 1999);
}

}  // namespace
