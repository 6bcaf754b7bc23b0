// The object inspector's conversions between a property's value and the
// text its row shows and edits, chosen by the property's kind bits (brprop).
// Failures raise the platform's conversion error (EConvertError).
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>

// "True" and "False" (any case) stand for 1 and 0, an integer is true when
// non-zero, and any other text as ParseBooleanText reads it.
QString FormatBooleanText(const QString& text);
// An integer (decimal or "$" hex) as the colour table's name, or "$" and six
// or more upper-case hex digits.
QString FormatColorText(const QString& text);
// The name at the position of the code equal to the text's integer value
// (the last match wins); the text itself when no code matches.
QString CodeToValueName(const QString& text, const QStringList& names, const Variant& codes);
// The value's text in its row: floats fixed with two decimals, Booleans,
// colour names, enumeration names by their codes; Null gives "".
QString FormatRowValue(const Variant& value, std::uint16_t kind, const QStringList& names, const Variant& codes);

// "TRUE" (any case) and every text other than "FALSE", "" and "0" are true:
// a stored value, read as leniently as it was written.
bool ParseBooleanText(const QString& text);
// A typed yes/no value: only the words its row shows and lists, "True" and
// "False", in any case and with blanks around; any other text raises
// EConvertError naming it.
bool ParseTypedBooleanText(const QString& text);
// A colour name (any case), else an integer (decimal or "$" hex).
int ParseColorText(const QString& text);
// A length or width, which the designer turns into whole pixels: beyond the
// range of an integer it raises EConvertError naming text, as a text that is
// no number does.
double CheckedLength(double value, const QString& text);
// The row text's value by the first kind that applies; Null for none. A float
// beyond the range of an integer row fails as a text that is no number; a
// yes/no row reads its text as ParseTypedBooleanText does.
Variant ParseRowValue(const QString& text, std::uint16_t kind, const QStringList& names, const Variant& codes);
