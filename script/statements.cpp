/*
 * Builds, checks and runs the statement tree of a script. Execute evaluates a statement's own
 * expressions, while RunChildren walks its nested list and returns once the shared scope holds a
 * break, continue or exit flag. TscFlagStmt raises those flags. Loops clear break and continue but
 * leave exit set, so the enclosing lists stop as well. Verify has to pass before Execute, because
 * the run dereferences conditions, bounds and loop variables without testing them for null.
 */
#include "script/statements.h"

#include "script/designator.h"
#include "script/program_builder.h"
#include "script/scope.h"
#include "script/type_rules.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

TscStatement::TscStatement(TscScript* scope, const QString& sourcePos, const QString& unitName)
    : scope_(scope), sourcePos_(sourcePos), unitName_(unitName) {}

TscStatement::~TscStatement() = default;

void TscStatement::Execute() { RunChildren(); }

void TscStatement::Verify() const {
  try {
    VerifyParts();
  } catch (TscBuildError& fault) {
    // The innermost statement with a unit name labels the fault; a name already set is kept while
    // the error travels outwards.
    if (fault.Unit.isEmpty()) fault.Unit = unitName_;
    throw;
  }
  // Children are checked outside the try, so this statement's unit is not put on their faults.
  // Else lists, handlers and step lists are checked within VerifyParts, so an unnamed fault from
  // them does take this unit.
  for (const auto& child : children_) child->Verify();
}

void TscStatement::VerifyPart(const std::unique_ptr<TscExpression>& part) const {
  if (!part) throw TscBuildError(scmsg::ExpressionExpected, sourcePos_);
  part->Verify();
}

// Both target and value must be non-null: they are dereferenced here, before Verify can run. The
// item pointers are borrowed from those two trees and resolved once, which spares each run the
// lookup.
TscAssignmentStmt::TscAssignmentStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscDesignator> target,
                                     std::unique_ptr<TscExpression> value, Kind kind)
    : TscStatement(scope, pos), target_(std::move(target)), value_(std::move(value)), kind_(kind) {
  // A target that is just a variable is used directly; any other designator takes the value
  // through its own SetValue.
  targetItem_ = target_->IsVariable() ? target_->Item() : target_.get();
  TscCustomVariable* single = value_->SingleOperand();
  sourceItem_ = single ? single : value_.get();
  // The exact type is compared, not a base class: the fast paths write Value directly and bypass
  // SetValue, so a derived variable class must not reach them.
  const bool plainVariable = typeid(*targetItem_) == typeid(TscVariable);
  // Div is left out, so a division always goes through the Variant operator at the end of Execute.
  integerPath_ = kind_ != Kind::Div && plainVariable && targetItem_->TypeCode == tcInteger &&
                 value_->TypeCode == tcInteger;
  textPath_ = kind_ == Kind::Plus && (plainVariable || typeid(*targetItem_) == typeid(TscStringVariable));
}

TscAssignmentStmt::~TscAssignmentStmt() = default;

void TscAssignmentStmt::VerifyParts() const {
  target_->Verify();
  VerifyPart(value_);
}

