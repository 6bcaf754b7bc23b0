// Statements: a compiled program is a tree of them; every statement is also
// a list of child statements. Control flow uses the scope's break, continue
// and exit flags, not exceptions: every list stops as soon as one is set.
// A loop reports its line on entry and again after every turn, so a line
// hook and a stop request reach a loop whose body runs no statement.
#pragma once

#include "script/expression.h"
#include "script/scope.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class TscDesignator;
class TscScript;

class TscStatement {
public:
  explicit TscStatement(TscScript* scope, const QString& sourcePos = QString(), const QString& unitName = QString());
  virtual ~TscStatement();
  TscStatement(const TscStatement&) = delete;
  TscStatement& operator=(const TscStatement&) = delete;

  virtual void Execute();  // runs the children in order
  // The children in order until one raises a flag: every list's run, kept
  // inline so that a branch or a loop body costs no call of its own.
  void RunChildren() {
    for (const auto& child : children_) {
      child->Execute();
      if (Stopped()) return;
    }
  }
  void Add(std::unique_ptr<TscStatement> child) { children_.push_back(std::move(child)); }
  int Count() const { return static_cast<int>(children_.size()); }
  // Raises TscBuildError, naming the statement's unit, unless every part
  // its run relies on is there and sound, in it and in its children.
  void Verify() const;
  // The unit the statement was written in ("" for the main program).
  void SetUnitName(const QString& unitName) { unitName_ = unitName; }

protected:
  // The statement's own expressions, designators and statement lists.
  virtual void VerifyParts() const {}
  // A condition or bound that must be there.
  void VerifyPart(const std::unique_ptr<TscExpression>& part) const;
  void RunLine() const { scope_->RunLine(unitName_, sourcePos_); }
  bool Stopped() const { return scope_->Stopped(); }  // a break, continue or exit flag is set

  TscScript* scope_;
  QString sourcePos_;
  QString unitName_;

private:
  std::vector<std::unique_ptr<TscStatement>> children_;
};

// target := value; the compound kinds update target by an operator.
class TscAssignmentStmt : public TscStatement {
public:
  enum class Kind { Plain, Plus, Minus, Mul, Div };
  TscAssignmentStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscDesignator> target,
                    std::unique_ptr<TscExpression> value, Kind kind);
  ~TscAssignmentStmt() override;
  void Execute() override;

private:
  void VerifyParts() const override;
  std::unique_ptr<TscDesignator> target_;
  std::unique_ptr<TscExpression> value_;
  TscCustomVariable* targetItem_;
  TscCustomVariable* sourceItem_;
  Kind kind_;
  bool integerPath_;  // a plain Integer variable given or updated by an Integer: no variants
  bool textPath_;     // text appended to a variable's string grows it in place
};

// A call whose result is dropped; with the modifier "+" or "-", x++ or x--.
class TscCallStmt : public TscStatement {
public:
  TscCallStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscDesignator> designator,
              const QString& modifier = QString());
  ~TscCallStmt() override;
  void Execute() override;

private:
  void VerifyParts() const override;
  std::unique_ptr<TscDesignator> designator_;
  QString modifier_;
};

class TscIfStmt : public TscStatement {
public:
  TscIfStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> condition);
  void Execute() override;
  TscStatement& ElseList() { return elseList_; }

private:
  void VerifyParts() const override;
  std::unique_ptr<TscExpression> condition_;
  TscStatement elseList_;
};

class TscCaseSelector : public TscStatement {
public:
  TscCaseSelector(TscScript* scope, std::unique_ptr<TscSetExpression> set);
  bool Matches(const Variant& value) const { return set_->Contains(value); }

private:
  void VerifyParts() const override;
  std::unique_ptr<TscSetExpression> set_;
};

// With endsBreak (the C-like switch) a break in a branch ends the statement.
class TscCaseStmt : public TscStatement {
public:
  TscCaseStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> selector, bool endsBreak);
  void AddSelector(std::unique_ptr<TscCaseSelector> selector) { selectors_.push_back(std::move(selector)); }
  TscStatement& ElseList() { return elseList_; }
  void Execute() override;

private:
  void VerifyParts() const override;
  std::unique_ptr<TscExpression> selector_;
  std::vector<std::unique_ptr<TscCaseSelector>> selectors_;
  TscStatement elseList_;
  bool endsBreak_;
};

// repeat ... until c (stops when c is true); with inverse, do ... while c.
class TscRepeatStmt : public TscStatement {
public:
  TscRepeatStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> condition, bool inverse);
  void Execute() override;

private:
  void VerifyParts() const override;
  std::unique_ptr<TscExpression> condition_;
  bool inverse_;
};

class TscWhileStmt : public TscStatement {
public:
  TscWhileStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> condition);
  void Execute() override;

private:
  void VerifyParts() const override;
  std::unique_ptr<TscExpression> condition_;
};

// The counted loop: the count is fixed before the first iteration.
class TscForStmt : public TscStatement {
public:
  TscForStmt(TscScript* scope, const QString& pos, TscCustomVariable* control, std::unique_ptr<TscExpression> start,
             std::unique_ptr<TscExpression> end, bool down);
  void Execute() override;

private:
  void VerifyParts() const override;
  TscCustomVariable* control_;
  std::unique_ptr<TscExpression> start_;
  std::unique_ptr<TscExpression> end_;
  bool down_;
};

// The Basic-like loop: bounds and step are variants fixed before the first
// iteration (step 1 when absent); a negative step counts down.
class TscVbForStmt : public TscStatement {
public:
  TscVbForStmt(TscScript* scope, const QString& pos, TscCustomVariable* control, std::unique_ptr<TscExpression> start,
               std::unique_ptr<TscExpression> end, std::unique_ptr<TscExpression> step);
  void Execute() override;

private:
  void VerifyParts() const override;
  TscCustomVariable* control_;
  std::unique_ptr<TscExpression> start_;
  std::unique_ptr<TscExpression> end_;
  std::unique_ptr<TscExpression> step_;
};

// The C-like loop: the start list, then while the condition holds the body
// and the step list.
class TscCppForStmt : public TscStatement {
public:
  TscCppForStmt(TscScript* scope, const QString& pos);
  void Execute() override;
  TscStatement& StartList() { return start_; }
  // Built after the start list, which may declare the loop variable.
  void SetCondition(std::unique_ptr<TscExpression> condition) { condition_ = std::move(condition); }
  TscStatement& StepList() { return step_; }

private:
  void VerifyParts() const override;
  TscStatement start_;
  std::unique_ptr<TscExpression> condition_;
  TscStatement step_;
};

class TscTryStmt : public TscStatement {
public:
  TscTryStmt(TscScript* scope, const QString& pos, bool except);
  TscStatement& Handler() { return handler_; }
  void Execute() override;

private:
  void VerifyParts() const override;
  bool except_;
  TscStatement handler_;
};

class TscFlagStmt : public TscStatement {
public:
  enum class Flag { Break, Continue, Exit };
  TscFlagStmt(TscScript* scope, const QString& pos, Flag flag);
  void Execute() override;

private:
  Flag flag_;
};

// Fills the hidden variable of a with statement once, when it is reached;
// the body's member names were resolved to that variable when compiled.
class TscWithStmt : public TscStatement {
public:
  TscWithStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscDesignator> designator,
              TscCustomVariable* withVariable);
  ~TscWithStmt() override;
  void Execute() override;

private:
  void VerifyParts() const override;
  std::unique_ptr<TscDesignator> designator_;
  TscCustomVariable* withVariable_;
};
