// Compiled expressions: a tree of nodes built by the program builder from
// the flat operand/operator sequence of the intermediate program. Nodes are
// arranged by Pascal operator priority as they arrive (a lower priority
// binds tighter), then the tree is type-checked once; operators whose
// operands are both integers or both Booleans are marked for fast paths.
#pragma once

#include "script/items.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

#include <cstdint>

class TscDesignator;
class TscExpression;
class TscScript;

// The integer fast path computes in 32 bits, wrapping on overflow.
inline std::int32_t WrapToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

class TscExpressionNode : public TscCustomVariable {
public:
  TscExpressionNode();
  ~TscExpressionNode() override;  // frees both children
  virtual int Priority() const { return 0; }
  // The value as a 32-bit integer. Integer operators of integer operands
  // ask their operands this way, so such a subtree computes without variants.
  virtual std::int32_t IntegerValue() { return GetValue().AsInteger(); }
  // The value as a Boolean, for conditions: comparisons of integers and
  // Boolean operators of Booleans answer without variants.
  virtual bool BooleanValue() { return GetValue().AsBoolean(); }

  TscExpressionNode* Left = nullptr;
  TscExpressionNode* Right = nullptr;
  TscExpressionNode* Parent = nullptr;
};

class TscOperandNode : public TscExpressionNode {
public:
  explicit TscOperandNode(const Variant& value);
  std::int32_t IntegerValue() override { return Value.AsInteger(); }
};

class TscDesignatorNode : public TscExpressionNode {
public:
  explicit TscDesignatorNode(std::unique_ptr<TscDesignator> designator);
  ~TscDesignatorNode() override;
  Variant GetValue() override;
  std::int32_t IntegerValue() override;
  TscDesignator& Designator() const { return *designator_; }
  // The designator, or for a plain variable the variable itself.
  TscCustomVariable* ReadItem() const { return item_; }

private:
  std::unique_ptr<TscDesignator> designator_;
  TscCustomVariable* item_;
  bool valueIsField_;  // item_ holds its value in its Value field
};

// A set constructor: element expressions in order; a null entry between two
// elements marks a range from the one before to the one after.
class TscSetExpression : public TscCustomVariable {
public:
  TscSetExpression();
  ~TscSetExpression() override;
  void AddElement(std::unique_ptr<TscExpression> element);  // nullptr marks a range
  bool Contains(const Variant& value) const;
  Variant GetValue() override;  // the elements' values, 0 at each range marker
  // Raises TscBuildError unless every range marker stands between two
  // elements and every element is sound.
  void Verify() const;

private:
  std::vector<std::unique_ptr<TscExpression>> elements_;
};

class TscSetNode : public TscExpressionNode {
public:
  explicit TscSetNode(std::unique_ptr<TscSetExpression> set);
  ~TscSetNode() override;
  Variant GetValue() override { return set_->GetValue(); }
  const TscSetExpression& Set() const { return *set_; }

private:
  std::unique_ptr<TscSetExpression> set_;
};

class TscOperatorNode : public TscExpressionNode {
public:
  explicit TscOperatorNode(int code);
  int Priority() const override;
  Variant GetValue() override;
  std::int32_t IntegerValue() override;
  bool BooleanValue() override;
  int Code() const { return code_; }
  bool IntegerOperands = false;
  bool BooleanOperands = false;

private:
  int code_;
};

class TscExpression final : public TscCustomVariable {
public:
  explicit TscExpression(TscScript* scope);
  ~TscExpression() override;

  // More nodes than this would nest evaluation too deep for the stack.
  static constexpr int MaxNodes = 4000;
  int NodeCount() const { return nodeCount_; }

  // Operator texts as the intermediate program writes them ("+", "div",
  // "unminus", "(", ...); raises EInvalidArgument for an unknown one.
  void AddOperator(const QString& text);
  void AddConst(const Variant& value);
  void AddDesignator(std::unique_ptr<TscDesignator> designator);
  void AddSet(std::unique_ptr<TscSetExpression> set);
  // Ends building; answers the position of the first operator whose
  // operands do not fit it, or "" when the expression is well typed.
  QString Finalize();
  // Raises TscBuildError ("Expression expected" at the operator) unless
  // every operator has its operands, every operand is a leaf and every
  // designator in the tree is sound: what running the tree relies on.
  void Verify() const;

  Variant GetValue() override { return root_->GetValue(); }
  bool BooleanValue() const { return root_->BooleanValue(); }  // a condition's value
  void SetValue(const Variant& value) override;  // a var argument written back
  // The item to read instead of the tree: a plain operand, or the item a
  // designator reads; nullptr otherwise.
  TscCustomVariable* SingleOperand() const;
  // For target := target op e, leaves only e and answers op ("+", "-", "*",
  // "/"); " " when the assignment keeps its whole expression.
  QString Optimize(const TscDesignator& target);
  TscExpressionNode* Root() const { return root_; }

private:
  void AddOperand(TscExpressionNode* node);
  void Replace(TscExpressionNode* root);

  TscExpressionNode* root_;
  TscExpressionNode* current_;
  TscScript* scope_;
  int nodeCount_ = 0;
};
