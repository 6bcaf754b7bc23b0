// Expression trees: building by priority climbing, the type check, and
// evaluation with 32-bit integer and Boolean short-circuit fast paths.
#include "script/expression.h"

#include "script/classes.h"
#include "script/designator.h"
#include "script/object_handles.h"
#include "script/program_builder.h"
#include "script/scope.h"
#include "script/type_rules.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QHash>
#include <cstdint>

namespace {

// Builds an operator tree from operands and operators that arrive in source order, checks its
// types once, then evaluates it. TscExpression keeps a cursor, current_, at the point where
// building goes on, and a binary operator climbs from there to its place by priority. The Add
// methods come first, then Finalize, which drops the building root and runs Check, then Verify,
// Optimize and evaluation. Check sets marks on operators, and GetValue, IntegerValue and
// BooleanValue read them to choose native arithmetic or variants. The operator codes are compared
// as ranges and used as bit numbers, so their values and order matter.
enum OperatorCode {
  opNone = 0,
  opGreater = 1,
  opLess = 2,
  opLessEq = 3,
  opGreaterEq = 4,
  opNotEqual = 5,
  opEqual = 6,
  opPlus = 7,
  opMinus = 8,
  opOr = 9,
  opXor = 10,
  opMul = 11,
  opDivFloat = 12,
  opDivInt = 13,
  opMod = 14,
  opAnd = 15,
  opShl = 16,
  opShr = 17,
  opLeftBracket = 18,
  opRightBracket = 19,
  opNot = 20,
  opUnMinus = 21,
  opIn = 22,
  opIs = 23,
  opStrCat = 24,  // priority and checks of "+"
  opSar = 25,     // the C-like ">>": an arithmetic shift
};

// The table holds upper-case keys and the text is upper-cased before the lookup, so "div" and
// "DIV" give the same code. An unknown text raises before any node has been made.
int OperatorCodeOf(const QString& text) {
  static const QHash<QString, int> codes = {
      {QStringLiteral(">"), opGreater},  {QStringLiteral("<"), opLess},        {QStringLiteral("<="), opLessEq},
      {QStringLiteral(">="), opGreaterEq}, {QStringLiteral("<>"), opNotEqual}, {QStringLiteral("="), opEqual},
      {QStringLiteral("+"), opPlus},     {QStringLiteral("STRCAT"), opStrCat}, {QStringLiteral("-"), opMinus},
      {QStringLiteral("OR"), opOr},      {QStringLiteral("XOR"), opXor},       {QStringLiteral("*"), opMul},
      {QStringLiteral("/"), opDivFloat}, {QStringLiteral("DIV"), opDivInt},    {QStringLiteral("MOD"), opMod},
      {QStringLiteral("AND"), opAnd},    {QStringLiteral("SHL"), opShl},       {QStringLiteral("SHR"), opShr},
      {QStringLiteral("SAR"), opSar},
      {QStringLiteral("("), opLeftBracket}, {QStringLiteral(")"), opRightBracket}, {QStringLiteral("NOT"), opNot},
      {QStringLiteral("UNMINUS"), opUnMinus}, {QStringLiteral("IN"), opIn},    {QStringLiteral("IS"), opIs},
  };
  const auto found = codes.find(text.toUpper());
  if (found == codes.end()) throw EInvalidArgument(QStringLiteral("Unknown operator '%1'").arg(text));
  return *found;
}

// Relies on the six comparisons holding the consecutive codes 1 to 6.
bool IsComparison(int code) { return code >= opGreater && code <= opEqual; }

// The default branch takes in integers of either width and also Null, so the Null placeholder that
// Finalize makes for an empty expression is typed as an integer.
TscTypeCode CodeOfValue(const Variant& value) {
  switch (value.Type()) {
    case varBoolean:
      return tcBoolean;
    case varSingle:
    case varDouble:
    case varCurrency:
      return tcFloat;
    case varString:
      return tcString;
    default:
      return tcInteger;
  }
}

bool Truth(const Variant& value) { return value.AsBoolean(); }


// When the relationship is none of less, equal or greater, the four ordering tests and "=" answer
// false and "<>" answers true.
Variant Compare(int code, const Variant& a, const Variant& b) {
  const TVariantRelationship r = VarCompareValue(a, b);
  switch (code) {
    case opGreater:
      return r == vrGreaterThan;
    case opLess:
      return r == vrLessThan;
    case opLessEq:
      return r == vrLessThan || r == vrEqual;
    case opGreaterEq:
      return r == vrGreaterThan || r == vrEqual;
    case opNotEqual:
      return r != vrEqual;
    default:
      return r == vrEqual;
  }
}

// One test on the path of every integer operator (every code is below 32).
bool IsIntegerArithmetic(int code) {
  // "-" has code 8, so bit 8 is set and the test answers true. "/" (code 12) is left out because
  // two integers divided by it give a float.
  constexpr std::uint32_t arithmetic = 1u << opPlus | 1u << opMinus | 1u << opMul | 1u << opDivInt | 1u << opMod;
  return (arithmetic >> code) & 1u;
}

bool IntegerComparison(int code, std::int32_t a, std::int32_t b) {
  switch (code) {
    case opGreater:
      return a > b;
    case opLess:
      return a < b;
    case opLessEq:
      return a <= b;
    case opGreaterEq:
      return a >= b;
    case opNotEqual:
      return a != b;
    default:
      return a == b;
  }
}

// Widening to 64 bits first keeps signed overflow out of the calculation: 2147483647 + 1 becomes
// 2147483648 and then wraps to -2147483648. The default branch takes every remaining code as div
// or mod, so callers must test IsIntegerArithmetic first.
std::int32_t IntegerArithmetic(int code, std::int32_t a, std::int32_t b) {
  switch (code) {
    case opPlus:
      return WrapToInt32(std::int64_t{a} + b);
    case opMinus:
      return WrapToInt32(std::int64_t{a} - b);
    case opMul:
      return WrapToInt32(std::int64_t{a} * b);
    default:
      if (b == 0) throw EDivByZero(QStringLiteral("Division by zero"));
      // Both truncate toward zero: -7 div 2 is -3 and -7 mod 2 is -1. The 64-bit division also
      // covers -2147483648 div -1, whose quotient does not fit 32 bits and wraps back to
      // -2147483648.
      return code == opDivInt ? WrapToInt32(std::int64_t{a} / b) : WrapToInt32(std::int64_t{a} % b);
  }
}

// shr shifts the bit pattern of the operand's width (32 bits, or 64 for an
// Int64) logically; sar keeps the sign.
Variant Shift(int code, const Variant& a, const Variant& b) {
  // The mask keeps the count within 0 to 63, since a C++ shift of a 64-bit value by 64 or more is
  // undefined. A count of 64 therefore shifts by 0, and -1 shifts by 63.
  const int count = b.AsInteger() & 63;
  const bool wide = a.Type() == varInt64;
  // A narrow operand is sign-extended here, which sar relies on: -8 sar 1 is -4. The narrow shr
  // goes back to the 32-bit pattern first, so -8 shr 1 is 2147483644, and counts from 32 to 63
  // give 0.
  const std::int64_t value = wide ? a.AsInt64() : a.AsInteger();
  std::int64_t shifted = 0;
  if (code == opShl) shifted = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << count);
  else if (code == opSar) shifted = value >> count;
  else if (wide) shifted = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) >> count);
  else shifted = static_cast<std::int64_t>(std::uint64_t{static_cast<std::uint32_t>(value)} >> count);
  return wide ? Variant(shifted) : Variant(WrapToInt32(shifted));
}

