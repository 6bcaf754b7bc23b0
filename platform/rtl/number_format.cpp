// FloatToStr, FloatToStrF and the currency forms: the general,
// exponent, fixed, number and currency layouts over decimal digits.
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Significant digits a currency value can have; its general form never needs an exponent.
constexpr int CurrencyPrecision = 19;

QString Latin(const std::string& digits) { return QString::fromLatin1(digits); }

QString PaddedNumber(int value, int minDigits) {
  return QString::number(value).rightJustified(minDigits, u'0');
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits) {
  QString sign;
  if (exponent < 0)
    sign = QStringLiteral("-");
  else if (alwaysSign)
    sign = QStringLiteral("+");
  return QStringLiteral("E") + sign + PaddedNumber(std::abs(exponent), minDigits);
}

// Used where the layout has no sign of its own; CurrencyLayout puts the minus in its patterns
// instead.
QString Signed(bool negative, const QString& text) {
  return negative ? QStringLiteral("-") + text : text;
}

// "1.5E-5" / "1E20": the general layout once the value leaves the fixed range.
QString GeneralScientific(const DecimalNumber& value, int digits, QChar decimal) {
  QString mantissa = Latin(value.digits.substr(0, 1));
  if (value.digits.size() > 1) mantissa += decimal + Latin(value.digits.substr(1));
  // The digits stand behind an implied "0.", so moving one in front of the point lowers the
  // exponent by one: 0.000015 is "15" with exponent -4 and becomes "1.5E-5".
  return mantissa + ExponentText(value.exponent - 1, false, digits);
}

QString General(DecimalNumber value, int precision, int digits, const TFormatSettings& settings) {
  // Rounding comes first because a carry can raise the exponent and so change the choice of layout
  // below.
  value.RoundToSignificant(precision);
  if (value.IsZero()) return QStringLiteral("0");
  // The fixed layout takes up to precision integer digits and reaches down to 0.0001, whose
  // exponent is -3; 0.00001 has exponent -4 and turns into "1E-5".
  if (value.exponent > precision || value.exponent < -3)
    return Signed(value.negative, GeneralScientific(value, digits, settings.DecimalSeparator));
  const int size = static_cast<int>(value.digits.size());
  QString text = Latin(value.IntegerDigits());
  if (text.isEmpty()) text = QStringLiteral("0");
  // The decimals needed are the digits less the exponent: 0.00015 is "15" with exponent -3, so 2 +
  // 3 gives five decimals. A whole number gets no separator.
  if (size > value.exponent)
    text += settings.DecimalSeparator + Latin(value.FractionDigits(size - value.exponent));
  return Signed(value.negative, text);
}

QString Exponent(DecimalNumber value, int precision, int digits, const TFormatSettings& settings) {
  value.RoundToSignificant(precision);
  std::string mantissa = value.digits;
  // Zeros fill a mantissa shorter than precision, so its width stays constant. 1234.5 with
  // precision 3 and two exponent digits gives "1.23E+03".
  mantissa.resize(precision, '0');
  QString text = Latin(mantissa.substr(0, 1));
  if (precision > 1) text += settings.DecimalSeparator + Latin(mantissa.substr(1));
  const int exponent = value.IsZero() ? 0 : value.exponent - 1;
  return Signed(value.negative && !value.IsZero(), text + ExponentText(exponent, true, digits));
}

// Inserts the thousands separator into a run of integer digits.
QString GroupThousands(const QString& digits, QChar separator) {
  if (separator.isNull()) return digits;
  QString text;
  const int size = digits.size();
  for (int i = 0; i < size; ++i) {
    text += digits[i];
    // Counting the digits still to come forms the groups from the right: in "1234567" separators
    // follow the 1 (six left) and the 4 (three left).
    const int remaining = size - i - 1;
    if (remaining > 0 && remaining % 3 == 0) text += separator;
  }
  return text;
}

