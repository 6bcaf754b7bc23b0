// The locale profile the number and date routines read: the Chinese
// desktop's settings, fixed here rather than taken from the Linux locale.
#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>
#include <array>

struct TFormatSettings {
  QString CurrencyString;
  int CurrencyFormat = 0;   // 0 "￥1", 1 "1￥", 2 "￥ 1", 3 "1 ￥"
  int NegCurrFormat = 1;    // 0..15, 1 is "-￥1"
  QChar ThousandSeparator;
  QChar DecimalSeparator;
  int CurrencyDecimals = 2;
  QChar DateSeparator;
  QString ShortDateFormat;
  QString LongDateFormat;
  QChar TimeSeparator;
  QString TimeAMString;
  QString TimePMString;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  std::array<QString, 12> ShortMonthNames;
  std::array<QString, 12> LongMonthNames;
  std::array<QString, 7> ShortDayNames;  // [0] is Sunday
  std::array<QString, 7> LongDayNames;
  int TwoDigitYearCenturyWindow = 50;
  QChar ListSeparator;
};

// The active profile every routine without an explicit settings argument reads.
TFormatSettings& FormatSettings();
// The pristine Chinese desktop profile.
const TFormatSettings& ChineseDesktopFormatSettings();

// Replaces the active profile for the lifetime of the object (tests).
class ScopedFormatSettings {
public:
  explicit ScopedFormatSettings(const TFormatSettings& replacement);
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
  TFormatSettings saved_;
};