// Which operators a left operand of a type takes.
bool OperatorAllowed(int code, TscTypeCode left) {
  // Judges the left type alone; whether the right operand fits is the task of TypesCompatible in
  // Check. For strings the range opGreater to opPlus covers the comparisons and "+".
  switch (left) {
    case tcBoolean:
      return code == opNotEqual || code == opEqual || code == opOr || code == opXor || code == opAnd || code == opNot;
    case tcChar:
    case tcString:
      return (code >= opGreater && code <= opPlus) || code == opStrCat || code == opIn;
    case tcClass:
    case tcArray:
      return code == opNotEqual || code == opEqual;
    default:
      return true;
  }
}

struct NodeType {
  TscTypeCode code;
  QString name;
};

// Works bottom-up, since an operator's type depends on the types of its operands. A missing
// operand counts as tcVariant, so a unary operator never gets either fast-path mark.
NodeType Check(TscExpressionNode* node, const TscScript* scope, QString& errorPos) {
  if (!node) return {tcVariant, QString()};
  auto* op = dynamic_cast<TscOperatorNode*>(node);
  if (!op) return {node->TypeCode, node->TypeName.left(32)};
  const NodeType left = Check(op->Left, scope, errorPos);
  const NodeType right = Check(op->Right, scope, errorPos);
  op->IntegerOperands = left.code == tcInteger && right.code == tcInteger;
  op->BooleanOperands = left.code == tcBoolean && right.code == tcBoolean;
  const int code = op->Code();
  // "is" between two classes has its own test because OperatorAllowed grants a class operand only
  // "=" and "<>".
  const bool accepted =
      (code == opIs && left.code == tcClass && right.code == tcClass) ||
      (TypesCompatible(left.code, left.name, right.code, right.name, scope) && OperatorAllowed(code, left.code));
  // The left operand's type is the starting point and also stands when the operator is refused, so
  // the check can go on through the enclosing operators.
  NodeType result = left;
  if (accepted) {
    if ((left.code == tcInteger && right.code == tcFloat) || (left.code == tcFloat && right.code == tcInteger))
      result.code = tcFloat;
    // 7 / 2 has two integer operands but a float result, so an enclosing operator sees a float and
    // is not marked for the integer path.
    if (code == opDivFloat && left.code == tcInteger) result.code = tcFloat;
    if (IsComparison(code) || code == opIn || code == opIs) result = {tcBoolean, QStringLiteral("Boolean")};
  } else if (errorPos.isEmpty()) {
    // Operands are checked before their operator, left before right, so the position kept is that
    // of the first misfit in that order, not always the leftmost in the text.
    errorPos = op->SourcePos;
  }
  op->TypeCode = result.code;
  op->TypeName = result.name;
  return result;
}