void TscAssignmentStmt::Execute() {
  RunLine();
  if (integerPath_) {
    // The old value is read before the right side is evaluated: with x = 1, x += f() adds to 1
    // even if f changes x. A plain assignment needs no old value.
    const std::int64_t x = kind_ == Kind::Plain ? 0 : targetItem_->Value.AsInteger();
    const std::int64_t e = value_->Root()->IntegerValue();
    switch (kind_) {
      case Kind::Plain:
        targetItem_->Value = static_cast<std::int32_t>(e);
        break;
      case Kind::Plus:
        // The sum is formed in 64 bits, where two 32-bit operands cannot overflow: 2147483647 + 1
        // is 2147483648 until WrapToInt32 reduces it.
        targetItem_->Value = WrapToInt32(x + e);
        break;
      case Kind::Minus:
        targetItem_->Value = WrapToInt32(x - e);
        break;
      // Mul is the one kind left here, since the constructor keeps Div off this path.
      default:
        targetItem_->Value = WrapToInt32(x * e);
        break;
    }
    return;
  }
  if (kind_ == Kind::Plain) {
    targetItem_->SetValue(sourceItem_->GetValue());
    return;
  }
  Variant x = targetItem_->GetValue();
  const Variant e = sourceItem_->GetValue();
  // The constructor looked at the target's class alone, so the values are tested on each run;
  // unless both are strings, the general addition below is used.
  if (textPath_ && VarIsStr(x) && VarIsStr(e)) {
    // Checked before the variable is emptied, so that an error raised here leaves its text in
    // place.
    CheckTextLength(std::int64_t{x.AsString().size()} + e.AsString().size());
    targetItem_->Value = Variant();  // x alone holds the text now: the append needs no copy
    x.AppendText(e.AsString());
    targetItem_->Value = std::move(x);
    return;
  }
  switch (kind_) {
    case Kind::Plus:
      targetItem_->SetValue(AddValues(x, e));
      break;
    case Kind::Minus:
      targetItem_->SetValue(x - e);
      break;
    case Kind::Mul:
      targetItem_->SetValue(x * e);
      break;
    default:
      targetItem_->SetValue(x / e);
      break;
  }
}

TscCallStmt::TscCallStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscDesignator> designator,
                         const QString& modifier)
    : TscStatement(scope, pos), designator_(std::move(designator)), modifier_(modifier) {}

TscCallStmt::~TscCallStmt() = default;

void TscCallStmt::VerifyParts() const { designator_->Verify(); }

void TscCallStmt::Execute() {
  RunLine();
  if (modifier_.isEmpty()) {
    // Set before GetValue, so the designator knows during the call that its result is dropped.
    designator_->NeedResult = false;
    designator_->GetValue();
    return;
  }
  // The same designator is read and then written: with x = 5, "-" stores 4, and any other
  // non-empty modifier stores 6.
  const Variant value = designator_->GetValue();
  designator_->SetValue(modifier_ == u"-" ? value - Variant(1) : value + Variant(1));
}

TscIfStmt::TscIfStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> condition)
    : TscStatement(scope, pos), condition_(std::move(condition)), elseList_(scope) {}

void TscIfStmt::VerifyParts() const {
  VerifyPart(condition_);
  // The else list was built with no unit or position of its own; checking it here lets Verify fill
  // in this statement's unit.
  elseList_.Verify();
}

void TscIfStmt::Execute() {
  RunLine();
  if (condition_->BooleanValue()) RunChildren();
  else elseList_.RunChildren();
}

TscCaseSelector::TscCaseSelector(TscScript* scope, std::unique_ptr<TscSetExpression> set)
    : TscStatement(scope), set_(std::move(set)) {}

void TscCaseSelector::VerifyParts() const { set_->Verify(); }

TscCaseStmt::TscCaseStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> selector,
                         bool endsBreak)
    : TscStatement(scope, pos), selector_(std::move(selector)), elseList_(scope), endsBreak_(endsBreak) {}

void TscCaseStmt::VerifyParts() const {
  VerifyPart(selector_);
  for (const auto& selector : selectors_) selector->Verify();
  elseList_.Verify();
}

void TscCaseStmt::Execute() {
  // The selector is evaluated once and before the line is reported, so an error in it comes ahead
  // of the line hook.
  const Variant value = selector_->GetValue();
  RunLine();
  // The first matching selector wins and there is no fall-through: with branches 1..5 and 3, the
  // value 3 runs the first one.
  const auto chosen = std::find_if(selectors_.begin(), selectors_.end(),
                                   [&](const auto& selector) { return selector->Matches(value); });
  if (chosen != selectors_.end()) (*chosen)->RunChildren();
  else elseList_.RunChildren();
  // Continue and exit stay set for the enclosing loop or list. Without endsBreak a break passes
  // outwards too.
  if (endsBreak_) scope_->BreakFlag = false;
}

TscRepeatStmt::TscRepeatStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> condition,
                             bool inverse)
    : TscStatement(scope, pos), condition_(std::move(condition)), inverse_(inverse) {}

void TscRepeatStmt::VerifyParts() const { VerifyPart(condition_); }

