// SQL tokenizer shared by the Jet rewriter and the parameter analysis.
#include "platform/data/sql_tokenizer.h"

namespace {

// Each half of a surrogate pair lies above 0x7F, so a letter outside the 16-bit range stays whole
// inside one word.
bool IsWordStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() > 0x7F; }
bool IsWordPart(QChar c) { return IsWordStart(c) || c.isDigit() || c == u'$'; }
bool IsHexDigit(QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); }

// Makes one pass over the text: Next looks at the character at pos_ and the one after it, moves
// pos_ past a single token and names its kind, and Run cuts out the text passed over. Each path
// through Next must move pos_ forward by at least one, or Run would never end; leaving nothing out
// is what lets the tokens join back into the source.
class Scanner {
public:
  Scanner(const QString& sql, TSqlFlavor flavor) : s_(sql), flavor_(flavor) {}

  std::vector<TSqlToken> Run() {
    std::vector<TSqlToken> tokens;
    while (pos_ < s_.size()) {
      const qsizetype start = pos_;
      const TSqlTokenKind kind = Next();
      tokens.push_back({kind, s_.mid(start, pos_ - start)});
    }
    return tokens;
  }

private:
  // Past the end this gives a null character, which equals nothing the scanner looks for, so
  // looking ahead needs no length check.
  QChar At(qsizetype i) const { return i < s_.size() ? s_[i] : QChar(); }

  TSqlTokenKind Next() {
    const QChar c = s_[pos_];
    const QChar n = At(pos_ + 1);
    if (c.isSpace()) {
      while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
      return TSqlTokenKind::Space;
    }
    // The newline stays outside the comment and starts the Space token that follows.
    if (c == u'-' && n == u'-') {
      while (pos_ < s_.size() && s_[pos_] != u'\n') ++pos_;
      return TSqlTokenKind::Comment;
    }
    if (c == u'/' && n == u'*') {
      const qsizetype end = s_.indexOf(QStringLiteral("*/"), pos_ + 2);
      pos_ = end < 0 ? s_.size() : end + 2;
      return TSqlTokenKind::Comment;
    }
    if (c == u'\'') return Quoted(u'\'', TSqlTokenKind::String);
    if (c == u'"')
      return Quoted(u'"', flavor_ == TSqlFlavor::Jet ? TSqlTokenKind::String : TSqlTokenKind::QuotedName);
    if (c == u'`') return Quoted(u'`', TSqlTokenKind::QuotedName);
    if (c == u'[') return Bracketed();
    // A failed DateLiteral leaves pos_ alone, so the '#' falls through to Symbol.
    if (c == u'#' && flavor_ == TSqlFlavor::Jet && DateLiteral()) return TSqlTokenKind::DateLiteral;
    if (c.isDigit() || (c == u'.' && n.isDigit())) return Number();
    if (IsWordStart(c)) {
      while (pos_ < s_.size() && IsWordPart(s_[pos_])) ++pos_;
      return TSqlTokenKind::Word;
    }
    // A prefix with no name after it is a symbol: ":1" gives ':' and then the number 1.
    if ((c == u':' || c == u'@' || c == u'$') && IsWordStart(n)) {
      ++pos_;
      while (pos_ < s_.size() && IsWordPart(s_[pos_])) ++pos_;
      return TSqlTokenKind::Parameter;
    }
    if (c == u'?') {
      ++pos_;
      while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
      return TSqlTokenKind::Parameter;
    }
    return Symbol();
  }

  // A quote char inside is written twice.
  TSqlTokenKind Quoted(QChar quote, TSqlTokenKind kind) {
    ++pos_;
    while (pos_ < s_.size()) {
      if (s_[pos_] == quote) {
        // In 'it''s' the quote after "it" has another behind it, so both are passed; the last one
        // has none and ends the loop.
        if (At(pos_ + 1) != quote) break;
        ++pos_;
      }
      ++pos_;
    }
    // Steps over the closing quote; in an unterminated literal pos_ is already at the end and must
    // not go beyond it.
    pos_ = qMin(pos_ + 1, s_.size());
    return kind;
  }

  // Brackets have no doubled form: the first ']' ends the name.
  TSqlTokenKind Bracketed() {
    const qsizetype end = s_.indexOf(u']', pos_ + 1);
    pos_ = end < 0 ? s_.size() : end + 1;
    return TSqlTokenKind::QuotedName;
  }