TscDesignatorNode* AsDesignatorNode(TscExpressionNode* node) { return dynamic_cast<TscDesignatorNode*>(node); }

// An operator takes one operand ("not", "unminus", an unclosed "(") or two;
// the building root and ")" never stay in a finished tree.
void VerifyNode(const TscExpressionNode& node) {
  if (const auto* op = dynamic_cast<const TscOperatorNode*>(&node)) {
    const int code = op->Code();
    const bool unary = code == opNot || code == opUnMinus || code == opLeftBracket;
    // The last term demands a right operand from a binary operator and forbids one to a unary
    // operator. In "2 *" the "*" has no Right while unary is false, so it is refused.
    const bool complete = code != opNone && code != opRightBracket && op->Left && unary == !op->Right;
    if (!complete) throw TscBuildError(scmsg::ExpressionExpected, op->SourcePos);
    VerifyNode(*op->Left);
    if (op->Right) VerifyNode(*op->Right);
    return;
  }
  // Two operands in a row, as in "1 2", hang the second under the first, because AddOperand
  // attaches to whatever node came last. A leaf with a child is the sign of that.
  if (node.Left || node.Right) throw TscBuildError(scmsg::ExpressionExpected, node.SourcePos);
  if (const auto* designator = dynamic_cast<const TscDesignatorNode*>(&node)) designator->Designator().Verify();
  else if (const auto* set = dynamic_cast<const TscSetNode*>(&node)) set->Set().Verify();
}

}  // namespace

TscExpressionNode::TscExpressionNode() : TscCustomVariable(QString(), tcInteger, QString()) {}

// Deletion runs down the whole subtree, so code that keeps a child must clear the parent's link
// before deleting the parent, as Finalize, Replace and the closing bracket do.
TscExpressionNode::~TscExpressionNode() {
  delete Left;
  delete Right;
}

