// Reading and writing designators. A call stores its arguments into the
// routine's parameters; when the routine is already running (recursion),
// its locals are saved around the call and restored afterwards, and var
// arguments are written back from the parameters.
#include "script/designator.h"

#include "script/classes.h"
#include "script/expression.h"
#include "script/object_handles.h"
#include "script/scope.h"
#include "script/type_rules.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QVarLengthArray>

TscDesignator::TscDesignator(TscCustomVariable* item, const TscScript* scope)
    : TscCustomVariable(item->Name, item->TypeCode, item->TypeName),
      item_(item),
      proc_(dynamic_cast<TscProcVariable*>(item)),
      routine_(proc_ || dynamic_cast<TscMethodHelper*>(item)),
      scope_(scope) {
  ReadOnly = item->ReadOnly && !routine_;
}

TscDesignator::~TscDesignator() = default;

void TscDesignator::AddMember(const QString& name, TscCustomHelper* helper) {
  members_.push_back({name, helper, {}, helper ? nullptr : std::make_unique<TscOLEHelper>(name)});
  ReadOnly = helper && helper->ReadOnly;
}

void TscDesignator::AddMemberArgument(std::unique_ptr<TscExpression> argument) {
  members_.back().arguments.push_back(std::move(argument));
}

void TscDesignator::SetTypecast(std::unique_ptr<TscExpression> value) { arguments_.push_back(std::move(value)); }

TscCustomHelper* TscDesignator::HelperFor(const Member& member, const Variant& base, bool needResult) const {
  TscCustomHelper* helper = member.helper;
  if (!helper && base.Type() == varDispatch) helper = member.automation.get();
  else if (!helper) helper = FindMemberOf(ScriptObjectOf(base), member.name, scope_);
  if (helper) {
    helper->Scope = scope_;
    helper->NeedResult = needResult;
  }
  return helper;
}

// The arguments' values, with the defaults of optional parameters left out.
std::vector<Variant> TscDesignator::ArgumentsOf(const Member& member, const TscCustomHelper* helper) const {
  std::vector<Variant> args;
  args.reserve(member.arguments.size());
  for (const auto& argument : member.arguments) args.push_back(argument->GetValue());
  for (int i = static_cast<int>(args.size()); helper && i < helper->Count(); ++i)
    args.push_back(static_cast<const TscParamItem*>(helper->Params(i))->DefaultValue);
  return args;
}

Variant TscDesignator::ApplyMember(const Member& member, const Variant& base, bool needResult) const {
  TscCustomHelper* helper = HelperFor(member, base, needResult);
  std::vector<Variant> args = ArgumentsOf(member, helper);
  if (helper) {
    const Variant result = helper->Read(base, args);
    for (std::size_t i = 0; i < member.arguments.size() && static_cast<int>(i) < helper->Count(); ++i)
      if (static_cast<const TscParamItem*>(helper->Params(static_cast<int>(i)))->ByRef)
        member.arguments[i]->SetValue(args[i]);
    return result;
  }
  TObject* object = ScriptObjectOf(base);
  if (const TPropInfo* prop = FindProperty(object, member.name)) return ReadProperty(object, *prop);
  throw Exception(QStringLiteral("%1 has no member '%2'").arg(object->ClassName(), member.name));
}

void TscDesignator::AddArgument(std::unique_ptr<TscExpression> argument) { arguments_.push_back(std::move(argument)); }

void TscDesignator::AddIndex(std::unique_ptr<TscExpression> index) {
  indexes_.push_back(std::move(index));
  auto* array = dynamic_cast<TscArrayVariable*>(item_);
  if (array && (array->Bounds().empty() || indexes_.size() == array->Bounds().size())) {
    TypeCode = array->ElementCode();
    TypeName = array->TypeName;
  } else if (item_->TypeCode == tcString || item_->TypeCode == tcChar) {
    TypeCode = tcChar;
    TypeName = QStringLiteral("Char");
  } else if (!array) {
    TypeCode = tcVariant;
    TypeName.clear();
  }
  ReadOnly = item_->ReadOnly;
}