void TscRepeatStmt::Execute() {
  for (;;) {
    RunLine();
    RunChildren();
    // Tested before the condition, so a break or exit skips its evaluation. A continue has merely
    // cut the body short, and the loop goes on to the condition.
    if (scope_->BreakFlag || scope_->ExitFlag) break;
    scope_->ContinueFlag = false;
    // With inverse_ false a true condition ends the loop (until); with inverse_ true a false one
    // does (do ... while).
    if (condition_->BooleanValue() != inverse_) break;
  }
  scope_->BreakFlag = false;
}

TscWhileStmt::TscWhileStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscExpression> condition)
    : TscStatement(scope, pos), condition_(std::move(condition)) {}

void TscWhileStmt::VerifyParts() const { VerifyPart(condition_); }

void TscWhileStmt::Execute() {
  // Reported before the first test, so a loop that makes no turn still shows its line.
  RunLine();
  while (condition_->BooleanValue()) {
    RunChildren();
    if (scope_->BreakFlag || scope_->ExitFlag) break;
    scope_->ContinueFlag = false;
    RunLine();
  }
  scope_->BreakFlag = false;
}

TscForStmt::TscForStmt(TscScript* scope, const QString& pos, TscCustomVariable* control,
                       std::unique_ptr<TscExpression> start, std::unique_ptr<TscExpression> end, bool down)
    : TscStatement(scope, pos), control_(control), start_(std::move(start)), end_(std::move(end)), down_(down) {}

void TscForStmt::VerifyParts() const {
  if (!control_) throw TscBuildError(scmsg::VariableRequired, sourcePos_);
  VerifyPart(start_);
  VerifyPart(end_);
}

void TscForStmt::Execute() {
  const std::int64_t a = start_->GetValue().AsInteger();
  const std::int64_t b = end_->GetValue().AsInteger();
  RunLine();
  // 1 to 10 gives 10 turns and 5 to 4 gives 0, which leaves the control variable untouched. The
  // full 32-bit range gives 4294967296 turns, hence the 64-bit count.
  const std::int64_t count = down_ ? a - b + 1 : b - a + 1;
  const int step = down_ ? -1 : 1;
  for (std::int64_t i = 0; i < count; ++i) {
    // Computed from the start and the turn number, so a body that assigns to the variable changes
    // neither the next value nor the number of turns. After 1 to 10 the variable is left at 10,
    // not 11.
    control_->Value = static_cast<int>(a + i * step);
    RunChildren();
    if (scope_->BreakFlag || scope_->ExitFlag) break;
    scope_->ContinueFlag = false;
    RunLine();
  }
  scope_->BreakFlag = false;
}

TscVbForStmt::TscVbForStmt(TscScript* scope, const QString& pos, TscCustomVariable* control,
                           std::unique_ptr<TscExpression> start, std::unique_ptr<TscExpression> end,
                           std::unique_ptr<TscExpression> step)
    : TscStatement(scope, pos), control_(control), start_(std::move(start)), end_(std::move(end)), step_(std::move(step)) {}

void TscVbForStmt::VerifyParts() const {
  if (!control_) throw TscBuildError(scmsg::VariableRequired, sourcePos_);
  VerifyPart(start_);
  VerifyPart(end_);
  if (step_) step_->Verify();  // absent: a step of 1
}

void TscVbForStmt::Execute() {
  Variant current = start_->GetValue();
  const Variant end = end_->GetValue();
  const Variant step = step_ ? step_->GetValue() : Variant(1);
  RunLine();
  // The comparison result that means the end has been passed; a step of 0 counts as upward. From 1
  // to 2 by 0.5 the turns are 1, 1.5 and 2, and 2.5 ends the loop.
  const TVariantRelationship past = VarCompareValue(step, Variant(0)) == vrLessThan ? vrLessThan : vrGreaterThan;
  while (VarCompareValue(current, end) != past) {
    // The running value is kept apart from the variable, so assignments in the body do not shift
    // the next turn.
    control_->Value = current;
    RunChildren();
    if (scope_->BreakFlag || scope_->ExitFlag) break;
    scope_->ContinueFlag = false;
    current = current + step;
    RunLine();
  }
  scope_->BreakFlag = false;
}

