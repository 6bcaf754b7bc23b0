// Text compared without regard to case: the one form that every road
// filtering records compares (a program's record test, the Filter
// property, and SQL through the upper() registered on each connection), so
// that the same criteria keep the same records whichever road applies them.
#pragma once

#include <QtCore/QString>

// The text case-folded, then upper-cased: every case form of a letter meets
// ("é"/"É", "ς"/"σ"/"Σ", "ß"/"ẞ"/"SS", "ａ"/"Ａ"), and a letter without case
// (Chinese) stays as it is. Folding first joins the forms upper-casing alone
// keeps apart ("ẞ" stays "ẞ", "ß" becomes "SS"). A text passed as a
// temporary is changed in place.
QString CaseBlindText(QString text);
