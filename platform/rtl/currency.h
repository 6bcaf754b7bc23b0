// Currency: a 64-bit integer scaled by 10,000, exact for money amounts.
#pragma once

#include <compare>
#include <cstdint>

struct Currency {
  static constexpr std::int64_t Scale = 10000;

  std::int64_t scaled = 0;  // value * 10,000

  static constexpr Currency FromScaled(std::int64_t v) { return Currency{v}; }
  // Rounds half to even at the fourth decimal of the value's shown digits (15
  // significant, as FloatToStr); raises EOverflow out of range, EInvalidOp for NaN.
  static Currency FromDouble(double value);
  // Raises EOverflow when value * 10,000 leaves the int64 range.
  static Currency FromInt64(std::int64_t value);
  double ToDouble() const { return static_cast<double>(scaled) / Scale; }
  // Rounds half to even to a whole number.
  std::int64_t ToInt64() const;

  friend constexpr bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.scaled <=> b.scaled; }

  // Exact arithmetic; a result out of range raises EOverflow. A product of two
  // amounts rounds half to even at the fourth decimal.
  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  friend Currency operator-(Currency a);
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator*(Currency a, std::int64_t b);
};
