// Currency conversions and arithmetic: exact on the scaled integer, rounding
// half to even, with EOverflow when a result leaves the int64 range.
#include "platform/rtl/currency.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_decimal.h"

#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

[[noreturn]] void RaiseOverflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }

Currency Checked(Wide scaled) {
  if (scaled < std::numeric_limits<std::int64_t>::min() ||
      scaled > std::numeric_limits<std::int64_t>::max())
    RaiseOverflow();
  return Currency::FromScaled(static_cast<std::int64_t>(scaled));
}

// n / d rounded half to even; d > 0.
Wide DivideRoundingEven(Wide n, Wide d) {
  Wide q = n / d;
  const Wide r = n % d;  // same sign as n
  const Wide twice = (r < 0 ? -r : r) * 2;
  if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
  return q;
}

}  // namespace

Currency Currency::FromDouble(double value) {
  if (std::isnan(value)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  if (std::isinf(value)) RaiseOverflow();
  // Rounds on the decimal digits the value shows, as the formatting routines do:
  // 1.00005 is a half and goes to even although its binary value lies above it.
  Currency result;
  if (!DecimalToCurrency(DecimalFromDouble(value), result)) RaiseOverflow();
  return result;
}

Currency Currency::FromInt64(std::int64_t value) { return Checked(Wide(value) * Scale); }

std::int64_t Currency::ToInt64() const {
  return static_cast<std::int64_t>(DivideRoundingEven(scaled, Scale));
}

Currency operator+(Currency a, Currency b) { return Checked(Wide(a.scaled) + b.scaled); }

Currency operator-(Currency a, Currency b) { return Checked(Wide(a.scaled) - b.scaled); }

Currency operator-(Currency a) { return Checked(-Wide(a.scaled)); }

Currency operator*(Currency a, Currency b) {
  return Checked(DivideRoundingEven(Wide(a.scaled) * b.scaled, Currency::Scale));
}

Currency operator*(Currency a, std::int64_t b) { return Checked(Wide(a.scaled) * b); }
