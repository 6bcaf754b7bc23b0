#include "script/classes.h"

#include "script/object_handles.h"
#include "script/scope.h"
#include "script/type_rules.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

TscClassMethodItem::TscClassMethodItem(const QString& declaration, TscClassMethod callback, bool isConstructor,
                                       const QString& className, const TscScript* scope)
    : TscCustomVariable(QString(), tcVariant, QString()), callback_(std::move(callback)), isConstructor_(isConstructor) {
  std::unique_ptr<TscCustomVariable> description = ParseDeclaration(declaration, scope);
  Name = description->Name;
  TypeCode = isConstructor ? tcClass : description->TypeCode;
  TypeName = isConstructor ? className : description->TypeName;
  ReadOnly = true;
  for (auto& param : description->TakeParams()) AddParam(std::move(param));
}

Variant TscClassMethodItem::Call(TObject* self, std::vector<Variant>& args) const {
  for (std::size_t i = 0; i < args.size() && static_cast<int>(i) < Count(); ++i)
    args[i] = ConvertArgument(args[i], Params(static_cast<int>(i))->TypeCode);
  const Variant result = callback_(self, args);
  return result.Type() == varObject ? Variant(ScriptHandleOf(result.AsObject())) : result;
}

TscClassVariable::TscClassVariable(const TClassInfo* info, const TscScript* scope)
    : TscCustomVariable(info->Name(), tcClass, info->Name()), info_(info), scope_(scope) {
  ReadOnly = true;
}

TscClassVariable::~TscClassVariable() = default;

TscClassMethodItem* TscClassVariable::AddMethod(const QString& declaration, TscClassMethod callback) {
  methods_.push_back(std::make_unique<TscClassMethodItem>(declaration, std::move(callback), false, Name, scope_));
  return methods_.back().get();
}

TscClassMethodItem* TscClassVariable::AddConstructor(const QString& declaration, TscClassMethod callback) {
  methods_.push_back(std::make_unique<TscClassMethodItem>(declaration, std::move(callback), true, Name, scope_));
  return methods_.back().get();
}

const TscClassMethodItem* TscClassVariable::FindMethod(const QString& name) const {
  for (const auto& method : methods_)
    if (method->Name.compare(name, Qt::CaseInsensitive) == 0) return method.get();
  for (const TClassInfo* ancestor = info_->Parent(); ancestor; ancestor = ancestor->Parent())
    if (const auto* item = dynamic_cast<const TscClassVariable*>(scope_->Find(ancestor->Name())))
      return item->FindMethod(name);
  return nullptr;
}

TscTypeCode TypeCodeOfProperty(const TPropInfo& prop, QString& typeName) {
  typeName = prop.PropType->Name();
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
    case tkSet:
      return tcInteger;
    case tkEnumeration:
      return typeName.compare(u"Boolean", Qt::CaseInsensitive) == 0 ? tcBoolean : tcInteger;
    case tkFloat:
      return tcFloat;
    case tkChar:
    case tkWChar:
      return tcChar;
    case tkString:
    case tkLString:
    case tkWString:
      return tcString;
    case tkClass:
      return tcClass;
    default:
      typeName = QStringLiteral("Variant");
      return tcVariant;
  }
}

Variant ReadProperty(TObject* object, const TPropInfo& prop) {
  const Variant value = prop.Get(object);
  return value.Type() == varObject ? Variant(ScriptHandleOf(value.AsObject())) : value;
}

void WriteProperty(TObject* object, const TPropInfo& prop, const Variant& value) {
  if (!prop.IsWritable()) throw Exception(QStringLiteral("Property %1 is read-only").arg(prop.Name));
  if (prop.Kind() == tkClass) {
    const bool nil = VarIsNull(value) || value.AsInteger() == 0;
    prop.Set(object, nil ? Variant(static_cast<TObject*>(nullptr)) : Variant(ScriptObjectOf(value)));
    return;
  }
  prop.Set(object, value);
}

const TPropInfo* FindProperty(const TObject* object, const QString& name) {
  const TClassInfo* info = DynamicClassInfo(object);
  return info ? info->FindProp(name) : nullptr;
}

void TscClassVariable::AddEvent(const QString& name, TscEventBinder binder) { events_.emplace_back(name, std::move(binder)); }

const TscEventBinder* TscClassVariable::FindEvent(const QString& name) const {
  for (const auto& [eventName, binder] : events_)
    if (eventName.compare(name, Qt::CaseInsensitive) == 0) return &binder;
  for (const TClassInfo* parent = info_->Parent(); parent && scope_; parent = parent->Parent())
    if (const auto* item = dynamic_cast<const TscClassVariable*>(scope_->Find(parent->Name())))
      return item->FindEvent(name);
  return nullptr;
}
