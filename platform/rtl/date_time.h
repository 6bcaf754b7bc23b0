// Date and time values as stored files and callers keep them: days since 1899-12-30.
// The integer part is the day and the fraction the time of day; for negative
// values the fraction's absolute value is the time (-1.25 is 1899-12-29 06:00).
#pragma once

#include <functional>
#include <utility>

class QDate;
class QDateTime;

using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = HoursPerDay * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;

// Days of each month, [IsLeapYear][month - 1].
inline constexpr int MonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);

// Encoding raises EConvertError for out-of-range parts (years 1..9999).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& result);

// Joins a date and a time of day under the negative-date rule.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec);

// Now reads the replaceable clock; Date and Time are its two halves.
TDateTime Now();
TDateTime Date();
TDateTime Time();
// Replaces the clock Now reads (for tests); an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);
void ResetClock();

// Replaces the clock for the lifetime of the object.
class ScopedClock {
public:
  explicit ScopedClock(std::function<TDateTime()> clock) { SetClock(std::move(clock)); }
  explicit ScopedClock(TDateTime fixed) : ScopedClock([fixed] { return fixed; }) {}
  ~ScopedClock() { ResetClock(); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

int DayOfWeek(TDateTime value);  // 1 = Sunday .. 7 = Saturday
// Adds months keeping the time of day; the day is clamped to the end of the target month.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);
// Whole days between two moments, always >= 0.
int DaysBetween(TDateTime a, TDateTime b);

// Bridges to Qt's types; the QDateTime is local time, a null/invalid Qt value gives 0.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);
