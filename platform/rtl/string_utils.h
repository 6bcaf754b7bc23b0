// The runtime's string routines on QString: trimming, case, comparison,
// 1-based substring editing, quoting, integer and boolean conversion, and the
// file name helpers. Positions count QChars and start at 1, as callers count them.
#pragma once

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <concepts>

// --- Trimming and case ---

// Characters up to and including ' ' (blanks and control characters).
inline bool IsBlankChar(QChar c) { return c.unicode() <= u' '; }
// Remove blank characters at either end.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// ASCII letters only; other characters pass unchanged.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Every letter that has a case.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);

// --- Comparison (results < 0, 0, > 0) ---

// Ordinal, case-sensitive.
int CompareStr(const QString& s1, const QString& s2);
// Ordinal, ASCII letters compared without case.
int CompareText(const QString& s1, const QString& s2);
bool SameText(const QString& s1, const QString& s2);
// The Chinese desktop's collation: characters order by their GBK code, so the
// common Chinese characters sort by pinyin. AnsiCompareStr puts a lower-case
// letter before its upper case when the texts differ in case only.
int AnsiCompareStr(const QString& s1, const QString& s2);
int AnsiCompareText(const QString& s1, const QString& s2);
bool AnsiSameText(const QString& s1, const QString& s2);

// --- Positions and substrings (1-based) ---

// Position of sub in s, 0 when absent or when sub is empty.
int Pos(const QString& sub, const QString& s);
// As Pos, searching from offset; 0 when offset is outside 1..Length(s).
int PosEx(const QString& sub, const QString& s, int offset = 1);
// count characters from index. An index below 1 starts at the first character
// (count is not shortened); past the end gives ""; count is clamped.
QString Copy(const QString& s, int index, int count);
// Removes count characters from index; nothing when index is outside the text.
void Delete(QString& s, int index, int count);
// Inserts sub before index; an index below 1 inserts at the start, past the end appends.
void Insert(const QString& sub, QString& s, int index);
QString LeftStr(const QString& s, int count);
QString RightStr(const QString& s, int count);
QString MidStr(const QString& s, int start, int count);
QString DupeString(const QString& s, int count);
QString StringOfChar(QChar ch, int count);

// True when s[index] is one of the delimiters.
bool IsDelimiter(const QString& delimiters, const QString& s, int index);
// Position of the last character of s that is one of the delimiters, or 0.
int LastDelimiter(const QString& delimiters, const QString& s);

enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags);

// --- Quoting ---

QString QuotedStr(const QString& s);
QString AnsiQuotedStr(const QString& s, QChar quote);
// When src starts with quote: returns the quoted text with doubled quotes
// undoubled and removes it (closing quote included) from src. Otherwise
// returns "" and leaves src alone. An unterminated quote takes the rest.
QString AnsiExtractQuotedStr(QString& src, QChar quote);
// The quoted text of s, or s itself when it is not a well-formed quoted string.
QString AnsiDequotedStr(const QString& s, QChar quote);

// --- Integers ---

// Decimal. One overload serves every integer type.
QString IntToStr(qint64 value);
// Upper-case hexadecimal, zero-padded to at least digits. A negative value
// shows its two's complement in 32 bits, or in 64 for a 64-bit type.
QString IntToHex(quint64 bits, int digits);
template <std::signed_integral T>
QString IntToHex(T value, int digits) {
  if constexpr (sizeof(T) <= sizeof(qint32))
    return IntToHex(static_cast<quint64>(static_cast<quint32>(value)), digits);
  else
    return IntToHex(static_cast<quint64>(value), digits);
}

// Accept leading spaces, a sign, and decimal digits or hexadecimal ones after
// '$', '0x' or 'x'. Hexadecimal takes the full unsigned width of the type
// ('$FFFFFFFF' is -1 as an int). Anything else raises EConvertError
// "'<s>' is not a valid integer value".
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int defaultValue);
bool TryStrToInt(const QString& s, int& value);
qint64 StrToInt64(const QString& s);
qint64 StrToInt64Def(const QString& s, qint64 defaultValue);
bool TryStrToInt64(const QString& s, qint64& value);

// --- Booleans ---

// "-1"/"0", or "True"/"False" when useBoolStrs.
QString BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" in any case, or a number (zero is false). Otherwise
// StrToBool raises EConvertError "'<s>' is not a valid boolean value".
bool StrToBool(const QString& s);
bool StrToBoolDef(const QString& s, bool defaultValue);
bool TryStrToBool(const QString& s, bool& value);

// --- Lines ---

// Every CR, LF or CR LF becomes CR LF.
QString AdjustLineBreaks(const QString& s);
// Breaks lines longer than maxCol after the last break character before that
// column; never inside a quoted ('...' or "...") part. Existing CR LF resets the column.
QString WrapText(const QString& line, const QString& breakStr, const QString& breakChars, int maxCol);
QString WrapText(const QString& line, int maxCol = 45);

// --- File names and files ---

// Paths use '/' only; a '\\' in a name is an ordinary character.
constexpr QChar PathDelim = u'/';

QString ExtractFilePath(const QString& fileName);  // with the trailing '/'
QString ExtractFileDir(const QString& fileName);   // without it
QString ExtractFileName(const QString& fileName);
QString ExtractFileExt(const QString& fileName);  // with the dot; "" when none
QString ChangeFileExt(const QString& fileName, const QString& extension);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);

bool FileExists(const QString& fileName);  // a file, not a directory
bool DirectoryExists(const QString& directory);
// Creates the directory and its missing parents; false on failure or for "".
bool ForceDirectories(const QString& directory);
// The same for a folder of files only their owner may read (settings,
// backups): each folder it creates is owner-only (0700); folders that exist
// keep their permissions.
bool ForceOwnerOnlyDirectories(const QString& directory);
bool DeleteFile(const QString& fileName);
bool RenameFile(const QString& oldName, const QString& newName);
