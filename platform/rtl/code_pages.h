// Code pages: the program keeps text as QString and converts at the boundary
// of what stores 8-bit text. GBK both ways, for files whose format stores it
// and where a rule counts bytes; any other Windows code page decoded, where a
// stored format names one (rich text's faces and documents).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Characters GBK cannot hold become '?'.
QByteArray GbkEncode(const QString& text);
// Invalid or truncated byte sequences become U+FFFD.
QString GbkDecode(const QByteArray& bytes);
// Bytes of a Windows code page (1252, 1251, 932, 950 ...; 936 is GBK, 28591
// Latin-1), decoded whole: a character the converter holds back at their end
// (a letter waiting for a combining mark, in 1255 and 1258) is given too.
// Bytes the code page does not decode become U+FFFD. A code page the system
// has no converter for reads as Latin-1.
QString CodePageDecode(const QByteArray& bytes, int codePage);

// Bytes the text takes in stored 8-bit text: 1 for ASCII, 2 for any
// other character (a surrogate pair is one character).
int GbkLength(const QString& text);
// The longest prefix whose GbkLength is at most maxBytes; never splits a
// character.
QString GbkCut(const QString& text, int maxBytes);
