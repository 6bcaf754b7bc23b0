// Number texts of the numeric edits, read and written with the locale
// profile's separators: normalising typed or pasted text before conversion,
// the strict typing test, thousands grouping, the default currency format,
// and whether a formatted display shows a typed number digit for digit.
#pragma once

#include <QtCore/QString>

// Blanks trimmed; thousands separators removed (when they differ from the
// decimal separator); "." and "," that are neither separator become the
// decimal separator; "" reads as "0" and "-" as "-0".
QString NormalizeNumberText(const QString& text);
// True, with value, when every character is a digit, a sign, an exponent
// letter or the decimal separator and the first 63 characters convert.
bool TryParseFloat(const QString& text, double& value);
// The integer digits of text (after an optional sign, before the decimal
// separator or an exponent) get a thousands separator after every third
// digit from the right when grouping is set.
QString GroupThousands(const QString& text, bool grouping);
// True when shown, a number as a display writes it (a currency sign,
// thousands separators, a '-' or '(' for the sign, literal text around it),
// names the number typed, a normalised number text, digit for digit: a
// display shows the typed number whatever its leading zeros, trailing zeros
// of the fraction or the places it pads, but never rounded. An exponent the
// display writes for a number typed without one does not show its digits.
bool ShowsTypedNumber(const QString& shown, const QString& typed);
// True when a number text (a normalised one, or one StrToFloat reads) names
// a number with a fraction, judged on its digits however many: a value holds
// 1000.000000000000001 as 1000. False for a text that is no number.
bool NamesFraction(const QString& number);
// The display format of the currency edits from the profile's currency
// settings: "￥,0.00;-￥,0.00" for the Chinese desktop.
QString DefaultCurrencyFormat();
