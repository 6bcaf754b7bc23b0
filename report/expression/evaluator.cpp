// Postfix evaluation on a stack of values local to each call, since IF, COPY,
// GETARRAY and every library function re-enter the parser.
#include "report/expression/parser.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"
#include "report/engine/utilities.h"
#include "report/expression/expression_error.h"
#include "report/expression/scanner.h"

#include <cmath>
#include <vector>

namespace {

// Values within this distance of a whole number count as that number for INT and FRAC.
constexpr double WholeNumberTolerance = 1e-10;

bool IsUnary(QChar op) {
  switch (op.unicode()) {
    case postfix::Int: case postfix::Frac: case postfix::Negate: case postfix::Plus:
    case postfix::Str: case postfix::Not: case postfix::Round:
      return true;
    default:
      return false;
  }
}

bool IsOperator(QChar c) {
  // Control codes up to postfix::Round are operators, except 0 and 8. An operator code added above
  // Round must be admitted here, and a unary one in IsUnary as well, or EvaluatePostfix would take
  // two operands for it.
  if (c.unicode() < 32) return c.unicode() != 8 && c.unicode() != 0 && c.unicode() <= postfix::Round;
  return QStringView(u"*+-/<=>").contains(c);
}

Variant Flag(bool value) { return Variant(value ? 1 : 0); }

bool EqualsZero(const Variant& v) { return VarCompareValue(v, Variant(0)) == vrEqual; }

Variant ApplyUnary(QChar op, const Variant& v) {
  switch (op.unicode()) {
    case postfix::Int: {
      const double x = v.AsDouble();
      // Absorbs floating-point residue: 2.99999999999 gives 3, where trunc alone would give 2.
      // Beyond the tolerance the fraction is cut toward zero, so -2.7 gives -2.
      const double whole = std::nearbyint(x);
      return Variant(std::fabs(x - whole) < WholeNumberTolerance ? whole : std::trunc(x));
    }
    case postfix::Frac: {
      const double x = v.AsDouble();
      // Uses the same tolerance as INT so that the two agree: 2.99999999999 splits into 3 and 0,
      // not into 3 and 0.99999999999.
      if (std::fabs(x - std::nearbyint(x)) < WholeNumberTolerance) return Variant(0.0);
      return Variant(x - std::trunc(x));
    }
    case postfix::Round:
      return Variant(static_cast<int>(Round(v.AsDouble())));
    case postfix::Str:
      return Variant(VarToStr(v));
    case postfix::Not:
      return Flag(EqualsZero(v));
    case postfix::Negate:
      return VarNeg(v);
    default:  // unary plus
      return v;
  }
}

Variant ApplyBinary(QChar op, const Variant& a, const Variant& b) {
  switch (op.unicode()) {
    case '<': return Flag(VarCompareValue(a, b) == vrLessThan);
    case '>': return Flag(VarCompareValue(a, b) == vrGreaterThan);
    case '=': return Flag(VarCompareValue(a, b) == vrEqual);
    case postfix::GreaterEqual: {
      const TVariantRelationship r = VarCompareValue(a, b);
      return Flag(r == vrGreaterThan || r == vrEqual);
    }
    case postfix::LessEqual: {
      const TVariantRelationship r = VarCompareValue(a, b);
      return Flag(r == vrLessThan || r == vrEqual);
    }
    case postfix::NotEqual: return Flag(VarCompareValue(a, b) != vrEqual);
    // OR is addition and AND is multiplication. On the 0 and 1 that Flag yields, 1 OR 1 gives 2,
    // which IF and NOT treat as true because it is not zero.
    case '+': case postfix::Or: return a + b;
    case '-': return a - b;
    case '*': case postfix::And: return a * b;
    case postfix::Mod: return VarMod(a, b);
    default:  // "/": division by zero gives 0 rather than an error
      return EqualsZero(b) ? Variant(0) : a / b;
  }
}

// Takes off the outer quotes and turns each doubled quote into one: 'it''s' becomes it's. The
// closing quote is removed only if there is one; the size test keeps a lone quote from counting as
// both ends, and it gives an empty text. The literal must not be empty, since its first character
// names the quote.
QString Unquote(const QString& literal) {
  const QChar quote = literal[0];
  QString inner = literal.mid(1, literal.endsWith(quote) && literal.size() > 1 ? literal.size() - 2
                                                                             : literal.size() - 1);
  return inner.replace(QString(2, quote), QString(quote));
}

}  // namespace

