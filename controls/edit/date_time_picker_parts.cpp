// Part-by-part editing of the date/time picker, its parts: the working parts
// of a value, where each part sits, the typing of digits with its completion
// and validity rules, and the commit of a part typed halfway. Every change
// rebuilds the value from its parts, so the text always shows a value
// within the limits.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/date_time_picker_private.h"

#include "platform/rtl/locale_profile.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Parts that take two digits ("yyyy" takes four, names none).
bool IsTwoDigitToken(const QString& token) {
  static const QStringList tokens{QStringLiteral("d"),  QStringLiteral("dd"), QStringLiteral("m"),
                                  QStringLiteral("mm"), QStringLiteral("h"),  QStringLiteral("hh"),
                                  QStringLiteral("n"),  QStringLiteral("nn"), QStringLiteral("s"),
                                  QStringLiteral("ss"), QStringLiteral("yy")};
  return tokens.contains(token);
}

// Gives a leap year strictly after the given one: 2023 gives 2024, and 2024 gives 2028. From 1897
// the first candidate is 1900, which is no leap year, so the result is 1904. One correction is
// enough, since skipped century years lie 100 years apart.
int NextLeapYear(int year) {
  int next = (year / 4 + 1) * 4;
  if (!IsLeapYear(next)) next += 4;
  return next;
}

}  // namespace

// --- Working parts ---

TdcDBCustomDateTimePicker::Parts TdcDBCustomDateTimePicker::DecodeParts(TDateTime value) const {
  Parts parts;
  DecodeDateTime(value, parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.msec);
  return parts;
}

void TdcDBCustomDateTimePicker::ApplyParts(const Parts& parts) {
  RebuildValue(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.msec);
  // A zero value in a picker that shows dates counts as empty, so its text is not rewritten here;
  // in a time-only picker zero is midnight and is shown.
  if (value_ != 0 || IsTimeOnly()) ShowText(FormatValue(value_));
}

// Month and day are checked before encoding, and TryEncodeDate turns down days such as 31 April.
// The limits are compared as whole days, so a time of day in a limit does not shut out that day.
bool TdcDBCustomDateTimePicker::WithinLimits(const Parts& parts) const {
  TDateTime date = 0;
  if (parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      !TryEncodeDate(parts.year, parts.month, parts.day, date))
    return false;
  return date >= std::trunc(EffectiveMinDate()) && date <= std::trunc(EffectiveMaxDate());
}

// Turns a typed hour into a 24-hour one, keeping the half of the day that parts already holds.
// With am/pm in the format, 12 typed at 9:00 gives 0, 3 typed at 15:00 gives 15, and 12 typed at
// 15:00 stays 12.
int TdcDBCustomDateTimePicker::TwelveHourRule(const Parts& parts, int typed) const {
  if (!FormatHasAmPm(GetExpandedFormat())) return typed;
  if (typed == 12 && parts.hour < 12) return 0;
  if (typed < 12 && parts.hour >= 12) return typed + 12;
  return typed;
}

// Whether the first token of kind a comes before that of kind b in the format.
bool TdcDBCustomDateTimePicker::TokenBefore(TDateTokenKind a, TDateTokenKind b) const {
  for (const TDateFormatToken& token : TokenizeDateFormat(GetExpandedFormat())) {
    if (token.kind == a) return true;
    if (token.kind == b) return false;
  }
  return false;
}

