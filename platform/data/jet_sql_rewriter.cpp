// Jet SQL -> SQLite SQL, token by token; literals and quoted names are only
// re-quoted, never looked into.
#include "platform/data/jet_sql_rewriter.h"

#include "platform/data/database_error.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sql_tokenizer.h"
#include "platform/data/sql_values.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace {

// Jet functions whose names SQLite reads as keywords, and their registered stand-ins.
struct Rename {
  const char* jet;
  const char* sqlite;
};
constexpr Rename kRenamedFunctions[] = {
    {"left", "velmora_left"}, {"right", "velmora_right"}, {"isnull", "velmora_isnull"}};

// SQLite's own name quoting, which takes any character.
QString DoubleQuotedName(QString name) {
  name.replace(u'"', QStringLiteral("\"\""));
  return u'"' + name + u'"';
}

// #yyyy-mm-dd[ time]# as SQL text reads it, or #m/d/yyyy[ time]# in the US
// order the Jet dialect gives slashed dates.
std::optional<TDateTime> DateLiteralValue(const QString& literal) {
  const QString inner = literal.mid(1, literal.size() - 2).trimmed();
  TDateTime value = 0;
  if (TryParseSqlDateText(inner, value)) return value;
  static const QRegularExpression us(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})(.*)$)"));
  const QRegularExpressionMatch m = us.match(inner);
  if (m.hasMatch() && TryParseSqlDateText(m.captured(3) + u'-' + m.captured(1) + u'-' + m.captured(2) + m.captured(4),
                                          value))
    return value;
  return std::nullopt;
}

QStringList CommentsOf(const std::vector<TSqlToken>& tokens) {
  QStringList comments;
  for (const TSqlToken& t : tokens)
    if (t.kind == TSqlTokenKind::Comment) comments.append(t.text);
  return comments;
}

// Literals and names are re-quoted with one quote character per kind ('...'
// and "..."), so two of one kind written together would read as one with a
// doubled quote inside: "a"'b' as 'a''b', [a][b] as "a""b".
bool WouldMergeWithPrevious(const std::vector<TSqlToken>& tokens, qsizetype i) {
  const TSqlTokenKind kind = tokens[i].kind;
  return i > 0 && (kind == TSqlTokenKind::String || kind == TSqlTokenKind::QuotedName) &&
         tokens[i - 1].kind == kind;
}

class Rewriter {
public:
  explicit Rewriter(const QString& sql) : sql_(sql), tokens_(TokenizeSql(sql, TSqlFlavor::Jet)) {}

  QString Run() {
    levels_.assign(1, Level{});
    for (i_ = 0; i_ < static_cast<qsizetype>(tokens_.size()); ++i_) {
      const TSqlToken& t = tokens_[i_];
      if (WouldMergeWithPrevious(tokens_, i_)) Fail(QStringLiteral("near \"%1\": syntax error").arg(t.text));
      Emit(t);
      if (t.IsSignificant()) significantEnd_ = out_.size();
    }
    for (; !levels_.empty(); levels_.pop_back()) CloseLevel();  // unbalanced "(" too
    // A rewritten value must never join its neighbour into a comment that
    // hides the rest of the line, such as "1-" and "-36522".
    if (CommentsOf(TokenizeSql(out_, TSqlFlavor::Sqlite)) != CommentsOf(tokens_))
      Fail(QStringLiteral("The statement cannot be rewritten without changing its comments"));
    return out_;
  }

private:
  // What a parenthesis level (or the statement) holds that decides its TOP.
  struct Level {
    std::optional<QString> limit;  // the n of a pending "select top n"
    bool compound = false;         // a UNION, INTERSECT or EXCEPT at this level
  };

  [[noreturn]] void Fail(const QString& message) const { throw EDatabaseError(message, sql_); }

  void Emit(const TSqlToken& t) {
    switch (t.kind) {
      case TSqlTokenKind::String:
        out_ += t.text.startsWith(u'"') ? QuoteSqlString(UnquoteSqlToken(t)) : t.text;
        CompareWithoutCase();
        return;
      case TSqlTokenKind::Parameter:
        out_ += t.text;
        CompareWithoutCase();
        return;
      case TSqlTokenKind::QuotedName:
        out_ += DoubleQuotedName(UnquoteSqlToken(t));
        return;
      case TSqlTokenKind::DateLiteral:
        EmitDateLiteral(t.text);
        return;
      case TSqlTokenKind::Word:
        EmitWord(t);
        return;
      case TSqlTokenKind::Symbol:
        EmitSymbol(t);
        return;
      default:
        out_ += t.text;
    }
  }

  // Jet compared text without regard to case everywhere. A column's NOCASE
  // does not survive a function ("trim(yhname)='Admin'"), so a literal or
  // parameter on the right of a comparison carries the collation itself.
  void CompareWithoutCase() {
    static const char* const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    const TSqlToken* before = PreviousSignificant();
    if (!before) return;
    for (const char* op : comparisons)
      if (before->IsSymbol(op)) {
        out_ += QStringLiteral(" collate nocase");
        const qsizetype next = i_ + 1;
        if (next < static_cast<qsizetype>(tokens_.size()) && tokens_[next].kind != TSqlTokenKind::Space &&
            tokens_[next].kind != TSqlTokenKind::Symbol)
          out_ += u' ';  // "'S'order by" stays two words
        return;
      }
  }

