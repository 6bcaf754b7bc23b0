// A value a refusal names in quotes, as the user typed or pasted it. A box
// cannot wrap a long run of digits or letters: the refusal's own words after
// the value would fall off its edge and the sentence read as its opposite.
#pragma once

#include <QtCore/QString>

// The most characters an echoed value shows, "…" included.
inline constexpr int kEchoedValueLength = 40;

// value on one line (line breaks and tabs as blanks), a longer one cut to its
// beginning and "…" within kEchoedValueLength characters, never inside a
// character written with two code units.
QString EchoedValue(const QString& value);