// Works on a copy and writes parts only on success, so a refused value leaves the caller's parts
// untouched. Where the format puts a later part after the typed one, that later part may be
// adjusted to make the value possible, as the user has yet to reach it.
bool TdcDBCustomDateTimePicker::ValidPartValue(Parts& parts, TDateTokenKind kind, const QString& token,
                                               int value) const {
  Parts trial = parts;
  switch (kind) {
    case TDateTokenKind::Day:
      if (value < 1 || value > 31) return false;
      // With the day ahead of the month, a day too long for the present month moves to January: 31
      // typed on a date in April gives 31 January.
      if (TokenBefore(TDateTokenKind::Day, TDateTokenKind::Month) && DaysInAMonth(trial.year, trial.month) < value)
        trial.month = 1;
      // Reached with February when the month comes before the day: in a month, day, year format,
      // 29 typed in February 2023 moves the year to 2024.
      if (value == 29 && trial.month == 2 && !IsLeapYear(trial.year) &&
          TokenBefore(TDateTokenKind::Day, TDateTokenKind::Year))
        trial.year = NextLeapYear(trial.year);
      trial.day = value;
      if (DaysInAMonth(trial.year, trial.month) < value || !WithinLimits(trial)) return false;
      break;
    case TDateTokenKind::Hour:
      if (value > (FormatHasAmPm(GetExpandedFormat()) ? 12 : 23)) return false;
      trial.hour = TwelveHourRule(parts, value);
      break;
    case TDateTokenKind::Month:
      if (value < 1 || value > 12) return false;
      // The same leap year move for a typed month: 29 January 2023 with month 2 becomes 29
      // February 2024 if the year follows the month. Otherwise the day is cut to the month's
      // length below, giving 28 February 2023.
      if (trial.day == 29 && value == 2 && !IsLeapYear(trial.year) &&
          TokenBefore(TDateTokenKind::Month, TDateTokenKind::Year))
        trial.year = NextLeapYear(trial.year);
      trial.month = value;
      trial.day = std::min(trial.day, DaysInAMonth(trial.year, value));
      if (!WithinLimits(trial)) return false;
      break;
    case TDateTokenKind::Minute:
    case TDateTokenKind::Second:
      if (value >= 60) return false;
      (kind == TDateTokenKind::Minute ? trial.minute : trial.second) = value;
      break;
    case TDateTokenKind::Year:
      trial.year = token == QLatin1String("yy") ? YearFromEpoch(value, epoch_) : value;
      if (trial.year == 0 || !WithinLimits(trial)) return false;
      break;
    default:
      return false;
  }
  parts = trial;
  return true;
}

// --- Parts and selection ---

int TdcDBCustomDateTimePicker::PartCount() const {
  return DatePartCount(TokenizeDateFormat(GetExpandedFormat()), PartFilter());
}

TDatePartFilter TdcDBCustomDateTimePicker::PartFilter() const {
  return {!IsTimeOnly(), !IsDateOnly()};
}

bool TdcDBCustomDateTimePicker::GetDatePart(int number, TDateTime value, TDatePartPlace& place) const {
  return ::GetDatePart(TokenizeDateFormat(GetExpandedFormat()), PartFilter(), number, value, place);
}

// The default format can show less text than it has parts for, as with a midnight value. The first
// part whose place.text is at least as long as the shown text is then taken as the last visible
// one.
int TdcDBCustomDateTimePicker::VisiblePartCount() const {
  const int count = PartCount();
  if (!UsesDefaultFormat()) return count;
  const int shown = static_cast<int>(FormatValue(value_).size());
  TDatePartPlace place;
  for (int number = 1; number <= count; ++number)
    if (GetDatePart(number, value_, place) && place.text.size() >= shown) return number;
  return count;
}

void TdcDBCustomDateTimePicker::SelectCurrentPart() {
  if (!HandleAllocated()) return;
  if (!CanEdit()) {
    SelectAll();
    return;
  }
  if (IsDroppedDown()) return;
  TDatePartPlace place;
  if (!GetDatePart(currentPart_, value_, place)) return;
  SetSelStart(place.start);
  SetSelLength(place.length);
}

void TdcDBCustomDateTimePicker::MoveToPart(int part) {
  // The inner max keeps the upper bound at 1 or more; std::clamp needs its bounds in order, and
  // the count may be 0.
  currentPart_ = std::clamp(part, 1, std::max(1, VisiblePartCount()));
  SelectCurrentPart();
}

