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
#include "script/program_builder.h"
#include "script/scope.h"
#include "script/stack_guard.h"
#include "script/type_rules.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The indexes of a designator, left to right across its brackets. Array
// elements count from the array's low bound, characters of a string from 1;
// on an object the indexes are the arguments of its class's default property.
using IndexValues = QVarLengthArray<Variant, 3>;

int CharIndex(const QString& text, int at) {
  if (at < 1 || at > text.size()) throw ERangeError(QStringLiteral("String index out of range (%1)").arg(at));
  return at - 1;
}

// The position in the array of the element written as index; an index that
// leaves the Integer range is out of the array, whatever its low bound.
int ArrayPosition(const Variant& array, const Variant& index) {
  const std::int64_t at = std::int64_t{index.AsInteger()} - array.ArrayLowBound();
  return static_cast<int>(std::clamp<std::int64_t>(at, -1, std::numeric_limits<int>::max()));
}

// A Variant holding an Integer indexed with "[" holds an object's handle.
bool HoldsObject(const Variant& value) { return value.Type() == varInteger; }

TscCustomHelper& DefaultPropertyFor(const Variant& handle, const TscScript* scope) {
  const TObject* object = ScriptObjectOf(handle);
  TscCustomHelper* property = DefaultPropertyOf(object, scope);
  if (!property) throw Exception(QString(scmsg::NoDefaultProperty).replace(QStringLiteral("%s"), object->ClassName()));
  property->Scope = scope;
  property->NeedResult = true;
  return *property;
}

// The indexes from level on that the default property takes as arguments.
std::vector<Variant> PropertyArguments(const TscCustomHelper& property, const IndexValues& path, int level) {
  const int count = std::clamp(property.Count(), 1, static_cast<int>(path.size()) - level);
  return std::vector<Variant>(path.begin() + level, path.begin() + level + count);
}

// The element the indexes reach from level on. The container is read in
// place: an element costs the same in an array of any size.
Variant ElementAt(const Variant& container, const IndexValues& path, int level, const TscScript* scope) {
  const Variant* at = &container;
  Variant held;  // a character or a property's value met on the way
  while (level < path.size()) {
    if (VarIsStr(*at)) {
      const QString text = at->AsString();
      held = QString(text[CharIndex(text, path[level++].AsInteger())]);
      at = &held;
    } else if (HoldsObject(*at)) {
      TscCustomHelper& property = DefaultPropertyFor(*at, scope);
      std::vector<Variant> args = PropertyArguments(property, path, level);
      level += static_cast<int>(args.size());
      held = property.Read(*at, args);
      at = &held;
    } else {
      at = &(*at)[ArrayPosition(*at, path[level++])];  // raises for a value that is no array
    }
  }
  return *at;
}

// Stores value into the element the indexes reach from level on; an array
// is copied only when another value shares it. False when the value went
// into an object's default property, which leaves the slot as it was.
bool StoreElement(Variant& slot, const IndexValues& path, int level, const Variant& value, const TscScript* scope) {
  if (level == path.size()) {
    slot = value;
    return true;
  }
  if (VarIsStr(slot)) {
    QString text = slot.AsString();
    const int at = CharIndex(text, path[level].AsInteger());
    Variant character = QString(text[at]);
    StoreElement(character, path, level + 1, value, scope);
    text.replace(at, 1, VarToStr(character).left(1));
    slot = text;
    return true;
  }
  if (HoldsObject(slot)) {
    TscCustomHelper& property = DefaultPropertyFor(slot, scope);
    std::vector<Variant> args = PropertyArguments(property, path, level);
    const int rest = level + static_cast<int>(args.size());
    if (rest == path.size()) {
      property.Write(slot, args, value);
    } else {
      std::vector<Variant> readArgs = args;
      Variant element = property.Read(slot, readArgs);
      if (StoreElement(element, path, rest, value, scope)) property.Write(slot, args, element);
    }
    return false;
  }
  StoreElement(slot[ArrayPosition(slot, path[level])], path, level + 1, value, scope);
  return true;
}

IndexValues ValuesOf(const std::vector<std::unique_ptr<TscExpression>>& indexes) {
  IndexValues values;
  for (const auto& index : indexes) values.append(index->GetValue());
  return values;
}

}  // namespace

