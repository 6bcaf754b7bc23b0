// The display format word every report object carries and the text a value
// takes under it. Bits 24-27 category (0 text, 1 number, 2 date, 3 time,
// 4 Boolean), 16-23 kind (presets 0-3, 4 a custom pattern), 8-15 decimals,
// 0-7 the decimal separator character.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>

struct TbrDisplayFormat {
  std::int32_t word = 0;
  QString pattern;
};

constexpr std::int32_t MakeFormatWord(int category, int kind, int decimals, int separator) {
  return (category << 24) | (kind << 16) | (decimals << 8) | separator;
}

// Splits an inline format off an expression ("expr #N2,2", "#B否;是",
// "#Dyyyy-mm-dd"); returns the expression without it and updates format.
QString SplitInlineFormat(const QString& expression, TbrDisplayFormat& format);

// Empty, Null and blank strings give empty text; a value that cannot be
// formatted gives its plain text.
QString FormatValue(const Variant& value, const TbrDisplayFormat& format);