// Wraps an unsigned amount in the profile's currency layout ('$' the symbol, '1' the amount).
QString CurrencyLayout(const QString& amount, bool negative, const TFormatSettings& settings) {
  static const char* const positive[4] = {"$1", "1$", "$ 1", "1 $"};
  // Indexed by NegCurrFormat. These patterns carry the minus or the parentheses themselves, which
  // is why the amount must come unsigned.
  static const char* const negativeForms[16] = {
      "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",   "1-$",   "1$-",
      "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $",  "($ 1)", "(1 $)"};
  // A setting out of range is clamped to the nearest form, so the index stays inside the tables.
  const char* pattern = negative ? negativeForms[std::clamp(settings.NegCurrFormat, 0, 15)]
                                 : positive[std::clamp(settings.CurrencyFormat, 0, 3)];
  QString text;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '$')
      text += settings.CurrencyString;
    else if (*p == '1')
      text += amount;
    else
      text += QLatin1Char(*p);
  }
  return text;
}

QString FixedFamily(DecimalNumber value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings) {
  // A number with more integer digits than precision leaves the fixed layouts, and with them the
  // currency symbol and the grouping: 12345 with precision 3 has exponent 5 and gives "1.23E4".
  if (value.exponent > precision) return General(value, precision, 0, settings);
  // From here on precision plays no part. Rounding precedes grouping because a carry can add an
  // integer digit: 999.996 to two decimals becomes "1,000.00" in the number layout.
  value.RoundToDecimals(digits);
  QString text = Latin(value.IntegerDigits());
  if (text.isEmpty()) text = QStringLiteral("0");
  if (format != ffFixed) text = GroupThousands(text, settings.ThousandSeparator);
  if (digits > 0) text += settings.DecimalSeparator + Latin(value.FractionDigits(digits));
  // A value that rounds to zero shows no sign.
  const bool negative = value.negative && !value.IsZero();
  if (format == ffCurrency) return CurrencyLayout(text, negative, settings);
  return Signed(negative, text);
}

}  // namespace

QString DecimalToText(DecimalNumber value, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& settings) {
  // The lower bound of 1 guarantees Exponent a leading mantissa digit to print.
  precision = std::clamp(precision, 1, CurrencyPrecision);
  switch (format) {
    case ffGeneral:
      return General(std::move(value), precision, std::clamp(digits, 0, 4), settings);
    case ffExponent:
      return Exponent(std::move(value), precision, std::clamp(digits, 0, 4), settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency:
      return FixedFamily(std::move(value), format, precision, std::clamp(digits, 0, 18),
                         settings);
  }
  return {};
}

QString DoubleToText(double value, TFloatFormat format, int precision, int digits,
                     const TFormatSettings& settings) {
  // Settled before the conversion, since these values have no decimal digits; the format is
  // ignored and NaN shows no sign.
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Fixed layouts round on the trusted digits; general and exponent may ask for more.
  const bool significantLayout = format == ffGeneral || format == ffExponent;
  const int significant =
      significantLayout ? std::max(precision, DoubleTrustedDigits) : DoubleTrustedDigits;
  return DecimalToText(DecimalFromDouble(value, significant), format, precision, digits,
                       settings);
}

// The active profile is looked up on each call, so a ScopedFormatSettings in force changes the
// result.
QString FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }

QString FloatToStr(double value, const TFormatSettings& settings) {
  return DoubleToText(value, ffGeneral, DoubleTrustedDigits, 0, settings);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings) {
  return DoubleToText(value, format, precision, digits, settings);
}

QString CurrToStr(Currency value) { return CurrToStr(value, FormatSettings()); }

QString CurrToStr(Currency value, const TFormatSettings& settings) {
  // The smallest currency step, 0.0001, has exponent -3, the last one General still writes without
  // an exponent.
  return CurrToStrF(value, ffGeneral, 0, settings);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings());
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& settings) {
  // Currency goes to DecimalToText directly, so the trusted-digit limit that DoubleToText applies
  // to a double plays no part here.
  return DecimalToText(DecimalFromCurrency(value), format, CurrencyPrecision, digits, settings);
}
