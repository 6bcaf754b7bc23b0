// Number texts of the numeric edits.
#include "extcontrols/number_text.h"

#include "extcontrols/utilities.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <QtCore/QStringView>
#include <algorithm>
#include <optional>

namespace {

// Reads number texts in two ways: as a double for the typing test, and as exact decimal digits
// where a double would lose some. NormalizeNumberText comes first and brings a text to the form
// the others expect, without thousands separators and with the profile's decimal separator.
// ReadExactNumber then reduces it to digits and a point position, on which NamesFraction and
// ShowsTypedNumber decide. The separators are fetched from FormatSettings on every call and no
// state is kept.
constexpr int MaxParsedLength = 63;
// An exponent of more digits names no double; reading it would overflow.
constexpr int MaxExponentDigits = 6;

// A number text's exact value, 0.digits x 10^pointAt, and whether it was
// written with an exponent.
struct ExactNumber {
  // Equal numbers get equal fields however they are written: "12.50" gives digits "125" and
  // pointAt 2, "1200" gives "12" and 4, "0.05" gives "5" and -1.
  bool negative = false;
  QString digits;  // significant digits, no leading or trailing zeros; none for zero
  qint64 pointAt = 0;
  bool withExponent = false;
};

// Narrower than QChar::isDigit, which also takes the digits of other scripts.
bool IsAsciiDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

bool IsExponentLetter(QChar ch) { return ch == u'E' || ch == u'e'; }

// The exponent's digits after an optional sign, from text[at]; none when
// there are none or too many to read.
std::optional<qint64> ReadExponent(QStringView text, qsizetype at) {
  const bool negative = at < text.size() && text[at] == u'-';
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
  const QStringView digits = text.mid(at);
  // An exponent letter with nothing after it, as in "1E", makes the whole text no number.
  if (digits.isEmpty() || digits.size() > MaxExponentDigits || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit))
    return std::nullopt;
  const qint64 exponent = digits.toLongLong();
  return negative ? -exponent : exponent;
}

// [sign] digits [decimal separator [digits]] [E [sign] digits], with at
// least one digit before the exponent.
std::optional<ExactNumber> ReadExactNumber(QStringView text) {
  ExactNumber number;
  qsizetype at = 0;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) number.negative = text[at++] == u'-';
  QString digits;
  qint64 integerDigits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (IsAsciiDigit(text[at])) {
      digits += text[at];
      if (!point) ++integerDigits;
    } else if (text[at] == FormatSettings().DecimalSeparator && !point) {
      point = true;
    } else {
      // A second decimal separator also ends the loop; it is no exponent letter, so "1.2.3" is
      // refused below.
      break;
    }
  }
  if (digits.isEmpty()) return std::nullopt;
  qint64 exponent = 0;
  if (at < text.size()) {
    if (!IsExponentLetter(text[at])) return std::nullopt;
    const std::optional<qint64> written = ReadExponent(text, at + 1);
    if (!written) return std::nullopt;
    exponent = *written;
    number.withExponent = true;
  }
  // Leading zeros are counted because dropping them moves the point; trailing zeros can go without
  // a count.
  qsizetype leadingZeros = 0;
  while (leadingZeros < digits.size() && digits[leadingZeros] == u'0') ++leadingZeros;
  digits.remove(0, leadingZeros);
  while (digits.endsWith(u'0')) digits.chop(1);
  number.digits = digits;
  if (digits.isEmpty()) {
    number.negative = false;  // zero has no sign
    return number;
  }
  // "1.5E3" has one integer digit, no leading zeros and exponent 3, so pointAt is 4: 0.15 x 10^4 =
  // 1500.
  number.pointAt = integerDigits - leadingZeros + exponent;
  return number;
}

// The number in a display's text: its first digit or decimal separator and
// the digits, separators and exponent that follow; a '-' or '(' before it
// makes it negative.
std::optional<ExactNumber> ReadShownNumber(const QString& shown) {
  const TFormatSettings& settings = FormatSettings();
  qsizetype at = 0;
  bool negative = false;
  for (; at < shown.size() && !IsAsciiDigit(shown[at]) && shown[at] != settings.DecimalSeparator; ++at)
    negative = negative || shown[at] == u'-' || shown[at] == u'(';
  // The sign is put in front again for ReadExactNumber: with "," for thousands, "(1,234.50)"
  // becomes "-1234.50", that is digits "12345" and pointAt 4. A sign after the digits is not
  // looked at.
  QString number = negative ? QStringLiteral("-") : QString();
  for (; at < shown.size(); ++at) {
    if (IsAsciiDigit(shown[at]) || shown[at] == settings.DecimalSeparator) number += shown[at];
    else if (shown[at] != settings.ThousandSeparator) break;
  }
  if (at < shown.size() && IsExponentLetter(shown[at])) {
    qsizetype end = at + 1;
    if (end < shown.size() && (shown[end] == u'+' || shown[end] == u'-')) ++end;
    while (end < shown.size() && IsAsciiDigit(shown[end])) ++end;
    number += shown.mid(at, end - at);
  }
  return ReadExactNumber(number);
}

}  // namespace

