// Part-by-part editing of the date/time picker: the keys that move between
// parts, step a part, clear the picker, search month and weekday names, and
// the typing of digits with its completion and validity rules. Every change
// rebuilds the value from its parts, so the text always shows a value
// within the limits.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/date_time_picker_private.h"

#include "controls/edit/month_calendar.h"
#include "controls/foundation/beep.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/published_access.h"
#include "platform/data/field.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/core/messages.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>
#include <cmath>

namespace {

// Option bit of the family grid ("Options", read by name).
constexpr qint64 kGridAlwaysShowEditor = qint64(1) << 1;

bool IsDigitKey(Word key) {
  return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
}

int DigitOf(Word key) { return key >= VK_NUMPAD0 ? key - VK_NUMPAD0 : key - '0'; }

bool IsLetterKey(Word key) { return (key >= 'A' && key <= 'Z') || key > 128; }

// The character a punctuation key types (with its Shift state).
QChar KeyCharacter(Word key, TShiftState shift) {
  const bool shifted = shift & ssShift;
  switch (key) {
    case VK_ADD: return u'+';
    case VK_OEM_PLUS: return shifted ? u'+' : u'=';
    case VK_SUBTRACT: case VK_OEM_MINUS: return u'-';
    case VK_DIVIDE: case VK_OEM_2: return u'/';
    case VK_OEM_1: return shifted ? u':' : u';';
    case VK_DECIMAL: case VK_OEM_PERIOD: return u'.';
    default: return {};
  }
}

// Parts that take two digits ("yyyy" takes four, names none).
bool IsTwoDigitToken(const QString& token) {
  static const QStringList tokens{QStringLiteral("d"),  QStringLiteral("dd"), QStringLiteral("m"),
                                  QStringLiteral("mm"), QStringLiteral("h"),  QStringLiteral("hh"),
                                  QStringLiteral("n"),  QStringLiteral("nn"), QStringLiteral("s"),
                                  QStringLiteral("ss"), QStringLiteral("yy")};
  return tokens.contains(token);
}

TDateTokenKind KindOfToken(const QString& token) {
  if (token.isEmpty()) return TDateTokenKind::Literal;
  const std::vector<TDateFormatToken> tokens = TokenizeDateFormat(token);
  // "n" and "nn" stand for minutes whatever letters wrote them.
  if (token.startsWith(u'n')) return TDateTokenKind::Minute;
  return tokens.empty() ? TDateTokenKind::Literal : tokens.front().kind;
}

int NextLeapYear(int year) {
  int next = (year / 4 + 1) * 4;
  if (!IsLeapYear(next)) next += 4;
  return next;
}

// The date moved by whole months as the calendar moves it; a year after
// 9999 leaves it as it was.
TDateTime StepMonths(TDateTime date, int months) {
  const int target = YearOf(date) * 12 + MonthOf(date) - 1 + months;
  if (target / 12 > 9999 || target < 12) return date;
  return IncMonth(date, months);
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
  if (value_ != 0 || IsTimeOnly()) ShowText(FormatValue(value_));
}

bool TdcDBCustomDateTimePicker::WithinLimits(const Parts& parts) const {
  TDateTime date = 0;
  if (parts.month < 1 || parts.month > 12 || parts.day < 1 ||
      !TryEncodeDate(parts.year, parts.month, parts.day, date))
    return false;
  return date >= std::trunc(EffectiveMinDate()) && date <= std::trunc(EffectiveMaxDate());
}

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

bool TdcDBCustomDateTimePicker::ValidPartValue(Parts& parts, TDateTokenKind kind, const QString& token,
                                               int value) const {
  Parts trial = parts;
  switch (kind) {
    case TDateTokenKind::Day:
      if (value < 1 || value > 31) return false;
      if (TokenBefore(TDateTokenKind::Day, TDateTokenKind::Month) && DaysInAMonth(trial.year, trial.month) < value)
        trial.month = 1;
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
  SetModified(modified);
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
  if (IsTimeOnly()) {
    if (TryEncodeTime(parts.hour, parts.minute, parts.second, parts.msec, time))
      value_ = CombineDateTime(std::trunc(value_), time);
    return;
  }
  if (parts.day != 0 && parts.month != 0 && WithinLimits(parts) &&
      TryEncodeTime(parts.hour, parts.minute, parts.second, parts.msec, time))
    pendingValue_ = CombineDateTime(EncodeDate(parts.year, parts.month, parts.day), time);
}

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
  typing_ = false;
  pendingValue_ = 0;
  ApplyParts(parts);
  MarkModified(true);
  if (currentPart_ < VisiblePartCount())
    MoveToPart(currentPart_ + 1);
  else
    SelectCurrentPart();
}

bool TdcDBCustomDateTimePicker::TypeDigit(int digit, bool wasTyping) {
  TDatePartPlace place;
  if (!GetDatePart(currentPart_, value_, place)) return false;
  const QString& token = place.token;
  const TDateTokenKind kind = KindOfToken(token);
  Parts parts = DecodeParts(value_);
  const int typed = wasTyping ? SelStart() - place.start : 0;
  if (token == QLatin1String("yyyy")) {
    const int soFar = typed > 0 ? Text().mid(place.start, typed).toInt() : 0;
    const int number = soFar * 10 + digit;
    if (typed < 3) {
      ShowTypedDigits(place, QStringLiteral("%1").arg(number, typed + 1, 10, QLatin1Char('0')),
                      typed > 0 ? typed : place.length);
      return true;
    }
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
  typing_ = false;
  pendingValue_ = 0;
  Parts parts = DecodeParts(value_);
  TDatePartPlace place;
  if (!GetDatePart(currentPart_, value_, place)) return;
  const QString& token = place.token;
  const TDateTokenKind kind = KindOfToken(token);
  const int typed = HandleAllocated() ? SelStart() - place.start : 0;
  const int number = typed > 0 ? Text().mid(place.start, typed).toInt() : 0;
  if (token == QLatin1String("yyyy") || typed <= 0) {
    if (kind == TDateTokenKind::Year) {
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

// --- Stepping ---

TDateTime TdcDBCustomDateTimePicker::WeekStart(TDateTime date) const {
  const int first = ResolveFirstDayOfWeek(calendarAttributes_->FirstDayOfWeek());
  const int mondayBased = (DayOfWeek(date) + 5) % 7;
  return std::trunc(date) - (mondayBased - first + 7) % 7;
}

void TdcDBCustomDateTimePicker::TakeDate(Parts& parts, TDateTime date) const {
  DecodeDate(date, parts.year, parts.month, parts.day);
}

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
        parts.month = MonthOf(moved);
      } else {
        parts.year = YearOf(moved);
        parts.day = std::min(parts.day, DaysInAMonth(parts.year, parts.month));
      }
      break;
    }
    case TDateTokenKind::Hour: parts.hour = (parts.hour + direction + 24) % 24; break;
    case TDateTokenKind::Minute: {
      const int step = std::max(1, interval_->MinutesInterval());
      const bool round = interval_->RoundMinutes();
      if (direction > 0) {
        parts.minute = (parts.minute + step) % 60;
        if (round) parts.minute -= parts.minute % step;
      } else if (round && parts.minute % step != 0) {
        parts.minute -= parts.minute % step;
      } else {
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
      if (parts.year == limitYear)
        parts.month = limitMonth + (end ? -(parts.day > limitDay ? 1 : 0) : (parts.day < limitDay ? 1 : 0));
      else
        parts.month = end ? 12 : 1;
      break;
    case TDateTokenKind::Year:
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
  for (const bool needDay : {true, false}) {
    const int current = parts.month;
    for (int month = current + 1; month <= 12; ++month)
      if (matches(month) && (!needDay || DaysInAMonth(parts.year, month) >= parts.day)) {
        if (tryMonth(month, needDay)) return true;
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
  const TDateTokenKind kind = KindOfToken(token);
  if (kind == TDateTokenKind::Month && token.size() >= 3) return MonthSearch(parts, token.size() == 3, letter);
  if (kind == TDateTokenKind::WeekDay) return WeekDaySearch(parts, token.size() == 3, letter);
  if (kind != TDateTokenKind::AmPm) return false;
  const bool afternoon = parts.hour >= 12;
  if (token == QLatin1String("ampm")) {
    const TFormatSettings& settings = FormatSettings();
    const QChar am = settings.TimeAMString.isEmpty() ? QChar() : settings.TimeAMString.at(0).toUpper();
    const QChar pm = settings.TimePMString.isEmpty() ? QChar() : settings.TimePMString.at(0).toUpper();
    if (am == pm && !am.isNull()) {
      parts.hour += afternoon ? -12 : 12;
      return true;
    }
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

// --- Keys ---

bool TdcDBCustomDateTimePicker::HandDropDownKey(Word& key, TShiftState shift) {
  const bool alt = shift & ssAlt;
  const bool toggle = (key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP));
  if (toggle) {
    if (IsDroppedDown())
      CloseUp(true);
    else
      DropDown();
    key = 0;
    return true;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && IsDroppedDown()) {
    escapeClosedDropDown_ = key == VK_ESCAPE;
    CloseUp(key == VK_RETURN);
    key = 0;
    return true;
  }
  return false;
}

bool TdcDBCustomDateTimePicker::HandKeyToGrid(Word& key, TShiftState shift) {
  if (!ParentIsGrid(this)) return false;
  TWinControl* grid = Parent();
  const bool ctrl = shift & ssCtrl;
  const bool dropped = IsDroppedDown();
  const int length = static_cast<int>(Text().size());
  const bool whole = length > 0 && SelLength() == length;
  const bool atStart = SelStart() == 0;
  const bool atEnd = SelStart() + SelLength() == length;
  // The family grid that always shows its editor lets the edges leave it.
  const bool edgeRules = InheritsFromName(grid, QStringLiteral("TdcDBGrid")) &&
                         (GetOrdPropByName(grid, QStringLiteral("Options")) & kGridAlwaysShowEditor) && !dropped;
  const bool inspector = ParentIsDataInspector(this);
  const bool editable = CanEdit();
  bool toGrid = false;
  switch (key) {
    case VK_ESCAPE: toGrid = !Modified(); break;
    case VK_PRIOR: case VK_NEXT: toGrid = !dropped && !(shift & ssAlt); break;
    case VK_HOME: toGrid = !editable || (edgeRules && (ctrl || (atStart && whole))); break;
    case VK_END: toGrid = !editable || (edgeRules && (ctrl || (atEnd && whole))); break;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool atEdge = ctrl || (key == VK_LEFT ? atStart : atEnd);
      if (inspector && !dropped && atEdge) {
        // The inspector moves between its rows itself; the focus stays.
        grid->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
        key = 0;
        return true;
      }
      toGrid = !editable || (!inspector && edgeRules && atEdge);
      break;
    }
    case VK_UP: case VK_DOWN: toGrid = ctrl || whole; break;
    case VK_INSERT: toGrid = !(shift & ssShift); break;
    case VK_DELETE: toGrid = ctrl; break;
    case VK_F2:
      if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
      if (key != 0) MoveToPart(1);
      key = 0;
      return true;
    default: break;
  }
  if (!toGrid) return false;
  grid->SetFocus();
  if (grid->Focused()) grid->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
  key = 0;
  return true;
}

bool TdcDBCustomDateTimePicker::FillEmptyForKey(Word key) {
  const bool unusable = value_ == 0 || (!IsTimeOnly() && std::trunc(value_) == 0) || (IsTimeOnly() && TimeOf(value_) == 0);
  if (!Text().isEmpty() || !unusable) return false;
  StartEdit();
  TDateTime value = 0;
  if (IsTimeOnly()) {
    value = IsDigitKey(key) ? 0 : TimeOf(::Now());
  } else {
    const TDateTime today = std::trunc(::Date());
    if (minDate_ != 0 && today < std::trunc(minDate_)) {
      value = minDate_;
    } else if (maxDate_ != 0 && today > std::trunc(maxDate_)) {
      value = maxDate_;
    } else if (autoFillDateAndTime_) {
      value = HasNoTimeOfDay() || UsesDefaultFormat() ? today : ::Now();
    } else {
      value = today;
      if (!GetExpandedFormat().contains(u'd', Qt::CaseInsensitive)) value = EncodeDate(YearOf(today), MonthOf(today), 1);
    }
  }
  blank_ = false;
  value_ = value;
  ShowText(FormatValue(value));
  MarkModified(true);
  MoveToPart(1);
  return true;
}

void TdcDBCustomDateTimePicker::ClearByKey() {
  const TField* field = Field();
  if (IsTimeOnly() && field && field->DataType() != ftTime) {
    value_ = std::trunc(value_);
    ShowText(QString());
    blank_ = true;
    currentPart_ = 1;
  } else if (HasNoTimeOfDay()) {
    value_ = 0;
    ShowText(QString());
    blank_ = true;
    currentPart_ = 1;
  } else if (UsesDefaultFormat() && VisiblePartCount() == PartCount() && CurrentPartIsTime()) {
    value_ = std::trunc(value_);
    ShowText(FormatValue(value_));
    MoveToPart(VisiblePartCount());
  } else {
    value_ = 0;
    ShowText(QString());
    blank_ = true;
    currentPart_ = 1;
  }
  MarkModified(true);
}

bool TdcDBCustomDateTimePicker::CurrentPartIsTime() const {
  TDatePartPlace place;
  return GetDatePart(currentPart_, value_, place) && IsTimeToken(KindOfToken(place.token));
}

void TdcDBCustomDateTimePicker::KeyDown(Word& key, TShiftState shift) {
  if (HandDropDownKey(key, shift) || HandKeyToGrid(key, shift)) return;
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool alt = shift & ssAlt;
  const bool ctrl = shift & ssCtrl;
  const bool wholeSelected = !Text().isEmpty() && SelLength() == Text().size();
  if (key == VK_BACK && !wholeSelected) key = VK_LEFT;
  if (BoundWithoutField()) return;
  const TField* field = Field();
  if (field && field->Required() && (key == VK_BACK || key == VK_DELETE) &&
      !(!wholeSelected && UsesDefaultFormat() && VisiblePartCount() == PartCount() && CurrentPartIsTime())) {
    key = 0;
    return;
  }
  if (key == VK_RIGHT && (shift & ssShift) && currentPart_ == 1) {
    SelectAll();
    key = 0;
    return;
  }
  if (!CanEdit()) {
    key = 0;
    return;
  }
  if (ctrl) {
    if (key == 'C') QGuiApplication::clipboard()->setText(SelText());
    if (key == 'X') Perform(WM_CUT);
    if (key == 'V') Perform(WM_PASTE);
    if (key == 'C' || key == 'X' || key == 'V') key = 0;
    return;
  }
  if (IsDroppedDown()) {
    // Keys the drop-down leaves move the calendar's date.
    calendar_->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
    key = 0;
    return;
  }
  const bool typingKey = key == VK_RIGHT || IsTextEditingKey(key);
  if (typingKey && !alt && !FillEmptyForKey(key) && wholeSelected) MoveToPart(1);
  if (alt) return;

  const QChar typed = KeyCharacter(key, shift);
  const TFormatSettings& settings = FormatSettings();
  if (typing_ && !typed.isNull() && (typed == settings.DateSeparator || typed == settings.TimeSeparator))
    key = VK_RIGHT;
  else if (typed == u'+' || typed == u'=')
    key = VK_UP;
  else if (typed == u'-')
    key = VK_DOWN;

  switch (key) {
    case VK_RIGHT: case VK_SPACE: NextPart(); key = 0; return;
    case VK_LEFT:
      CommitTypedPart();
      MoveToPart(currentPart_ - 1);
      key = 0;
      return;
    case VK_F2: SelectCurrentPart(); key = 0; return;
    default: break;
  }
  const bool digit = IsDigitKey(key);
  const bool letter = !digit && IsLetterKey(key);
  const bool step = key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END;
  if (!(step || digit || letter || key == VK_DELETE || key == VK_BACK)) return;

  blank_ = false;
  if ((shift & ssShift) && (key == VK_HOME || key == VK_END)) {
    SelectAll();
    key = 0;
    return;
  }
  if (key == VK_DELETE && typing_) {
    key = 0;
    return;
  }
  const bool wasTyping = typing_;
  if (digit || letter) typing_ = false;
  if (step) CommitTypedPart();
  StartEdit();
  const TDateTime oldValue = value_;
  if (key == VK_DELETE || key == VK_BACK) {
    if (wasTyping) return;  // the edit deletes the typed digit
    ClearByKey();
    key = 0;
    return;
  }
  if (digit) {
    if (!TypeDigit(DigitOf(key), wasTyping)) {
      MessageBeep();
      typing_ = wasTyping;
    }
    key = 0;
    return;
  }
  Parts parts = DecodeParts(value_ != 0 || !step ? value_ : ::Date());
  TDatePartPlace place;
  GetDatePart(currentPart_, value_ != 0 ? value_ : ::Date(), place);
  const TDateTokenKind kind = KindOfToken(place.token);
  if (letter) {
    if (!LetterPart(parts, place.token, QChar(key))) {
      typing_ = wasTyping;
      key = 0;
      return;
    }
  } else if (key == VK_UP || key == VK_DOWN) {
    StepPart(parts, kind, key == VK_UP ? 1 : -1);
  } else {
    HomeEndPart(parts, kind, key == VK_END);
  }
  ApplyParts(parts);
  if (IsDateTimeKind() && UsesDefaultFormat() && TimeOf(oldValue) != 0 && TimeOf(value_) == 0)
    currentPart_ = VisiblePartCount();
  SelectCurrentPart();
  pendingValue_ = 0;
  MarkModified(true);
  key = 0;
}

void TdcDBCustomDateTimePicker::KeyPress(QChar& key) {
  const bool printable = key.unicode() >= 32;
  if ((printable || key == u'\b') && !CanEdit()) {
    key = QChar();
    return;
  }
  TWinControl::KeyPress(key);
  if (key.isNull()) {
    MarkModified(true);
    return;
  }
  if (key == u' ' && Text().isEmpty() && !BoundWithoutField()) {
    StartEdit();
    blank_ = false;
    SetDateTime(::Now());
    MarkModified(true);
    SelectCurrentPart();
    key = QChar();
    return;
  }
  const bool inGrid = ParentIsGrid(this);
  if (printable || key == u'\b' || key == u'\x16' || key == u'\x18' || (key == u'\t' && inGrid)) {
    key = QChar();
  } else if (key == u'\r') {
    if (inGrid) {
      key = QChar();
    } else {
      CommitTypedPart();
      SelectCurrentPart();
    }
  } else if (key == u'\x1b') {
    key = QChar();
    if (escapeClosedDropDown_) {
      escapeClosedDropDown_ = false;
      return;
    }
    Reset();
    ShowText(DisplayText(value_));
    typing_ = false;
    if (!Text().isEmpty()) blank_ = false;
    if (inGrid && !ParentIsDataInspector(this))
      Parent()->SetFocus();
    else
      SelectAll();
  }
}

bool TdcDBCustomDateTimePicker::DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
  if (TdcCustomMaskEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!focused_ || wheelDelta == 0 || IsDroppedDown()) return false;
  Word key = wheelDelta > 0 ? VK_UP : VK_DOWN;
  KeyDown(key, TShiftState());
  return true;
}

// --- Mouse ---

int TdcDBCustomDateTimePicker::PartAtX(int x, TDateTime value) {
  auto* line = qobject_cast<QLineEdit*>(Handle());
  const int position = line ? line->cursorPositionAt(QPoint(x, line->height() / 2)) : 0;
  const int shown = static_cast<int>(Text().size());
  TDatePartPlace place;
  for (int number = 1; number <= PartCount(); ++number) {
    if (!GetDatePart(number, value, place)) break;
    if (place.start + place.length >= shown || position <= place.start + place.length ||
        (UsesDefaultFormat() && place.text.size() >= shown))
      return number;
  }
  return currentPart_;
}

void TdcDBCustomDateTimePicker::WMLButtonDown(TMessage& message) {
  if (Text().isEmpty()) return TdcCustomMaskEdit::WMLButtonDown(message);
  const TPoint point = PointFromLParam(message.LParam);
  MouseDown(mbLeft, KeyDataToShiftState(static_cast<LPARAM>(message.WParam)), point.X, point.Y);
  if (!Focused() && CanFocus()) SetFocus();
  ApplyPendingValue();
  const TDateTime measured = IsDroppedDown() ? Calendar()->Date() : value_;
  CommitTypedPart();
  currentPart_ = PartAtX(point.X, measured);
  SelectCurrentPart();
}

void TdcDBCustomDateTimePicker::WMLButtonDblClk(TMessage& message) {
  DblClick();
  const TPoint point = PointFromLParam(message.LParam);
  MouseDown(mbLeft, KeyDataToShiftState(static_cast<LPARAM>(message.WParam)) | ssDouble, point.X, point.Y);
  SelectAll();
}
