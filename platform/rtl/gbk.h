// GBK codec: the program keeps text as QString and converts to GBK only at the
// boundary of files whose format stores 8-bit text, and where a rule counts bytes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Characters GBK cannot hold become '?'.
QByteArray GbkEncode(const QString& text);
// Invalid or truncated byte sequences become U+FFFD.
QString GbkDecode(const QByteArray& bytes);

// Bytes the text takes in stored 8-bit text: 1 for ASCII, 2 for any
// other character (a surrogate pair is one character).
int GbkLength(const QString& text);
// The longest prefix whose GbkLength is at most maxBytes; never splits a
// character.
QString GbkCut(const QString& text, int maxBytes);
