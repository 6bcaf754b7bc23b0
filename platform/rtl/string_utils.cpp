// The runtime's string routines. Comparison rules callers rely on:
// CompareText folds ASCII only, the Ansi forms collate by GBK code.
#include "platform/rtl/string_utils.h"

#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <sys/stat.h>
#include <cerrno>
#include <cmath>

namespace {

// Provides the string, number, line-break and file-name routines as stateless functions over
// QString. Positions in the Pos, Copy, Delete and Insert family count from 1, and a search that
// fails returns 0. Comparisons are reduced to -1, 0 or 1 by Sign, with the Ansi forms passing
// through CollateGbk. Text-to-integer conversions share ParseInteger: the Try forms report failure
// by their result, the plain forms raise EConvertError and the Def forms return the caller's
// fallback.
QChar AsciiUpper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }
QChar AsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

template <class Map>
QString MapChars(const QString& s, Map map) {
  // Mapping a copy character by character keeps the length and leaves the argument alone.
  QString result = s;
  for (QChar& c : result)
    c = map(c);
  return result;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Orders by GBK bytes; characters GBK lacks all encode as '?', so equal
// encodings fall back to the code order to keep the order total.
int CollateGbk(const QString& s1, const QString& s2) {
  const int byCode = Sign(QByteArrayView(GbkEncode(s1)).compare(GbkEncode(s2)));
  // Without the second comparison, two different characters missing from GBK would compare as
  // equal, and a sorted string list would take them for duplicates. Zero therefore means the two
  // strings are identical.
  return byCode != 0 ? byCode : Sign(QString::compare(s1, s2));
}

int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  int d = -1;
  if (u >= u'0' && u <= u'9')
    d = u - u'0';
  else if (u >= u'a' && u <= u'f')
    d = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F')
    d = u - u'A' + 10;
  // A letter parsed in base 10 gives 10 or more and is rejected here, as is a character that left
  // d at -1.
  return d < base ? d : -1;
}

// Val's integer syntax: leading spaces, a sign, then decimal
// digits or hexadecimal ones after '$', 'x' or '0x', and nothing else.
// Hexadecimal may use every bit of the width, so it can set the sign bit.
bool ParseInteger(const QString& s, int bits, qint64& value) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && s[i] == u' ')
    ++i;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-'))
    negative = s[i++] == u'-';
  int base = 10;
  if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Refuses an empty text, a lone sign and a prefix without digits, such as "0x".
  if (i == n)
    return false;
  // Shifting a 64-bit value by 64 is undefined, so the full width gets its own case.
  const quint64 widthMask = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
  const quint64 signBit = 1ULL << (bits - 1);
  // For 32 bits the largest magnitude is 2147483647 for a positive decimal, 2147483648 for a
  // negative one and FFFFFFFF for hexadecimal.
  const quint64 limit = base == 16 ? widthMask : negative ? signBit : signBit - 1;
  quint64 magnitude = 0;
  for (; i < n; ++i) {
    const int d = DigitValue(s[i], base);
    // Tests for overflow before multiplying. For 2147483648 without a sign, the last step has
    // magnitude 214748364 and d 8; (2147483647 - 8) / 10 is 214748363, so the text is refused,
    // while a final 7 still passes.
    if (d < 0 || magnitude > (limit - d) / base)
      return false;
    magnitude = magnitude * base + d;
  }
  const quint64 twosComplement = (negative ? 0 - magnitude : magnitude) & widthMask;
  // The detour through qint32 extends the sign: $FFFFFFFF read as 32 bits gives -1, while read as
  // 64 bits it gives 4294967295. The value is written only on success, so a failed parse leaves
  // the caller's variable alone.
  value = bits == 64 ? static_cast<qint64>(twosComplement)
                     : static_cast<qint32>(static_cast<quint32>(twosComplement));
  return true;
}

[[noreturn]] void RaiseNotInteger(const QString& s) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

// 0-based index of the extension's dot in fileName, or -1.
qsizetype ExtensionDot(const QString& fileName) {
  // The slash is searched for along with the dot so that a dot in a folder name does not count:
  // a.b/c has no extension. In x.tar.gz the result is 5, the last dot. A leading dot counts as
  // well, so .profile is all extension.
  const int i = LastDelimiter(QStringLiteral("./"), fileName);
  return i > 0 && fileName[i - 1] == u'.' ? i - 1 : -1;
}

}  // namespace

// --- Trimming and case ---

QString Trim(const QString& s) { return TrimLeft(TrimRight(s)); }

