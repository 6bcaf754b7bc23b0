// The Chinese desktop locale profile and the replaceable active copy of it.
#include "platform/rtl/locale_profile.h"

namespace {

TFormatSettings MakeChineseDesktop() {
  TFormatSettings s;
  s.CurrencyString = QStringLiteral("￥");
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 1;
  s.ThousandSeparator = u',';
  s.DecimalSeparator = u'.';
  s.CurrencyDecimals = 2;
  s.DateSeparator = u'-';
  s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  s.LongDateFormat = QStringLiteral("yyyy年m月d日");
  s.TimeSeparator = u':';
  s.TimeAMString = QStringLiteral("上午");
  s.TimePMString = QStringLiteral("下午");
  // A single h leaves the hour unpadded while mm pads the minutes, so five past nine is 9:05.
  s.ShortTimeFormat = QStringLiteral("h:mm");
  s.LongTimeFormat = QStringLiteral("h:mm:ss");
  static const char16_t* const months[12] = {u"一月", u"二月", u"三月", u"四月",
                                             u"五月", u"六月", u"七月", u"八月",
                                             u"九月", u"十月", u"十一月", u"十二月"};
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = QString::fromUtf16(months[i]);
    // Long and short names are the same here, for months and for days.
    s.LongMonthNames[i] = s.ShortMonthNames[i];
  }
  // Index 0 is Sunday, so code that picks a day name must count from there.
  static const char16_t* const days[7] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                          u"星期四", u"星期五", u"星期六"};
  for (int i = 0; i < 7; ++i) {
    s.ShortDayNames[i] = QString::fromUtf16(days[i]);
    s.LongDayNames[i] = s.ShortDayNames[i];
  }
  s.TwoDigitYearCenturyWindow = 50;
  s.ListSeparator = u',';
  return s;
}

}  // namespace

// Created on first use and handed out as const, so it keeps the original values whatever happens
// to the active copy.
const TFormatSettings& ChineseDesktopFormatSettings() {
  static const TFormatSettings pristine = MakeChineseDesktop();
  return pristine;
}

// The one mutable copy for the whole program: a change made through this reference affects every
// later call that reads the active profile.
TFormatSettings& FormatSettings() {
  static TFormatSettings active = ChineseDesktopFormatSettings();
  return active;
}

ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& replacement)
    : saved_(FormatSettings()) {
  // Assigns into the existing object, so references already taken from FormatSettings() stay valid
  // and see the new values.
  FormatSettings() = replacement;
}

// Puts back the whole saved profile, which also drops edits made to the active one meanwhile.
// Nested scopes must therefore end in reverse order, as local objects do.
ScopedFormatSettings::~ScopedFormatSettings() { FormatSettings() = saved_; }
