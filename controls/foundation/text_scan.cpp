// Date, time and number scanning over the active locale profile. A small
// cursor over the text carries the 1-based position the routines report.
#include "controls/foundation/text_scan.h"

#include "controls/foundation/string_routines.h"

#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <algorithm>

namespace {

// A 1-based position in a text; blanks are the only white space skipped.
class TextCursor {
public:
  // The cursor keeps a reference, so the text has to outlive it; the callers here pass on their
  // own parameter.
  TextCursor(const QString& text, int position) : text_(text), pos_(position) {}

  int Position() const { return pos_; }
  bool AtEnd() const { return pos_ > text_.size(); }

  void SkipBlanks() {
    while (!AtEnd() && Current() == u' ') ++pos_;
  }

  // Digits while the value read so far is at most 999, or a three-character
  // month name of the locale.
  bool NumberOrMonth(int& value) {
    SkipBlanks();
    if (!AtEnd() && IsAsciiDigit(Current())) {
      value = 0;
      // The limit is tested before each digit, so at most four significant digits are taken and
      // the value cannot pass 9999. "20240115" gives 2024 and leaves "0115" for the next read.
      while (!AtEnd() && value <= 999 && IsAsciiDigit(Current())) {
        value = value * 10 + (Current().unicode() - u'0');
        ++pos_;
      }
      return true;
    }
    const QString next = text_.mid(pos_ - 1, 3);
    const auto& months = FormatSettings().ShortMonthNames;
    for (int m = 0; m < 12; ++m) {
      // Three characters are compared, so a shorter name ("1月") never matches.
      if (months[m].size() == 3 && next.compare(months[m], Qt::CaseInsensitive) == 0) {
        value = m + 1;
        pos_ += 3;
        return true;
      }
    }
    return false;
  }

  // A failed match has consumed blanks at most, so a caller can test for an optional separator and
  // go on with the same cursor.
  bool Separator(QChar c) {
    SkipBlanks();
    if (AtEnd() || Current() != c) return false;
    ++pos_;
    return true;
  }

  bool Literal(const QString& s) {
    SkipBlanks();
    // An empty literal matches nothing; otherwise a locale without an AM mark would make ScanTime
    // take each time for a morning one.
    if (s.isEmpty() || text_.mid(pos_ - 1, s.size()).compare(s, Qt::CaseInsensitive) != 0)
      return false;
    pos_ += static_cast<int>(s.size());
    return true;
  }

private:
  QChar Current() const { return text_[pos_ - 1]; }

  const QString& text_;
  int pos_;
};

// Places a year below 100 in the hundred years that start at pivot. With 1950, 50 becomes 1950,
// while 49 first becomes 1949, lies below the pivot and ends as 2049.
int ExpandYear(int year, int pivot) {
  if (year >= 100) return year;
  year += (pivot / 100) * 100;
  return year < pivot ? year + 100 : year;
}

bool ScanDate(TextCursor& cursor, TDateTime& date, int pivot) {
  const TdcDateOrder order = GetDateOrder(FormatSettings().ShortDateFormat);
  const QChar separator = FormatSettings().DateSeparator;
  int n1 = 0;
  int n2 = 0;
  if (!cursor.NumberOrMonth(n1) || !cursor.Separator(separator) || !cursor.NumberOrMonth(n2))
    return false;
  // Without a third number, a year-first order reads month then day just as the month-first order
  // does, so only doDMY swaps the two.
  int year = CurrentYear();
  int month = order == doDMY ? n2 : n1;
  int day = order == doDMY ? n1 : n2;
  // Once a second separator is there a third number must follow: "3/4/" fails instead of counting
  // as "3/4".
  if (cursor.Separator(separator)) {
    int n3 = 0;
    if (!cursor.NumberOrMonth(n3)) return false;
    switch (order) {
      case doMDY: month = n1, day = n2, year = n3; break;
      case doDMY: day = n1, month = n2, year = n3; break;
      case doYMD: year = n1, month = n2, day = n3; break;
    }
    year = ExpandYear(year, pivot);
  }
  cursor.SkipBlanks();
  // The parts are not range-checked here; the encoder's answer decides whether they form a date.
  return TryEncodeDateValue(year, month, day, date);
}

bool ScanTime(TextCursor& cursor, TDateTime& time) {
  const TFormatSettings& settings = FormatSettings();
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!cursor.NumberOrMonth(hour) || !cursor.Separator(settings.TimeSeparator) ||
      !cursor.NumberOrMonth(minute))
    return false;
  if (cursor.Separator(settings.TimeSeparator) && !cursor.NumberOrMonth(second)) return false;
  // The locale's mark is tried before the plain English one. The PM marks are tried only when no
  // AM mark matched, because a match moves the cursor.
  const bool am = cursor.Literal(settings.TimeAMString) || cursor.Literal(QStringLiteral("AM"));
  const bool pm = !am && (cursor.Literal(settings.TimePMString) || cursor.Literal(QStringLiteral("PM")));
  if (am || pm) {
    if (hour < 1 || hour > 12) return false;
    // Setting 12 to 0 has to come before adding 12: 12 AM becomes 0, 12 PM becomes 0 and then 12
    // again, and 3 PM becomes 15. The other order would turn 12 PM into 24.
    if (hour == 12) hour = 0;
    if (pm) hour += 12;
  }
  cursor.SkipBlanks();
  return TryEncodeTimeValue(hour, minute, second, 0, time);
}

