// Reading and writing designators. A call stores its arguments into the
// routine's parameters; when the routine is already running (recursion),
// its locals are saved around the call and restored afterwards, and var
// arguments are written back from the parameters. The links after the item
// (members, and indexes into what a member gave) are walked left to right;
// writing stores into the last link, and an element written into a string
// or array stores the whole value one link further up.
#include "script/designator.h"

#include "script/classes.h"
#include "script/expression.h"
#include "script/object_handles.h"
#include "script/scope.h"
#include "script/type_rules.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QVarLengthArray>

namespace {

// One index of a path: the number written, and the low bound it counts
// from (a declared array's; 0 otherwise). Strings count characters from 1.
struct IndexStep {
  int written;
  int low;
};
using IndexPath = QVarLengthArray<IndexStep, 3>;

int CharIndex(const QString& text, int at) {
  if (at < 1 || at > text.size()) throw ERangeError(QStringLiteral("String index out of range (%1)").arg(at));
  return at - 1;
}

Variant ElementAt(Variant base, const IndexPath& path) {
  for (const IndexStep& step : path) {
    if (VarIsStr(base)) {
      const QString text = base.AsString();
      base = QString(text[CharIndex(text, step.written)]);
    } else {
      base = Variant(base[step.written - step.low]);
    }
  }
  return base;
}

// The container with the element at path[level...] replaced by value.
Variant WithElement(const Variant& container, const IndexPath& path, int level, const Variant& value) {
  if (level == path.size()) return value;
  const IndexStep& step = path[level];
  if (VarIsStr(container)) {
    QString text = container.AsString();
    const int at = CharIndex(text, step.written);
    text.replace(at, 1, VarToStr(WithElement(QString(text[at]), path, level + 1, value)).left(1));
    return text;
  }
  Variant changed = container;
  const int at = step.written - step.low;
  changed[at] = WithElement(container[at], path, level + 1, value);
  return changed;
}

IndexPath PathOf(const std::vector<Variant>& indices) {
  IndexPath path;
  for (const Variant& index : indices) path.append({index.AsInteger(), 0});
  return path;
}

// The indexes written right after the item, counted from a declared
// array's low bounds.
IndexPath OwnPath(const std::vector<std::unique_ptr<TscExpression>>& indexes, const TscCustomVariable* item) {
  const auto* array = dynamic_cast<const TscArrayVariable*>(item);
  IndexPath path;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const int low = array && i < array->Bounds().size() ? array->Bounds()[i].first : 0;
    path.append({indexes[i]->GetValue().AsInteger(), low});
  }
  return path;
}

}  // namespace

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
  members_.push_back({name, helper, {}, helper ? nullptr : std::make_unique<TscOLEHelper>(name), false});
  ReadOnly = helper && helper->ReadOnly;
}

void TscDesignator::AddIndexLink() {
  members_.push_back({QStringLiteral("["), nullptr, {}, nullptr, true});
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

// The arguments' values, then the defaults of the parameters left unwritten.
std::vector<Variant> TscDesignator::ArgumentsOf(const Member& member, const TscCustomHelper* helper) const {
  std::vector<Variant> args;
  args.reserve(member.arguments.size());
  for (const auto& argument : member.arguments) args.push_back(argument->GetValue());
  for (int i = static_cast<int>(args.size()); helper && i < helper->Count(); ++i)
    args.push_back(static_cast<const TscParamItem*>(helper->Params(i))->DefaultValue);
  return args;
}

Variant TscDesignator::ApplyMember(const Member& member, const Variant& base, bool needResult) const {
  if (member.index) return ElementAt(base, PathOf(ArgumentsOf(member, nullptr)));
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

Variant TscDesignator::ValueThrough(std::size_t memberCount) {
  // A class item with an argument is a typecast: the argument's value.
  Variant value = routine_ ? Call() : arguments_.empty() ? item_->GetValue() : arguments_[0]->GetValue();
  if (!indexes_.empty()) value = ElementAt(value, OwnPath(indexes_, item_));
  for (std::size_t i = 0; i < memberCount; ++i)
    value = ApplyMember(members_[i], value, NeedResult || i + 1 < members_.size());
  return value;
}

Variant TscDesignator::GetValue() { return ValueThrough(members_.size()); }

void TscDesignator::SetValue(const Variant& value) {
  if (!ReadOnly) StoreThrough(members_.size(), value);
}

// Stores into the end of the chain cut after linkCount links: an element of
// a string or array is replaced and the whole value stored a link further up
// (so S[2] := 'x' on a string property writes the property back).
void TscDesignator::StoreThrough(std::size_t linkCount, const Variant& value) {
  if (linkCount == 0) {
    item_->SetValue(indexes_.empty() ? value : WithElement(item_->GetValue(), OwnPath(indexes_, item_), 0, value));
    return;
  }
  const Member& link = members_[linkCount - 1];
  const Variant base = ValueThrough(linkCount - 1);
  if (link.index) {
    StoreThrough(linkCount - 1, WithElement(base, PathOf(ArgumentsOf(link, nullptr)), 0, value));
    return;
  }
  if (TscCustomHelper* helper = HelperFor(link, base, false)) {
    std::vector<Variant> args = ArgumentsOf(link, helper);
    helper->Write(base, args, value);
    return;
  }
  TObject* object = ScriptObjectOf(base);
  const TPropInfo* prop = FindProperty(object, link.name);
  if (!prop) throw Exception(QStringLiteral("%1 has no property '%2'").arg(object->ClassName(), link.name));
  WriteProperty(object, *prop, value);
}
