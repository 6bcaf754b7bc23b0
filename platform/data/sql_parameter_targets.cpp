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

// Asked around every parameter of every statement prepared: the length
// spares most tokens the comparison of their text.
bool IsCollate(const TSqlToken* t) { return t && t->text.size() == 7 && t->IsWord("collate"); }

bool IsEquality(const TSqlToken* t) { return t && (t->IsSymbol("=") || t->IsSymbol("==")); }

bool IsComparison(const TSqlToken* t) {
  static const char* const ops[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
  if (!t || t->kind != TSqlTokenKind::Symbol) return false;
  for (const char* op : ops)
    if (t->IsSymbol(op)) return true;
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

// What may follow the last condition of a WHERE clause: the statement's
// edge, a semicolon or the next clause.
bool EndsWhereClause(const TSqlToken* t) { return !t || t->IsSymbol(";") || IsClauseWord(*t); }

QString Key(const TSqlToken& t) { return UnquoteSqlToken(t).toLower(); }
QString ParamKey(const TSqlToken& t) { return t.text.mid(1).toLower(); }

class Analysis {
public:
  // With links, equality is judged (FindParamLinks).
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
      if (t.kind == TSqlTokenKind::Parameter && t.text.size() > 1) ReadComparison(i);
    }
    return std::move(result_);
  }

private:
  qsizetype Size() const { return static_cast<qsizetype>(tokens_.size()); }
  const TSqlToken* At(qsizetype i) const { return i >= 0 && i < Size() ? &tokens_[i] : nullptr; }

  // For each "(" the index of its ")", or Size() when it has none; with
  // links, for each ")" the index of its "(", or -1, and for each token
  // the number of brackets around it.
  void MatchParentheses() {
    closing_.assign(tokens_.size(), Size());
    if (links_) {
      opening_.assign(tokens_.size(), -1);
      depth_.assign(tokens_.size(), 0);
    }
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < Size(); ++i) {
      if (tokens_[i].IsSymbol(")") && !open.empty()) {
        closing_[open.back()] = i;
        if (links_) opening_[i] = open.back();
        open.pop_back();
      }
      if (links_) depth_[i] = static_cast<int>(open.size());
      if (tokens_[i].IsSymbol("(")) open.push_back(i);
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

  // col <op> :p, :p <op> col (collations after either aside), col [NOT]
  // BETWEEN :p AND :q.
  void ReadComparison(qsizetype i) {
    const QString param = ParamKey(tokens_[i]);
    const qsizetype paramLast = AfterCollations(i + 1) - 1;
    if (IsComparison(At(i - 1))) {
      if (const std::optional<ColumnReference> column = ColumnEndingAt(BeforeCollations(i - 2))) {
        AddTarget(param, *column, links_ && IsEquality(At(i - 1)) && IsWhereConjunct(column->first, paramLast));
        return;
      }
    }
    if (IsComparison(At(paramLast + 1))) {
      if (const std::optional<ColumnReference> column = ColumnStartingAt(paramLast + 2)) {
        AddTarget(param, *column,
                  links_ && IsEquality(At(paramLast + 1)) && IsWhereConjunct(i, AfterCollations(column->last + 1) - 1));
        return;
      }
    }
    qsizetype between = -1;
    if (At(i - 1) && At(i - 1)->IsWord("between")) between = i - 1;
    if (At(i - 1) && At(i - 1)->IsWord("and") && At(i - 3) && At(i - 3)->IsWord("between")) between = i - 3;
    if (between < 0) return;
    const qsizetype column = At(between - 1) && At(between - 1)->IsWord("not") ? between - 2 : between - 1;
    if (const std::optional<ColumnReference> reference = ColumnEndingAt(column)) AddTarget(param, *reference, false);
  }

  // The first token after the collations from k on ("collate nocase").
  qsizetype AfterCollations(qsizetype k) const {
    while (IsCollate(At(k)) && IsName(At(k + 1))) k += 2;
    return k;
  }
  // The last token before the collations ending at k.
  qsizetype BeforeCollations(qsizetype k) const {
    while (IsName(At(k)) && IsCollate(At(k - 1))) k -= 2;
    return k;
  }

  // True when the stretch first..last is one of the conditions the
  // statement's own WHERE joins by AND alone, through brackets that only
  // group (not a subquery's, a function's, nor one NOT, CASE or a
  // comparison takes): every row read then meets it.
  bool IsWhereConjunct(qsizetype first, qsizetype last) const {
    for (;;) {
      if (!JoinedByAnd(first, last)) return false;
      // The rest of the stretch's level: no OR, and its start.
      qsizetype k = first - 1;
      for (; At(k) && !tokens_[k].IsSymbol("(") && !tokens_[k].IsWord("where"); --k) {
        if (tokens_[k].IsWord("or") || IsClauseWord(tokens_[k])) return false;
        if (tokens_[k].IsSymbol(")")) {
          if (opening_[k] < 0) return false;
          k = opening_[k];
        }
      }
      for (qsizetype r = last + 1; At(r) && !tokens_[r].IsSymbol(")") && !EndsWhereClause(At(r)); ++r) {
        if (tokens_[r].IsWord("or")) return false;
        if (tokens_[r].IsSymbol("(")) {
          if (closing_[r] >= Size()) return false;
          r = closing_[r];
        }
      }
      if (!At(k)) return false;
      if (tokens_[k].IsWord("where")) return depth_[k] == 0;
      if (closing_[k] >= Size()) return false;
      first = k;
      last = closing_[k];
    }
  }

  // What stands beside the stretch joins it to the rest by AND (not a
  // BETWEEN's), or it starts the WHERE or a bracket and ends either.
  bool JoinedByAnd(qsizetype first, qsizetype last) const {
    const TSqlToken* after = At(last + 1);
    if (!(EndsWhereClause(after) || after->IsWord("and") || after->IsSymbol(")"))) return false;
    const TSqlToken* before = At(first - 1);
    if (!before) return false;
    if (before->IsWord("where") || before->IsSymbol("(")) return true;
    if (!before->IsWord("and")) return false;
    for (qsizetype k = first - 2; At(k); --k) {
      const TSqlToken& t = tokens_[k];
      if (t.IsWord("between")) return false;
      if (t.IsWord("and") || t.IsWord("or") || t.IsWord("where") || t.IsSymbol("(")) return true;
      if (t.IsSymbol(")")) {
        if (opening_[k] < 0) return false;
        k = opening_[k];
      }
    }
    return false;
  }

  // [[schema .] table .] name: its tokens from first to last, the table's
  // at qualifier (-1: none).
  struct ColumnReference {
    qsizetype first;
    qsizetype qualifier;
    qsizetype last;
  };

  bool Dotted(qsizetype dot, qsizetype name) const {
    return At(dot) && At(dot)->IsSymbol(".") && IsName(At(name));
  }

  std::optional<ColumnReference> ColumnEndingAt(qsizetype k) const {
    if (!IsName(At(k))) return std::nullopt;
    if (!Dotted(k - 1, k - 2)) return ColumnReference{k, -1, k};
    return ColumnReference{Dotted(k - 3, k - 4) ? k - 4 : k - 2, k - 2, k};
  }
  std::optional<ColumnReference> ColumnStartingAt(qsizetype k) const {
    if (!IsName(At(k))) return std::nullopt;
    if (!Dotted(k + 1, k + 2)) return ColumnReference{k, -1, k};
    if (!Dotted(k + 3, k + 4)) return ColumnReference{k, k, k + 2};
    return ColumnReference{k, k + 2, k + 4};
  }

  void AddTarget(const QString& param, ColumnReference column, bool equality) {
    result_.targets.push_back({param, column.qualifier >= 0 ? UnquoteSqlToken(tokens_[column.qualifier]) : QString(),
                               UnquoteSqlToken(tokens_[column.last]), equality});
  }

  bool links_;
  Tokens tokens_;
  std::vector<qsizetype> closing_;  // see MatchParentheses
  std::vector<qsizetype> opening_;
  std::vector<int> depth_;
  TSqlParamTargets result_;
};

}  // namespace

QStringList TSqlParamTargets::TablesOf(const TSqlParamTarget& target) const {
  if (target.qualifier.isEmpty()) return tables;
  return {aliases.value(target.qualifier.toLower(), target.qualifier)};
}

TSqlParamTargets FindParamTargets(const QString& sqliteSql) { return Analysis(sqliteSql, false).Run(); }
TSqlParamTargets FindParamLinks(const QString& sqliteSql) { return Analysis(sqliteSql, true).Run(); }
