// TbrParser: report expressions (bracketed memo parts, group and highlight
// conditions, script statements) are converted once into a postfix text and
// evaluated from it as often as needed. Names and most functions are unknown
// to the parser: it asks its value hook and its function hook for them.
//
// Postfix text: operands followed by a blank (numbers, quoted literals,
// bracketed names, words, a word with a bracketed index), function calls as
// written from their name to their ")" without a blank, and operators as one
// character: * + - / < = > or one of the codes below.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <functional>

namespace postfix {
// Operator codes below 32.
constexpr char16_t GreaterEqual = 1;
constexpr char16_t LessEqual = 2;
constexpr char16_t NotEqual = 3;
constexpr char16_t Or = 4;
constexpr char16_t And = 5;
constexpr char16_t Int = 6;
constexpr char16_t Frac = 7;
constexpr char16_t Negate = 9;
constexpr char16_t Plus = 10;
constexpr char16_t Str = 11;
constexpr char16_t Not = 12;
constexpr char16_t Mod = 13;
constexpr char16_t Round = 14;
}  // namespace postfix

class TbrParser {
public:
  // Asked for a bracketed name or a bare word, as written.
  using TValueHook = std::function<void(const QString& name, Variant& value)>;
  // Asked for a function the parser does not evaluate itself: the upper-cased
  // name and the three argument texts, unevaluated. Returns false when it does
  // not know the function.
  using TFunctionHook = std::function<bool(const QString& name, const QString& first,
                                           const QString& second, const QString& third,
                                           Variant& result)>;

  TValueHook OnGetValue;
  TFunctionHook OnFunction;

  QString ExpressionToPostfix(const QString& expression) const;
  // Raises EbrExpressionError for an operator without its operands and for a
  // function nobody knows; conversion errors of numbers propagate.
  Variant EvaluatePostfix(const QString& postfix);
  Variant Evaluate(const QString& expression);

private:
  Variant EvaluateWord(const QString& postfix, int& position);
  Variant CallFunction(const QString& name, const QString& first, const QString& second,
                       const QString& third);
};