TscOperandNode::TscOperandNode(const Variant& value) {
  Value = value;
  TypeCode = CodeOfValue(value);
}

// The initializers build on each other in the order the members are declared: item_ needs
// designator_, and valueIsField_ needs item_. For a plain variable item_ points at the variable
// itself, which this node does not own.
TscDesignatorNode::TscDesignatorNode(std::unique_ptr<TscDesignator> designator)
    : designator_(std::move(designator)),
      item_(designator_->IsVariable() ? designator_->Item() : designator_.get()),
      valueIsField_(ValueIsField(item_)) {
  TypeCode = designator_->TypeCode;
  TypeName = designator_->TypeName;
}

TscDesignatorNode::~TscDesignatorNode() = default;

Variant TscDesignatorNode::GetValue() { return item_->GetValue(); }

// When the value lies in the Value field it is read straight from there, without the virtual
// GetValue call and the Variant it returns.
std::int32_t TscDesignatorNode::IntegerValue() {
  return valueIsField_ ? item_->Value.AsInteger() : item_->GetValue().AsInteger();
}

TscSetExpression::TscSetExpression() : TscCustomVariable(QString(), tcVariant, QString()) {}

TscSetExpression::~TscSetExpression() = default;

void TscSetExpression::AddElement(std::unique_ptr<TscExpression> element) { elements_.push_back(std::move(element)); }

// Elements are evaluated as the walk reaches them and the first match ends it, so later elements
// may not be evaluated at all.
bool TscSetExpression::Contains(const Variant& value) const {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    if (!elements_[i]) continue;
    // For [1..5, 8] the entries are 1, null, 5, 8. The null after the 1 makes this a range, so 3
    // is tested against 1 and 5, both ends included. A range with its ends reversed matches
    // nothing.
    if (i + 2 < elements_.size() && !elements_[i + 1]) {
      const TVariantRelationship low = VarCompareValue(value, elements_[i]->GetValue());
      if ((low == vrGreaterThan || low == vrEqual)) {
        const TVariantRelationship high = VarCompareValue(value, elements_[i + 2]->GetValue());
        if (high == vrLessThan || high == vrEqual) return true;
      }
      // Together with the loop's own step this passes the marker and the upper end, so the walk
      // goes on at the 8 in the example above.
      i += 2;
    } else if (VarCompareValue(value, elements_[i]->GetValue()) == vrEqual) {
      return true;
    }
  }
  return false;
}

void TscSetExpression::Verify() const {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i]) {
      elements_[i]->Verify();
    } else if (i == 0 || i + 1 == elements_.size() || !elements_[i - 1] || !elements_[i + 1]) {
      throw TscBuildError(scmsg::ExpressionExpected, SourcePos);
    }
  }
}

Variant TscSetExpression::GetValue() {
  std::vector<Variant> values;
  values.reserve(elements_.size());
  // The 0 keeps each marker's place in the array but can no longer be told from an element of
  // value 0. The "in" operator therefore asks Contains instead of using this array.
  for (const auto& element : elements_) values.push_back(element ? element->GetValue() : Variant(0));
  return VarArrayOf(std::move(values));
}

TscSetNode::TscSetNode(std::unique_ptr<TscSetExpression> set) : set_(std::move(set)) { TypeCode = tcVariant; }

TscSetNode::~TscSetNode() = default;

TscOperatorNode::TscOperatorNode(int code) : code_(code) {}

// The open bracket (6) and the building root (7) lie above the real operators (1 to 4), so a
// climbing operator stops beneath them. Comparisons bind loosest: "a < b and c" is read as "a < (b
// and c)".
int TscOperatorNode::Priority() const {
  switch (code_) {
    case opNone:
      return 7;
    case opLeftBracket:
      return 6;
    case opRightBracket:
      return 5;
    case opNot:
    case opUnMinus:
      return 1;
    case opPlus:
    case opStrCat:
    case opMinus:
    case opOr:
    case opXor:
      return 3;
    case opMul:
    case opDivFloat:
    case opDivInt:
    case opMod:
    case opAnd:
    case opShl:
    case opShr:
    case opSar:
      return 2;
    default:
      return 4;  // comparisons, in, is
  }
}

