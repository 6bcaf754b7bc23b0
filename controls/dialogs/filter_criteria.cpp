// The value syntax of the filter dialog and the scans of SQL text over the
// family's SQL tokenizer. Nothing here raises.
#include "controls/dialogs/filter_criteria.h"

#include "controls/foundation/string_routines.h"

#include <optional>

namespace {

// Words of a value text: runs ended by blanks and control characters, a run
// in double quotes is one word without its quotes, and a one-character
// operator word stands alone.
QStringList ValueWords(const QString& text, const TdcFieldOperators& operators) {
  QString delimiters;
  for (const QString* word : {&operators.OrChar, &operators.AndChar})
    if (word->size() == 1) delimiters += *word;
  QStringList words;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] <= u' ') {
      ++i;
    } else if (text[i] == u'"') {
      const qsizetype close = text.indexOf(u'"', i + 1);
      const qsizetype end = close < 0 ? text.size() : close;
      words << text.mid(i + 1, end - i - 1);
      i = end + 1;
    } else if (delimiters.contains(text[i])) {
      words << text.mid(i++, 1);
    } else {
      const qsizetype start = i;
      while (i < text.size() && text[i] > u' ' && !delimiters.contains(text[i])) ++i;
      words << text.mid(start, i - start);
    }
  }
  return words;
}

struct SqlToken {
  QString text;  // upper-cased
  int start;     // 0-based
};

// The tokens of an SQL text at parenthesis depth 0; an unclosed quote ends
// the scan, since the rest is inside it.
std::vector<SqlToken> TopLevelTokens(const QString& sql) {
  const QString upper = sql.toUpper();
  std::vector<SqlToken> tokens;
  int depth = 0;
  int position = 1;
  while (position <= upper.size()) {
    while (position <= upper.size() && (upper[position - 1] == u' ' || upper[position - 1] == u'\t')) ++position;
    if (position > upper.size()) break;
    const int start = position;
    const QString token = ReadSQLToken(upper, position);
    if (position == start) break;
    if (token == u"(") ++depth;
    else if (token == u")") depth = qMax(0, depth - 1);
    else if (depth == 0) tokens.push_back({token, start - 1});
  }
  return tokens;
}

bool IsClauseKeyword(const QString& token) {
  static const QStringList keywords{QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                    QStringLiteral("UNION"), QStringLiteral("PLAN"),  QStringLiteral("ORDER"),
                                    QStringLiteral("FOR")};
  return keywords.contains(token);
}

QString Unquoted(const QString& token) {
  if (token.size() >= 2 && (token.front() == u'"' || token.front() == u'\'')) return token.mid(1, token.size() - 2);
  return token;
}

// Words after which no table of the FROM clause follows.
bool EndsFromClause(const QString& token) {
  static const QStringList words{QStringLiteral("LIMIT"), QStringLiteral("WINDOW"), QStringLiteral("EXCEPT"),
                                 QStringLiteral("INTERSECT"), QStringLiteral(";")};
  return IsClauseKeyword(token) || words.contains(token);
}

// Words that end a table's entry rather than name its alias.
bool EndsTableEntry(const QString& token) {
  static const QStringList words{QStringLiteral(","),     QStringLiteral("JOIN"),  QStringLiteral("INNER"),
                                 QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("FULL"),
                                 QStringLiteral("OUTER"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"),
                                 QStringLiteral("ON"),    QStringLiteral("USING")};
  return EndsFromClause(token) || words.contains(token);
}

// The tables of the top-level FROM clause read across line ends, each named
// by its alias when it has one ("t a", "t as a"). Without joins the list
// goes on only while an entry is followed by ","; with them the tables
// after JOIN count too.
std::vector<TdcSQLTable> FromTables(const QString& sql, bool withJoins) {
  std::vector<QString> words;  // upper-cased, line ends left out
  std::vector<QString> originals;
  for (const SqlToken& token : TopLevelTokens(sql)) {
    const QString original = sql.mid(token.start, token.text.size());
    if (original.trimmed().isEmpty()) continue;
    words.push_back(token.text);
    originals.push_back(original);
  }
  size_t i = 0;
  while (i < words.size() && words[i] != u"FROM") ++i;
  std::vector<TdcSQLTable> tables;
  for (++i; i < words.size() && !EndsTableEntry(words[i]);) {
    TdcSQLTable table{Unquoted(originals[i]), Unquoted(originals[i])};
    ++i;
    if (i < words.size() && words[i] == u"AS") ++i;
    if (i < words.size() && !EndsTableEntry(words[i])) table.AliasName = Unquoted(originals[i++]);
    tables.push_back(table);
    if (withJoins)  // a join's kind and its condition
      while (i < words.size() && words[i] != u"," && words[i] != u"JOIN" && !EndsFromClause(words[i])) ++i;
    if (i >= words.size() || (words[i] != u"," && !(withJoins && words[i] == u"JOIN"))) break;
    ++i;
  }
  return tables;
}

}  // namespace

TdcFilterValue ParseFilterValue(const QString& text, const TdcFieldOperators& operators) {
  const QStringList words = ValueWords(text, operators);
  TdcFilterValue value;
  QString operatorWord;
  for (qsizetype i = 1; i < words.size() && operatorWord.isEmpty(); ++i) {
    if (EqualTextIgnoreCase(words[i], operators.OrChar)) value.Operator = voOr;
    else if (EqualTextIgnoreCase(words[i], operators.AndChar)) value.Operator = voAnd;
    else continue;
    operatorWord = words[i];
  }
  if (value.Operator == voSingle) {
    if (!words.isEmpty()) value.Pieces << words.join(u' ');
    return value;
  }
  QStringList piece;
  for (const QString& word : words) {
    if (!piece.isEmpty() && EqualTextIgnoreCase(word, operatorWord)) {
      value.Pieces << piece.join(u' ');
      piece.clear();
    } else {
      piece << word;
    }
  }
  if (!piece.isEmpty()) value.Pieces << piece.join(u' ');
  return value;
}

bool IsNullPiece(const QString& piece, const TdcFieldOperators& operators) {
  return EqualTextIgnoreCase(piece.trimmed(), operators.NullChar);
}

std::vector<TdcSQLTable> ScanFromTables(const QString& sql) { return FromTables(sql, false); }

std::vector<TdcSQLTable> FromClauseTables(const QString& sql) { return FromTables(sql, true); }

QString InsertWhereClause(const QString& sql, const QStringList& criteria) {
  if (criteria.isEmpty()) return sql;
  const std::vector<SqlToken> tokens = TopLevelTokens(sql);
  std::optional<SqlToken> where;
  std::optional<SqlToken> following;
  for (const SqlToken& token : tokens) {
    if (!IsClauseKeyword(token.text)) continue;
    if (!where && token.text == u"WHERE" && !following) {
      where = token;
    } else {
      following = token;
      break;
    }
  }
  const QString criteriaText = criteria.join(u'\n');
  const int restStart = following ? following->start : int(sql.size());
  QString head = sql.left(restStart);
  while (head.endsWith(u'\n') || head.endsWith(u'\r') || head.endsWith(u' ')) head.chop(1);
  const QString rest = following ? QStringLiteral("\n") + sql.mid(restStart) : QString();
  if (where) {
    const int conditionStart = where->start + 5;
    // The closing parenthesis on its own line survives a trailing line comment.
    return sql.left(conditionStart) + QStringLiteral(" (") + head.mid(conditionStart) + QStringLiteral("\n)\nAnd\n") +
           criteriaText + rest;
  }
  return head + QStringLiteral("\nWhere\n") + criteriaText + rest;
}
