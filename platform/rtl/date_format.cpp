// FormatDateTime and the short conversions built on it: the
// date/time picture specifiers, filled from the locale profile.
#include "platform/rtl/format.h"

#include "platform/rtl/locale_profile.h"

#include <algorithm>

namespace {

// Nested formats (c, ddddd, t...) expand two levels deep at most.
constexpr int MaxNesting = 2;

bool StartsWithNoCase(const QString& text, qsizetype pos, QLatin1StringView word) {
  return QStringView(text).mid(pos).startsWith(word, Qt::CaseInsensitive);
}

bool IsAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The width is a minimum: 7 in width 2 gives 07, while 123 in width 1 stays 123.
QString Padded(int value, int width) {
  return QString::number(value).rightJustified(width, u'0');
}

// Formats one value: the constructor decodes it once, Append cuts a format into runs, and
// Specifier writes each run to out_, going back into Append for formats held in the settings.
// Write does not empty out_ first, so an object serves one call.
class DateTimeWriter {
public:
  DateTimeWriter(TDateTime value, const TFormatSettings& settings)
      : settings_(settings), dayOfWeek_(DayOfWeek(value)) {
    DecodeDateTime(value, year_, month_, day_, hour_, minute_, second_, msec_);
  }

  QString Write(const QString& format) {
    Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return out_;
  }

private:
  void Append(const QString& format, int depth) {
    // Stops settings that refer to themselves: if ShortDateFormat contains c, the calls for c run
    // at depths 0, 1 and 2, and the one at 3 writes nothing.
    if (depth > MaxNesting) return;
    QChar lastToken;
    qsizetype i = 0;
    while (i < format.size()) {
      const QChar c = format[i];
      // A run of the same character (case as written) is one specifier.
      qsizetype count = 1;
      while (i + count < format.size() && format[i + count] == c) ++count;
      QChar token = c;
      if (IsAsciiLetter(c)) {
        token = c.toUpper();
        // Looks at the last run of letters, so separators may stand between. In "h:mm mm" the
        // first mm is minutes and leaves N behind, so the second is the month.
        if (token == u'M' && lastToken == u'H') token = u'N';  // "h:mm" is minutes
        lastToken = token;
      }
      // The step can differ from count: am/pm uses five characters for a run of one, and // is
      // handled as two single slashes.
      i += Specifier(format, i, token, count, depth);
    }
  }

  // Writes one specifier starting at `pos`; returns how many characters it used.
  qsizetype Specifier(const QString& format, qsizetype pos, QChar token, qsizetype count,
                      int depth) {
    switch (token.unicode()) {
      case 'Y':
        out_ += count <= 2 ? Padded(year_ % 100, 2) : Padded(year_, 4);
        return count;
      case 'M':
        Month(count);
        return count;
      case 'D':
        Day(count, depth);
        return count;
      case 'H':
        out_ += Padded(TwelveHourClock(format, pos + count) ? TwelveHour() : hour_,
                       std::min<int>(count, 2));
        return count;
      case 'N':
        out_ += Padded(minute_, std::min<int>(count, 2));
        return count;
      case 'S':
        out_ += Padded(second_, std::min<int>(count, 2));
        return count;
      case 'Z':
        // 5 ms gives 5, 05 or 005 by count, and 123 ms is written in full even for a single z.
        out_ += Padded(msec_, std::min<int>(count, 3));
        return count;
      case 'T':
        Append(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, depth + 1);
        return count;
      case 'C':
        Append(settings_.ShortDateFormat, depth + 1);
        // Midnight shows the date alone. Milliseconds do not count, so half a second past midnight
        // still gets no time.
        if (hour_ != 0 || minute_ != 0 || second_ != 0) {
          out_ += u' ';
          Append(settings_.LongTimeFormat, depth + 1);
        }
        return count;
      case 'A':
        return AmPm(format, pos);
      case '/':
        out_ += settings_.DateSeparator;
        return 1;
      case ':':
        out_ += settings_.TimeSeparator;
        return 1;
      case '"':
      case '\'':
        return Quoted(format, pos);
    }
    // Taken from the format because token has been upper-cased. One character is used at a time,
    // so a run of unknown letters comes back here for each.
    out_ += format[pos];
    return 1;
  }

