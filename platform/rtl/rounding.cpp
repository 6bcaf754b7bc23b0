// Round, Trunc, Int, Frac and the decimal RoundTo family. Round is half to
// even, the rounding stored amounts were computed with.
#include "platform/rtl/format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"

#include <cmath>

namespace {

// 2^63: the first double beyond the range of int64.
constexpr double Int64Bound = 9223372036854775808.0;

std::int64_t ToInt64(double integral) {
  if (!(integral >= -Int64Bound && integral < Int64Bound))
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return static_cast<std::int64_t>(integral);
}

double RoundDecimal(double value, int digit, DecimalNumber::Tie tie) {
  if (!std::isfinite(value)) return value;
  DecimalNumber number = DecimalFromDouble(value);
  number.RoundToDecimals(-digit, tie);
  double result;
  return number.ToDouble(result) ? result : value;
}

}  // namespace

std::int64_t Round(double value) { return ToInt64(std::nearbyint(value)); }

std::int64_t Trunc(double value) { return ToInt64(std::trunc(value)); }

double Int(double value) { return std::trunc(value); }

double Frac(double value) { return value - std::trunc(value); }

double RoundTo(double value, int digit) {
  return RoundDecimal(value, digit, DecimalNumber::Tie::ToEven);
}

double SimpleRoundTo(double value, int digit) {
  return RoundDecimal(value, digit, DecimalNumber::Tie::AwayFromZero);
}
