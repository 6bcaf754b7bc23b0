// Text to numbers and dates: StrToFloat, StrToCurr, StrToDate, StrToTime and
// StrToDateTime, reading the separators and field order of the locale profile.
#include "platform/rtl/format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/locale_profile.h"

#include <cstdint>
#include <limits>

namespace {

// Reads the parts of a number or date from left to right; blanks are skipped before
// every part, so they may surround the whole text and its separators.
class Scanner {
public:
  explicit Scanner(const QString& text) : text_(text) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }

  bool Char(QChar c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool Word(const QString& word) {
    SkipBlanks();
    if (word.isEmpty() || !QStringView(text_).mid(pos_).startsWith(word, Qt::CaseInsensitive))
      return false;
    pos_ += word.size();
    return true;
  }

  // Unsigned decimal digits, at most `maxDigits` of them; `length` is how many were read.
  bool Number(int& value, int& length, int maxDigits = 4) {
    SkipBlanks();
    value = 0;
    length = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      if (++length > maxDigits) return false;
      value = value * 10 + (text_[pos_++].unicode() - '0');
    }
    return length > 0;
  }

  // Digits straight after the current position, appended to `digits`.
  int Digits(std::string& digits) {
    int count = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      digits += static_cast<char>(text_[pos_++].unicode());
      ++count;
    }
    return count;
  }

  bool Sign() {
    if (pos_ < text_.size() && (text_[pos_] == u'-' || text_[pos_] == u'+'))
      return text_[pos_++] == u'-';
    return false;
  }

  // A single character right at the current position, blanks not skipped.
  bool Next(QChar c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool NextOf(QChar a, QChar b) { return Next(a) || Next(b); }

private:
  static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
  }

  const QString& text_;
  qsizetype pos_ = 0;
};

// [sign] digits [decimal digits] [(e|E) [sign] digits], at least one mantissa digit.
bool ScanDecimal(const QString& text, QChar decimal, DecimalNumber& number) {
  Scanner scan(text);
  if (scan.AtEnd()) return false;
  number = DecimalNumber{};
  number.negative = scan.Sign();
  std::string digits;
  const int intDigits = scan.Digits(digits);
  const int fracDigits = scan.Next(decimal) ? scan.Digits(digits) : 0;
  if (intDigits + fracDigits == 0) return false;
  long exponent = 0;
  if (scan.NextOf(u'e', u'E')) {
    const bool negativeExponent = scan.Sign();
    std::string exponentDigits;
    if (scan.Digits(exponentDigits) == 0) return false;
    // Past this the value is zero or out of range anyway.
    exponent = exponentDigits.size() > 6 ? 999999 : std::stol(exponentDigits);
    if (negativeExponent) exponent = -exponent;
  }
  if (!scan.AtEnd()) return false;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return true;  // zero
  number.digits = digits.substr(first);
  number.exponent = static_cast<int>(intDigits - static_cast<long>(first) + exponent);
  while (number.digits.back() == '0') number.digits.pop_back();
  return true;
}

// Rounds half to even at the fourth decimal, like Currency::FromDouble.
[[noreturn]] void NotValid(const QString& text, const char* what) {
  throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1StringView(what)));
}

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(const QString& shortDateFormat) {
  for (QChar c : shortDateFormat) {
    switch (c.toUpper().unicode()) {
      case 'D': return DateOrder::DMY;
      case 'M': return DateOrder::MDY;
      case 'Y': return DateOrder::YMD;
    }
  }
  return DateOrder::YMD;
}

// Two-digit years land within `window` years before the current one.
int ExpandYear(int year, int window) {
  const int currentYear = YearOf(Now());
  if (window <= 0) return currentYear / 100 * 100 + year;
  const int base = currentYear - window;
  year += base / 100 * 100;
  return year < base ? year + 100 : year;
}

// number sep number [sep number], in the short date format's order; without a year
// the current one is meant.
bool ScanDate(Scanner& scan, const TFormatSettings& settings, TDateTime& value) {
  int n[3], length[3];
  if (!scan.Number(n[0], length[0]) || !scan.Char(settings.DateSeparator) ||
      !scan.Number(n[1], length[1]))
    return false;
  const DateOrder order = OrderOf(settings.ShortDateFormat);
  int year = 0, month = 0, day = 0;
  if (scan.Char(settings.DateSeparator)) {
    if (!scan.Number(n[2], length[2])) return false;
    int yearLength = 0;
    switch (order) {
      case DateOrder::YMD: year = n[0], yearLength = length[0], month = n[1], day = n[2]; break;
      case DateOrder::MDY: month = n[0], day = n[1], year = n[2], yearLength = length[2]; break;
      case DateOrder::DMY: day = n[0], month = n[1], year = n[2], yearLength = length[2]; break;
    }
    if (yearLength <= 2) year = ExpandYear(year, settings.TwoDigitYearCenturyWindow);
  } else {
    year = YearOf(Now());
    month = order == DateOrder::DMY ? n[1] : n[0];
    day = order == DateOrder::DMY ? n[0] : n[1];
  }
  return TryEncodeDate(year, month, day, value);
}

