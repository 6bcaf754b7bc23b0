// Text routines of the data-aware control family: delimited fields, splitting,
// trimming by character sets, character replacement and a quote-aware
// tokenizer. Positions are 1-based characters; no routine raises for a
// position outside the text.
#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

class TStrings;

// The text from position up to the next separator; position moves past the
// separator, or becomes -1 when none follows (the rest is returned) or when
// position lies beyond the end (empty result). Position 0 or below gives an
// empty text and stays. A separator of several characters is searched as a
// word: blank-padded and without regard to case.
QString TakeUntilSeparator(const QString& text, const QString& separator, int& position);
// Clears list and adds every piece between separators, empty ones included.
void SplitAtSeparator(const QString& text, QChar separator, TStrings* list);

void TrimBlanksAndTabs(QString& text);
// The character sets are given as the characters they hold.
void TrimLeftCharSet(QString& text, const QString& charSet);
void TrimRightCharSet(QString& text, const QString& charSet);

QString RemoveChar(const QString& text, QChar ch);
QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar);
// Inserted replacements are not searched again.
QString ReplaceCharByString(const QString& text, QChar ch, const QString& replacement);
// Equal after upper-casing the ASCII letters of both.
bool EqualTextIgnoreCase(const QString& a, const QString& b);
// ASCII letters only change case; every other character stays.
QChar AsciiUpper(QChar ch);
bool IsAsciiDigit(QChar ch);
int CountChar(const QString& text, QChar ch);
// Empty when ch does not occur.
QString TextAfterChar(const QString& text, QChar ch);
QString TextBeforeChar(const QString& text, QChar ch);
// The file name without directory ('/' or '\') and without everything from
// its first '.'; empty for a name without '.'.
QString FileNameStem(const QString& path);

// Options of ReadQuotedToken.
enum TdcTokenOption : int {
  tokSkipBlanks = 1,    // skip leading blanks and tabs
  tokQuotedGroup = 2,   // a token starting with '"' runs to the closing '"'
  tokStripQuotes = 4,   // ... and loses its quotes
  tokBlanksInside = 8,  // blanks do not end a token (control characters still do)
};
// The next token from position: a quoted group (options 2/4), or a run ended
// by a blank or control character (with option 8 only a control character)
// or by a character of delimiters. A delimiter at position is a token of its
// own. Position is left at the character that ended the run.
QString ReadQuotedToken(const QString& text, int& position, int options, const QString& delimiters);

// The next token of an SQL text from position: a "..." or '...' token whole
// (empty, position kept, without a closing quote), else a run of "$", ".",
// digits, "A".."Z" and "_", or one other character. Leading blanks and tabs
// are skipped; position ends at the character after the token.
QString ReadSQLToken(const QString& text, int& position);

int MaxInt2(int a, int b);
