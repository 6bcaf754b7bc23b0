// Numbers as decimal digit strings, shared by the formatting and rounding
// routines so that they round on the digits users see, not on binary values.
// Internal to platform/rtl.
#pragma once

#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"

#include <string>

struct TFormatSettings;

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^exponent; no digits means zero.
struct DecimalNumber {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }

  enum class Tie { AwayFromZero, ToEven };
  // Keeps `count` significant digits.
  void RoundToSignificant(int count, Tie tie = Tie::AwayFromZero);
  // Keeps `count` digits after the decimal point (negative: tens, hundreds...).
  void RoundToDecimals(int count, Tie tie = Tie::AwayFromZero);

  // The integer part's digits ("" when below one) and `count` fraction digits.
  std::string IntegerDigits() const;
  std::string FractionDigits(int count) const;

  // False when the value lies outside the range of a double.
  bool ToDouble(double& result) const;
};

// Significant digits a double is trusted to carry; rounding there first makes
// 0.1 + 0.2 read as 0.3 and 1.1 * 1.15 round like 1.265.
inline constexpr int DoubleTrustedDigits = 15;

// A finite double to `significant` digits (at most 17), halves away from zero.
DecimalNumber DecimalFromDouble(double value, int significant = DoubleTrustedDigits);
DecimalNumber DecimalFromCurrency(Currency value);
// Rounds half to even at the fourth decimal; false when out of Currency's range.
bool DecimalToCurrency(DecimalNumber number, Currency& value);

// FloatToText on an already-exact decimal value.
QString DecimalToText(DecimalNumber value, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& settings);
// FloatToText on a double, including "NAN", "INF" and "-INF".
QString DoubleToText(double value, TFloatFormat format, int precision, int digits,
                     const TFormatSettings& settings);
