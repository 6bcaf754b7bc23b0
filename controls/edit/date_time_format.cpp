// Tokens and parts of the picker's display formats.
#include "controls/edit/date_time_format.h"

#include "platform/rtl/locale_profile.h"

namespace {

// Three or more "d" name the weekday and one or two the day number. A run of "m" comes out as
// Month here; TokenizeDateFormat, which sees the neighbouring letters, turns it into minutes where
// needed.
TDateTokenKind KindOfRun(QChar letter, int length) {
  switch (letter.toLower().unicode()) {
    case 'd': return length >= 3 ? TDateTokenKind::WeekDay : TDateTokenKind::Day;
    case 'm': return TDateTokenKind::Month;
    case 'y': return TDateTokenKind::Year;
    case 'h': return TDateTokenKind::Hour;
    case 'n': return TDateTokenKind::Minute;
    case 's': return TDateTokenKind::Second;
    default: return TDateTokenKind::Literal;
  }
}

// The AM/PM token starting at position, or 1 for a lone "a".
int AmPmLength(const QString& format, int position) {
  // Near the end of the format mid() returns fewer characters than the mark has, so the comparison
  // fails instead of reading past the end.
  for (const char* mark : {"am/pm", "ampm", "a/p"}) {
    const QString text = QString::fromLatin1(mark);
    if (format.mid(position, text.size()).compare(text, Qt::CaseInsensitive) == 0) return int(text.size());
  }
  return 1;
}

// The width is a minimum: 5 at width 1 gives "5" but 15 gives "15", so a part's length depends on
// the value.
QString Padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

QString AmPmText(const TDateFormatToken& token, bool afternoon) {
  const TFormatSettings& settings = FormatSettings();
  // The one form that takes the locale's texts; the others show letters of the format itself.
  if (token.name == QLatin1String("ampm")) return afternoon ? settings.TimePMString : settings.TimeAMString;
  if (token.name == QLatin1String("a")) return token.text;
  // "am/pm" and "a/p": the half of the token that names the time of day.
  const int slash = int(token.text.indexOf(u'/'));
  // For "AM/PM" the slash is at 2, giving "AM" before noon and "PM" after, in the case the format
  // uses.
  return afternoon ? token.text.mid(slash + 1) : token.text.left(slash);
}

// A literal is neither a date nor a time token, so it is not counted under either flag.
bool Counts(TDateTokenKind kind, TDatePartFilter filter) {
  return (filter.dateParts && IsDateToken(kind)) || (filter.timeParts && IsTimeToken(kind));
}

}  // namespace

QString ExpandDateTimeFormat(const QString& format) {
  const TFormatSettings& settings = FormatSettings();
  QString result = format;
  result.replace(QStringLiteral("c"), settings.ShortDateFormat + u' ' + settings.LongTimeFormat);
  // The longer names go first: replacing "ddddd" before "dddddd" would split the longer one and
  // leave a stray "d". The same holds for "tt" before "t".
  result.replace(QStringLiteral("dddddd"), settings.LongDateFormat);
  result.replace(QStringLiteral("ddddd"), settings.ShortDateFormat);
  result.replace(QStringLiteral("tt"), settings.LongTimeFormat);
  result.replace(QStringLiteral("t"), settings.ShortTimeFormat);
  return result;
}

// Cuts the format without loss: the texts of the tokens, joined, give the format back. An empty
// format gives no tokens.
std::vector<TDateFormatToken> TokenizeDateFormat(const QString& format) {
  std::vector<TDateFormatToken> tokens;
  for (int i = 0; i < format.size();) {
    const QChar c = format.at(i);
    const QChar lower = c.toLower();
    TDateFormatToken token;
    // At least one character is consumed per round, so the loop advances on literals too.
    int length = 1;
    if (QStringLiteral("dmyhns").contains(lower)) {
      while (i + length < format.size() && format.at(i + length).toLower() == lower) ++length;
      token.kind = KindOfRun(c, length);
      token.name = QString(length, lower);
      // A month run right after an hour and its separator is minutes.
      if (lower == u'm' && length <= 2 && i >= 2 && format.at(i - 2).toLower() == u'h') {
        // In "hh:mm" the run starts at 3 and position 1 holds "h", so it becomes minutes. The name
        // changes to "nn", which lets TokenKindOfName tell it from a month without the format; the
        // text keeps the letters as written.
        token.kind = TDateTokenKind::Minute;
        token.name = QString(length, u'n');
      }
    } else if (lower == u'a') {
      length = AmPmLength(format, i);
      token.kind = TDateTokenKind::AmPm;
      token.name = format.mid(i, length).toLower();
    } else {
      token.name = QString(c);
    }
    token.text = format.mid(i, length);
    tokens.push_back(token);
    i += length;
  }
  return tokens;
}

