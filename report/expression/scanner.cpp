// Scanners shared by the postfix converter, the evaluator and the function
// splitter: one definition of what a word, a literal and a bracket is.
#include "report/expression/scanner.h"

#include "report/expression/expression_error.h"

namespace {

// Neither a comma nor "]" ends a word, so "a,b" is scanned as one word.
bool IsWordTerminator(QChar c) {
  switch (c.unicode()) {
    case '\r': case ' ': case '(': case ')': case '*': case '+': case '-':
    case '/': case '<': case '=': case '>': case '[': case ';':
      return true;
    default:
      return false;
  }
}

}  // namespace

QString ScanBrackets(const QString& text, int start, int& end) {
  // Set before the first return, so each failing path leaves end at start.
  end = start;
  if (start < 0 || start >= text.size() || text[start] != u'[') return QString();
  bool inSingle = false;
  bool inDouble = false;
  int depth = 0;
  for (int i = start; i < text.size(); ++i) {
    const QChar c = text[i];
    // A quote of one kind inside the other kind is plain text. A doubled quote closes and reopens,
    // leaving the state as it was.
    if (c == u'\'' && !inDouble) inSingle = !inSingle;
    else if (c == u'"' && !inSingle) inDouble = !inDouble;
    else if (inSingle || inDouble) continue;
    else if (c == u'[') ++depth;
    else if (c == u']' && --depth == 0) {
      end = i;
      // For "[a[b]c]" from 0 the depth runs 1, 2, 1, 0 and reaches 0 at index 6, giving "a[b]c".
      return text.mid(start + 1, i - start - 1);
    }
  }
  return QString();
}

QString ScanWord(const QString& text, int& position) {
  while (position < text.size() && text[position].unicode() <= 32) ++position;
  const int start = position;
  bool inDouble = false;
  while (position < text.size()) {
    const QChar c = text[position];
    // The quotes stay in the word. When the first character after the blanks is a terminator the
    // result is empty and position stays on it, so the caller has to consume it.
    if (c == u'"') inDouble = !inDouble;
    else if (!inDouble && IsWordTerminator(c)) break;
    ++position;
  }
  return text.mid(start, position - start);
}

QString ScanQuoted(const QString& text, int& position) {
  const int start = position;
  // position must be a valid index; whatever character stands there becomes the delimiter.
  const QChar quote = text[position++];
  while (position < text.size()) {
    if (text[position] == quote) {
      // Both halves of a doubled quote are stepped over together, or the second would look like
      // the closing one. An unclosed literal runs to the end of the text.
      if (position + 1 < text.size() && text[position + 1] == quote) {
        position += 2;
        continue;
      }
      ++position;
      break;
    }
    ++position;
  }
  return text.mid(start, position - start);
}

namespace {

// Walks from the "(" at open to the ")" that closes it, single-quoted text
// aside, handing each comma of the outer level to comma; the index of that
// ")", or -1 when the text ends first.
template <typename Comma>
int MatchingClose(const QString& text, int open, Comma&& comma) {
  // The "(" at open raises this to 1, the level at which commas are reported.
  int depth = 0;
  bool quoted = false;
  for (int i = open; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'(') ++depth;
    else if (c == u')' && --depth == 0) return i;
    else if (c == u',' && depth == 1) comma(i);
  }
  return -1;
}

}  // namespace

void SplitArguments(const QString& text, int& position, QString& first, QString& second,
                    QString& third) {
  QString* arguments[] = {&first, &second, &third};
  for (QString* argument : arguments) argument->clear();
  int current = 0;
  int argumentStart = position + 1;
  const int close = MatchingClose(text, position, [&](int comma) {
    // Later commas stay in the third argument: "(a,b,c,d)" gives "a", "b" and "c,d".
    if (current == 2) return;
    *arguments[current++] = text.mid(argumentStart, comma - argumentStart);
    argumentStart = comma + 1;
  });
  // Thrown before position moves, though first and second may already be filled.
  if (close < 0) throw EbrExpressionError(UnpairedParentheses(text));
  *arguments[current] = text.mid(argumentStart, close - argumentStart);
  position = close + 1;
}

bool ParenthesesPair(const QString& text) {
  // Wrapping exposes an early close: "a)+(b" becomes "(a)+(b)", whose first "(" closes at 2
  // instead of 6, so the answer is false.
  const QString enclosed = u'(' + text + u')';
  return MatchingClose(enclosed, 0, [](int) {}) == enclosed.size() - 1;
}

QString UnpairedParentheses(const QString& text) {
  return QStringLiteral("Parentheses do not pair in \"%1\"").arg(text.trimmed());
}