// Operators that may skip or specially treat an operand are handled in the first switch; after it
// both operands are evaluated. The tree must have passed Verify, since the operand pointers are
// used without a test.
Variant TscOperatorNode::GetValue() {
  switch (code_) {
    case opNone:
    case opLeftBracket:
      return Left->GetValue();
    case opNot:
      return VarNot(Left->GetValue());
    case opUnMinus:
      return VarNeg(Left->GetValue());
    case opAnd:
    case opOr: {
      const Variant left = Left->GetValue();
      // The right side is evaluated only when the left does not settle the result: a true left for
      // "and", a false left for "or". Without the Boolean mark both sides are evaluated and
      // combined by VarAnd or VarOr.
      if (BooleanOperands) return Truth(left) == (code_ == opAnd) ? Right->GetValue() : left;
      return code_ == opAnd ? VarAnd(left, Right->GetValue()) : VarOr(left, Right->GetValue());
    }
    case opIn: {
      const Variant left = Left->GetValue();
      auto* set = dynamic_cast<TscSetNode*>(Right);
      if (set) return set->Set().Contains(left);
      const Variant right = Right->GetValue();
      // A right operand that is neither a set constructor nor an array is treated as a set of one
      // value.
      if (!VarIsArray(right)) return VarCompareValue(left, right) == vrEqual;
      for (const Variant& element : right.AsArray())
        if (VarCompareValue(left, element) == vrEqual) return true;
      return false;
    }
    default:
      break;
  }
  // This condition must match the one that opens IntegerValue. IntegerValue falls back to GetValue
  // for other operators, so if the two tests differed, the methods could call each other without
  // end.
  if (IntegerOperands && IsIntegerArithmetic(code_)) return IntegerValue();
  if (IntegerOperands && IsComparison(code_)) {
    // The left value is stored first because C++ does not fix the order in which arguments are
    // evaluated, and operands may have side effects.
    const std::int32_t left = Left->IntegerValue();
    return IntegerComparison(code_, left, Right->IntegerValue());
  }
  const Variant left = Left->GetValue();
  const Variant right = Right->GetValue();
  switch (code_) {
    case opPlus:
      return AddValues(left, right);
    case opStrCat: {
      // A left value that is not a string makes this operator add just as "+" does.
      if (!VarIsStr(left)) return AddValues(left, right);
      const QString joined = VarToStr(left);
      const QString tail = VarToStr(right);
      // The length is checked before the joined string is built, and the sum is taken in 64 bits
      // so that it cannot overflow.
      CheckTextLength(std::int64_t{joined.size()} + tail.size());
      return Variant(joined + tail);
    }
    case opMinus:
      return left - right;
    case opMul:
      return left * right;
    case opDivFloat:
      return left / right;
    case opDivInt:
      return VarIntDiv(left, right);
    case opMod:
      return VarMod(left, right);
    case opXor:
      return VarXor(left, right);
    case opShl:
    case opShr:
    case opSar:
      return Shift(code_, left, right);
    case opIs: {
      const auto* node = AsDesignatorNode(Right);
      const auto* cls = node ? dynamic_cast<const TscClassVariable*>(node->Designator().Item()) : nullptr;
      // A null or zero left operand answers false before any object is looked up, and so does a
      // right operand that does not name a class. Otherwise a descendant of the class also counts
      // as a match.
      const bool nil = VarIsNull(left) || left.AsInteger() == 0;
      const TClassInfo* info = nil || !cls ? nullptr : DynamicClassInfo(ScriptObjectOf(left));
      return info && info->InheritsFrom(cls->Info());
    }
    default:
      return Compare(code_, left, right);
  }
}

// In "a + b * c" over integers, the "+" asks the "*" through this method, so the whole subtree is
// computed in native integers. Other operators compute a Variant and convert it.
std::int32_t TscOperatorNode::IntegerValue() {
  if (IntegerOperands && IsIntegerArithmetic(code_)) {
    const std::int32_t left = Left->IntegerValue();
    return IntegerArithmetic(code_, left, Right->IntegerValue());
  }
  if (code_ == opNone || code_ == opLeftBracket) return Left->IntegerValue();
  return GetValue().AsInteger();
}

