#include "script/items.h"

#include "script/scope.h"
#include "script/statements.h"
#include "script/type_rules.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

TscCustomVariable::TscCustomVariable(const QString& name, TscTypeCode typeCode, const QString& typeName)
    : Name(name), TypeCode(typeCode), TypeName(typeName) {}

TscCustomVariable::~TscCustomVariable() = default;

void TscCustomVariable::SetValue(const Variant& value) {
  if (!ReadOnly) Value = value;
}

Variant TscCustomVariable::GetValue() { return Value; }

namespace {

// Counts the nested script calls for as long as it lives.
class CallDepthStep {
public:
  CallDepthStep() { ++TscScript::CallDepth(); }
  ~CallDepthStep() { --TscScript::CallDepth(); }
  CallDepthStep(const CallDepthStep&) = delete;
  CallDepthStep& operator=(const CallDepthStep&) = delete;
};

// A call around running the routine: the values go into the parameters,
// and with writeBack come back from them afterwards.
template <typename Run>
Variant CallWith(TscCustomVariable& routine, TscCustomVariable::Arguments& values, bool writeBack, Run&& run) {
  const CallDepthStep step;
  for (int i = 0; i < values.size(); ++i) routine.Params(i)->SetValue(values[i]);
  Variant result = run();
  if (writeBack)
    for (int i = 0; i < values.size(); ++i) values[i] = routine.Params(i)->Value;
  return result;
}

// Holds the values of a running activation's locals while a call re-enters
// its procedure, and gives them back however the call ends.
class KeptLocals {
public:
  KeptLocals(TscScript& scope, bool keep) : scope_(keep ? &scope : nullptr) {
    if (!scope_) return;
    const int count = scope.Count();
    values_.reserve(count);
    for (int i = 0; i < count; ++i) values_.append(scope.Items(i)->Value);
  }
  ~KeptLocals() {
    if (!scope_) return;
    for (int i = 0; i < values_.size(); ++i) scope_->Items(i)->Value = std::move(values_[i]);
  }
  KeptLocals(const KeptLocals&) = delete;
  KeptLocals& operator=(const KeptLocals&) = delete;

private:
  TscScript* scope_;
  QVarLengthArray<Variant, 8> values_;
};

}  // namespace

Variant TscCustomVariable::Invoke(Arguments& values, bool writeBack) {
  return CallWith(*this, values, writeBack, [this] { return GetValue(); });
}

void TscCustomVariable::AddParam(std::unique_ptr<TscCustomVariable> param) { params_.push_back(std::move(param)); }

int TscCustomVariable::RequiredCount() const {
  int count = 0;
  for (const auto& param : params_) {
    const auto* item = dynamic_cast<const TscParamItem*>(param.get());
    if (!item || !item->Optional) ++count;
  }
  return count;
}

bool ValueIsField(const TscCustomVariable* item) {
  return dynamic_cast<const TscVariable*>(item) || dynamic_cast<const TscParamItem*>(item);
}

void TscStringVariable::SetValue(const Variant& value) {
  if (!ReadOnly) Value = VarToStr(value);
}

namespace {

Variant EmptyArray(const std::vector<std::pair<int, int>>& bounds, std::size_t dimension, const Variant& element) {
  if (dimension == bounds.size()) return element;
  const auto [low, high] = bounds[dimension];
  // The builder has checked the count against kMaxScriptElements.
  const std::int64_t count = std::max<std::int64_t>(0, std::int64_t{high} - low + 1);
  std::vector<Variant> elements(static_cast<std::size_t>(count), EmptyArray(bounds, dimension + 1, element));
  return VarArrayOf(std::move(elements), low);
}

}  // namespace

void CheckTextLength(std::int64_t length) {
  if (length > kMaxScriptElements) throw ERangeError(QStringLiteral("String too long"));
}

Variant AddValues(const Variant& a, const Variant& b) {
  const auto textLength = [](const Variant& value) { return VarIsStr(value) ? value.AsString().size() : 0; };
  CheckTextLength(std::int64_t{textLength(a)} + textLength(b));
  return a + b;
}

Variant InitialValueOf(TscTypeCode code) {
  switch (code) {
    case tcInteger:
    case tcEnum:
      return 0;
    case tcBoolean:
      return false;
    case tcFloat:
      return 0.0;
    case tcChar:
    case tcString:
      return QString();
    default:
      return Variant::Null();
  }
}

TscArrayVariable::TscArrayVariable(const QString& name, const QString& elementType, TscTypeCode elementCode,
                                   std::vector<std::pair<int, int>> bounds)
    : TscVariable(name, tcArray, elementType), bounds_(std::move(bounds)), elementCode_(elementCode) {
  // An open array (no bounds) holds nothing until a value is assigned.
  Value = bounds_.empty() ? Variant::Null() : EmptyArray(bounds_, 0, InitialValueOf(elementCode));
}

TscProcVariable::TscProcVariable(const QString& name, TscTypeCode typeCode, const QString& typeName, bool isFunction,
                                 TscScript* declaringScope)
    : TscCustomVariable(name, typeCode, typeName), isFunction_(isFunction), local_(std::make_unique<TscScript>()) {
  ReadOnly = true;
  local_->ParentScope = declaringScope;
  if (isFunction) {
    auto* result = new TscVariable(QStringLiteral("Result"), typeCode, typeName);
    local_->Add(result);
    RefItem = result;
  }
}

TscProcVariable::~TscProcVariable() {
  for (int i = 0; i < Count(); ++i) local_->Remove(Params(i));
}

// Inline: a call to a script routine and the run of its body are one step.
inline Variant TscProcVariable::RunBody() {
  const bool wasExecuting = executing_;
  executing_ = true;
  // A call that re-enters reports to the hook its running activation found.
  TscScript* hooked = wasExecuting ? local_->LineHook() : local_->LineHookScope();
  TscScript* previousLocal = hooked ? hooked->RunningLocalScope : nullptr;
  if (hooked) hooked->RunningLocalScope = local_.get();
  try {
    local_->RunMain(hooked);
  } catch (...) {
    if (hooked) hooked->RunningLocalScope = previousLocal;
    executing_ = wasExecuting;
    throw;
  }
  if (hooked) hooked->RunningLocalScope = previousLocal;
  executing_ = wasExecuting;
  return isFunction_ ? RefItem->Value : Variant::Null();
}

Variant TscProcVariable::GetValue() { return RunBody(); }

Variant TscProcVariable::Invoke(Arguments& values, bool writeBack) {
  const KeptLocals kept(*local_, executing_);
  return CallWith(*this, values, writeBack, [this] { return RunBody(); });  // written back before the locals go back
}