QString NormalizeNumberText(const QString& text) {
  const TFormatSettings& settings = FormatSettings();
  const QChar decimal = settings.DecimalSeparator;
  const QChar thousands = settings.ThousandSeparator;
  QString result = TrimBlanks(text);
  // Thousands separators go first, while they can still be told from the decimal one: with "." for
  // thousands and "," for decimals, "1.234,5" becomes "1234,5". The replacements below touch only
  // a character that has neither role.
  if (decimal != thousands) result = DeleteAllChars(result, thousands);
  if (decimal != u'.' && thousands != u'.') result.replace(u'.', decimal);
  if (decimal != u',' && thousands != u',') result.replace(u',', decimal);
  if (result.isEmpty()) return QStringLiteral("0");
  if (result == QStringLiteral("-")) return QStringLiteral("-0");
  return result;
}

bool TryParseFloat(const QString& text, double& value) {
  const QChar decimal = FormatSettings().DecimalSeparator;
  for (const QChar ch : text)
    if (!ch.isDigit() && ch != u'+' && ch != u'-' && ch != u'E' && ch != u'e' && ch != decimal) return false;
  // Characters past the 63rd are checked above but do not count in value. AcceptsText uses value
  // only for its sign; the edit's number comes from EditTextNumber, which converts the whole text.
  return TryStrToFloat(text.left(MaxParsedLength), value);
}

QString GroupThousands(const QString& text, bool grouping) {
  if (!grouping) return text;
  QString sign;
  QString rest = text;
  if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
    sign = rest.left(1);
    rest.remove(0, 1);
  }
  qsizetype end = rest.size();
  for (qsizetype i = 0; i < rest.size(); ++i) {
    const QChar ch = rest[i];
    if (ch == FormatSettings().DecimalSeparator || ch == u'E' || ch == u'e') {
      end = i;
      break;
    }
  }
  // Every character here counts as a digit, so text must come without separators; RegroupEditText
  // normalises it first.
  const QString digits = rest.left(end);
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    grouped += digits[i];
    const qsizetype remaining = digits.size() - i - 1;
    // In "1234567" six digits remain after the 1 and three after the 4, giving "1,234,567".
    // Testing for more than 0 keeps a separator from ending the number.
    if (remaining > 0 && remaining % 3 == 0) grouped += FormatSettings().ThousandSeparator;
  }
  return sign + grouped + rest.mid(end);
}

QString DefaultCurrencyFormat() {
  const TFormatSettings& settings = FormatSettings();
  QString format = QStringLiteral(",0.") + RepeatChar(u'0', settings.CurrencyDecimals);
  QString currency;
  // "," and "." have a meaning of their own in a number format, so those in the currency sign are
  // quoted: "kr." becomes "kr'.'".
  for (const QChar ch : settings.CurrencyString)
    currency += ch == u',' || ch == u'.' ? QStringLiteral("'") + ch + u'\'' : QString(ch);
  if (!currency.isEmpty()) {
    // With "$" and two decimals the four cases give "$,0.00", ",0.00$", "$ ,0.00" and ",0.00 $";
    // another setting leaves the sign out.
    switch (settings.CurrencyFormat) {
      case 0: format = currency + format; break;
      case 1: format = format + currency; break;
      case 2: format = currency + u' ' + format; break;
      case 3: format = format + u' ' + currency; break;
      default: break;
    }
  }
  // The part after ";" formats negative numbers, with the minus before the currency sign as well.
  return format + QStringLiteral(";-") + format;
}

bool NamesFraction(const QString& number) {
  const std::optional<ExactNumber> exact = ReadExactNumber(TrimBlanks(number));
  // More digits than places before the point means a fraction: "12.5" has 3 against 2. "1.5E3" has
  // 2 against 4, and zero 0 against 0, so neither has one.
  return exact && exact->digits.size() > exact->pointAt;
}

bool ShowsTypedNumber(const QString& shown, const QString& typed) {
  // A text that cannot be read makes the answer false, and FormatDisplayText then falls back on
  // the typed text.
  const std::optional<ExactNumber> typedNumber = ReadExactNumber(typed);
  const std::optional<ExactNumber> shownNumber = ReadShownNumber(shown);
  return typedNumber && shownNumber && typedNumber->negative == shownNumber->negative &&
         typedNumber->digits == shownNumber->digits && typedNumber->pointAt == shownNumber->pointAt &&
         (typedNumber->withExponent || !shownNumber->withExponent);
}
