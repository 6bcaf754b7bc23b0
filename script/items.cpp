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

TscCustomVariable* TscCustomVariable::Params(int index) const {
  CheckListIndex(index, Count() - 1);
  return params_[static_cast<std::size_t>(index)].get();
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

Variant TscProcVariable::GetValue() {
  const bool wasExecuting = executing_;
  executing_ = true;
  TscScript* hooked = local_.get();
  while (hooked && !hooked->OnRunLine) hooked = hooked->ParentScope;
  TscScript* previousLocal = hooked ? hooked->RunningLocalScope : nullptr;
  if (hooked) hooked->RunningLocalScope = local_.get();
  try {
    local_->RunMain();
  } catch (...) {
    if (hooked) hooked->RunningLocalScope = previousLocal;
    executing_ = wasExecuting;
    throw;
  }
  if (hooked) hooked->RunningLocalScope = previousLocal;
  executing_ = wasExecuting;
  return isFunction_ ? RefItem->Value : Variant::Null();
}

void TscProcVariable::SaveLocals(Locals& values) const {
  values.clear();
  for (int i = 0; i < local_->Count(); ++i) values.append(local_->Items(i)->Value);
}

void TscProcVariable::RestoreLocals(const Locals& values) {
  for (int i = 0; i < local_->Count() && i < values.size(); ++i) local_->Items(i)->Value = values[i];
}
