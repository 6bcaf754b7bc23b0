// Small text helpers the engine and its designer share.
#pragma once

#include <QtCore/QString>

class TStrings;

// Half to even, as every length of the engine rounds; a value beyond a
// quarter of the int range gives the nearest bound, so that lengths scaled
// in double come back as ints that still add up without overflow.
int RoundInt(double value);

// Every "," and "." becomes the locale's decimal separator; the trimmed text
// is converted, raising EConvertError when it is no number.
double StrToFloatAnySeparator(const QString& text);
// A text longer than 2 characters enclosed in double quotes loses them.
QString StripDoubleQuotes(const QString& text);
// The text from position up to the next ";" (or the end); position moves past the ";".
QString NextSemicolonItem(const QString& text, int& position);
// Each piece between ";" in order; a trailing ";" adds no empty piece.
void SplitBySemicolon(const QString& text, TStrings& list);
// The platform family the engine reports to scripts.
QString GetWindowsVersionText();
