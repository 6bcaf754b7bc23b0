// The picker's formats read as parts: expansion of the named formats, tokens,
// which tokens are parts, and where each part sits in the formatted value.
#include "controls/edit/date_time_format.h"
#include "platform/rtl/date_time.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Checks how a date format string becomes tokens and how one numbered part is found in the
// formatted value. Formats are expanded or split first, and the part lookup then works on those
// tokens together with a filter and a value. Lookups share this one afternoon value, 2024-03-05
// 15:07:09, whose single-digit month and day show where a part is shorter than its token.
const TDateTime kAfternoon = EncodeDateTime(2024, 3, 5, 15, 7, 9, 0);

TEST(DateTimeFormat, NamedFormatsExpandFromTheLocaleProfile) {
  EXPECT_EQ(ExpandDateTimeFormat(QStringLiteral("c")), QStringLiteral("yyyy-mm-dd h:mm:ss"));
  EXPECT_EQ(ExpandDateTimeFormat(QStringLiteral("dddddd")), QStringLiteral("yyyy年m月d日"));
  EXPECT_EQ(ExpandDateTimeFormat(QStringLiteral("ddddd tt")), QStringLiteral("yyyy-mm-dd h:mm:ss"));
  EXPECT_EQ(ExpandDateTimeFormat(QStringLiteral("t")), QStringLiteral("h:mm"));
}

TEST(DateTimeFormat, MinutesAreTheMonthLettersAfterAnHour) {
  const auto tokens = TokenizeDateFormat(QStringLiteral("h:mm dd/MM"));
  // Separators are tokens too: h, colon, mm, space, dd, slash, MM. The first mm follows the hour
  // and is renamed nn; MM comes after dd, so it stays a month, with its name in lower case.
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[2].name, QStringLiteral("nn"));
  EXPECT_EQ(tokens[2].kind, TDateTokenKind::Minute);
  EXPECT_EQ(tokens[6].name, QStringLiteral("mm"));
  EXPECT_EQ(tokens[6].kind, TDateTokenKind::Month);
}

TEST(DateTimeFormat, HourMinuteAndAmPmAreThreeParts) {
  const auto tokens = TokenizeDateFormat(QStringLiteral("h:nn am/pm"));
  EXPECT_EQ(DatePartCount(tokens, {}), 3);
  TDatePartPlace place;
  ASSERT_TRUE(GetDatePart(tokens, {}, 3, kAfternoon, place));
  EXPECT_EQ(place.text, QStringLiteral("3:07 pm"));
  EXPECT_EQ(place.token, QStringLiteral("am/pm"));
  // Parts count from 1 but start counts from 0. In "3:07 pm" the last part begins at 5 and covers
  // two characters, though its token has five.
  EXPECT_EQ(place.start, 5);
  EXPECT_EQ(place.length, 2);
  EXPECT_FALSE(GetDatePart(tokens, {}, 4, kAfternoon, place));
}

TEST(DateTimeFormat, PartsSitWhereTheFormattedValueShowsThem) {
  struct Case {
    const char16_t* format;
    TDatePartFilter filter;
    int part;
    const char16_t* token;
    int start;
    int length;
  };
  // For the first row the value reads 2024年3月5日, so the month sits at 5. With {false, true} the
  // date parts are not counted, which makes h part 1.
  const Case cases[] = {
      {u"yyyy年m月d日", {}, 2, u"m", 5, 1},
      {u"yyyy年m月d日", {}, 3, u"d", 7, 1},
      {u"yyyy-mm-dd h:mm:ss", {}, 5, u"nn", 14, 2},
      {u"yyyy-mm-dd h:mm:ss", {true, false}, 3, u"dd", 8, 2},
      {u"yyyy-mm-dd h:mm:ss", {false, true}, 1, u"h", 11, 2},
      {u"dd mmmm yy", {}, 2, u"mmmm", 3, 2},
      {u"ampm h", {}, 1, u"ampm", 0, 2},
  };
  for (const Case& c : cases) {
    const QString format = QString::fromUtf16(c.format);
    TDatePartPlace place;
    ASSERT_TRUE(GetDatePart(TokenizeDateFormat(format), c.filter, c.part, kAfternoon, place)) << format.toStdString();
    EXPECT_EQ(place.token, QString::fromUtf16(c.token)) << format.toStdString();
    EXPECT_EQ(place.start, c.start) << format.toStdString();
    EXPECT_EQ(place.length, c.length) << format.toStdString();
  }
}

TEST(DateTimeFormat, DateAndTimePartsOfAFormat) {
  EXPECT_TRUE(FormatHasDatePart(QStringLiteral("c")));
  EXPECT_FALSE(FormatHasDatePart(QStringLiteral("hh:nn")));
  EXPECT_TRUE(FormatHasTimePart(QStringLiteral("hh:nn")));
  EXPECT_FALSE(FormatHasTimePart(QStringLiteral("yyyy-mm-dd")));
  EXPECT_TRUE(FormatHasAmPm(QStringLiteral("h:nn AM/PM")));
}

TEST(DateTimeFormat, TwoDigitYearsFollowTheEpoch) {
  // The epoch opens a hundred-year window: from 1950, 50 is 1950 and 49 wraps to 2049.
  EXPECT_EQ(YearFromEpoch(49, 1950), 2049);
  EXPECT_EQ(YearFromEpoch(50, 1950), 1950);
  EXPECT_EQ(YearFromEpoch(99, 1950), 1999);
  EXPECT_EQ(YearFromEpoch(0, 1930), 2000);
  EXPECT_EQ(YearFromEpoch(1984, 1950), 1984);
}

}  // namespace