Variant TscDesignator::Call() {
  int& depth = TscScript::CallDepth();
  if (depth >= TscScript::MaxCallDepth) throw Exception(QStringLiteral("Too many nested calls"));
  // Every argument is computed before any is stored: an argument may read
  // the parameters of the activation that makes the call.
  QVarLengthArray<Variant, 8> values;
  for (int i = 0; i < item_->Count(); ++i) {
    const auto* param = static_cast<const TscParamItem*>(item_->Params(i));
    values.append(i < ArgumentCount() ? arguments_[static_cast<std::size_t>(i)]->GetValue() : param->DefaultValue);
  }
  TscProcVariable* proc = proc_;
  if (proc && TscScript::EvaluatingConstants()) throw Exception(QStringLiteral("Constant expression expected"));
  const bool reentered = proc && proc->Executing();
  TscProcVariable::Locals saved;
  if (reentered) proc->SaveLocals(saved);
  ++depth;
  Variant result;
  try {
    for (int i = 0; i < item_->Count(); ++i) item_->Params(i)->SetValue(values[i]);
    result = item_->GetValue();
    for (int i = 0; i < ArgumentCount(); ++i) values[i] = item_->Params(i)->Value;  // what var parameters hold now
  } catch (...) {
    --depth;
    if (reentered) proc->RestoreLocals(saved);
    throw;
  }
  --depth;
  if (reentered) proc->RestoreLocals(saved);
  for (int i = 0; i < ArgumentCount(); ++i)
    if (static_cast<const TscParamItem*>(item_->Params(i))->ByRef) arguments_[static_cast<std::size_t>(i)]->SetValue(values[i]);
  return result;
}

int TscDesignator::IndexValue(std::size_t i) const {
  const auto* array = dynamic_cast<const TscArrayVariable*>(item_);
  const int low = array && i < array->Bounds().size() ? array->Bounds()[i].first : 0;
  return indexes_[i]->GetValue().AsInteger() - low;
}

// The 0-based position of the character that index i names (1-based in scripts).
int TscDesignator::CharIndex(const QString& text, std::size_t i) const {
  const int at = indexes_[i]->GetValue().AsInteger();
  if (at < 1 || at > text.size()) throw ERangeError(QStringLiteral("String index out of range (%1)").arg(at));
  return at - 1;
}

Variant TscDesignator::ElementOf(Variant base, std::size_t indexCount) const {
  for (std::size_t i = 0; i < indexCount; ++i) {
    if (VarIsStr(base)) {
      const QString text = base.AsString();
      base = QString(text[CharIndex(text, i)]);
    } else {
      base = Variant(base[IndexValue(i)]);
    }
  }
  return base;
}

Variant TscDesignator::ValueThrough(std::size_t memberCount) {
  // A class item with an argument is a typecast: the argument's value.
  Variant value = routine_ ? Call() : arguments_.empty() ? item_->GetValue() : arguments_[0]->GetValue();
  if (!indexes_.empty()) value = ElementOf(value, indexes_.size());
  for (std::size_t i = 0; i < memberCount; ++i)
    value = ApplyMember(members_[i], value, NeedResult || i + 1 < members_.size());
  return value;
}

Variant TscDesignator::GetValue() { return ValueThrough(members_.size()); }

// Writes one element: the path of indexes is walked down, the element
// replaced and the containers written back up to the variable.
void TscDesignator::SetValue(const Variant& value) {
  if (ReadOnly) return;
  if (!members_.empty()) {
    const Member& last = members_.back();
    const Variant base = ValueThrough(members_.size() - 1);
    if (TscCustomHelper* helper = HelperFor(last, base, false)) {
      std::vector<Variant> args = ArgumentsOf(last, helper);
      helper->Write(base, args, value);
      return;
    }
    TObject* object = ScriptObjectOf(base);
    const TPropInfo* prop = FindProperty(object, last.name);
    if (!prop) throw Exception(QStringLiteral("%1 has no property '%2'").arg(object->ClassName(), last.name));
    WriteProperty(object, *prop, value);
    return;
  }
  if (indexes_.empty()) {
    item_->SetValue(value);
    return;
  }
  std::vector<Variant> path{item_->GetValue()};
  for (std::size_t i = 0; i + 1 < indexes_.size(); ++i) path.push_back(Variant(path.back()[IndexValue(i)]));
  Variant element = value;
  for (std::size_t i = indexes_.size(); i-- > 0;) {
    Variant container = path[i];
    if (VarIsStr(container)) {
      QString text = container.AsString();
      text.replace(CharIndex(text, i), 1, VarToStr(element).left(1));
      container = text;
    } else {
      container[IndexValue(i)] = element;
    }
    element = container;
  }
  item_->SetValue(element);
}