// Returns 0 for AM, 12 for PM, -1 when no marker is there.
int ScanAmPm(Scanner& scan, const TFormatSettings& settings) {
  if (scan.Word(settings.TimeAMString) || scan.Word(QStringLiteral("AM"))) return 0;
  if (scan.Word(settings.TimePMString) || scan.Word(QStringLiteral("PM"))) return 12;
  return -1;
}

// [am/pm] h [: n [: s [. fraction]]] [am/pm]; a lone hour needs the marker.
bool ScanTime(Scanner& scan, const TFormatSettings& settings, TDateTime& value) {
  int base = ScanAmPm(scan, settings);
  int hour, min = 0, sec = 0, msec = 0, length;
  if (!scan.Number(hour, length, 2)) return false;
  const bool withMinutes = scan.Char(settings.TimeSeparator);
  if (withMinutes) {
    if (!scan.Number(min, length, 2)) return false;
    if (scan.Char(settings.TimeSeparator)) {
      if (!scan.Number(sec, length, 2)) return false;
      // The digits are a fraction of the second: ".5" is 500 ms.
      if (scan.Char(settings.DecimalSeparator)) {
        if (!scan.Number(msec, length, 3)) return false;
        for (; length < 3; ++length) msec *= 10;
      }
    }
  }
  if (base < 0) base = ScanAmPm(scan, settings);
  if (base < 0 && !withMinutes) return false;
  if (base >= 0) {
    if (hour == 0 || hour > 12) return false;
    hour = hour % 12 + base;
  }
  return TryEncodeTime(hour, min, sec, msec, value);
}

// Runs one scan over the whole text; `value` changes only on success.
bool ScanWhole(const QString& text, const TFormatSettings& settings,
               bool (*scanPart)(Scanner&, const TFormatSettings&, TDateTime&), TDateTime& value) {
  Scanner scan(text);
  TDateTime result;
  if (!scanPart(scan, settings, result) || !scan.AtEnd()) return false;
  value = result;
  return true;
}

}  // namespace

bool TryStrToFloat(const QString& text, double& value) {
  return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings) {
  DecimalNumber number;
  return ScanDecimal(text, settings.DecimalSeparator, number) && number.ToDouble(value);
}

bool IsTooLargeFloatText(const QString& text) {
  DecimalNumber number;
  double value = 0;
  // A number too close to zero (1E-400) is not read either.
  return ScanDecimal(text, FormatSettings().DecimalSeparator, number) && !number.ToDouble(value) &&
         number.exponent > 0;
}

double StrToFloat(const QString& text) { return StrToFloat(text, FormatSettings()); }

double StrToFloat(const QString& text, const TFormatSettings& settings) {
  double value;
  if (!TryStrToFloat(text, value, settings)) NotValid(text, "floating point value");
  return value;
}

double StrToFloatDef(const QString& text, double fallback) {
  return StrToFloatDef(text, fallback, FormatSettings());
}

double StrToFloatDef(const QString& text, double fallback, const TFormatSettings& settings) {
  double value;
  return TryStrToFloat(text, value, settings) ? value : fallback;
}

bool TryStrToCurr(const QString& text, Currency& value) {
  return TryStrToCurr(text, value, FormatSettings());
}

bool TryStrToCurr(const QString& text, Currency& value, const TFormatSettings& settings) {
  DecimalNumber number;
  return ScanDecimal(text, settings.DecimalSeparator, number) && DecimalToCurrency(number, value);
}

Currency StrToCurr(const QString& text) { return StrToCurr(text, FormatSettings()); }

Currency StrToCurr(const QString& text, const TFormatSettings& settings) {
  Currency value;
  if (!TryStrToCurr(text, value, settings)) NotValid(text, "floating point value");
  return value;
}

Currency StrToCurrDef(const QString& text, Currency fallback) {
  Currency value;
  return TryStrToCurr(text, value) ? value : fallback;
}

bool TryStrToDate(const QString& text, TDateTime& value) {
  return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  return ScanWhole(text, settings, ScanDate, value);
}

TDateTime StrToDate(const QString& text) { return StrToDate(text, FormatSettings()); }

TDateTime StrToDate(const QString& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDate(text, value, settings)) NotValid(text, "date");
  return value;
}

bool TryStrToTime(const QString& text, TDateTime& value) {
  return TryStrToTime(text, value, FormatSettings());
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  return ScanWhole(text, settings, ScanTime, value);
}

TDateTime StrToTime(const QString& text) { return StrToTime(text, FormatSettings()); }

TDateTime StrToTime(const QString& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToTime(text, value, settings)) NotValid(text, "time");
  return value;
}

bool TryStrToDateTime(const QString& text, TDateTime& value) {
  return TryStrToDateTime(text, value, FormatSettings());
}

// A date with an optional time after it, or a time alone.
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner scan(text);
  TDateTime date, time = 0;
  if (ScanDate(scan, settings, date) &&
      (scan.AtEnd() || (ScanTime(scan, settings, time) && scan.AtEnd()))) {
    value = CombineDateTime(date, time);
    return true;
  }
  return TryStrToTime(text, value, settings);
}

TDateTime StrToDateTime(const QString& text) { return StrToDateTime(text, FormatSettings()); }

TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDateTime(text, value, settings)) NotValid(text, "date and time");
  return value;
}
