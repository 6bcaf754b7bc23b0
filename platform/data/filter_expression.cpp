// Parser and evaluator of filter texts. The parser is a recursive descent over
// the SQL tokenizer's tokens; each function carries the rule it reads.
// Comparisons with Null, and values that cannot be compared, are false.
//
// Invariant: a tree is at most kMaxNesting levels deep (a chain of AND or OR
// is one node holding all its operands), so that parsing, binding, testing
// and freeing it, which all recurse per level, never run out of stack.
#include "platform/data/filter_expression.h"

#include "platform/data/case_blind_text.h"
#include "platform/data/database_error.h"
#include "platform/data/sql_tokenizer.h"
#include "platform/data/sql_values.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <vector>

enum class TFilterOp { Or, And, Not, Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, IsNotNull,
                       Field, Literal, Upper };

struct TFilterExpression::Node {
  TFilterOp op;
  QString name;      // Field: as written
  int column = -1;   // Field: after Bind
  Variant value;     // Literal
  Variant caseBlindValue;  // Literal text: its case-blind form, made once for every record
  QChar escape;      // Like, NotLike: the character that makes the next one literal
  QChar caseBlindEscape;   // Like, NotLike: the escape in a case-blind pattern
  std::unique_ptr<Node> left;
  std::unique_ptr<Node> right;
  std::vector<std::unique_ptr<Node>> operands;  // Or, And: in the order written
};

namespace {

using NodePtr = std::unique_ptr<TFilterExpression::Node>;

// Far beyond any filter written by hand or built by a form.
constexpr int kMaxNesting = 200;

NodePtr MakeNode(TFilterOp op, NodePtr left = nullptr, NodePtr right = nullptr) {
  auto node = std::make_unique<TFilterExpression::Node>();
  node->op = op;
  node->left = std::move(left);
  node->right = std::move(right);
  return node;
}

class Parser {
public:
  explicit Parser(const QString& text) : text_(text) {
    for (TSqlToken& t : TokenizeSql(text, TSqlFlavor::Jet))
      if (t.IsSignificant()) tokens_.push_back(std::move(t));
  }

  // filter := orExpr <end>
  NodePtr Parse() {
    NodePtr root = OrExpr();
    if (pos_ < tokens_.size()) Fail();
    return root;
  }

private:
  // orExpr := andExpr { OR andExpr }
  NodePtr OrExpr() { return Chain(TFilterOp::Or, "or", &Parser::AndExpr); }

  // andExpr := notExpr { AND notExpr }
  NodePtr AndExpr() { return Chain(TFilterOp::And, "and", &Parser::NotExpr); }

  NodePtr Chain(TFilterOp op, const char* word, NodePtr (Parser::*operand)()) {
    NodePtr first = (this->*operand)();
    if (!AcceptWord(word)) return first;
    NodePtr chain = MakeNode(op);
    chain->operands.push_back(std::move(first));
    do chain->operands.push_back((this->*operand)());
    while (AcceptWord(word));
    return chain;
  }

  // notExpr := NOT notExpr | comparison
  NodePtr NotExpr() {
    if (AcceptWord("not")) {
      const Nested level(this);
      return MakeNode(TFilterOp::Not, NotExpr());
    }
    return Comparison();
  }