bool TscOperatorNode::BooleanValue() {
  if (code_ == opNone || code_ == opLeftBracket) return Left->BooleanValue();
  if (IntegerOperands && IsComparison(code_)) {
    const std::int32_t left = Left->IntegerValue();
    return IntegerComparison(code_, left, Right->IntegerValue());
  }
  if (BooleanOperands && (code_ == opAnd || code_ == opOr)) {
    const bool left = Left->BooleanValue();
    // The same short-circuit rule as in GetValue: "and" goes on to the right side after true, "or"
    // after false.
    return left == (code_ == opAnd) ? Right->BooleanValue() : left;
  }
  return GetValue().AsBoolean();
}

TscExpression::TscExpression(TscScript* scope)
    : TscCustomVariable(QString(), tcVariant, QString()),
      root_(new TscOperatorNode(opNone)),
      current_(root_),
      scope_(scope) {}

TscExpression::~TscExpression() { delete root_; }

namespace {

// Fills Left first, then Right, so the order in which nodes are attached decides which operand
// they become.
void Attach(TscExpressionNode* parent, TscExpressionNode* child) {
  if (!parent->Left) parent->Left = child;
  else parent->Right = child;
  child->Parent = parent;
}

void Detach(TscExpressionNode* parent, TscExpressionNode* child) {
  if (parent->Left == child) parent->Left = nullptr;
  else if (parent->Right == child) parent->Right = nullptr;
  child->Parent = nullptr;
}

}  // namespace

// The new node becomes current_, so what follows a prefix operator or an open bracket is attached
// beneath it. The node also takes the position the expression has at this moment, which later
// errors report.
void TscExpression::AddOperand(TscExpressionNode* node) {
  ++nodeCount_;
  node->SourcePos = SourcePos;
  Attach(current_, node);
  current_ = node;
}

void TscExpression::AddConst(const Variant& value) { AddOperand(new TscOperandNode(value)); }

void TscExpression::AddDesignator(std::unique_ptr<TscDesignator> designator) {
  AddOperand(new TscDesignatorNode(std::move(designator)));
}

void TscExpression::AddSet(std::unique_ptr<TscSetExpression> set) { AddOperand(new TscSetNode(std::move(set))); }

void TscExpression::AddOperator(const QString& text) {
  const int code = OperatorCodeOf(text);
  // Prefix operators and the open bracket have no left operand to take over, so they go in like
  // operands, without climbing.
  if (code == opLeftBracket || code == opUnMinus || code == opNot) {
    AddOperand(new TscOperatorNode(code));
    return;
  }
  if (code == opRightBracket) {
    // Climbs to the nearest bracket still open. Reaching the building root instead means there is
    // none, and this raises.
    TscExpressionNode* node = current_;
    while (node->Parent && node->Priority() <= 5) node = node->Parent;
    TscExpressionNode* inner = node->Left;
    TscExpressionNode* parent = node->Parent;
    if (!parent || node->Priority() != 6) throw EInvalidArgument(QStringLiteral("Unbalanced brackets"));
    // The bracket node is replaced in its parent by its content. Its Left is cleared before the
    // delete, which would otherwise free that content too.
    const bool wasLeft = parent->Left == node;
    node->Left = nullptr;
    (wasLeft ? parent->Left : parent->Right) = inner;
    if (inner) inner->Parent = parent;
    delete node;
    // Standing on the content's top node keeps the group whole, as the next climb starts at its
    // parent: in "(1 + 2) * 3" the "*" takes the entire "+" as its left operand.
    current_ = inner ? inner : parent;
    return;
  }
  auto* op = new TscOperatorNode(code);
  ++nodeCount_;
  op->SourcePos = SourcePos;
  if (current_ == root_) {
    Attach(root_, op);
    current_ = op;
    return;
  }
  TscExpressionNode* climbing = current_->Parent;
  TscExpressionNode* last = current_;
  // A binary operator right after "(" must stay inside the bracket and has nothing to take as its
  // left operand. The operand that follows fills Left, Right stays empty, and Verify refuses the
  // node.
  if (current_->Priority() == 6) {
    climbing = current_;
    last = nullptr;
  }
  // Climbing past equal priorities groups to the left: in "1 - 2 - 3" the second "-" passes the
  // first and takes it as its left operand. In "1 + 2 * 3" the "*" stops below the "+" and takes
  // just the 2.
  while (climbing->Priority() <= op->Priority()) {
    last = climbing;
    climbing = climbing->Parent;
  }
  if (last) Detach(climbing, last);
  Attach(climbing, op);
  if (last) Attach(op, last);
  current_ = op;
}

