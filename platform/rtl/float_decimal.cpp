// Decimal digit strings of doubles and currency values, and their rounding.
#include "platform/rtl/float_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Works on the digits alone: they follow the decimal point in 0.d1d2..., so dropping zeros at the
// end leaves the value and the exponent as they were. All zeros end as the empty string, which
// IsZero() takes for zero.
void StripTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace

void DecimalNumber::RoundToSignificant(int count, Tie tie) {
  const int size = static_cast<int>(digits.size());
  if (count >= size) return;
  // The value is below a tenth of the rounding unit, so it cannot reach half: 0.04 to no decimals
  // gives count -1 and zero.
  if (count < 0) {
    digits.clear();
    return;
  }
  const char next = digits[count];
  bool up = next > '5';
  if (next == '5') {
    // Digits carry no trailing zeros, so anything after the 5 makes it more than a half.
    const bool exactHalf = count + 1 == size;
    // ToEven looks at the last digit kept: 2.5 becomes 2, 3.5 becomes 4. With count 0 none is kept
    // and an exact half goes to zero.
    up = tie == Tie::AwayFromZero || !exactHalf || (count > 0 && (digits[count - 1] - '0') % 2);
  }
  digits.resize(count);
  if (up) {
    while (!digits.empty() && digits.back() == '9') digits.pop_back();
    // The carry ran past the first digit: "996" to two digits leaves "99", then "1" with the
    // exponent one higher.
    if (digits.empty()) {
      digits = "1";
      ++exponent;
    } else {
      ++digits.back();
    }
  }
  StripTrailingZeros(digits);
}

void DecimalNumber::RoundToDecimals(int count, Tie tie) {
  // 123.456 has exponent 3, so two decimals keep five digits.
  RoundToSignificant(exponent + count, tie);
}

std::string DecimalNumber::IntegerDigits() const {
  if (IsZero() || exponent <= 0) return {};
  std::string result = digits.substr(0, exponent);
  result.resize(exponent, '0');
  return result;
}

std::string DecimalNumber::FractionDigits(int count) const {
  std::string result(count > 0 ? count : 0, '0');
  const int size = static_cast<int>(digits.size());
  for (int i = 0; i < count; ++i) {
    // The index is negative for zeros right after the point: 0.05 is "5" with exponent -1. Digits
    // past count are cut, not rounded.
    const int index = exponent + i;
    if (index >= 0 && index < size) result[i] = digits[index];
  }
  return result;
}

bool DecimalNumber::ToDouble(double& result) const {
  if (IsZero()) {
    result = 0.0;
    return true;
  }
  const std::string text = "0." + digits + "e" + std::to_string(exponent);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return false;
  result = negative ? -value : value;
  return true;
}

DecimalNumber DecimalFromDouble(double value, int significant) {
  DecimalNumber result;
  // NaN and infinities come back as zero too, so a caller must tell them apart beforehand.
  if (value == 0 || !std::isfinite(value)) return result;
  // 17 significant digits identify every double; the rest is rounding on decimals.
  char buffer[40];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                    std::chars_format::scientific, 16).ptr;
  const std::string text(buffer, end);
  const std::size_t e = text.find('e');
  result.negative = value < 0;
  result.digits = text.substr(0, 1) + text.substr(2, e - 2);
  // One is added because the point moves before the first digit: 1.5e+00 becomes "15" with
  // exponent 1.
  result.exponent = std::atoi(text.c_str() + e + 1) + 1;
  StripTrailingZeros(result.digits);
  result.RoundToSignificant(std::min(significant, 17));
  return result;
}

bool DecimalToCurrency(DecimalNumber number, Currency& value) {
  number.RoundToDecimals(4, DecimalNumber::Tie::ToEven);
  if (number.IsZero()) {
    value = Currency{};
    return true;
  }
  const int places = number.exponent + 4;
  // At most 19 digits pass, which an unsigned 64-bit integer holds, so the loop below cannot
  // overflow.
  if (places > std::numeric_limits<std::int64_t>::digits10 + 1) return false;
  std::uint64_t magnitude = 0;
  for (char digit : number.IntegerDigits() + number.FractionDigits(4))
    magnitude = magnitude * 10 + (digit - '0');
  // A negative value may be one larger in magnitude.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + number.negative;
  if (magnitude > limit) return false;
  value.scaled = static_cast<std::int64_t>(number.negative ? 0 - magnitude : magnitude);
  return true;
}

DecimalNumber DecimalFromCurrency(Currency value) {
  DecimalNumber result;
  const bool negative = value.scaled < 0;
  // Through unsigned so that the most negative value keeps its magnitude.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value.scaled)
                                           : static_cast<std::uint64_t>(value.scaled);
  if (magnitude == 0) return result;
  result.negative = negative;
  result.digits = std::to_string(magnitude);
  // Must be taken before the zeros are stripped: scaled 15000 has five digits, giving exponent 1,
  // then "15", which is 1.5.
  result.exponent = static_cast<int>(result.digits.size()) - 4;
  StripTrailingZeros(result.digits);
  return result;
}