  // comparison := '(' orExpr ')' | operand [ relop operand | [NOT] LIKE operand [ESCAPE string] | IS [NOT] NULL ]
  NodePtr Comparison() {
    if (AcceptSymbol("(")) {
      const Nested level(this);
      NodePtr inner = OrExpr();
      Expect(")");
      return inner;
    }
    NodePtr left = Operand();
    static const std::pair<const char*, TFilterOp> relops[] = {
        {"=", TFilterOp::Eq}, {"<>", TFilterOp::Ne}, {"!=", TFilterOp::Ne}, {"<", TFilterOp::Lt},
        {">", TFilterOp::Gt}, {"<=", TFilterOp::Le}, {">=", TFilterOp::Ge}};
    for (const auto& [symbol, op] : relops)
      if (AcceptSymbol(symbol)) return MakeNode(op, std::move(left), Operand());
    if (AcceptWord("like")) return LikeNode(TFilterOp::Like, std::move(left));
    if (AcceptWord("not")) {
      ExpectWord("like");
      return LikeNode(TFilterOp::NotLike, std::move(left));
    }
    if (AcceptWord("is")) {
      const bool negated = AcceptWord("not");
      ExpectWord("null");
      return MakeNode(negated ? TFilterOp::IsNotNull : TFilterOp::IsNull, std::move(left));
    }
    return left;  // a bare field or value: its truth
  }

  NodePtr LikeNode(TFilterOp op, NodePtr left) {
    NodePtr node = MakeNode(op, std::move(left), Operand());
    if (AcceptWord("escape")) {
      const bool oneCharacter = pos_ < tokens_.size() && tokens_[pos_].kind == TSqlTokenKind::String &&
                                UnquoteSqlToken(tokens_[pos_]).size() == 1;
      if (!oneCharacter) Fail();
      node->escape = UnquoteSqlToken(tokens_[pos_++]).front();
      // The usual escape characters have no case; a letter keeps its place if its form is one letter.
      const QString escapeForm = CaseBlindText(QString(node->escape));
      node->caseBlindEscape = escapeForm.size() == 1 ? escapeForm.front() : node->escape;
    }
    return node;
  }

  // operand := ['-'] number | string | #date# | NULL | TRUE | FALSE | upperCall | name | [name]
  NodePtr Operand() {
    if (pos_ >= tokens_.size()) Fail();
    const TSqlToken& t = tokens_[pos_];
    auto literal = [&](Variant v) {
      ++pos_;
      NodePtr node = MakeNode(TFilterOp::Literal);
      if (VarIsStr(v)) node->caseBlindValue = Variant(CaseBlindText(v.AsString()));
      node->value = std::move(v);
      return node;
    };
    if (t.IsSymbol("-") && pos_ + 1 < tokens_.size() && tokens_[pos_ + 1].kind == TSqlTokenKind::Number) {
      ++pos_;
      NodePtr node = Operand();
      node->value = VarNeg(node->value);
      return node;
    }
    switch (t.kind) {
      case TSqlTokenKind::Number: return literal(NumberValue(t.text));
      case TSqlTokenKind::String: return literal(Variant(UnquoteSqlToken(t)));
      case TSqlTokenKind::DateLiteral: {
        TDateTime date;
        if (!TryParseSqlDateText(t.text.mid(1, t.text.size() - 2), date)) Fail();
        return literal(Variant::FromDate(date));
      }
      case TSqlTokenKind::Word:
        if (t.IsWord("null")) return literal(Variant::Null());
        if (t.IsWord("true")) return literal(Variant(true));
        if (t.IsWord("false")) return literal(Variant(false));
        if (IsKeyword(t)) Fail();
        if ((t.IsWord("upper") || t.IsWord("ucase")) && pos_ + 1 < tokens_.size() && tokens_[pos_ + 1].IsSymbol("("))
          return UpperCall();
        [[fallthrough]];
      case TSqlTokenKind::QuotedName: {
        NodePtr node = MakeNode(TFilterOp::Field);
        node->name = UnquoteSqlToken(t);
        ++pos_;
        return node;
      }
      default: Fail();
    }
  }

  // upperCall := (UPPER | UCASE) '(' operand ')'
  NodePtr UpperCall() {
    pos_ += 2;
    const Nested level(this);
    NodePtr node = MakeNode(TFilterOp::Upper, Operand());
    Expect(")");
    return node;
  }