void TdcDBCustomDateTimePicker::NextPart() {
  if (currentPart_ >= PartCount()) {
    CommitTypedPart();
    SelectCurrentPart();
    return;
  }
  CommitTypedPart();
  if (UsesDefaultFormat() && currentPart_ + 1 > VisiblePartCount()) {
    // The time of a midnight value is not in the text yet: give it one.
    StartEdit();
    const TDateTime day = value_ != 0 ? std::trunc(value_) : std::trunc(::Date());
    // A picker that already holds a date keeps that day and takes the current time; an empty one
    // takes today at midnight. Both tests read value_ before it is overwritten.
    value_ = CombineDateTime(day, value_ != 0 ? TimeOf(::Now()) : 0);
    ShowText(FormatValue(value_));
    MarkModified(true);
  }
  MoveToPart(currentPart_ + 1);
}

// --- Typing ---

void TdcDBCustomDateTimePicker::ShowTypedDigits(const TDatePartPlace& place, const QString& digits, int shownLength) {
  const QString text = Text();
  const bool modified = Modified();
  SetText(text.left(place.start) + digits + text.mid(place.start + shownLength));
  // SetText may alter the modified state, so the state from before is put back; digits still being
  // typed are no finished change.
  SetModified(modified);
  // The caret is the only record of how many digits have been typed: TypeDigit and CommitTypedPart
  // subtract place.start from SelStart. Moving it elsewhere would make them miscount.
  SetSelStart(place.start + static_cast<int>(digits.size()));
  typing_ = true;
}

void TdcDBCustomDateTimePicker::SetTypingValue(Parts parts, TDateTokenKind kind, const QString& token, int value) {
  switch (kind) {
    case TDateTokenKind::Day: parts.day = value; break;
    case TDateTokenKind::Month: parts.month = value; break;
    case TDateTokenKind::Year: parts.year = token == QLatin1String("yy") ? YearFromEpoch(value, epoch_) : value; break;
    case TDateTokenKind::Hour: parts.hour = TwelveHourRule(parts, value); break;
    case TDateTokenKind::Minute: parts.minute = value; break;
    case TDateTokenKind::Second: parts.second = value; break;
    default: return;
  }
  TDateTime time = 0;
  // A time-only picker takes the half-typed time into value_ at once. With a date, the result goes
  // to pendingValue_ and value_ keeps the last complete value; a date that is impossible or
  // outside the limits leaves pendingValue_ as it was.
  if (IsTimeOnly()) {
    if (TryEncodeTime(parts.hour, parts.minute, parts.second, parts.msec, time))
      value_ = CombineDateTime(std::trunc(value_), time);
    return;
  }
  if (parts.day != 0 && parts.month != 0 && WithinLimits(parts) &&
      TryEncodeTime(parts.hour, parts.minute, parts.second, parts.msec, time))
    pendingValue_ = CombineDateTime(EncodeDate(parts.year, parts.month, parts.day), time);
}

// True if no second digit could follow: no day starts with 4, no month with 2, no minute with 6.
// An hour is complete from 2 on a 12-hour clock and from 3 on a 24-hour one.
bool TdcDBCustomDateTimePicker::CompleteAfterOneDigit(TDateTokenKind kind, int digit) const {
  switch (kind) {
    case TDateTokenKind::Day: return digit >= 4;
    case TDateTokenKind::Hour: return digit >= (FormatHasAmPm(GetExpandedFormat()) ? 2 : 3);
    case TDateTokenKind::Month: return digit >= 2;
    case TDateTokenKind::Minute:
    case TDateTokenKind::Second: return digit >= 6;
    default: return false;
  }
}

// A part completed by typing: the value is rebuilt and the next part taken.
void TdcDBCustomDateTimePicker::PartCompleted(const Parts& parts) {
  // The typing state is cleared first, so the text shown by ApplyParts belongs to a finished part
  // and not to one still open.
  typing_ = false;
  pendingValue_ = 0;
  ApplyParts(parts);
  MarkModified(true);
  if (currentPart_ < VisiblePartCount())
    MoveToPart(currentPart_ + 1);
  else
    SelectCurrentPart();
}