TscDesignator::TscDesignator(TscCustomVariable* item, const TscScript* scope)
    : TscCustomVariable(item->Name, item->TypeCode, item->TypeName),
      item_(item),
      proc_(dynamic_cast<TscProcVariable*>(item)),
      routine_(proc_ || dynamic_cast<TscMethodHelper*>(item)),
      holdsValue_(ValueIsField(item)),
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
  if (member.index) return ElementAt(base, ValuesOf(member.arguments), 0, scope_);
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

void TscDesignator::AddArgument(std::unique_ptr<TscExpression> argument) {
  const int at = ArgumentCount();
  if (at < item_->Count() && static_cast<const TscParamItem*>(item_->Params(at))->ByRef) hasVarArguments_ = true;
  arguments_.push_back(std::move(argument));
}

void TscDesignator::Verify() const {
  if (!item_) throw TscBuildError(scmsg::VariableRequired, SourcePos);
  const auto checkCount = [&](int given, const TscCustomVariable& routine) {
    if (given < routine.RequiredCount()) throw TscBuildError(scmsg::NotEnoughParameters, SourcePos);
    if (given > routine.Count()) throw TscBuildError(scmsg::TooManyParameters, SourcePos);
  };
  if (routine_) checkCount(ArgumentCount(), *item_);
  for (const auto& argument : arguments_) argument->Verify();
  for (const auto& index : indexes_) index->Verify();
  for (const Member& member : members_) {
    if (member.helper && !member.index) checkCount(static_cast<int>(member.arguments.size()), *member.helper);
    for (const auto& argument : member.arguments) argument->Verify();
  }
}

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
  if (!StackHasRoom()) throw Exception(QStringLiteral("Too many nested calls"));
  // Every argument is computed before any is stored: an argument may read
  // the parameters of the activation that makes the call.
  const int count = item_->Count();
  Arguments values;
  for (int i = 0; i < count; ++i) {
    if (i < ArgumentCount()) values.append(arguments_[static_cast<std::size_t>(i)]->GetValue());
    else values.append(static_cast<const TscParamItem*>(item_->Params(i))->DefaultValue);
  }
  if (proc_ && TscScript::EvaluatingConstants()) throw Exception(QStringLiteral("Constant expression expected"));
  Variant result = item_->Invoke(values, hasVarArguments_);
  for (int i = 0; hasVarArguments_ && i < ArgumentCount(); ++i)
    if (static_cast<const TscParamItem*>(item_->Params(i))->ByRef) arguments_[static_cast<std::size_t>(i)]->SetValue(values[i]);
  return result;
}

// Inline: the road of every call and of every plain value.
inline Variant TscDesignator::ItemValue() {
  // A class item with an argument is a typecast: the argument's value.
  return routine_ ? Call() : arguments_.empty() ? item_->GetValue() : arguments_[0]->GetValue();
}

Variant TscDesignator::OwnValue() {
  if (indexes_.empty()) return ItemValue();
  if (holdsValue_) return ElementAt(item_->Value, ValuesOf(indexes_), 0, scope_);  // read in place
  return ElementAt(ItemValue(), ValuesOf(indexes_), 0, scope_);
}

Variant TscDesignator::ValueThrough(std::size_t memberCount) {
  Variant value = OwnValue();
  for (std::size_t i = 0; i < memberCount; ++i)
    value = ApplyMember(members_[i], value, NeedResult || i + 1 < members_.size());
  return value;
}

Variant TscDesignator::GetValue() {
  if (!members_.empty()) return ValueThrough(members_.size());
  return indexes_.empty() ? ItemValue() : OwnValue();  // a plain call or value: the most frequent
}

void TscDesignator::SetValue(const Variant& value) {
  if (!ReadOnly) StoreThrough(members_.size(), value);
}

// Stores into the end of the chain cut after linkCount links: an element of
// a string or array is replaced and the whole value stored a link further up
// (so S[2] := 'x' on a string property writes the property back).
void TscDesignator::StoreThrough(std::size_t linkCount, const Variant& value) {
  if (linkCount == 0) {
    if (indexes_.empty()) {
      item_->SetValue(value);
    } else if (holdsValue_) {
      StoreElement(item_->Value, ValuesOf(indexes_), 0, value, scope_);
    } else {
      Variant whole = item_->GetValue();
      if (StoreElement(whole, ValuesOf(indexes_), 0, value, scope_)) item_->SetValue(whole);
    }
    return;
  }
  const Member& link = members_[linkCount - 1];
  Variant base = ValueThrough(linkCount - 1);
  if (link.index) {
    if (StoreElement(base, ValuesOf(link.arguments), 0, value, scope_)) StoreThrough(linkCount - 1, base);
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
