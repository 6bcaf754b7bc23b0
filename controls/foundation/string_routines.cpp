// Text routines of the data-aware control family (see the header). Positions
// are 1-based; a QString index is position - 1.
#include "controls/foundation/string_routines.h"

#include "platform/rtl/string_list.h"

namespace {

bool IsBlankOrTab(QChar ch) { return ch == u' ' || ch == u'\t'; }

}  // namespace

// Lower-case ASCII letters lie 32 above their capitals, so 'a' (97) becomes 'A' (65); a letter
// such as 'é' falls outside the range and stays.
QChar AsciiUpper(QChar ch) { return ch >= u'a' && ch <= u'z' ? QChar(ch.unicode() - 32) : ch; }

bool IsAsciiDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// Fetches one field per call: with "a;b" and ";" the first call returns "a" and sets position to
// 3, the second returns "b" and sets -1. Callers can loop until position is -1.
QString TakeUntilSeparator(const QString& text, const QString& separator, int& position) {
  if (position <= 0) return QString();
  // A separator at the very end of the text leaves position one past it; the next call lands here
  // and yields the last, empty field.
  if (position > text.size()) {
    position = -1;
    return QString();
  }
  const QString rest = text.mid(position - 1);
  qsizetype found = -1;
  qsizetype skip = separator.size();
  if (separator.size() == 1) {
    found = rest.indexOf(separator[0]);
  } else {
    // The padding keeps a word separator from matching inside another word: "and" is found in "a
    // and b" but not in "sand". The blanks count into skip, so position 1 moves to 7, the "b".
    const QString word = u' ' + separator + u' ';
    found = rest.toUpper().indexOf(word.toUpper());
    skip = word.size();
  }
  if (found < 0) {
    position = -1;
    return rest;
  }
  position += static_cast<int>(found + skip);
  return rest.left(found);
}

// There is one more piece than there are separators: "a,,b" gives "a", "" and "b", and an empty
// text still adds one empty piece.
void SplitAtSeparator(const QString& text, QChar separator, TStrings* list) {
  list->Clear();
  qsizetype start = 0;
  for (;;) {
    const qsizetype next = text.indexOf(separator, start);
    if (next < 0) break;
    list->Add(text.mid(start, next - start));
    start = next + 1;
  }
  list->Add(text.mid(start));
}

void TrimBlanksAndTabs(QString& text) {
  TrimLeftCharSet(text, QStringLiteral(" \t"));
  TrimRightCharSet(text, QStringLiteral(" \t"));
}

void TrimLeftCharSet(QString& text, const QString& charSet) {
  qsizetype n = 0;
  while (n < text.size() && charSet.contains(text[n])) ++n;
  text.remove(0, n);
}

void TrimRightCharSet(QString& text, const QString& charSet) {
  qsizetype n = text.size();
  while (n > 0 && charSet.contains(text[n - 1])) --n;
  text.truncate(n);
}

QString RemoveChar(const QString& text, QChar ch) {
  QString result = text;
  result.remove(ch);
  return result;
}

QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar) {
  QString result = text;
  result.replace(oldChar, newChar);
  return result;
}

QString ReplaceCharByString(const QString& text, QChar ch, const QString& replacement) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    if (c == ch)
      result += replacement;
    else
      result += c;
  }
  return result;
}

bool EqualTextIgnoreCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

int CountChar(const QString& text, QChar ch) {
  return static_cast<int>(text.count(ch));
}

// Splits at the first occurrence, as TextBeforeChar does: "a=b=c" with '=' gives "b=c" here and
// "a" there. An empty result can also mean that ch is the last character.
QString TextAfterChar(const QString& text, QChar ch) {
  const qsizetype at = text.indexOf(ch);
  return at < 0 ? QString() : text.mid(at + 1);
}

QString TextBeforeChar(const QString& text, QChar ch) {
  const qsizetype at = text.indexOf(ch);
  return at < 0 ? QString() : text.left(at);
}

QString FileNameStem(const QString& path) {
  // lastIndexOf answers -1 for a missing slash, so a path without a directory is taken from index
  // 0. "dir/a.tar.gz" gives "a".
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.indexOf(u'.');
  return dot < 0 ? QString() : name.left(dot);
}

QString ReadQuotedToken(const QString& text, int& position, int options, const QString& delimiters) {
  if (position <= 0 || position > text.size()) return QString();
  qsizetype at = position - 1;
  // Without this option a leading blank comes back as a one-character token, unless
  // tokBlanksInside makes it part of the run.
  if (options & tokSkipBlanks) {
    while (at < text.size() && IsBlankOrTab(text[at])) ++at;
    position = static_cast<int>(at + 1);
    if (at >= text.size()) return QString();
  }
  if ((options & tokQuotedGroup) && text[at] == u'"') {
    const qsizetype close = text.indexOf(u'"', at + 1);
    // An unclosed group runs to the end of the text.
    const qsizetype end = close < 0 ? text.size() : close + 1;
    QString token = text.mid(at, end - at);
    // end is the 0-based index after the group, so end + 1 is that character's 1-based position:
    // "a b",c with its quotes, read from 1, leaves position at 6, the comma.
    position = static_cast<int>(end + 1);
    if (options & tokStripQuotes) {
      token.remove(0, 1);
      if (token.endsWith(u'"') || token.endsWith(u'\'')) token.chop(1);
    }
    return token;
  }
  const auto endsToken = [&](QChar ch) {
    const bool stop = (options & tokBlanksInside) ? ch < u' ' : ch <= u' ';
    return stop || delimiters.contains(ch);
  };
  qsizetype end = at;
  while (end < text.size() && !endsToken(text[end])) ++end;
  if (end == at) {
    // A delimiter (or blank) at the start is a token of its own.
    position = static_cast<int>(at + 2);
    return text.mid(at, 1);
  }
  // The character that ended the run stays for the next call, also after a
  // one-character token: stepping over it would lose a delimiter ("a,b").
  position = static_cast<int>(end + 1);
  return text.mid(at, end - at);
}

QString ReadSQLToken(const QString& text, int& position) {
  if (position <= 0 || position > text.size()) return QString();
  qsizetype at = position - 1;
  while (at < text.size() && IsBlankOrTab(text[at])) ++at;
  // Position moves over the blanks before the token is known, so an unclosed quote leaves it on
  // the opening quote. A calling loop has to stop on the empty result.
  position = static_cast<int>(at + 1);
  if (at >= text.size()) return QString();
  const QChar first = text[at];
  if (first == u'"' || first == u'\'') {
    const qsizetype close = text.indexOf(first, at + 1);
    if (close < 0) return QString();
    position = static_cast<int>(close + 2);
    return text.mid(at, close + 1 - at);
  }
  const auto inRun = [](QChar c) {
    return c == u'$' || c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
  };
  qsizetype end = at;
  while (end < text.size() && inRun(text[end])) ++end;
  // Without this step the token would be empty and position would not move on.
  if (end == at) ++end;  // an operator or lower-case letter is a token of its own
  // The character after a one-character run is not stepped over: "A=1" keeps its "=".
  position = static_cast<int>(end + 1);
  return text.mid(at, end - at);
}

int MaxInt2(int a, int b) {
  return a > b ? a : b;
}
