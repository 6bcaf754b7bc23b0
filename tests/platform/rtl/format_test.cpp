// Tests of number and date formatting and parsing against the Chinese desktop
// profile: picture formats, Format specifiers, FormatDateTime and StrTo*.
#include "platform/rtl/format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_profile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// UTF-8 bytes on both sides let a failed EXPECT_EQ print the text itself, Chinese characters
// included, instead of a QString's internals.
std::string S(const QString& text) { return text.toStdString(); }
QString Q(const char* text) { return QString::fromUtf8(text); }

// The argument counts ten-thousandths: Money(12345678) is 1234.5678 and Money(1) is 0.0001.
// Building from the integer keeps a double, and its rounding, out of the currency tests.
Currency Money(std::int64_t scaled) { return Currency::FromScaled(scaled); }

// Turns a raised EConvertError into its message, so that one EXPECT_EQ checks both that the call
// failed and what it said. A call that returns normally yields "no exception", which no expected
// text matches; an exception of another type passes through and fails the test.
template <typename Call>
std::string ConvertErrorMessage(Call call) {
  try {
    call();
  } catch (const EConvertError& e) {
    return S(e.Message());
  }
  return "no exception";
}

struct PictureCase {
  const char* format;
  double value;
  const char* expected;
};

// A picture has up to three sections, for positive, negative and zero values. Rounding goes half
// away from zero on the value's decimal digits: 0.285 * 100 is 28.499999999999996 in binary, reads
// as 28.5 and gives 29. '0' forces a digit where '#' drops it, so 0.5 under "#.##" is ".5".
// Surplus integer digits spill in front of the first placeholder: 12345 under "0-00" is "123-45".
// In exponent pictures the integer placeholders set the mantissa's size, so 1234.5 under "00.0E+0"
// is "12.3E+2".
TEST(FormatFloatTest, PictureFormats) {
  const PictureCase cases[] = {
      {"￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
      {"￥,0.00;-￥,0.00", -1234.5, "-￥1,234.50"},
      {"￥,0.00", -1234.5, "-￥1,234.50"},  // no negative section: a leading minus
      {"0;-0", 2.5, "3"},
      {"0;-0", -2.5, "-3"},
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"0.00", 1.005, "1.01"},          // the decimal digits, not the binary value
      {"0.00", 0.1 + 0.2, "0.30"},
      {"0.0", 1.15 * 3, "3.5"},         // 3.4499999999999997 reads as 3.45
      {"0", 0.285 * 100, "29"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", -999999, "-999,999"},
      {"#,##0.00", -0.5, "-0.50"},
      {"0.##", 1.5, "1.5"},
      {"0.##", 2, "2"},
      {"0.##", 1.999, "2"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"0-00", 12345, "123-45"},
      {"0.0.0", 1.25, "1.25"},          // only the first point counts
      {"0.000E+00", 12345, "1.235E+04"},
      {"0.00E-00", 0.000123, "1.23E-04"},
      {"0.0E-0", 1234, "1.2E3"},
      {"0.0e+000", -0.5, "-5.0e-001"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0.00E+00", 0, "0.00E+00"},
      {"#.###E-0", 0, "0E0"},  // a zero mantissa keeps its digit
      {"#.###E-0", 1500, "1.5E3"},
      {"#.##e+00", 0, "0e+00"},
      {"##0.0E+0", 0, "0.0E+0"},
      {"#E-0", -0.0, "0E0"},
      {"'Total: '0", 5, "Total: 5"},
      {"\"#\"0\" 件\"", 12, "#12 件"},
      {"0.00;(0.00);零", 0, "零"},
      {"0.00;(0.00);零", -1.5, "(1.50)"},
      {"0.00;(0.00);零", 1.5, "1.50"},
      {"0.00;-0.00;zero", -0.001, "zero"},  // rounds to nothing: the zero section
      {"0.00", -0.001, "0.00"},             // and never "-0.00"
      {"0.00;(0.00)", -0.001, "0.00"},
      {"0;;zero", -3, "-3"},                // an empty negative section is absent
      {"'a;b'0;neg", -1, "neg"},            // ';' inside quotes does not split
      {"", 1.5, "1.5"},
      {"0", 1e20, "100000000000000000000"},
  };
  // The format and value are streamed because one assertion serves the whole table, and its line
  // alone would not tell which row failed.
  for (const PictureCase& c : cases)
    EXPECT_EQ(S(FormatFloat(Q(c.format), c.value)), c.expected) << c.format << " " << c.value;
}

// A Currency has up to 19 significant digits, more than a double can hold, so these results need
// formatting straight from the scaled integer.
TEST(FormatFloatTest, CurrencyValuesFormatTheirExactDigits) {
  EXPECT_EQ(S(FormatCurr(Q("￥,0.00"), Money(12345678))), "￥1,234.57");
  // 1250 is 0.1250, an exact tie at two decimals. It goes to 0.13 here, whereas StrToCurr settles
  // its ties to the even digit.
  EXPECT_EQ(S(FormatCurr(Q("0.00"), Money(1250))), "0.13");  // half away from zero
  EXPECT_EQ(S(FormatCurr(Q("0.00"), Money(-1250))), "-0.13");
  EXPECT_EQ(S(FormatCurr(Q("#,##0.0000"), Money(std::numeric_limits<std::int64_t>::max()))),
            "922,337,203,685,477.5807");
  // The smallest value has no positive counterpart in 64 bits, so taking its magnitude by plain
  // negation would overflow. The negative section shows that magnitude without a minus:
  // ...477.5808 becomes ...477.58 in parentheses.
  EXPECT_EQ(S(FormatCurr(Q("0.00;(0.00)"), Money(std::numeric_limits<std::int64_t>::min()))),
            "(922337203685477.58)");
  // An empty picture means the general form: as many decimals as the value needs, here 1.5 and not
  // 1.5000.
  EXPECT_EQ(S(FormatCurr(QString(), Money(15000))), "1.5");
}

// In a picture ',' and '.' are fixed symbols for grouping and the decimal point; the profile
// decides which characters come out. The same "#,##0.00" therefore gives "1.234,50" under the
// scoped profile, and "1,234.50" when settings are passed explicitly, since those take precedence
// over the active ones.
TEST(FormatFloatTest, FollowsTheActiveProfile) {
  TFormatSettings german = ChineseDesktopFormatSettings();
  german.DecimalSeparator = u',';
  german.ThousandSeparator = u'.';
  ScopedFormatSettings scope(german);
  EXPECT_EQ(S(FormatFloat(Q("#,##0.00"), 1234.5)), "1.234,50");
  EXPECT_EQ(S(FloatToStr(0.25)), "0,25");
  EXPECT_EQ(S(FormatFloat(Q("#,##0.00"), 1234.5, ChineseDesktopFormatSettings())), "1,234.50");
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and prints as
// 0.3. The same limit decides the layout: 123456789012345 has 15 integer digits and is written
// out, while 1e15 would need 16 and becomes "1E15". On the small side 0.0001 stays plain and
// 1.5e-5 takes an exponent. Negative zero loses its sign.
TEST(FloatToStrTest, GeneralFormWithFifteenDigits) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1.5e20, "-1.5E20"},
      {0.0001, "0.0001"},
      {1.5e-5, "1.5E-5"},
      {1e-10, "1E-10"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(S(FloatToStr(c.value)), c.expected) << c.value;
}

// The precision counts significant digits, while the meaning of digits depends on the layout. For
// ffFixed, ffNumber and ffCurrency it is the number of decimals; for ffExponent it is the least
// number of exponent digits, so 3 gives "E+003" and 0 gives "E+2". Rounding may carry into the
// exponent: -99.95 at three digits becomes -100, hence "-1.00E+2".
TEST(FloatToStrTest, FloatToStrFLayouts) {
  const struct {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* expected;
  } cases[] = {
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {0.5, ffFixed, 15, 0, "1"},
      {1234.5678, ffNumber, 15, 2, "1,234.57"},
      {-1234567, ffNumber, 15, 0, "-1,234,567"},
      {1234.5, ffCurrency, 15, 2, "￥1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "-￥1,234.50"},
      {1000, ffExponent, 15, 3, "1.00000000000000E+003"},
      {0.000123, ffExponent, 4, 2, "1.230E-04"},
      {-99.95, ffExponent, 3, 0, "-1.00E+2"},
      {123456, ffGeneral, 4, 0, "1.235E5"},
      {123456, ffGeneral, 6, 0, "123456"},
      {1e20, ffFixed, 15, 2, "1E20"},  // too many integer digits for the precision
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(FloatToStrF(c.value, c.format, c.precision, c.digits)), c.expected) << c.value;
}

// CurrencyFormat places the symbol for positive amounts and NegCurrFormat places symbol, sign or
// parentheses for negative ones. Each row varies the field that its value's sign selects and
// leaves the other at 0 or 1.
TEST(FloatToStrTest, CurrencyLayoutsFollowTheProfile) {
  const struct {
    int currencyFormat, negCurrFormat;
    double value;
    const char* expected;
  } cases[] = {
      {0, 1, 1.5, "￥1.50"},      {1, 1, 1.5, "1.50￥"},      {2, 1, 1.5, "￥ 1.50"},
      {3, 1, 1.5, "1.50 ￥"},     {0, 0, -1.5, "(￥1.50)"},   {0, 3, -1.5, "￥1.50-"},
      {0, 5, -1.5, "-1.50￥"},    {0, 8, -1.5, "-1.50 ￥"},   {0, 12, -1.5, "￥ -1.50"},
      {0, 14, -1.5, "(￥ 1.50)"}, {0, 15, -1.5, "(1.50 ￥)"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row keeps one row's layout from leaking into the next, and the active
    // profile stays untouched.
    TFormatSettings settings = ChineseDesktopFormatSettings();
    settings.CurrencyFormat = c.currencyFormat;
    settings.NegCurrFormat = c.negCurrFormat;
    EXPECT_EQ(S(FloatToStrF(c.value, ffCurrency, 15, 2, settings)), c.expected)
        << c.currencyFormat << "/" << c.negCurrFormat;
  }
  // CurrToStr drops trailing zeros, so 12345000 (1234.5000) gives "1234.5", while a single unit
  // still shows all four decimals.
  EXPECT_EQ(S(CurrToStr(Money(12345000))), "1234.5");
  EXPECT_EQ(S(CurrToStr(Money(1))), "0.0001");
  EXPECT_EQ(S(CurrToStrF(Money(-12345000), ffCurrency, 2)), "-￥1,234.50");
}

// The argument's own type matters for negative numbers: -1 as an int is eight F's under %x, as a
// qint64 sixteen. An explicit index also moves the position for what follows: in "%1:s %0:s %s"
// the last %s comes after index 0 and takes argument 1, giving "b a b". A '*' takes width or
// precision from the list ahead of the value, so {5, 42} prints 42 in five columns.
TEST(FormatTest, Specifiers) {
  int local = 0;
  const void* pointer = &local;
  // The address differs from run to run, so the expected text is computed: sixteen upper-case
  // hexadecimal digits, padded with zeros on the left.
  const QString pointerText =
      QString::number(reinterpret_cast<quintptr>(pointer), 16).toUpper().rightJustified(16, u'0');
  const struct {
    const char* format;
    std::vector<FormatArg> args;
    QString expected;
  } cases[] = {
      {"%d", {42}, "42"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.5d", {-42}, "-00042"},
      {"%d", {qint64(1) << 40}, "1099511627776"},
      {"%u", {-1}, "4294967295"},
      {"%u", {4000000000u}, "4000000000"},
      {"%x", {255}, "FF"},
      {"%.4X", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {qint64(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%s and %s", {"甲", QStringLiteral("乙")}, "甲 and 乙"},
      {"%.2s|%5s", {"abc", "ab"}, "ab|   ab"},
      {"%s", {QChar(u'字')}, "字"},
      {"%e", {1000.0}, "1.00000000000000E+003"},
      {"%.3e", {-1234.5}, "-1.23E+003"},
      {"%f", {1234.5}, "1234.50"},
      {"%.1f", {0.05}, "0.1"},
      {"%.0f", {2.5}, "3"},
      {"%g", {0.1}, "0.1"},
      {"%g", {1e20}, "1E020"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234567.891}, "1,234,568"},
      {"%m", {1234.5}, "￥1,234.50"},
      {"%m", {-1234.5}, "-￥1,234.50"},
      {"%m", {Money(-12345)}, "-￥1.23"},
      {"%f", {Money(12345)}, "1.23"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d|%-*d|", {5, 42, 4, 7}, "   42|7   |"},
      {"%-*.*f|", {8, 1, 3.14159}, "3.1     |"},
      {"%8.3f", {3.14159}, "   3.142"},
      {"100%%", {}, "100%"},
      {"%p", {pointer}, pointerText},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(Format(Q(c.format), std::span<const FormatArg>(c.args))), S(c.expected))
        << c.format;
  // Covers a braced list written at the call, where the table passes a span over a vector.
  EXPECT_EQ(S(Format(Q("%s=%d"), {"x", 1})), "x=1");
}

// Arguments are not converted to fit: %f refuses the integer 1, %d refuses 1.5 and %x refuses a
// Currency. The same error covers an unknown letter, a '*' width that is a string, and a '%' that
// ends the text.
TEST(FormatTest, MismatchedArgumentsRaiseConvertError) {
  const struct {
    const char* format;
    std::vector<FormatArg> args;
  } cases[] = {
      {"%d", {"abc"}}, {"%d", {1.5}}, {"%s", {1}},       {"%f", {1}},  {"%x", {Money(1)}},
      {"%p", {1}},     {"%q", {1}},   {"%*d", {"w", 1}}, {"abc %", {1}},
  };
  for (const auto& c : cases) {
    const std::string message = ConvertErrorMessage(
        [&] { Format(Q(c.format), std::span<const FormatArg>(c.args)); });
    EXPECT_EQ(message, "Format '" + std::string(c.format) + "' invalid or incompatible with argument");
  }
  // Running out of arguments has its own message, whether by counting on (a second %d with one
  // argument) or by an index past the end.
  EXPECT_EQ(ConvertErrorMessage([] { Format(Q("%d %d"), {1}); }),
            "No argument for format '%d %d'");
  EXPECT_EQ(ConvertErrorMessage([] { Format(Q("%2:d"), {1}); }),
            "No argument for format '%2:d'");
}

// The afternoon hour makes the 12-hour and 24-hour clocks differ, and the one-digit minute, second
// and millisecond show whether a specifier pads with zeros.
class FormatDateTimeTest : public ::testing::Test {
protected:
  // A Saturday afternoon, with every time field distinct.
  const TDateTime value = EncodeDateTime(2023, 12, 30, 14, 5, 9, 7);
};

// Letters match in either case, so "MM" is a month or minutes by context: after an hour it means
// minutes, as in "HH:MM", even with quoted text between them. '/' stands for the profile's date
// separator, so "m/d/yy" prints "12-30-23". The marker "ampm" takes the profile's words, while
// "am/pm" and "A/P" print their own letters in the case given. Any of them puts the hour before it
// on the 12-hour clock. An empty format acts as "c".
TEST_F(FormatDateTimeTest, Specifiers) {
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2023-12-30 14:05:09.007"},
      {"YYYY-MM-DD HH:NN:SS", "2023-12-30 14:05:09"},
      {"c", "2023-12-30 14:05:09"},
      {"", "2023-12-30 14:05:09"},
      {"d dd ddd dddd", "30 30 星期六 星期六"},
      {"ddddd", "2023-12-30"},
      {"dddddd", "2023年12月30日"},
      {"m mm mmm mmmm", "12 12 十二月 十二月"},
      {"yy y yyy", "23 23 2023"},
      {"m/d/yy", "12-30-23"},
      {"h:m", "14:5"},
      {"hh:mm", "14:05"},
      {"h' hours 'mm", "14 hours 05"},
      {"HH:MM", "14:05"},
      {"n nn s ss z zz", "5 05 9 09 7 07"},
      {"t", "14:05"},
      {"tt", "14:05:09"},
      {"hh:nn ampm", "02:05 下午"},
      {"h:nn am/pm", "2:05 pm"},
      {"h:nn AM/PM", "2:05 PM"},
      {"h A/P", "2 P"},
      {"\"mm\"mm 'yyyy'", "mm12 yyyy"},
      {"yyyy年m月d日 dddd", "2023年12月30日 星期六"},
      {"'unclosed", "unclosed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(FormatDateTime(Q(c.format), value)), c.expected) << c.format;
}

// Hour 0 and hour 12 both print as 12, so the marker alone tells them apart; 11:59 is still am.
TEST_F(FormatDateTimeTest, TwelveHourClockAroundMidnightAndNoon) {
  EXPECT_EQ(S(FormatDateTime(Q("h:nn am/pm ampm"), EncodeTime(0, 30, 0, 0))), "12:30 am 上午");
  EXPECT_EQ(S(FormatDateTime(Q("h:nn am/pm ampm"), EncodeTime(12, 0, 0, 0))), "12:00 pm 下午");
  EXPECT_EQ(S(FormatDateTime(Q("h:nn am/pm"), EncodeTime(11, 59, 0, 0))), "11:59 am");
  // An hour followed by another hour before any marker stays on the 24-hour clock.
  EXPECT_EQ(S(FormatDateTime(Q("h h am/pm"), EncodeTime(13, 0, 0, 0))), "13 1 pm");
}

TEST_F(FormatDateTimeTest, ShortConversionsAndNegativeDates) {
  EXPECT_EQ(S(DateTimeToStr(value)), "2023-12-30 14:05:09");
  // A value with no time of day prints as a date alone.
  EXPECT_EQ(S(DateTimeToStr(EncodeDate(2023, 12, 30))), "2023-12-30");
  EXPECT_EQ(S(DateToStr(value)), "2023-12-30");
  EXPECT_EQ(S(TimeToStr(value)), "14:05:09");
  // Day 0 is 1899-12-30. In a negative value the whole part counts days back but the fraction
  // still runs forward from midnight: -1.25 is day -1 at a quarter of a day, 06:00 on the 29th,
  // and not 18:00 on the 28th.
  EXPECT_EQ(S(FormatDateTime(Q("yyyy-mm-dd hh:nn ddd"), -1.25)), "1899-12-29 06:00 星期五");
}

// Formatting and parsing must agree under a changed profile: the text printed with the new order,
// separator and marker is read back.
TEST_F(FormatDateTimeTest, FollowsTheActiveProfile) {
  TFormatSettings us = ChineseDesktopFormatSettings();
  us.DateSeparator = u'/';
  us.ShortDateFormat = QStringLiteral("m/d/yyyy");
  us.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
  us.TimeAMString = QStringLiteral("AM");
  us.TimePMString = QStringLiteral("PM");
  {
    ScopedFormatSettings scope(us);
    EXPECT_EQ(S(DateTimeToStr(value)), "12/30/2023 2:05:09 PM");
    // The long time format has no milliseconds, so the 7 in the fixture's value is lost in the
    // text and the expected value ends in 0.
    EXPECT_EQ(StrToDateTime(Q("12/30/2023 2:05:09 PM")), EncodeDateTime(2023, 12, 30, 14, 5, 9, 0));
  }
  EXPECT_EQ(S(DateTimeToStr(value)), "2023-12-30 14:05:09");
}

// FormatSettings() gives access to the active profile itself, so the assignment inside the scope
// changes the replacement. It must vanish with the scope, and must not reach the Chinese profile,
// or later tests would print "1,50".
TEST(LocaleProfileTest, ScopedReplacementRestoresTheActiveProfile) {
  {
    TFormatSettings changed = FormatSettings();
    changed.CurrencyString = QStringLiteral("$");
    ScopedFormatSettings scope(changed);
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(S(Format(Q("%m"), {1.5})), "$1,50");
    EXPECT_EQ(ChineseDesktopFormatSettings().CurrencyString, QStringLiteral("￥"));
  }
  EXPECT_EQ(S(Format(Q("%m"), {1.5})), "￥1.50");
}

TEST(ParseFloatTest, AcceptsWhatTheOldRuntimeAccepted) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1.5", 1.5},   {" -1.5e3 ", -1500}, {"+.5", 0.5},   {"5.", 5},       {"1E-2", 0.01},
      {"0.1", 0.1},   {"-0", 0},           {"007", 7},     {"1e+308", 1e308}, {"\t2\n", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloat(Q(c.text)), c.expected) << c.text;
  // Nothing is skipped or guessed: grouping commas, inner blanks, hexadecimal, full-width digits
  // and a value beyond double's range all fail, although blanks around the number are accepted
  // above.
  const char* rejected[] = {"",  " ",  "1,234.5", "1.2.3", "abc",   "1e",  "e5",
                            "-", ".",  "1 2",     "0x10",  "1e400", "- 1", "１"};
  for (const char* text : rejected) {
    // The 42 is a marker: a failed Try call must leave the caller's variable as it was.
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(Q(text), value)) << text;
    EXPECT_EQ(value, 42) << text;
    EXPECT_EQ(StrToFloatDef(Q(text), -1), -1) << text;
  }
  EXPECT_EQ(ConvertErrorMessage([] { StrToFloat(Q("abc")); }),
            "'abc' is not a valid floating point value");
  // The decimal separator replaces the point and does not join it, so "1.5" fails under a comma
  // profile.
  TFormatSettings comma = ChineseDesktopFormatSettings();
  comma.DecimalSeparator = u',';
  EXPECT_EQ(StrToFloat(Q("1,5"), comma), 1.5);
  EXPECT_THROW(StrToFloat(Q("1.5"), comma), EConvertError);
}

// The fifth decimal decides, and a tie goes to the even unit: 1234.56785 is 12345678.5 units and
// stays at 12345678, 1234.56775 is 12345677.5 and rises to the same number. The two 64-bit limits
// would not survive a detour through a double.
TEST(ParseFloatTest, CurrencyParsesExactlyAndRoundsHalfToEven) {
  const struct {
    const char* text;
    std::int64_t scaled;
  } cases[] = {
      {"1234.5678", 12345678},    {"1234.56785", 12345678}, {"1234.56775", 12345678},
      {"0.00015", 2},             {"0.00005", 0},           {"-1.5", -15000},
      {"1.5e2", 1500000},         {"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
      {"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToCurr(Q(c.text)).scaled, c.scaled) << c.text;
  Currency value;
  // One unit above the maximum fails instead of wrapping; the same digits with a minus are the
  // valid minimum.
  EXPECT_FALSE(TryStrToCurr(Q("922337203685477.5808"), value));
  EXPECT_FALSE(TryStrToCurr(Q("1e19"), value));
  EXPECT_FALSE(TryStrToCurr(Q("1,000"), value));
  EXPECT_EQ(StrToCurrDef(Q("x"), Money(7)).scaled, 7);
  EXPECT_EQ(ConvertErrorMessage([] { StrToCurr(Q("x")); }),
            "'x' is not a valid floating point value");
}

// Short years and dates without a year are completed from the current date, so the clock is pinned
// to 2024-06-15 to keep the results the same whenever the tests run.
class ParseDateTest : public ::testing::Test {
protected:
  ScopedClock clock{EncodeDateTime(2024, 6, 15, 9, 0, 0, 0)};
};

// A two-digit year falls in the hundred years that start 50 before the pinned one, 1974 to 2073:
// "74" is 1974 and "73" is 2073. Four digits are taken literally, so "0024" is the year 24. A date
// without a year gets 2024.
TEST_F(ParseDateTest, DatesFollowTheShortDateOrderAndSeparator) {
  const struct {
    const char* text;
    int y, m, d;
  } cases[] = {
      {"2024-01-05", 2024, 1, 5},  {" 2024-1-5 ", 2024, 1, 5}, {"24-01-05", 2024, 1, 5},
      {"74-01-05", 1974, 1, 5},    {"73-01-05", 2073, 1, 5},   {"01-05", 2024, 1, 5},
      {"0024-01-05", 24, 1, 5},    {"2024-02-29", 2024, 2, 29},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToDate(Q(c.text)), EncodeDate(c.y, c.m, c.d)) << c.text;
  const char* rejected[] = {"2024/01/05", "2023-02-29", "2024-01",  "2024-01-05x", "",
                            "12345-01-01", "2024-13-01", "2024--01", "2024-01-05 10:00"};
  for (const char* text : rejected) {
    TDateTime value = 42;
    EXPECT_FALSE(TryStrToDate(Q(text), value)) << text;
    EXPECT_EQ(value, 42) << text;
  }
  EXPECT_EQ(ConvertErrorMessage([] { StrToDate(Q("x")); }), "'x' is not a valid date");

  // The order of day, month and year comes from ShortDateFormat, so "5.1" is 5 January and not 1
  // May.
  TFormatSettings dmy = ChineseDesktopFormatSettings();
  dmy.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  dmy.DateSeparator = u'.';
  EXPECT_EQ(StrToDate(Q("5.1.2024"), dmy), EncodeDate(2024, 1, 5));
  EXPECT_EQ(StrToDate(Q("5.1"), dmy), EncodeDate(2024, 1, 5));
}

// Digits after the seconds are a decimal fraction, not a count: ".5" is 500 ms and ".025" is 25
// ms. The marker may stand before or after the time, and "PM" works beside the profile's own
// words. With a marker the hour must be 1 to 12, which rules out "13:00 PM" and "0 AM". A bare
// hour needs a marker: "12 pm" passes, "10" does not.
TEST_F(ParseDateTest, TimesWithSecondsFractionsAndMarkers) {
  const struct {
    const char* text;
    int h, n, s, ms;
  } cases[] = {
      {"10:30", 10, 30, 0, 0},        {"10:30:15", 10, 30, 15, 0},   {"10:30:15.5", 10, 30, 15, 500},
      {"10:30:15.025", 10, 30, 15, 25}, {"下午 3:00", 15, 0, 0, 0},  {"3:00 PM", 15, 0, 0, 0},
      {"12:00 上午", 0, 0, 0, 0},     {"12 pm", 12, 0, 0, 0},        {" 0:00 ", 0, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrToTime(Q(c.text)), EncodeTime(c.h, c.n, c.s, c.ms)) << c.text;
  const char* rejected[] = {"25:00", "10", "13:00 PM", "10:61", "abc", "0 AM", "10:30:15.1234", ""};
  for (const char* text : rejected) {
    TDateTime value = 42;
    EXPECT_FALSE(TryStrToTime(Q(text), value)) << text;
    EXPECT_EQ(value, 42) << text;
  }
  EXPECT_EQ(ConvertErrorMessage([] { StrToTime(Q("x")); }), "'x' is not a valid time");
}

TEST_F(ParseDateTest, DateTimesTakeADateATimeOrBoth) {
  EXPECT_EQ(StrToDateTime(Q("2024-01-05 10:30:00")), EncodeDateTime(2024, 1, 5, 10, 30, 0, 0));
  EXPECT_EQ(StrToDateTime(Q("2024-01-05")), EncodeDate(2024, 1, 5));
  EXPECT_EQ(StrToDateTime(Q("10:30")), EncodeTime(10, 30, 0, 0));
  // The reverse of the negative case in formatting: day -1 with 06:00 is -1 - 0.25, since the time
  // is added away from zero.
  EXPECT_EQ(StrToDateTime(Q("1899-12-29 06:00")), -1.25);
  EXPECT_EQ(StrToDateTime(DateTimeToStr(EncodeDateTime(2023, 12, 30, 14, 5, 9, 0))),
            EncodeDateTime(2023, 12, 30, 14, 5, 9, 0));
  // A good date does not rescue a bad remainder; the whole text must parse.
  for (const char* text : {"2024-01-05 25:00", "2024-01-05 x", "2024-01-05 10:30 extra"}) {
    TDateTime value;
    EXPECT_FALSE(TryStrToDateTime(Q(text), value)) << text;
  }
  EXPECT_EQ(ConvertErrorMessage([] { StrToDateTime(Q("x")); }),
            "'x' is not a valid date and time");
}

// Ties go to the even neighbour, so 2.5 and 1.5 both give 2. The last row is 2^52 + 1, where
// adding 0.5 and cutting off would already land on the next even number.
TEST(RoundingTest, RoundIsHalfToEven) {
  const struct {
    double value;
    std::int64_t expected;
  } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {-0.5, 0},
               {-1.5, -2}, {-2.5, -2}, {2.6, 3},   {-2.6, -3}, {2.4999999, 2},
               {4503599627370497.0, 4503599627370497}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.value), c.expected) << c.value;
  // Values that do not fit 64 bits, and NaN, raise an error, because converting them to an integer
  // in C++ is undefined.
  EXPECT_THROW(Round(1e19), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
  EXPECT_THROW(Trunc(-1e19), EInvalidOp);
  // Trunc and Int cut toward zero, so -2.7 gives -2 and not -3; Frac keeps the sign of its
  // argument.
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Int(-2.7), -2.0);
  EXPECT_EQ(Frac(-2.75), -0.75);
}

TEST(RoundingTest, RoundToWorksOnDecimalDigits) {
  EXPECT_EQ(RoundTo(1234567, 3), 1235000);
  EXPECT_EQ(RoundTo(1.235, -2), 1.24);
  EXPECT_EQ(RoundTo(1.245, -2), 1.24);
  EXPECT_EQ(RoundTo(-1.245, -2), -1.24);
  EXPECT_EQ(SimpleRoundTo(1.245), 1.25);
  EXPECT_EQ(SimpleRoundTo(1.005), 1.01);  // binary 1.00499999... still rounds up
  EXPECT_EQ(SimpleRoundTo(-1.005), -1.01);
  EXPECT_EQ(SimpleRoundTo(0.004), 0);
  // A tie that separates the two functions: 2500 lies midway between 2000 and 3000, and rounding
  // to even would give 2000.
  EXPECT_EQ(SimpleRoundTo(2500, 3), 3000);
}

}  // namespace