QString TrimLeft(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && IsBlankChar(s[i]))
    ++i;
  return s.mid(i);
}

QString TrimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && IsBlankChar(s[n - 1]))
    --n;
  return s.left(n);
}

QString UpperCase(const QString& s) { return MapChars(s, AsciiUpper); }
QString LowerCase(const QString& s) { return MapChars(s, AsciiLower); }
// Maps all of Unicode rather than ASCII alone, and does not depend on the user's locale.
QString AnsiUpperCase(const QString& s) { return s.toUpper(); }
QString AnsiLowerCase(const QString& s) { return s.toLower(); }

// --- Comparison ---

int CompareStr(const QString& s1, const QString& s2) { return Sign(QString::compare(s1, s2)); }

// Folding upwards places '_' after the letters, whereas AnsiCompareText folds downwards and places
// it before them. When one text is a prefix of the other, the shorter goes first.
int CompareText(const QString& s1, const QString& s2) {
  const qsizetype n = qMin(s1.size(), s2.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = AsciiUpper(s1[i]).unicode() - AsciiUpper(s2[i]).unicode();
    if (d != 0)
      return Sign(d);
  }
  return Sign(static_cast<int>(s1.size() - s2.size()));
}

bool SameText(const QString& s1, const QString& s2) { return CompareText(s1, s2) == 0; }

int AnsiCompareText(const QString& s1, const QString& s2) { return CollateGbk(s1.toLower(), s2.toLower()); }

int AnsiCompareStr(const QString& s1, const QString& s2) {
  const int ignoringCase = AnsiCompareText(s1, s2);
  // Same letters: the text with the first lower-case difference goes first.
  return ignoringCase != 0 ? ignoringCase : Sign(QString::compare(s2, s1));
}

// Agrees with AnsiCompareText returning 0, without the cost of encoding to GBK.
bool AnsiSameText(const QString& s1, const QString& s2) { return s1.toLower() == s2.toLower(); }

// --- Positions and substrings ---

int Pos(const QString& sub, const QString& s) { return PosEx(sub, s, 1); }

int PosEx(const QString& sub, const QString& s, int offset) {
  if (sub.isEmpty() || offset < 1 || offset > s.size())
    return 0;
  // indexOf returns -1 when nothing is found, which the added 1 turns into 0. PosEx("b", "abcb",
  // 3) gives 4.
  return static_cast<int>(s.indexOf(sub, offset - 1)) + 1;
}

QString Copy(const QString& s, int index, int count) {
  // An index below 1 is treated as 1 without shortening count: Copy("hello", 0, 2) gives "he".
  const qsizetype start = index < 1 ? 0 : index - 1;
  if (count <= 0 || start >= s.size())
    return QString();
  return s.mid(start, count);
}

// Unlike Copy, an index below 1 does nothing. A count reaching past the end removes up to the end.
void Delete(QString& s, int index, int count) {
  if (index >= 1 && index <= s.size() && count > 0)
    s.remove(index - 1, count);
}

void Insert(const QString& sub, QString& s, int index) {
  // Out-of-range positions are clamped, so the text goes to the front or the end. Widening before
  // the subtraction keeps the smallest int from overflowing.
  s.insert(qBound<qsizetype>(0, qsizetype(index) - 1, s.size()), sub);
}

// The guard matters because QString::left returns the whole string for a negative count.
QString LeftStr(const QString& s, int count) { return count > 0 ? s.left(count) : QString(); }
QString RightStr(const QString& s, int count) { return count > 0 ? s.right(count) : QString(); }
QString MidStr(const QString& s, int start, int count) { return Copy(s, start, count); }
QString DupeString(const QString& s, int count) { return count > 0 ? s.repeated(count) : QString(); }
QString StringOfChar(QChar ch, int count) { return count > 0 ? QString(count, ch) : QString(); }

bool IsDelimiter(const QString& delimiters, const QString& s, int index) {
  return index >= 1 && index <= s.size() && delimiters.contains(s[index - 1]);
}

int LastDelimiter(const QString& delimiters, const QString& s) {
  for (qsizetype i = s.size(); i > 0; --i)
    if (delimiters.contains(s[i - 1]))
      return static_cast<int>(i);
  return 0;
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags) {
  const Qt::CaseSensitivity cs = flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result = s;
  // An empty pattern would match at position 0, so it is ruled out before any search.
  if (oldPattern.isEmpty())
    return result;
  if (flags.testFlag(rfReplaceAll))
    return result.replace(oldPattern, newPattern, cs);
  const qsizetype at = result.indexOf(oldPattern, 0, cs);
  return at < 0 ? result : result.replace(at, oldPattern.size(), newPattern);
}