Variant TbrParser::EvaluatePostfix(const QString& postfix) {
  std::vector<Variant> stack;
  int i = 0;
  while (i < postfix.size()) {
    const QChar c = postfix[i];
    if (IsOperator(c)) {
      const std::size_t needed = IsUnary(c) ? 1 : 2;
      // Checked before the stack is touched, since calling back on an empty vector is undefined.
      if (stack.size() < needed) throw EbrExpressionError(QStringLiteral("Missing operand in expression"));
      if (needed == 1) {
        stack.back() = ApplyUnary(c, stack.back());
      } else {
        // The right operand was pushed last and comes off first: for 7 2 - the stack yields 2,
        // then 7, and the result is 5. The order matters for subtraction, division, MOD and the
        // ordering comparisons.
        Variant right = std::move(stack.back());
        stack.pop_back();
        stack.back() = ApplyBinary(c, stack.back(), right);
      }
      ++i;
    } else if (c == u' ') {
      ++i;
    } else if (c == u'\'') {
      stack.emplace_back(Unquote(ScanQuoted(postfix, i)));
    } else if (c == u'[') {
      int end;
      const QString name = ScanBrackets(postfix, i, end);
      Variant value;
      if (OnGetValue) OnGetValue(name, value);
      stack.push_back(std::move(value));
      i = end + 1;
    } else {
      stack.push_back(EvaluateWord(postfix, i));
    }
  }
  return stack.empty() ? Variant() : stack.front();
}

// Evaluates one word and leaves i behind all that belongs to it, brackets or arguments included.
// Numbers and TRUE or FALSE are settled first, so no variable or function can take those names.
Variant TbrParser::EvaluateWord(const QString& postfix, int& i) {
  const QString word = ScanWord(postfix, i);
  if (word.isEmpty()) {
    ++i;  // a stray terminator; nothing to push from it
    return Variant();
  }
  if (word[0] == u',' || word[0] == u'.' || word[0].isDigit()) return Variant(StrToFloatAnySeparator(word));
  const QString upper = word.toUpper();
  if (upper == u"TRUE" || upper == u"FALSE") return Variant(upper == u"TRUE");
  if (i < postfix.size() && postfix[i] == u'[') {
    int end;
    const QString index = ScanBrackets(postfix, i, end);
    i = end + 1;
    // Read as a call, an index whose parentheses do not pair would split it wrongly.
    if (!ParenthesesPair(index)) throw EbrExpressionError(UnpairedParentheses(word + u'[' + index + u']'));
    // Array access is rewritten as a call and parsed again: A[2] becomes GETARRAY(A, 2), which
    // reaches OnFunction through CallFunction.
    return Evaluate(QStringLiteral("GETARRAY(") + word + QStringLiteral(", ") + index + u')');
  }
  if (i < postfix.size() && postfix[i] == u'(') {
    QString first, second, third;
    SplitArguments(postfix, i, first, second, third);
    return CallFunction(upper, first, second, third);
  }
  Variant value;
  if (OnGetValue) OnGetValue(word, value);  // as written, like a bracketed name
  return value;
}

// The name must arrive in upper case, as EvaluateWord passes it. The arguments are still
// expression text, so each function decides which of them to evaluate.
Variant TbrParser::CallFunction(const QString& name, const QString& first, const QString& second,
                                const QString& third) {
  if (name == u"COPY") {
    const int from = StrToInt(VarToStr(Evaluate(second)));
    const int count = StrToInt(VarToStr(Evaluate(third)));
    const QString text = VarToStr(Evaluate(first));
    // Positions count from 1, and a smaller start is raised to 1: COPY('abcdef', 2, 3) is mid(1,
    // 3), which is bcd. The count test is needed because mid takes a negative length as everything
    // up to the end.
    return Variant(count <= 0 ? QString() : text.mid(std::max(from, 1) - 1, count));
  }
  if (name == u"IF") {
    const double condition = StrToFloat(VarToStr(Evaluate(first)));
    // Only the chosen branch is evaluated, so an error or a function call in the other never
    // happens. The condition is cut to a whole number first: 0.5 counts as false.
    return Evaluate(std::trunc(condition) != 0 ? second : third);
  }
  if (name == u"STRTODATE") return Variant::FromDate(StrToDate(VarToStr(Evaluate(first))));
  if (name == u"STRTOTIME") return Variant::FromDate(StrToTime(VarToStr(Evaluate(first))));
  Variant result;
  if (!OnFunction || !OnFunction(name, first, second, third, result))
    throw EbrExpressionError(QStringLiteral("Unknown function %1").arg(name));
  return result;
}

Variant TbrParser::Evaluate(const QString& expression) {
  return EvaluatePostfix(ExpressionToPostfix(expression));
}