  void Month(qsizetype count) {
    if (count <= 2)
      out_ += Padded(month_, static_cast<int>(count));
    else
      out_ += (count == 3 ? settings_.ShortMonthNames : settings_.LongMonthNames)[month_ - 1];
  }

  void Day(qsizetype count, int depth) {
    // Up to four d give the day's number or name; five stand for the whole short date and six or
    // more for the long one, expanded one level deeper.
    if (count <= 2)
      out_ += Padded(day_, static_cast<int>(count));
    else if (count == 3)
      out_ += settings_.ShortDayNames[dayOfWeek_ - 1];
    else if (count == 4)
      out_ += settings_.LongDayNames[dayOfWeek_ - 1];
    else
      Append(count == 5 ? settings_.ShortDateFormat : settings_.LongDateFormat, depth + 1);
  }

  // Hour 0 gives 12, 12 stays 12 and 13 gives 1.
  int TwelveHour() const { return hour_ == 0 ? 12 : hour_ > 12 ? hour_ - 12 : hour_; }

  // An hour is on the 12-hour clock when an AM/PM marker follows before the next hour.
  static bool TwelveHourClock(const QString& format, qsizetype from) {
    QChar quote;
    for (qsizetype i = from; i < format.size(); ++i) {
      const QChar c = format[i];
      // Quoted letters are passed over: in "h 'hours' a/p" the quoted h does not end the search,
      // and the marker turns 13 into 1. Outside quotes the first a decides, marker or not.
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'a' || c == u'A') {
        return StartsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
               StartsWithNoCase(format, i, QLatin1StringView("a/p")) ||
               StartsWithNoCase(format, i, QLatin1StringView("ampm"));
      } else if (c == u'h' || c == u'H') {
        return false;
      }
    }
    return false;
  }

  // am/pm and a/p echo the format's own letters; ampm gives the profile's strings.
  qsizetype AmPm(const QString& format, qsizetype pos) {
    const bool pm = hour_ >= 12;
    if (StartsWithNoCase(format, pos, QLatin1StringView("am/pm"))) {
      out_ += format.mid(pm ? pos + 3 : pos, 2);
      return 5;
    }
    if (StartsWithNoCase(format, pos, QLatin1StringView("a/p"))) {
      out_ += format[pm ? pos + 2 : pos];
      return 3;
    }
    if (StartsWithNoCase(format, pos, QLatin1StringView("ampm"))) {
      out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
      return 4;
    }
    out_ += format[pos];
    return 1;
  }

  qsizetype Quoted(const QString& format, qsizetype pos) {
    const qsizetype close = format.indexOf(format[pos], pos + 1);
    // Without a closing quote the text runs to the end of the format. For "'at' h" the quote
    // closes at index 3, two characters are written and four are used.
    const qsizetype end = close < 0 ? format.size() : close;
    out_ += format.mid(pos + 1, end - pos - 1);
    return (close < 0 ? end : end + 1) - pos;
  }

  // Held by reference, so the settings must outlive the writer; FormatDateTime's writer is a
  // temporary that is gone before the call returns.
  const TFormatSettings& settings_;
  int year_, month_, day_, hour_, minute_, second_, msec_;
  int dayOfWeek_;
  QString out_;
};

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings) {
  return DateTimeWriter(value, settings).Write(format);
}

QString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

QString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }

QString DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings()); }

QString TimeToStr(TDateTime value, const TFormatSettings& settings) {
  // Two t select LongTimeFormat; a single t would give ShortTimeFormat.
  return FormatDateTime(QStringLiteral("tt"), value, settings);
}