// --- Quoting ---

QString QuotedStr(const QString& s) { return AnsiQuotedStr(s, u'\''); }

// Doubling the inner quotes is what lets AnsiExtractQuotedStr find the closing one: it's in single
// quotes becomes 'it''s'.
QString AnsiQuotedStr(const QString& s, QChar quote) {
  QString doubled = s;
  doubled.replace(quote, QString(2, quote));
  return quote + doubled + quote;
}

// Consumes the quoted part from src, so a caller can go on parsing what remains: "a""b",c returns
// a"b and leaves ,c. Text that does not start with the quote is left as it was, and an unclosed
// quote takes everything to the end.
QString AnsiExtractQuotedStr(QString& src, QChar quote) {
  if (src.isEmpty() || src[0] != quote)
    return QString();
  QString result;
  qsizetype i = 1;
  for (; i < src.size(); ++i) {
    if (src[i] == quote) {
      if (i + 1 >= src.size() || src[i + 1] != quote)
        break;
      ++i;  // a doubled quote stands for one
    }
    result += src[i];
  }
  src.remove(0, i + 1);  // past the closing quote (or the end)
  return result;
}

QString AnsiDequotedStr(const QString& s, QChar quote) {
  QString rest = s;
  const QString result = AnsiExtractQuotedStr(rest, quote);
  // Tells a quoted empty string, which gives an empty result, from text that was never quoted or
  // never closed, which comes back unchanged.
  const bool wellFormed = !s.isEmpty() && s.front() == quote && s.back() == quote;
  if ((result.isEmpty() || rest.isEmpty()) && !wellFormed)
    return s;
  return result;
}

// --- Integers ---

QString IntToStr(qint64 value) { return QString::number(value); }

// The parameter is unsigned and 64 bits wide, so a negative int passed directly prints as 16
// digits. The digits argument is a minimum: 255 with 4 gives 00FF, and longer numbers are not cut.
QString IntToHex(quint64 bits, int digits) {
  return QString::number(bits, 16).toUpper().rightJustified(digits, u'0');
}

bool TryStrToInt(const QString& s, int& value) {
  qint64 wide = 0;
  if (!ParseInteger(s, 32, wide))
    return false;
  value = static_cast<int>(wide);
  return true;
}

bool TryStrToInt64(const QString& s, qint64& value) { return ParseInteger(s, 64, value); }

int StrToInt(const QString& s) {
  int value = 0;
  if (!TryStrToInt(s, value))
    RaiseNotInteger(s);
  return value;
}

qint64 StrToInt64(const QString& s) {
  qint64 value = 0;
  if (!TryStrToInt64(s, value))
    RaiseNotInteger(s);
  return value;
}

int StrToIntDef(const QString& s, int defaultValue) {
  int value = 0;
  return TryStrToInt(s, value) ? value : defaultValue;
}

qint64 StrToInt64Def(const QString& s, qint64 defaultValue) {
  qint64 value = 0;
  return TryStrToInt64(s, value) ? value : defaultValue;
}

// --- Booleans ---

QString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs)
    return value ? QStringLiteral("True") : QStringLiteral("False");
  // Both forms read back through TryStrToBool, which takes any finite non-zero number as true.
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString& s, bool& value) {
  bool isNumber = false;
  const double number = QLocale::c().toDouble(Trim(s), &isNumber);
  // The conversion also accepts infinities and NaN, which are turned away here. Blanks around a
  // number are trimmed, but the words True and False must match without them.
  if (isNumber && std::isfinite(number)) {
    value = number != 0;
    return true;
  }
  if (AnsiSameText(s, QStringLiteral("True")) || AnsiSameText(s, QStringLiteral("False"))) {
    value = AnsiSameText(s, QStringLiteral("True"));
    return true;
  }
  return false;
}

bool StrToBool(const QString& s) {
  bool value = false;
  if (!TryStrToBool(s, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
  return value;
}

bool StrToBoolDef(const QString& s, bool defaultValue) {
  bool value = false;
  return TryStrToBool(s, value) ? value : defaultValue;
}

// --- Lines ---

QString AdjustLineBreaks(const QString& s) {
  QString result;
  result.reserve(s.size() + s.size() / 16);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c != u'\r' && c != u'\n') {
      result += c;
      continue;
    }
    result += QStringLiteral("\r\n");
    // Skips the LF of a CR LF pair, which would otherwise produce a second line break.
    if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
      ++i;
  }
  return result;
}