TDateTokenKind TokenKindOfName(const QString& name) {
  // "n" and "nn" stand for minutes whatever letters wrote them.
  if (name.startsWith(u'n')) return TDateTokenKind::Minute;
  // The name is read as a tiny format and its first token decides; an empty name is a Literal.
  const std::vector<TDateFormatToken> tokens = TokenizeDateFormat(name);
  return tokens.empty() ? TDateTokenKind::Literal : tokens.front().kind;
}

bool IsDateToken(TDateTokenKind kind) {
  return kind == TDateTokenKind::Day || kind == TDateTokenKind::WeekDay || kind == TDateTokenKind::Month ||
         kind == TDateTokenKind::Year;
}

bool IsTimeToken(TDateTokenKind kind) {
  return kind == TDateTokenKind::Hour || kind == TDateTokenKind::Minute || kind == TDateTokenKind::Second ||
         kind == TDateTokenKind::AmPm;
}

bool FormatHasDatePart(const QString& format) {
  // The named formats must be expanded first, or "c" would show no date letter.
  for (const TDateFormatToken& token : TokenizeDateFormat(ExpandDateTimeFormat(format)))
    if (IsDateToken(token.kind)) return true;
  return false;
}

bool FormatHasTimePart(const QString& format) {
  // Looks at the unexpanded letters, so "T" and "C" stand for the named formats that bring a time.
  // "M" is left out because it may be a month.
  const QString upper = format.toUpper();
  for (QChar c : QStringLiteral("HNSTC"))
    if (upper.contains(c)) return true;
  return false;
}

bool FormatHasAmPm(const QString& expandedFormat) {
  return expandedFormat.contains(u'a', Qt::CaseInsensitive);
}

// The result is the highest number for which GetDatePart finds a part under the same filter.
int DatePartCount(const std::vector<TDateFormatToken>& tokens, TDatePartFilter filter) {
  int count = 0;
  for (const TDateFormatToken& token : tokens)
    if (Counts(token.kind, filter)) ++count;
  return count;
}

QString FormatDateToken(const TDateFormatToken& token, TDateTime value, bool twelveHour) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  const TFormatSettings& settings = FormatSettings();
  const int width = int(token.name.size());
  switch (token.kind) {
    case TDateTokenKind::Day: return Padded(day, width);
    case TDateTokenKind::WeekDay: {
      // DayOfWeek counts from 1, the name lists from 0; the month names below are shifted
      // likewise.
      const int weekDay = DayOfWeek(value) - 1;
      return width == 3 ? settings.ShortDayNames[weekDay] : settings.LongDayNames[weekDay];
    }
    case TDateTokenKind::Month:
      if (width <= 2) return Padded(month, width);
      return width == 3 ? settings.ShortMonthNames[month - 1] : settings.LongMonthNames[month - 1];
    // 2005 shows as "05" for "y" and "yy", and as "2005" for three or more letters.
    case TDateTokenKind::Year: return width <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
    case TDateTokenKind::Hour: {
      int shown = hour;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      if (twelveHour) shown = hour % 12 == 0 ? 12 : hour % 12;
      return Padded(shown, width);
    }
    case TDateTokenKind::Minute: return Padded(minute, width);
    case TDateTokenKind::Second: return Padded(second, width);
    case TDateTokenKind::AmPm: return AmPmText(token, hour >= 12);
    case TDateTokenKind::Literal: break;
  }
  return token.text;
}

bool GetDatePart(const std::vector<TDateFormatToken>& tokens, TDatePartFilter filter, int number,
                 TDateTime value, TDatePartPlace& place) {
  place = TDatePartPlace();
  // Looked up over the whole format beforehand, because the AM/PM token usually stands after the
  // hour it affects.
  bool twelveHour = false;
  for (const TDateFormatToken& token : tokens)
    if (token.kind == TDateTokenKind::AmPm) twelveHour = true;
  QString text;
  int count = 0;
  for (const TDateFormatToken& token : tokens) {
    const QString piece = FormatDateToken(token, value, twelveHour);
    text += piece;
    // The count goes up only for tokens that pass the filter; literals and filtered-out tokens
    // still add their text, which keeps the positions right.
    if (!Counts(token.kind, filter) || ++count < number) continue;
    // With "dd/mm/yyyy" and 5 March 2024, part 2 has the text "05/03", start 5 - 2 = 3 and length
    // 2.
    place = {text, token.name, int(text.size() - piece.size()), int(piece.size())};
    return true;
  }
  return false;
}

int YearFromEpoch(int year, int epoch) {
  if (year >= 100) return year;
  // With epoch 1950 the century is 1900: 50 to 99 become 1950 to 1999, and 0 to 49 become 2000 to
  // 2049.
  const int century = epoch / 100 * 100;
  return year >= epoch % 100 ? century + year : century + 100 + year;
}