// Returns false if the digit is refused; value_ and the text then stay as they are.
bool TdcDBCustomDateTimePicker::TypeDigit(int digit, bool wasTyping) {
  TDatePartPlace place;
  if (!GetDatePart(currentPart_, value_, place)) return false;
  const QString& token = place.token;
  const TDateTokenKind kind = TokenKindOfName(token);
  Parts parts = DecodeParts(value_);
  const int typed = wasTyping ? SelStart() - place.start : 0;
  if (token == QLatin1String("yyyy")) {
    const int soFar = typed > 0 ? Text().mid(place.start, typed).toInt() : 0;
    const int number = soFar * 10 + digit;
    if (typed < 3) {
      // The number is padded to the count of digits typed, so leading zeros stay visible and the
      // caret still counts correctly: 0 then 5 shows 05. The first digit replaces the whole part,
      // later ones just the digits typed so far. For 2024 the steps show 2, 20 and 202, and the
      // fourth digit completes the year.
      ShowTypedDigits(place, QStringLiteral("%1").arg(number, typed + 1, 10, QLatin1Char('0')),
                      typed > 0 ? typed : place.length);
      return true;
    }
    // Four zeros name no year and bring back the year of valueOnEntry_.
    const int year = number == 0 ? YearOf(valueOnEntry_) : number;
    if (!ValidPartValue(parts, kind, token, year)) return false;
    PartCompleted(parts);
    return true;
  }
  if (!IsTwoDigitToken(token)) return false;
  if (typed == 1) {
    const int value = Text().at(place.start).digitValue() * 10 + digit;
    if (!ValidPartValue(parts, kind, token, value)) return false;
    PartCompleted(parts);
    return true;
  }
  if (kind != TDateTokenKind::Year && CompleteAfterOneDigit(kind, digit)) {
    if (!ValidPartValue(parts, kind, token, digit)) return false;
    PartCompleted(parts);
    return true;
  }
  if (token == QLatin1String("yy")) {
    // A decade that ends before MinDate cannot start a year.
    const int decadeEnd = YearFromEpoch(digit * 10, epoch_) + 9;
    if (minDate_ != 0 && EncodeDate(decadeEnd, 12, 31) < std::trunc(minDate_)) return false;
  }
  ShowTypedDigits(place, QString::number(digit), place.length);
  SetTypingValue(parts, kind, token, digit);
  return true;
}

void TdcDBCustomDateTimePicker::CommitTypedPart() {
  if (IsDroppedDown() || !typing_) return;
  // Cleared before anything else is changed, so a second call returns at the top and does not
  // commit the part again.
  typing_ = false;
  pendingValue_ = 0;
  Parts parts = DecodeParts(value_);
  TDatePartPlace place;
  if (!GetDatePart(currentPart_, value_, place)) return;
  const QString& token = place.token;
  const TDateTokenKind kind = TokenKindOfName(token);
  const int typed = HandleAllocated() ? SelStart() - place.start : 0;
  const int number = typed > 0 ? Text().mid(place.start, typed).toInt() : 0;
  if (token == QLatin1String("yyyy") || typed <= 0) {
    if (kind == TDateTokenKind::Year) {
      // Three digits stand as a year of their own, and three zeros leave the year alone. One or
      // two digits go through YearFromEpoch, as in a yy part.
      if (typed == 3 && number != 0)
        parts.year = number;
      else if (typed != 3)
        parts.year = YearFromEpoch(number, epoch_);
    } else if (kind == TDateTokenKind::Minute) {
      parts.minute = 0;
    } else if (kind == TDateTokenKind::Second) {
      parts.second = 0;
    }
  } else {
    // A two-digit part normally holds one digit here, as a valid second one would have completed
    // it: a 1 left in the month becomes January. Zero is ignored for day and month, which have no
    // such value, but counts for the time parts.
    switch (kind) {
      case TDateTokenKind::Day: if (number != 0) parts.day = number; break;
      case TDateTokenKind::Month: if (number != 0) parts.month = number; break;
      case TDateTokenKind::Hour: parts.hour = TwelveHourRule(parts, number); break;
      case TDateTokenKind::Minute: parts.minute = number; break;
      case TDateTokenKind::Second: parts.second = number; break;
      case TDateTokenKind::Year: parts.year = YearFromEpoch(number, epoch_); break;
      default: break;
    }
  }
  ApplyParts(parts);
  RefreshText();
  SelectCurrentPart();
  MarkModified(true);
}