  Variant NumberValue(const QString& text) {
    bool ok = false;
    const qlonglong i = text.toLongLong(&ok, 0);
    if (ok) return i >= INT32_MIN && i <= INT32_MAX ? Variant(static_cast<int>(i)) : Variant(std::int64_t(i));
    const double d = text.toDouble(&ok);
    if (!ok) Fail();
    return Variant(d);
  }

  static bool IsKeyword(const TSqlToken& t) {
    return t.IsWord("and") || t.IsWord("or") || t.IsWord("not") || t.IsWord("like") || t.IsWord("is") ||
           t.IsWord("escape");
  }

  bool AcceptWord(const char* word) {
    if (pos_ < tokens_.size() && tokens_[pos_].IsWord(word)) return ++pos_, true;
    return false;
  }
  bool AcceptSymbol(const char* symbol) {
    if (pos_ < tokens_.size() && tokens_[pos_].IsSymbol(symbol)) return ++pos_, true;
    return false;
  }
  void ExpectWord(const char* word) {
    if (!AcceptWord(word)) Fail();
  }
  void Expect(const char* symbol) {
    if (!AcceptSymbol(symbol)) Fail();
  }

  // One more level of NOT or parentheses while it lives.
  class Nested {
  public:
    explicit Nested(Parser* parser) : parser_(parser) {
      if (++parser_->depth_ > kMaxNesting)
        throw EDatabaseError(
            QStringLiteral("Filter expression nested more than %1 levels deep: %2").arg(kMaxNesting).arg(parser_->text_));
    }
    ~Nested() { --parser_->depth_; }

  private:
    Parser* parser_;
  };

  [[noreturn]] void Fail() const {
    const QString near = pos_ < tokens_.size() ? tokens_[pos_].text : QStringLiteral("end of text");
    throw EDatabaseError(QStringLiteral("Invalid filter expression near '%1': %2").arg(near, text_));
  }