  // #...# holding only date and time characters; otherwise '#' is a symbol.
  bool DateLiteral() {
    const qsizetype end = s_.indexOf(u'#', pos_ + 1);
    // An empty pair, "##", is no date.
    if (end < 0 || end == pos_ + 1) return false;
    for (qsizetype i = pos_ + 1; i < end; ++i) {
      const QChar c = s_[i];
      if (!(c.isDigit() || c.isLetter() || c == u'-' || c == u'/' || c == u':' || c == u' ' || c == u'.'))
        return false;
    }
    pos_ = end + 1;
    return true;
  }

  TSqlTokenKind Number() {
    if (s_[pos_] == u'0' && (At(pos_ + 1) == u'x' || At(pos_ + 1) == u'X')) {
      pos_ += 2;
      while (pos_ < s_.size() && IsHexDigit(s_[pos_])) ++pos_;
      return TSqlTokenKind::Number;
    }
    while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
    const QChar e = At(pos_);
    if (e == u'e' || e == u'E') {
      // The exponent is tried with p first, so pos_ moves only if a digit follows: "12e-3" is one
      // number, while "12em" is 12 and then the word em.
      qsizetype p = pos_ + 1;
      if (At(p) == u'+' || At(p) == u'-') ++p;
      if (At(p).isDigit()) {
        pos_ = p;
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
      }
    }
    return TSqlTokenKind::Number;
  }

  TSqlTokenKind Symbol() {
    // Tried before the single character, or "<=" would come out as '<' and '='.
    static const char* const pairs[] = {"<>", "<=", ">=", "!=", "==", "||", "<<", ">>"};
    for (const char* p : pairs) {
      if (s_[pos_] == QLatin1Char(p[0]) && At(pos_ + 1) == QLatin1Char(p[1])) {
        pos_ += 2;
        return TSqlTokenKind::Symbol;
      }
    }
    ++pos_;
    return TSqlTokenKind::Symbol;
  }

  // A reference, not a copy: the text must outlive the scanner.
  const QString& s_;
  TSqlFlavor flavor_;
  qsizetype pos_ = 0;
};

}  // namespace

// Asked of most tokens for many words: the length turns most of them away
// before a case-blind comparison, which folds each character.
bool TSqlToken::IsWord(const char* lowerWord) const {
  const QLatin1String word(lowerWord);
  // The kind is tested too, so [group] as a quoted name is never taken for the keyword.
  return kind == TSqlTokenKind::Word && text.size() == word.size() && text.compare(word, Qt::CaseInsensitive) == 0;
}

bool TSqlToken::IsSymbol(const char* symbol) const {
  return kind == TSqlTokenKind::Symbol && text == QLatin1String(symbol);
}

std::vector<TSqlToken> TokenizeSql(const QString& sql, TSqlFlavor flavor) {
  return Scanner(sql, flavor).Run();
}

QString UnquoteSqlToken(const TSqlToken& token) {
  if (token.kind != TSqlTokenKind::QuotedName && token.kind != TSqlTokenKind::String) return token.text;
  const QString& t = token.text;
  const QChar open = t[0];
  // The length test keeps a lone opening quote from counting as its own close. An unterminated
  // 'abc loses only its first character, a closed one both ends.
  const bool closed = t.size() >= 2 && t.back() == (open == u'[' ? QChar(u']') : open);
  QString inner = t.mid(1, t.size() - (closed ? 2 : 1));
  if (open == u'[') return inner;
  return inner.replace(QString(2, open), QString(open));
}

bool SelectsTableRows(const std::vector<TSqlToken>& tokens) {
  static const char* const aggregates[] = {"count", "sum", "avg", "min", "max", "total", "group_concat"};
  // Keywords count only outside parentheses, so "where id in (select distinct id from u)" still
  // passes.
  int depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TSqlToken& t = tokens[i];
    if (t.IsSymbol("(")) ++depth;
    if (t.IsSymbol(")")) --depth;
    if (t.kind != TSqlTokenKind::Word) continue;
    if (depth == 0)
      for (const char* word : {"group", "having", "union", "intersect", "except", "distinct"})
        if (t.IsWord(word)) return false;
    // An aggregate at any depth, "iif(isnull(sum(x)),0,...)" included; one in a
    // subquery makes the result read-only too, which is the safe side.
    std::size_t next = i + 1;
    while (next < tokens.size() && !tokens[next].IsSignificant()) ++next;
    // The name alone is not enough: a column called count passes, while "count (x)" is caught
    // despite the blank.
    if (next < tokens.size() && tokens[next].IsSymbol("("))
      for (const char* aggregate : aggregates)
        if (t.IsWord(aggregate)) return false;
  }
  return true;
}