// Scans the whole text: a date, a time, or a date and a time.
bool ScanWhole(const QString& text, bool withDate, bool withTime, TDateTime& value) {
  // Date and time share one cursor, so the time is read from where the date stopped.
  TextCursor cursor(text, 1);
  TDateTime date = 0;
  TDateTime time = 0;
  if (withDate && !ScanDate(cursor, date, DefaultDatePivot)) return false;
  if (withTime && !ScanTime(cursor, time)) return false;
  // Both scans end by skipping blanks, so trailing blanks pass while other trailing text fails.
  // value is written only after this test.
  if (!cursor.AtEnd()) return false;
  value = CombineDateTime(date, time);
  return true;
}

TdcDateTimePart TimePart(int caret, const QString& text, int timeStart) {
  const QChar separator = FormatSettings().TimeSeparator;
  const qsizetype first = text.indexOf(separator, timeStart - 1);
  // The caret counts characters and first is a 0-based index, so a caret right before the
  // separator still belongs to the part on its left. In "12:34:56 PM" carets 0 to 2 are in the
  // hour, 3 to 5 in the minute, 6 to 8 in the second, and 9 onwards at the AM/PM mark.
  if (first < 0 || caret <= first) return dtpHour;
  const qsizetype second = text.indexOf(separator, first + 1);
  if (second < 0 || caret <= second) return dtpMinute;
  return caret - (second + 1) > 2 ? dtpAMPM : dtpSecond;
}

}  // namespace

bool ScanDateText(const QString& text, int& position, TDateTime& date, int pivotYear) {
  // The scan moves its own cursor; the caller's position changes only on success.
  TextCursor cursor(text, position);
  if (!ScanDate(cursor, date, pivotYear)) return false;
  position = cursor.Position();
  return true;
}

bool ScanLeadingDate(const QString& text, TDateTime& date) {
  return ScanDateWithPivot(text, date, DefaultDatePivot);
}

bool ScanDateWithPivot(const QString& text, TDateTime& date, int pivotYear) {
  int position = 1;
  return ScanDateText(text, position, date, pivotYear);
}

bool ScanTimeText(const QString& text, int& position, TDateTime& time) {
  TextCursor cursor(text, position);
  if (!ScanTime(cursor, time)) return false;
  position = cursor.Position();
  return true;
}

bool TryEncodeDateValue(int year, int month, int day, TDateTime& date) {
  return TryEncodeDate(year, month, day, date);
}

bool TryEncodeTimeValue(int hour, int minute, int second, int millisecond, TDateTime& time) {
  return TryEncodeTime(hour, minute, second, millisecond, time);
}

bool IsValidDateText(const QString& text) {
  TDateTime value;
  return ScanWhole(text, true, false, value);
}

bool IsValidTimeText(const QString& text) {
  TDateTime value;
  return ScanWhole(text, false, true, value);
}

bool IsValidDateTimeText(const QString& text) {
  TDateTime value;
  return ScanWhole(text, true, true, value);
}

TDateTime DateTextToValue(const QString& text) {
  TDateTime value = 0;
  return ScanLeadingDate(text, value) ? value : 0;
}

