// Date and time arithmetic on the day-count representation, and the clock
// that Now reads (replaceable so that tests see a fixed moment).
#include "platform/rtl/date_time.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Day 0 (1899-12-30) counted from 1970-01-01.
constexpr std::int64_t UnixDayOfEpoch = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date (civil calendar algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counting the year from March puts the leap day last, so month offsets need no leap-year case;
  // January and February belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so the shift by 399 makes it a floor: year -1 lies in era -1,
  // and yoe stays within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // The fraction gives the days before a month counted from March as 0: for April, (153 * 1 + 2) /
  // 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The leap days are taken out before dividing, so the last day of an era, 146096, still gives
  // year 399 and not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Far beyond year 9999 either way, yet small enough for millisecond counts in int64.
constexpr double MaxDays = 1e9;

// A moment split into its day number and its milliseconds into that day, rounded
// to the millisecond as a whole so that 23:59:59.9999 moves to the next day.
// Non-finite and absurd values are clamped rather than overflowing.
struct DayAndTime {
  std::int64_t day;
  // Within 0..86399999 and never negative, even when day is.
  int msec;
};

DayAndTime Split(TDateTime value) {
  // The magnitude is split, not the signed value, because a negative value's fraction still counts
  // forward: -1.25 gives day -1 and 21600000 ms, 06:00. NaN and infinities become day 0 at
  // midnight.
  const double magnitude = std::isfinite(value) ? std::min(std::fabs(value), MaxDays) : 0;
  const auto total = static_cast<std::int64_t>(std::llround(magnitude * MSecsPerDay));
  const std::int64_t days = total / MSecsPerDay;
  return {value < 0 ? -days : days, static_cast<int>(total % MSecsPerDay)};
}

// Continuous milliseconds since day 0, for spans across the negative range.
std::int64_t LinearMSecs(TDateTime value) {
  const DayAndTime parts = Split(value);
  // Here the time runs forward from a negative day too: -1.25 becomes -86400000 + 21600000 =
  // -64800000, 18 hours before day 0.
  return parts.day * MSecsPerDay + parts.msec;
}

// The static inside the function is built at the first call, so it is ready whenever it is asked
// for. An empty function means the system clock.
std::function<TDateTime()>& Clock() {
  static std::function<TDateTime()> clock;
  return clock;
}

TDateTime SystemNow() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  // The check keeps the table index in range; 0 days also means no day of such a month can be
  // valid.
  if (month < 1 || month > 12) return 0;
  return MonthDays[IsLeapYear(year)][month - 1];
}

int DaysInMonth(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return DaysInAMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInAMonth(year, month))
    return false;
  // Subtracting the negative constant moves the origin: 1970-01-01 is 0 + 25569 = 25569. On
  // failure result is left untouched.
  result = static_cast<TDateTime>(DaysFromCivil(year, month, day) - UnixDayOfEpoch);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999)
    return false;
  // The cast comes before the division, which would otherwise be an integer one and give 0: 06:00
  // is 21600000 / 86400000 = 0.25.
  result = static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& result) {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time))
    return false;
  result = CombineDateTime(date, time);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, min, sec, msec, result))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return CombineDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  // The time moves a negative date away from zero: -1 and 0.25 give -1.25, which Split reads back
  // as day -1, 06:00. The date must be a whole number.
  return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(Split(value).day + UnixDayOfEpoch, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  int rest = Split(value).msec;
  msec = rest % 1000;
  rest /= 1000;
  sec = rest % 60;
  rest /= 60;
  min = rest % 60;
  hour = rest / 60;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

TDateTime Now() {
  const auto& clock = Clock();
  return clock ? clock() : SystemNow();
}

// Date and Time each read the clock anew; a caller needing both halves of one moment takes Now
// once and splits it.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

void SetClock(std::function<TDateTime()> clock) { Clock() = std::move(clock); }

void ResetClock() { Clock() = nullptr; }

int DayOfWeek(TDateTime value) {
  // Day 0 was a Saturday (7); the modulo is kept non-negative for early dates.
  const std::int64_t day = Split(value).day;
  // Day 0 gives 6 + 1 = 7; for day -10 the inner remainder is -4, which becomes 3 and then 4, a
  // Wednesday.
  return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime value, int months) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  // Months are counted in one run from year 0, so any step carries into the year: January 31, 2023
  // plus 1 gives 24277, February 2023, with the day cut to 28.
  const std::int64_t index = static_cast<std::int64_t>(year) * 12 + (month - 1) + months;
  year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
  month = static_cast<int>(index - static_cast<std::int64_t>(year) * 12) + 1;
  day = std::min(day, DaysInAMonth(year, month));
  // EncodeDate throws EConvertError when the target year leaves 1..9999.
  return CombineDateTime(EncodeDate(year, month, day), TimeOf(value));
}

TDateTime IncDay(TDateTime value, int days) {
  // The days are added to the date alone, then the time is joined again: -1.25 plus 2 days is
  // 1.25, still 06:00, where plain addition would give 0.75, 18:00.
  return CombineDateTime(DateOf(value) + days, TimeOf(value));
}

TDateTime DateOf(TDateTime value) { return static_cast<TDateTime>(Split(value).day); }

TDateTime TimeOf(TDateTime value) {
  return static_cast<TDateTime>(Split(value).msec) / MSecsPerDay;
}

int YearOf(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return year;
}

int MonthOf(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return month;
}

int DayOf(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return day;
}

int HourOf(TDateTime value) { return Split(value).msec / (60 * 60 * 1000); }

int MinuteOf(TDateTime value) { return Split(value).msec / (60 * 1000) % 60; }

int SecondOf(TDateTime value) { return Split(value).msec / 1000 % 60; }

int MilliSecondOf(TDateTime value) { return Split(value).msec % 1000; }

int DaysBetween(TDateTime a, TDateTime b) {
  // The linear scale keeps spans across day 0 right: -1.25 to 1.25 is 2 days, not 2.5. A part of a
  // day is dropped.
  return static_cast<int>(std::llabs(LinearMSecs(a) - LinearMSecs(b)) / MSecsPerDay);
}

QDateTime DateTimeToQDateTime(TDateTime value) {
  int hour, min, sec, msec;
  DecodeTime(value, hour, min, sec, msec);
  return QDateTime(DateTimeToQDate(value), QTime(hour, min, sec, msec));
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  const QTime time = value.time();
  return CombineDateTime(QDateToDateTime(value.date()),
                 static_cast<TDateTime>(time.msecsSinceStartOfDay()) / MSecsPerDay);
}

QDate DateTimeToQDate(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return QDate(year, month, day);
}

TDateTime QDateToDateTime(const QDate& value) {
  if (!value.isValid()) return 0;
  // Both Julian day numbers share an origin, so their difference is the day count, with 1899-12-30
  // giving 0.
  return static_cast<TDateTime>(value.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}
