// Scanners shared by the postfix converter, the evaluator and the function
// splitter: one definition of what a word, a literal and a bracket is.
#include "report/expression/scanner.h"

#include "report/expression/expression_error.h"

namespace {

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
  end = start;
  if (start < 0 || start >= text.size() || text[start] != u'[') return QString();
  bool inSingle = false;
  bool inDouble = false;
  int depth = 0;
  for (int i = start; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'' && !inDouble) inSingle = !inSingle;
    else if (c == u'"' && !inSingle) inDouble = !inDouble;
    else if (inSingle || inDouble) continue;
    else if (c == u'[') ++depth;
    else if (c == u']' && --depth == 0) {
      end = i;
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
    if (c == u'"') inDouble = !inDouble;
    else if (!inDouble && IsWordTerminator(c)) break;
    ++position;
  }
  return text.mid(start, position - start);
}

QString ScanQuoted(const QString& text, int& position) {
  const int start = position;
  const QChar quote = text[position++];
  while (position < text.size()) {
    if (text[position] == quote) {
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

void SplitArguments(const QString& text, int& position, QString& first, QString& second,
                    QString& third) {
  QString* arguments[] = {&first, &second, &third};
  for (QString* argument : arguments) argument->clear();
  int depth = 0;
  int current = 0;
  int argumentStart = position + 1;
  bool quoted = false;
  for (int i = position; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'(') {
      ++depth;
    } else if (c == u')' && --depth == 0) {
      *arguments[current] = text.mid(argumentStart, i - argumentStart);
      position = i + 1;
      return;
    } else if (c == u',' && depth == 1 && current < 2) {
      *arguments[current++] = text.mid(argumentStart, i - argumentStart);
      argumentStart = i + 1;
    }
  }
  throw EbrExpressionError(QString());
}