TscCppForStmt::TscCppForStmt(TscScript* scope, const QString& pos)
    : TscStatement(scope, pos), start_(scope), step_(scope) {}

void TscCppForStmt::VerifyParts() const {
  start_.Verify();
  // The condition is required: leaving it out raises an error and does not mean "true".
  VerifyPart(condition_);
  step_.Verify();
}

void TscCppForStmt::Execute() {
  RunLine();
  start_.RunChildren();
  while (condition_->BooleanValue()) {
    RunChildren();
    if (scope_->BreakFlag || scope_->ExitFlag) break;
    // Must come before the step list: with the flag still set, RunChildren would stop after the
    // first step statement.
    scope_->ContinueFlag = false;
    step_.RunChildren();
    RunLine();
  }
  scope_->BreakFlag = false;
}

TscTryStmt::TscTryStmt(TscScript* scope, const QString& pos, bool except)
    : TscStatement(scope, pos), except_(except), handler_(scope) {}

namespace {

// Errors a script's try statement may handle: the library's own, and the
// standard ones a host routine may raise. Nothing else is swallowed.
template <typename Action>
bool RanWithoutError(Action&& action) {
  // The first matching handler wins, so the one for EScriptStopped has to stay ahead of the wider
  // ones.
  try {
    action();
    return true;
  } catch (const EScriptStopped&) {
    throw;  // a stopped run ends, whatever the script does
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace

void TscTryStmt::VerifyParts() const { handler_.Verify(); }

void TscTryStmt::Execute() {
  RunLine();
  if (except_) {
    if (!RanWithoutError([&] { RunChildren(); })) {
      // A flag left over from the failed block would end the handler after its first statement.
      scope_->BreakFlag = scope_->ContinueFlag = false;
      handler_.RunChildren();
    }
    return;
  }
  // The handler runs in full whatever flag the block left set; the flag
  // takes effect afterwards. An exit inside the handler ends the handler
  // only: the exit flag is the one the block left.
  const auto runHandler = [&] {
    // If the block ended by a break, the handler runs with clean flags and the break is put back
    // afterwards. Break and continue are merged with those the handler raised.
    const bool flags[] = {scope_->BreakFlag, scope_->ContinueFlag, scope_->ExitFlag};
    scope_->BreakFlag = scope_->ContinueFlag = scope_->ExitFlag = false;
    handler_.RunChildren();
    scope_->BreakFlag = scope_->BreakFlag || flags[0];
    scope_->ContinueFlag = scope_->ContinueFlag || flags[1];
    scope_->ExitFlag = flags[2];
  };
  try {
    RunChildren();
  } catch (...) {
    // Runs for every exception, EScriptStopped included, after which the same exception goes on.
    // One thrown by the handler takes its place.
    runHandler();
    throw;
  }
  runHandler();
}

TscFlagStmt::TscFlagStmt(TscScript* scope, const QString& pos, Flag flag) : TscStatement(scope, pos), flag_(flag) {}

// Raising the flag is all that happens here; the RunChildren that called this sees it on return
// and stops.
void TscFlagStmt::Execute() {
  switch (flag_) {
    case Flag::Break:
      scope_->BreakFlag = true;
      break;
    case Flag::Continue:
      scope_->ContinueFlag = true;
      break;
    case Flag::Exit:
      scope_->ExitFlag = true;
      break;
  }
}

TscWithStmt::TscWithStmt(TscScript* scope, const QString& pos, std::unique_ptr<TscDesignator> designator,
                         TscCustomVariable* withVariable)
    : TscStatement(scope, pos), designator_(std::move(designator)), withVariable_(withVariable) {}

TscWithStmt::~TscWithStmt() = default;

void TscWithStmt::VerifyParts() const {
  if (!withVariable_) throw TscBuildError(scmsg::VariableRequired, sourcePos_);
  designator_->Verify();
}

// Runs no children and reports no line; it just stores the object that later member accesses go
// through.
void TscWithStmt::Execute() { withVariable_->SetValue(designator_->GetValue()); }