  const QString& text_;
  std::vector<TSqlToken> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;  // see Nested
};

bool IsNullOrEmpty(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

// Compares a field value with another value; false result and 'comparable'
// false when the two cannot be compared (a text that is not a number ...).
int CompareValues(const Variant& a, const Variant& b, bool& comparable) {
  comparable = true;
  if (VarIsStr(a) && VarIsStr(b)) return a.AsString().compare(b.AsString());
  try {
    switch (VarCompareValue(a, b)) {
      case vrEqual: return 0;
      case vrLessThan: return -1;
      case vrGreaterThan: return 1;
      case vrNotEqual: break;
    }
  } catch (const Exception&) {
  }
  comparable = false;
  return 0;
}

// '=' with a trailing '*' in the text compares by prefix.
bool Equal(const Variant& a, const Variant& b, bool partialCompare) {
  if (partialCompare && VarIsStr(a) && VarIsStr(b)) {
    const QString pattern = b.AsString();
    if (pattern.endsWith(u'*')) return a.AsString().startsWith(pattern.chopped(1));
  }
  bool comparable;
  const int c = CompareValues(a, b, comparable);
  return comparable && c == 0;
}

class Evaluator {
public:
  Evaluator(const std::function<Variant(int)>& valueOf, TFilterExpression::Options options)
      : valueOf_(valueOf), options_(options) {}

  bool Test(const TFilterExpression::Node& n) const {
    switch (n.op) {
      case TFilterOp::Or:
        return std::ranges::any_of(n.operands, [this](const NodePtr& operand) { return Test(*operand); });
      case TFilterOp::And:
        return std::ranges::all_of(n.operands, [this](const NodePtr& operand) { return Test(*operand); });
      case TFilterOp::Not: return !Test(*n.left);
      case TFilterOp::IsNull: return IsNullOrEmpty(Value(*n.left));
      case TFilterOp::IsNotNull: return !IsNullOrEmpty(Value(*n.left));
      case TFilterOp::Field:
      case TFilterOp::Literal:
      case TFilterOp::Upper: {
        const Variant v = Value(n);
        try {
          return !IsNullOrEmpty(v) && v.AsBoolean();
        } catch (const Exception&) {
          return false;
        }
      }
      default: break;
    }
    const Variant a = Compared(*n.left);
    const Variant b = Compared(*n.right);
    if (IsNullOrEmpty(a) || IsNullOrEmpty(b)) return false;
    switch (n.op) {
      case TFilterOp::Eq: return Equal(a, b, options_.partialCompare);
      case TFilterOp::Ne: return !Equal(a, b, options_.partialCompare);
      case TFilterOp::Like:
      case TFilterOp::NotLike: {
        const QChar escape = options_.caseInsensitive ? n.caseBlindEscape : n.escape;
        return MatchesLikePattern(VarToStr(a), VarToStr(b), escape) == (n.op == TFilterOp::Like);
      }
      default: break;
    }
    bool comparable;
    const int c = CompareValues(a, b, comparable);
    if (!comparable) return false;
    switch (n.op) {
      case TFilterOp::Lt: return c < 0;
      case TFilterOp::Gt: return c > 0;
      case TFilterOp::Le: return c <= 0;
      default: return c >= 0;
    }
  }

private:
  // An operand as a comparison sees it: a text in its case-blind form when
  // the comparison ignores case.
  Variant Compared(const TFilterExpression::Node& n) const {
    if (!options_.caseInsensitive) return Value(n);
    if (n.op == TFilterOp::Literal && VarIsStr(n.value)) return n.caseBlindValue;
    const Variant v = Value(n);
    return VarIsStr(v) ? Variant(CaseBlindText(v.AsString())) : v;
  }

  Variant Value(const TFilterExpression::Node& n) const {
    if (n.op == TFilterOp::Field) return valueOf_(n.column);
    if (n.op == TFilterOp::Literal) return n.value;
    if (n.op == TFilterOp::Upper) {
      const Variant v = Value(*n.left);
      return IsNullOrEmpty(v) ? v : Variant(CaseBlindText(VarToStr(v)));
    }
    return Variant(Test(n));
  }

  const std::function<Variant(int)>& valueOf_;
  TFilterExpression::Options options_;
};

void BindNode(TFilterExpression::Node* n, const std::function<int(const QString&)>& resolve) {
  if (!n) return;
  if (n->op == TFilterOp::Field) n->column = resolve(n->name);
  BindNode(n->left.get(), resolve);
  BindNode(n->right.get(), resolve);
  for (const NodePtr& operand : n->operands) BindNode(operand.get(), resolve);
}

}  // namespace

TFilterExpression::TFilterExpression(const QString& text) : root_(Parser(text).Parse()) {}

TFilterExpression::~TFilterExpression() = default;

void TFilterExpression::Bind(const std::function<int(const QString&)>& resolve) {
  BindNode(root_.get(), resolve);
}

bool TFilterExpression::Matches(const std::function<Variant(int)>& valueOf, Options options) const {
  return Evaluator(valueOf, options).Test(*root_);
}

bool MatchesLikePattern(const QString& text, const QString& pattern, QChar escape) {
  // Greedy matching with one remembered '%' position: linear in practice.
  qsizetype t = 0, p = 0, starP = -1, starT = 0;
  while (t < text.size()) {
    const bool more = p < pattern.size();
    const bool literal = more && !escape.isNull() && pattern[p] == escape && p + 1 < pattern.size();
    const qsizetype at = literal ? p + 1 : p;  // the pattern character standing for text[t]
    if (more && !literal && (pattern[p] == u'%' || pattern[p] == u'*')) {
      starP = p++;
      starT = t;
    } else if (more && ((!literal && (pattern[p] == u'_' || pattern[p] == u'?')) || pattern[at] == text[t])) {
      p = at + 1;
      ++t;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == u'%' || pattern[p] == u'*')) ++p;
  return p == pattern.size();
}