QString WrapText(const QString& line, const QString& breakStr, const QString& breakChars, int maxCol) {
  QString result;
  qsizetype lineStart = 0;
  qsizetype breakAt = -1;  // just past the last break character of the current line
  QChar quote;             // null outside a quoted part
  qsizetype i = 0;
  while (i < line.size()) {
    const QChar c = line[i];
    // A break already in the text starts a new line and resets the column count, except inside
    // quotes. An older breakAt then lies at or before lineStart and is ignored by the test below.
    if (quote.isNull() && !breakStr.isEmpty() && QStringView(line).sliced(i).startsWith(breakStr)) {
      i += breakStr.size();
      result += line.mid(lineStart, i - lineStart);
      lineStart = i;
      continue;
    }
    // Inside quotes only the same quote character ends the part, so blanks there are not taken as
    // places to break.
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (breakChars.contains(c)) {
      breakAt = i + 1;
    }
    ++i;
    // Breaks at the last break character, which stays on the earlier line: "ab cde" with maxCol 5
    // becomes "ab " and "cde". A word longer than maxCol is not cut; the line runs on until a
    // break character turns up.
    if (i - lineStart > maxCol && breakAt > lineStart) {
      result += line.mid(lineStart, breakAt - lineStart) + breakStr;
      lineStart = breakAt;
    }
  }
  return result + line.mid(lineStart);
}

QString WrapText(const QString& line, int maxCol) {
  return WrapText(line, QStringLiteral("\r\n"), QStringLiteral(" -\t"), maxCol);
}

// --- File names and files ---

QString ExtractFilePath(const QString& fileName) {
  // Without a slash lastIndexOf gives -1, so the length becomes 0 and the path is empty.
  return fileName.left(fileName.lastIndexOf(PathDelim) + 1);
}

QString ExtractFileDir(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(PathDelim);
  // The root keeps its slash, so /x gives /. Without a slash the length is raised from -1 to 0, as
  // left(-1) would return the whole name.
  return slash == 0 ? QString(PathDelim) : fileName.left(qMax<qsizetype>(slash, 0));
}

QString ExtractFileName(const QString& fileName) { return fileName.mid(fileName.lastIndexOf(PathDelim) + 1); }

QString ExtractFileExt(const QString& fileName) {
  const qsizetype dot = ExtensionDot(fileName);
  return dot < 0 ? QString() : fileName.mid(dot);
}

QString ChangeFileExt(const QString& fileName, const QString& extension) {
  const qsizetype dot = ExtensionDot(fileName);
  // The extension must bring its own dot; an empty one strips the old extension.
  return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
  return path.endsWith(PathDelim) ? path : path + PathDelim;
}

QString ExcludeTrailingPathDelimiter(const QString& path) {
  // Removes a single delimiter, so the root / becomes empty.
  return path.endsWith(PathDelim) ? path.chopped(1) : path;
}

bool FileExists(const QString& fileName) {
  const QFileInfo info(fileName);
  // Anything that exists and is not a folder counts as a file; a symbolic link whose target is
  // gone does not exist here.
  return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& directory) {
  return !directory.isEmpty() && QFileInfo(directory).isDir();
}

bool ForceDirectories(const QString& directory) {
  return !directory.isEmpty() && QDir().mkpath(directory);
}

bool ForceOwnerOnlyDirectories(const QString& directory) {
  if (directory.isEmpty()) return false;
  QStringList missing;  // outermost first
  // Climbs from the wanted folder to the nearest ancestor that exists, collecting what has to be
  // created; the root ends the climb at the latest.
  for (QString path = QDir::cleanPath(QDir(directory).absolutePath()); !QFileInfo::exists(path);
       path = QFileInfo(path).path())
    missing.prepend(path);
  for (const QString& path : missing) {
    // Creating one level at a time gives every new folder the owner-only mode, while folders
    // already present keep their permissions. EEXIST is accepted because another process may have
    // made the folder in the meantime.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) return false;
  }
  // Catches the case where the name exists but belongs to something other than a folder.
  return DirectoryExists(directory);
}

bool DeleteFile(const QString& fileName) { return !fileName.isEmpty() && QFile::remove(fileName); }

bool RenameFile(const QString& oldName, const QString& newName) {
  // Relative names are taken from the current directory, and an existing newName makes the rename
  // fail instead of being overwritten.
  return !oldName.isEmpty() && !newName.isEmpty() && QDir().rename(oldName, newName);
}
