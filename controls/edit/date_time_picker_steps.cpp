// Part-by-part editing of the date/time picker, its steps: Up, Down, Home
// and End on a part within the limits, and the letters that search month
// and weekday names or pick the half of the day.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/date_time_picker_private.h"

#include "platform/rtl/locale_profile.h"

#include <algorithm>
#include <cmath>

namespace {

// The date moved by whole months as the calendar moves it; a year after
// 9999 leaves it as it was.
TDateTime StepMonths(TDateTime date, int months) {
  // Months are counted from year 0, so the division gives the year: March 2024 plus 11 is 24301,
  // which is year 2025 with remainder 1, February. A target below 12 would lie before year 1 and
  // also leaves the date unchanged.
  const int target = YearOf(date) * 12 + MonthOf(date) - 1 + months;
  if (target / 12 > 9999 || target < 12) return date;
  return IncMonth(date, months);
}

}  // namespace

// --- Stepping ---

TDateTime TdcDBCustomDateTimePicker::WeekStart(TDateTime date) const {
  const int first = ResolveFirstDayOfWeek(calendarAttributes_->FirstDayOfWeek());
  // DayOfWeek counts from Sunday as 1; this makes Monday 0 and Sunday 6. For a Wednesday, 2, in a
  // week starting on Sunday, 6, the next line goes back (2 - 6 + 7) % 7 = 3 days. Adding 7 keeps
  // the remainder from being negative.
  const int mondayBased = (DayOfWeek(date) + 5) % 7;
  return std::trunc(date) - (mondayBased - first + 7) % 7;
}

void TdcDBCustomDateTimePicker::TakeDate(Parts& parts, TDateTime date) const {
  DecodeDate(date, parts.year, parts.month, parts.day);
}

// Steps one part without carrying into the next: hours, minutes and seconds wrap round, and a day
// wraps inside its month. Date parts that would pass a limit in the direction of the step stop at
// it.
void TdcDBCustomDateTimePicker::StepPart(Parts& parts, TDateTokenKind kind, int direction) {
  const TDateTime minimum = std::trunc(EffectiveMinDate());
  const TDateTime maximum = std::trunc(EffectiveMaxDate());
  const TDateTime date = EncodeDate(parts.year, parts.month, parts.day);
  switch (kind) {
    case TDateTokenKind::AmPm: parts.hour += parts.hour < 12 ? 12 : -12; break;
    case TDateTokenKind::Day: {
      const TDateTime stepped = date + direction;
      if ((date > 0 && stepped > maximum) || (date <= 0 && stepped < minimum)) return;
      if (direction > 0) {
        // Just the day number is taken over, so 31 January steps up to 1 January and not to 1
        // February.
        parts.day = DayOf(stepped);
        if (EncodeDate(parts.year, parts.month, parts.day) > maximum) TakeDate(parts, maximum);
      } else {
        parts.day = parts.day == 1 ? DaysInAMonth(parts.year, parts.month) : parts.day - 1;
        const TDateTime result = EncodeDate(parts.year, parts.month, parts.day);
        if (result < minimum) TakeDate(parts, minimum);
        else if (result > maximum) TakeDate(parts, maximum);
      }
      break;
    }
    case TDateTokenKind::WeekDay: {
      const TDateTime start = WeekStart(date);
      TDateTime result = date + direction;
      // The step wraps inside the week, from its last day to its first and back, before the limits
      // are applied.
      if (direction > 0 && date == start + 6) result = date - 6;
      if (direction < 0 && date == start) result = date + 6;
      TakeDate(parts, std::clamp(result, minimum, maximum));
      break;
    }
    case TDateTokenKind::Month:
    case TDateTokenKind::Year: {
      const int months = kind == TDateTokenKind::Month ? direction : 12 * direction;
      const TDateTime moved = StepMonths(date, months);
      if (direction > 0 && moved > maximum) {
        TakeDate(parts, maximum);
      } else if (direction < 0 && moved < minimum) {
        TakeDate(parts, minimum);
      } else if (kind == TDateTokenKind::Month) {
        // The year is left alone, so December steps up to January of the same year. The limits
        // above were tested on the date really moved, which is in the next year.
        parts.month = MonthOf(moved);
      } else {
        parts.year = YearOf(moved);
        // 29 February 2024 stepped up one year becomes 28 February 2025.
        parts.day = std::min(parts.day, DaysInAMonth(parts.year, parts.month));
      }
      break;
    }
    case TDateTokenKind::Hour: parts.hour = (parts.hour + direction + 24) % 24; break;
    case TDateTokenKind::Minute: {
      // At least 1, because the step is used as a divisor below.
      const int step = std::max(1, interval_->MinutesInterval());
      const bool round = interval_->RoundMinutes();
      if (direction > 0) {
        parts.minute = (parts.minute + step) % 60;
        // With step 15 and rounding, 20 goes to 35 and is cut to 30; 50 wraps to 5 and is cut to
        // 0.
        if (round) parts.minute -= parts.minute % step;
      } else if (round && parts.minute % step != 0) {
        // Stepping down from between two marks goes to the mark below first: 20 gives 15, and the
        // next step gives 0.
        parts.minute -= parts.minute % step;
      } else {
        // The remainder of a negative number is negative in C++, hence the second wrap: 5 minus 15
        // is -10, which becomes 50.
        parts.minute = ((parts.minute - step) % 60 + 60) % 60;
      }
      break;
    }
    case TDateTokenKind::Second: parts.second = (parts.second + direction + 60) % 60; break;
    case TDateTokenKind::Literal: break;
  }
}