  void EmitDateLiteral(const QString& text) {
    const std::optional<TDateTime> value = DateLiteralValue(text);
    if (!value) {
      out_ += text;  // SQLite reports what is left
      return;
    }
    const QString number = QString::number(*value, 'g', 17);
    out_ += *value < 0 ? u'(' + number + u')' : number;  // "1-(-36522)", never "1--36522"
  }

  void EmitWord(const TSqlToken& t) {
    const bool member = PreviousSignificant() && PreviousSignificant()->IsSymbol(".");
    const TSqlToken* next = NextSignificant(i_);
    const bool call = next && next->IsSymbol("(");
    if (!member && call) {
      for (const Rename& r : kRenamedFunctions) {
        if (t.IsWord(r.jet)) {
          out_ += QLatin1String(r.sqlite);
          return;
        }
      }
    }
    if (!member && !call && t.IsWord("now")) {
      out_ += QStringLiteral("now()");
      return;
    }
    // A select following another at one level ends it: the earlier one's
    // TOP becomes its own LIMIT there.
    if (t.IsWord("select") && levels_.back().limit) CloseLevel();
    out_ += t.text;
    if (t.IsWord("delete")) DropDeleteStar();
    if (t.IsWord("select")) TakeTop();
    if (t.IsWord("union") || t.IsWord("intersect") || t.IsWord("except")) {
      levels_.back().compound = true;
      RefuseTopInCompound();
    }
  }

  // delete * from t: drop the star and the blanks after it.
  void DropDeleteStar() {
    const qsizetype star = NextSignificantIndex(i_);
    if (star < 0 || !tokens_[star].IsSymbol("*")) return;
    const qsizetype from = NextSignificantIndex(star);
    if (from < 0 || !tokens_[from].IsWord("from")) return;
    for (qsizetype k = i_ + 1; k < star; ++k) out_ += tokens_[k].text;
    i_ = from - 1;
  }

  // select [all|distinct] top n: the n becomes a limit at the end of this
  // level. TOP n PERCENT has no SQLite form.
  void TakeTop() {
    qsizetype k = NextSignificantIndex(i_);
    if (k >= 0 && (tokens_[k].IsWord("distinct") || tokens_[k].IsWord("all"))) {
      for (qsizetype j = i_ + 1; j <= k; ++j) out_ += tokens_[j].text;
      i_ = k;
      k = NextSignificantIndex(k);
    }
    if (k < 0 || !tokens_[k].IsWord("top")) return;
    const qsizetype n = NextSignificantIndex(k);
    if (n < 0 || tokens_[n].kind != TSqlTokenKind::Number) return;
    const TSqlToken* after = NextSignificant(n);
    if (after && after->IsWord("percent")) Fail(QStringLiteral("TOP n PERCENT cannot be rewritten as a LIMIT"));
    levels_.back().limit = tokens_[n].text;
    RefuseTopInCompound();
    i_ = n;  // the blanks after n stay and separate select from its columns
  }

  // A LIMIT at the end of a compound select limits the whole of it, where TOP
  // limited one part; and SQLite allows no LIMIT inside one part.
  void RefuseTopInCompound() const {
    if (levels_.back().limit && levels_.back().compound)
      Fail(QStringLiteral("TOP in one part of a UNION, INTERSECT or EXCEPT cannot be rewritten; "
                          "put that part in a subquery"));
  }

  void EmitSymbol(const TSqlToken& t) {
    if (t.IsSymbol("&")) {
      out_ += QStringLiteral("||");
    } else if (t.IsSymbol("(")) {
      out_ += t.text;
      levels_.emplace_back();
    } else if (t.IsSymbol(")") && levels_.size() > 1) {
      CloseLevel();
      levels_.pop_back();
      out_ += t.text;
    } else if (t.IsSymbol(";") && levels_.size() == 1) {
      CloseLevel();
      out_ += t.text;
    } else {
      out_ += t.text;
    }
  }

  // Ends the current parenthesis level (or statement): its pending limit goes
  // after its last word, before the blanks and comments that follow it.
  void CloseLevel() {
    Level& level = levels_.back();
    if (level.limit) {
      const QString limit = QStringLiteral(" limit ") + *level.limit;
      out_.insert(significantEnd_, limit);
      significantEnd_ += limit.size();
    }
    level = Level{};
  }

  qsizetype NextSignificantIndex(qsizetype from) const {
    for (qsizetype k = from + 1; k < static_cast<qsizetype>(tokens_.size()); ++k)
      if (tokens_[k].IsSignificant()) return k;
    return -1;
  }
  const TSqlToken* NextSignificant(qsizetype from) const {
    const qsizetype k = NextSignificantIndex(from);
    return k < 0 ? nullptr : &tokens_[k];
  }
  const TSqlToken* PreviousSignificant() const {
    for (qsizetype k = i_ - 1; k >= 0; --k)
      if (tokens_[k].IsSignificant()) return &tokens_[k];
    return nullptr;
  }

  const QString& sql_;
  std::vector<TSqlToken> tokens_;
  qsizetype i_ = 0;
  QString out_;
  qsizetype significantEnd_ = 0;  // where out_'s last significant token ends
  std::vector<Level> levels_;     // the statement, then each open parenthesis
};

}  // namespace

QString RewriteJetSql(const QString& jetSql) { return Rewriter(jetSql).Run(); }