// Must run once, after the last Add call: it takes root_ to be the building root, keeps its Left
// and deletes the rest.
QString TscExpression::Finalize() {
  TscExpressionNode* real = root_->Left;
  root_->Left = nullptr;
  delete root_;
  root_ = real ? real : new TscOperandNode(Variant::Null());
  root_->Parent = nullptr;
  current_ = root_;
  QString errorPos;
  const NodeType type = Check(root_, scope_, errorPos);
  TypeCode = type.code;
  TypeName = type.name;
  const TscDesignatorNode* designator = AsDesignatorNode(root_);
  // An expression can be written to only when it is a lone designator that is itself writable; a
  // constant or an operator at the root makes it read-only.
  ReadOnly = !designator || designator->Designator().ReadOnly;
  return errorPos;
}

void TscExpression::Verify() const { VerifyNode(*root_); }

void TscExpression::SetValue(const Variant& value) {
  if (ReadOnly) return;
  if (TscDesignatorNode* designator = AsDesignatorNode(root_)) designator->Designator().SetValue(value);
}

// The result still belongs to the tree or to the designator's variable, so the caller must not
// delete it. For a constant it is the root node itself.
TscCustomVariable* TscExpression::SingleOperand() const {
  if (const TscDesignatorNode* designator = AsDesignatorNode(root_)) return designator->ReadItem();
  if (dynamic_cast<TscOperandNode*>(root_)) return root_;
  return nullptr;
}

// The link to the kept subtree is cleared first, because deleting the old root frees its children.
// current_ is not moved and still names the freed root, so nothing may be added to the expression
// afterwards.
void TscExpression::Replace(TscExpressionNode* root) {
  auto* old = root_;
  if (old->Left == root) old->Left = nullptr;
  if (old->Right == root) old->Right = nullptr;
  delete old;
  root_ = root;
  root_->Parent = nullptr;
}

// Looks at the root operator alone: "x := x + 1 * 2" leaves "1 * 2" and answers "+", while "x := x
// + 1 + 2" stays whole because its root has "x + 1" on the left. The type and ReadOnly set by
// Finalize are not worked out again.
QString TscExpression::Optimize(const TscDesignator& target) {
  auto* op = dynamic_cast<TscOperatorNode*>(root_);
  if (!target.IsVariable() || !op || !(op->Code() == opPlus || op->Code() == opMinus || op->Code() == opMul ||
                                       op->Code() == opDivFloat))
    return QStringLiteral(" ");
  const auto sameVariable = [&](TscExpressionNode* node) {
    const TscDesignatorNode* designator = AsDesignatorNode(node);
    return designator && designator->Designator().IsVariable() && designator->Designator().Item() == target.Item();
  };
  static const char* const texts[] = {"+", "-", "*", "/"};
  const int index = op->Code() == opPlus ? 0 : op->Code() == opMinus ? 1 : op->Code() == opMul ? 2 : 3;
  if (sameVariable(op->Left) && op->Right) {
    Replace(op->Right);
    return QString::fromLatin1(texts[index]);
  }
  // With the target on the right the operands change places, which suits only "+" and "*": "x := 5
  // - x" keeps its whole expression. A string target is excluded because joining depends on the
  // order.
  if (sameVariable(op->Right) && (op->Code() == opPlus || op->Code() == opMul) && target.Item()->TypeCode != tcString) {
    Replace(op->Left);
    return QString::fromLatin1(texts[index]);
  }
  return QStringLiteral(" ");
}