// Midnight has the value 0 as well, so the result alone cannot tell "0:00" from a text that is no
// time; IsValidTimeText can.
TDateTime TimeTextToValue(const QString& text) {
  TDateTime value = 0;
  return ScanWhole(text, false, true, value) ? value : 0;
}

TDateTime DateTimeTextToValue(const QString& text) {
  TDateTime value = 0;
  return ScanWhole(text, true, true, value) ? value : 0;
}

// The length is not limited, so a text that passes can still be too large for an int. A lone "-"
// fails.
bool IsIntegerText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsAsciiDigit(text[i])) continue;
    if (i == 0 && text[i] == u'-' && text.size() > 1) continue;
    return false;
  }
  return true;
}

bool IsFloatText(const QString& text) {
  double value;
  return text.isEmpty() || TryStrToFloat(text.left(63), value);
}

bool DisplayTextToFloat(const QString& text, double& value, const QString& displayFormat) {
  if (text.isEmpty()) return true;
  const QChar decimal = FormatSettings().DecimalSeparator;
  const auto startsNumber = [decimal](QChar c) {
    return c == u'(' || IsAsciiDigit(c) || c == decimal;
  };
  qsizetype k = 0;
  while (k < text.size() && !startsNumber(text[k]) && text[k] != u'-') ++k;
  const bool negative = k < text.size() && text[k] == u'-';
  if (negative)
    while (k < text.size() && !startsNumber(text[k])) ++k;
  QString number = negative ? QStringLiteral("-") : QString();
  // Keeps digits and the decimal separator and turns '(' into a sign: "(1,234.50)" becomes
  // "-1234.50".
  for (; k < text.size(); ++k) {
    if (text[k] == u'(')
      number += u'-';
    else if (IsAsciiDigit(text[k]) || text[k] == decimal)
      number += text[k];
  }
  // The sign found so far may not be final. With the format "0.00;0.00 CR" the text "12.00 CR"
  // reads as 12, but 12 formats as "12.00" and -12 as "12.00 CR", so the value becomes -12.
  double read = 0;
  if (!TryStrToFloat(number, read)) return false;
  // A format whose negative section shows no sign reads back positive.
  if (read > 0 && !displayFormat.isEmpty() && FormatFloat(displayFormat, read) != text &&
      FormatFloat(displayFormat, -read) == text)
    read = -read;
  value = read;
  return true;
}

TdcDateTimePart DateTimePartAtCaret(int caret, const QString& text, bool timeOnly) {
  int timeStart = 1;
  bool inTime = timeOnly;
  if (!timeOnly) {
    int position = 1;
    TDateTime date;
    // When the date does not scan, for instance while it is half typed, inTime stays false and the
    // part comes from counting date separators.
    if (ScanDateText(text, position, date, DefaultDatePivot)) {
      // In "2024/01/05 12:30" position is 12. Caret 11 stands after the blank and counts as time,
      // caret 10 as date. In a text that ends with the date, no blank precedes the last caret
      // place, so it stays in the date.
      const bool blankBefore = caret >= 1 && caret <= text.size() && text[caret - 1] == u' ';
      inTime = caret >= position || (caret == position - 1 && blankBefore);
      timeStart = position;
    }
  }
  if (inTime) return TimePart(caret, text, timeStart);
  const int separators = CountChar(text.left(caret), FormatSettings().DateSeparator);
  // The row is the TdcDateOrder value and the column the number of separators left of the caret,
  // so the rows must keep the order of that enum. Further separators stay at the third part.
  static constexpr TdcDateTimePart parts[3][3] = {{dtpMonth, dtpDay, dtpYear},
                                                  {dtpDay, dtpMonth, dtpYear},
                                                  {dtpYear, dtpMonth, dtpDay}};
  return parts[GetDateOrder(FormatSettings().ShortDateFormat)][std::min(separators, 2)];
}

TdcDateTimePart TimePartAtCaret(int caret, const QString& text) {
  return TimePart(caret, text, 1);
}

TdcDateOrder GetDateOrder(const QString& format) {
  for (const QChar c : format) {
    switch (c.toUpper().unicode()) {
      case u'D': return doDMY;
      case u'Y': return doYMD;
      case u'M': return doMDY;
      default: break;
    }
  }
  return doMDY;
}

int CurrentYear() {
  return YearOf(Now());
}
