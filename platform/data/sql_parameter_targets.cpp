// Finds the column each parameter is compared with, assigned to or inserted
// into, by looking at the tokens around it.
#include "platform/data/sql_parameter_targets.h"

#include "platform/data/sql_tokenizer.h"

#include <algorithm>
#include <optional>

namespace {

using Tokens = std::vector<TSqlToken>;

bool IsName(const TSqlToken* t) {
  return t && (t->kind == TSqlTokenKind::Word || t->kind == TSqlTokenKind::QuotedName);
}

bool IsEquality(const TSqlToken* t) { return t && (t->IsSymbol("=") || t->IsSymbol("==")); }

bool IsComparison(const TSqlToken* t) {
  static const char* const ops[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
  if (!t || t->kind != TSqlTokenKind::Symbol) return false;
  for (const char* op : ops)
    if (t->IsSymbol(op)) return true;
  return false;
}

// Operators and words that make a condition of what stands around them.
bool IsPredicate(const TSqlToken& t) {
  static const char* const words[] = {"is", "in", "like", "glob", "between", "match", "regexp"};
  if (IsComparison(&t)) return true;
  for (const char* w : words)
    if (t.IsWord(w)) return true;
  return false;
}

// Words that end a FROM list entry rather than naming an alias.
bool IsClauseWord(const TSqlToken& t) {
  static const char* const words[] = {"where", "group", "order", "having", "limit", "union", "except",
                                      "intersect", "join", "inner", "left", "right", "full", "cross",
                                      "natural", "outer", "on", "using", "set", "values", "select",
                                      "default", "window"};
  for (const char* w : words)
    if (t.IsWord(w)) return true;
  return false;
}

// The statement's edge, the bracket given, or a comma, semicolon, logical or
// clause word: what may stand next to a whole condition.
bool BoundsCondition(const TSqlToken* t, const char* bracket) {
  if (!t) return true;
  static const char* const words[] = {"and", "or", "when", "then", "else", "end"};
  for (const char* w : words)
    if (t->IsWord(w)) return true;
  return t->IsSymbol(bracket) || t->IsSymbol(",") || t->IsSymbol(";") || IsClauseWord(*t);
}

QString Key(const TSqlToken& t) { return UnquoteSqlToken(t).toLower(); }
QString ParamKey(const TSqlToken& t) { return t.text.mid(1).toLower(); }

class Analysis {
public:
  // With links, equality is judged and conditions are read (FindParamLinks).
  Analysis(const QString& sql, bool links) : links_(links) {
    for (TSqlToken& t : TokenizeSql(sql, TSqlFlavor::Sqlite))
      if (t.IsSignificant()) tokens_.push_back(std::move(t));
    MatchParentheses();
  }

  // Without links, each token is looked at a bounded number of times, so
  // that the work grows with the length of the statement, however it is
  // written: every statement prepared is read so.
  TSqlParamTargets Run() {
    for (qsizetype i = 0; i < Size(); ++i) {
      const TSqlToken& t = tokens_[i];
      if (t.IsWord("from") || t.IsWord("join") || t.IsWord("update") || t.IsWord("into"))
        i = std::max(i, ReadTables(i + 1, t.IsWord("from")) - 1);  // a list holds no parameters
      if (t.IsWord("insert")) ReadInsert(i);
      if (t.kind == TSqlTokenKind::Parameter && t.text.size() > 1 && !ReadComparison(i) && links_)
        ReadCondition(i);
    }
    return std::move(result_);
  }

private:
  qsizetype Size() const { return static_cast<qsizetype>(tokens_.size()); }
  const TSqlToken* At(qsizetype i) const { return i >= 0 && i < Size() ? &tokens_[i] : nullptr; }

  // For each "(" the index of its ")", or Size() when it has none; with
  // links, for each ")" the index of its "(", or -1.
  void MatchParentheses() {
    closing_.assign(tokens_.size(), Size());
    if (links_) opening_.assign(tokens_.size(), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < Size(); ++i) {
      if (tokens_[i].IsSymbol("(")) open.push_back(i);
      if (tokens_[i].IsSymbol(")") && !open.empty()) {
        closing_[open.back()] = i;
        if (links_) opening_[i] = open.back();
        open.pop_back();
      }
    }
  }

  // table [[as] alias] {, table [[as] alias]} -- the list only after FROM.
  // Returns the index of the first token after what it read.
  qsizetype ReadTables(qsizetype i, bool list) {
    while (IsName(At(i)) && !IsClauseWord(*At(i))) {
      qsizetype k = i;
      if (At(k + 1) && At(k + 1)->IsSymbol(".")) k += 2;  // schema.table
      if (!IsName(At(k))) return i;
      const QString table = UnquoteSqlToken(*At(k));
      result_.tables.append(table);
      ++k;
      if (At(k) && At(k)->IsWord("as")) ++k;
      if (IsName(At(k)) && !IsClauseWord(*At(k))) result_.aliases.insert(Key(*At(k++)), table);
      if (!list || !At(k) || !At(k)->IsSymbol(",")) return k;
      i = k + 1;
    }
    return i;
  }

  // INSERT [OR word] INTO [schema.]t [[AS] alias] (c1, c2, ...) VALUES (e1, e2, ...):
  // ei that are single parameters.
  void ReadInsert(qsizetype i) {
    qsizetype k = i + 1;
    if (At(k) && At(k)->IsWord("or")) k += 2;
    if (!At(k) || !At(k)->IsWord("into")) return;
    k += At(k + 2) && At(k + 2)->IsSymbol(".") ? 4 : 2;
    if (At(k) && At(k)->IsWord("as")) ++k;
    if (IsName(At(k))) ++k;
    if (!At(k) || !At(k)->IsSymbol("(")) return;
    QStringList columns;
    for (++k; IsName(At(k)); k += 2) {
      columns.append(UnquoteSqlToken(*At(k)));
      if (!At(k + 1) || !At(k + 1)->IsSymbol(",")) break;
    }
    if (!At(k + 1) || !At(k + 1)->IsSymbol(")") || !At(k + 2) || !At(k + 2)->IsWord("values") ||
        !At(k + 3) || !At(k + 3)->IsSymbol("("))
      return;
    k += 4;
    for (const QString& column : columns) {
      const TSqlToken* value = At(k);
      const TSqlToken* after = At(k + 1);
      if (!value || !after) return;
      if (value->kind == TSqlTokenKind::Parameter && (after->IsSymbol(",") || after->IsSymbol(")")))
        result_.targets.push_back({ParamKey(*value), {}, column, false});
      // skip the expression up to the next comma at this level, stepping over
      // parenthesised parts whole
      for (; At(k); ++k) {
        if (At(k)->IsSymbol("(")) k = closing_[k];
        else if (At(k)->IsSymbol(")")) return;
        else if (At(k)->IsSymbol(",")) break;
      }
      ++k;
    }
  }

  // False when the parameter meets no column in these shapes.
  bool ReadComparison(qsizetype i) {
    const QString param = ParamKey(tokens_[i]);
    if (IsComparison(At(i - 1))) {
      if (const std::optional<ColumnReference> column = ColumnEndingAt(i - 2)) {
        AddTarget(param, *column, links_ && IsEquality(At(i - 1)) && StandsAlone(column->first - 1, i + 1));
        return true;
      }
    }
    if (IsComparison(At(i + 1))) {
      if (const std::optional<ColumnReference> column = ColumnStartingAt(i + 2)) {
        AddTarget(param, *column, links_ && IsEquality(At(i + 1)) && StandsAlone(i - 1, column->last + 1));
        return true;
      }
    }
    qsizetype between = -1;
    if (At(i - 1) && At(i - 1)->IsWord("between")) between = i - 1;
    if (At(i - 1) && At(i - 1)->IsWord("and") && At(i - 3) && At(i - 3)->IsWord("between")) between = i - 3;
    if (between < 0) return false;
    const qsizetype column = At(between - 1) && At(between - 1)->IsWord("not") ? between - 2 : between - 1;
    const std::optional<ColumnReference> reference = ColumnEndingAt(column);
    if (reference) AddTarget(param, *reference, false);
    return reference.has_value();
  }

  // The names of the condition holding the parameter at i (FindParamLinks),
  // function names, qualifiers and the brackets around the parameter aside
  // (what stands there with it makes its value, cast(:id as integer)).
  void ReadCondition(qsizetype i) {
    qsizetype first = i;
    qsizetype last = i;
    qsizetype own = -1;  // the outermost brackets around the parameter within the condition
    for (;;) {
      first = WidenLeft(first);
      last = WidenRight(last);
      if (HoldsPredicate(first, last)) break;
      own = EnclosingBracket(first);
      if (own < 0 || closing_[own] >= Size()) return;
      first = own;
      last = closing_[own];
    }
    const QString param = ParamKey(tokens_[i]);
    for (qsizetype k = first; k <= last; ++k) {
      if (k == own) k = closing_[own];
      const TSqlToken* next = At(k + 1);
      if (!IsName(At(k)) || IsPredicate(*At(k)) || (next && (next->IsSymbol("(") || next->IsSymbol("."))))
        continue;
      const bool qualified = k - 2 >= first && At(k - 1)->IsSymbol(".") && IsName(At(k - 2));
      AddTarget(param, {qualified ? k - 2 : k, k}, false);
    }
  }

  // The first token of the stretch ending at last that no bound parts from
  // first: bracketed parts are stepped over whole.
  qsizetype WidenLeft(qsizetype first) const {
    for (qsizetype k = first - 1; !BoundsCondition(At(k), "("); --k) {
      if (tokens_[k].IsSymbol(")")) {
        if (opening_[k] < 0) break;
        k = opening_[k];
      }
      first = k;
    }
    return first;
  }
  qsizetype WidenRight(qsizetype last) const {
    for (qsizetype k = last + 1; !BoundsCondition(At(k), ")"); ++k) {
      if (tokens_[k].IsSymbol("(")) {
        if (closing_[k] >= Size()) break;
        k = closing_[k];
      }
      last = k;
    }
    return last;
  }

  bool HoldsPredicate(qsizetype first, qsizetype last) const {
    for (qsizetype k = first; k <= last; ++k) {
      if (tokens_[k].IsSymbol("(")) k = closing_[k];
      else if (IsPredicate(tokens_[k])) return true;
    }
    return false;
  }

  // The "(" of the bracketed list or arguments the stretch from first is
  // one item of; -1 when it stands in none.
  qsizetype EnclosingBracket(qsizetype first) const {
    for (qsizetype k = first - 1; At(k); --k) {
      const TSqlToken& t = tokens_[k];
      if (t.IsSymbol("(")) return k;
      if (t.IsSymbol(")")) {
        if (opening_[k] < 0) return -1;
        k = opening_[k];
      } else if (!t.IsSymbol(",") && BoundsCondition(&t, "(")) {
        return -1;
      }
    }
    return -1;
  }

  // [qualifier .] name, its tokens from first to last.
  struct ColumnReference {
    qsizetype first;
    qsizetype last;
  };

  std::optional<ColumnReference> ColumnEndingAt(qsizetype k) const {
    if (!IsName(At(k))) return std::nullopt;
    const bool qualified = At(k - 1) && At(k - 1)->IsSymbol(".") && IsName(At(k - 2));
    return ColumnReference{qualified ? k - 2 : k, k};
  }
  std::optional<ColumnReference> ColumnStartingAt(qsizetype k) const {
    if (!IsName(At(k))) return std::nullopt;
    const bool qualified = At(k + 1) && At(k + 1)->IsSymbol(".") && IsName(At(k + 2));
    return ColumnReference{k, qualified ? k + 2 : k};
  }

  void AddTarget(const QString& param, ColumnReference column, bool equality) {
    const bool qualified = column.first != column.last;
    result_.targets.push_back({param, qualified ? UnquoteSqlToken(tokens_[column.first]) : QString(),
                               UnquoteSqlToken(tokens_[column.last]), equality});
  }

  // True when the comparison between before and after is a whole condition:
  // nothing binds its operands into a larger expression (":id + 100",
  // "not mid = :id", "x || :p"). Collations may end it: the Jet rewriter
  // gives each parameter compared its own, after any the text gives
  // ("mid = :id collate nocase collate nocase").
  bool StandsAlone(qsizetype before, qsizetype after) const {
    while (At(after) && At(after)->IsWord("collate") && IsName(At(after + 1))) after += 2;
    return BoundsCondition(At(before), "(") && BoundsCondition(At(after), ")");
  }

  bool links_;
  Tokens tokens_;
  std::vector<qsizetype> closing_;  // see MatchParentheses
  std::vector<qsizetype> opening_;
  TSqlParamTargets result_;
};

}  // namespace

QStringList TSqlParamTargets::TablesOf(const TSqlParamTarget& target) const {
  if (target.qualifier.isEmpty()) return tables;
  return {aliases.value(target.qualifier.toLower(), target.qualifier)};
}

TSqlParamTargets FindParamTargets(const QString& sqliteSql) { return Analysis(sqliteSql, false).Run(); }
TSqlParamTargets FindParamLinks(const QString& sqliteSql) { return Analysis(sqliteSql, true).Run(); }