void TdcDBCustomDateTimePicker::HomeEndPart(Parts& parts, TDateTokenKind kind, bool end) {
  const TDateTime minimum = std::trunc(EffectiveMinDate());
  const TDateTime maximum = std::trunc(EffectiveMaxDate());
  const TDateTime limit = end ? maximum : minimum;
  const int limitYear = YearOf(limit);
  const int limitMonth = MonthOf(limit);
  const int limitDay = DayOf(limit);
  // Month times 100 plus day orders dates within a year: 15 March is 315 and comes before 1 April,
  // 401.
  const int monthDay = parts.month * 100 + parts.day;
  const int limitMonthDay = limitMonth * 100 + limitDay;
  switch (kind) {
    case TDateTokenKind::AmPm:
      if (end && parts.hour < 12) parts.hour += 12;
      if (!end && parts.hour >= 12) parts.hour -= 12;
      break;
    case TDateTokenKind::Day:
      if (parts.year == limitYear && parts.month == limitMonth)
        parts.day = limitDay;
      else
        parts.day = end ? DaysInAMonth(parts.year, parts.month) : 1;
      break;
    case TDateTokenKind::WeekDay: {
      const TDateTime start = WeekStart(EncodeDate(parts.year, parts.month, parts.day));
      TakeDate(parts, end ? std::min(start + 6, maximum) : std::max(start, minimum));
      break;
    }
    case TDateTokenKind::Hour: parts.hour = end ? 23 : 0; break;
    case TDateTokenKind::Minute: parts.minute = end ? 59 : 0; break;
    case TDateTokenKind::Second: parts.second = end ? 59 : 0; break;
    case TDateTokenKind::Month:
      // In the limit's own year the month stops one short if the day would pass the limit. With a
      // maximum of 15 June 2024, End on 20 March 2024 gives May, since 20 June is too late.
      if (parts.year == limitYear)
        parts.month = limitMonth + (end ? -(parts.day > limitDay ? 1 : 0) : (parts.day < limitDay ? 1 : 0));
      else
        parts.month = end ? 12 : 1;
      break;
    case TDateTokenKind::Year:
      // The same rule for years: with a maximum of 15 June 2024, End on 1 August compares 801 with
      // 615 and gives 2023.
      parts.year = limitYear + (end ? -(monthDay > limitMonthDay ? 1 : 0) : (monthDay < limitMonthDay ? 1 : 0));
      break;
    case TDateTokenKind::Literal: break;
  }
}

// --- Letters ---

