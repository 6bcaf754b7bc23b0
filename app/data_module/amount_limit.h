// The largest quantity, price, amount or limit the program stores. Values
// are stored as binary floating numbers and shown with two decimals: beyond
// 13 whole digits the cents are lost and a quantity no longer fits the
// stock count a save adds it to. Document lines, paid amounts, goods items'
// prices, limits and stock, and categories' default limits keep to it, on
// every road that writes them; reports print totals as wide as that.
#pragma once

#include "platform/rtl/format.h"

#include <QtCore/QString>
#include <cmath>

inline constexpr double kLargestAmount = 9999999999999.99;

// False beyond kLargestAmount in magnitude, and for a value that is not a number.
inline bool WithinAmountLimit(double value) { return std::fabs(value) <= kLargestAmount; }

// A typed value as a refusal names it.
inline QString TypedValueText(double value) { return FloatToStr(value); }

// The refusal of a value beyond kLargestAmount: %1 the field, %2 the value (TypedValueText).
inline QString AmountTooLargeText() { return QStringLiteral("%1“%2”不能超过9999999999999.99，请重新输入"); }

// Quantities, goods items' limits and stock on hand and categories' default
// limits count pieces: a fraction is refused where it is written.
inline bool IsWholeNumber(double value) { return value == std::trunc(value); }

// The refusal of a count with a fraction: %1 the field, %2 the value (TypedValueText).
inline QString NotWholeText() { return QStringLiteral("%1“%2”不是整数，请重新输入"); }