bool TdcDBCustomDateTimePicker::MonthSearch(Parts& parts, bool shortNames, QChar letter) {
  const TFormatSettings& settings = FormatSettings();
  const auto matches = [&](int month) {
    const QString& name = shortNames ? settings.ShortMonthNames[month - 1] : settings.LongMonthNames[month - 1];
    // The comparison is case sensitive, so the letter must come in the case the names start with.
    return name.startsWith(letter);
  };
  const TDateTime date = EncodeDate(parts.year, parts.month, parts.day);
  const auto tryMonth = [&](int month, bool needDay) {
    if (!matches(month) || (needDay && DaysInAMonth(parts.year, month) < parts.day)) return false;
    const TDateTime moved = StepMonths(date, month - parts.month);
    if (moved > std::trunc(EffectiveMaxDate()) || moved < std::trunc(EffectiveMinDate())) return false;
    TakeDate(parts, moved);
    return true;
  };
  // The first pass takes only months long enough for the present day, the second accepts a shorter
  // one and lets StepMonths cut the day. On 31 May, J skips June and finds July; on 31 January, F
  // finds February in the second pass.
  for (const bool needDay : {true, false}) {
    const int current = parts.month;
    for (int month = current + 1; month <= 12; ++month)
      if (matches(month) && (!needDay || DaysInAMonth(parts.year, month) >= parts.day)) {
        if (tryMonth(month, needDay)) return true;
        // Only the nearest match after the current month is tried; if the limits refuse it, the
        // search goes on from January.
        break;
      }
    for (int month = 1; month < current; ++month)
      if (tryMonth(month, needDay)) return true;
  }
  return false;
}

bool TdcDBCustomDateTimePicker::WeekDaySearch(Parts& parts, bool shortNames, QChar letter) {
  const TFormatSettings& settings = FormatSettings();
  const TDateTime date = EncodeDate(parts.year, parts.month, parts.day);
  const TDateTime start = WeekStart(date);
  const auto matches = [&](TDateTime day) {
    const int index = DayOfWeek(day) - 1;
    return (shortNames ? settings.ShortDayNames[index] : settings.LongDayNames[index]).startsWith(letter);
  };
  // Searches the rest of the week first, then from its start up to the day before, so repeating a
  // letter goes round the weekdays sharing it. A match beyond the maximum ends the first loop, not
  // the search.
  for (TDateTime day = date + 1; day <= start + 6; ++day)
    if (matches(day)) {
      if (day > std::trunc(EffectiveMaxDate())) break;
      TakeDate(parts, day);
      return true;
    }
  for (TDateTime day = start; day < date; ++day)
    if (matches(day)) {
      if (day < std::trunc(EffectiveMinDate()) || day > std::trunc(EffectiveMaxDate())) return false;
      TakeDate(parts, day);
      return true;
    }
  return false;
}

bool TdcDBCustomDateTimePicker::LetterPart(Parts& parts, const QString& token, QChar letter) {
  const TDateTokenKind kind = TokenKindOfName(token);
  if (kind == TDateTokenKind::Month && token.size() >= 3) return MonthSearch(parts, token.size() == 3, letter);
  if (kind == TDateTokenKind::WeekDay) return WeekDaySearch(parts, token.size() == 3, letter);
  if (kind != TDateTokenKind::AmPm) return false;
  const bool afternoon = parts.hour >= 12;
  if (token == QLatin1String("ampm")) {
    const TFormatSettings& settings = FormatSettings();
    const QChar am = settings.TimeAMString.isEmpty() ? QChar() : settings.TimeAMString.at(0).toUpper();
    const QChar pm = settings.TimePMString.isEmpty() ? QChar() : settings.TimePMString.at(0).toUpper();
    // If both markers start with the same letter, it cannot tell them apart, so the half of the
    // day is switched whatever letter was typed.
    if (am == pm && !am.isNull()) {
      parts.hour += afternoon ? -12 : 12;
      return true;
    }
    // A letter naming the half already set changes nothing and returns false, as does a letter
    // matching neither marker.
    if (letter == pm && !afternoon) parts.hour += 12;
    else if (letter == am && afternoon) parts.hour -= 12;
    else return false;
    return true;
  }
  if (letter == u'P' && !afternoon) parts.hour += 12;
  else if (letter == u'A' && afternoon) parts.hour -= 12;
  else return false;
  return true;
}
