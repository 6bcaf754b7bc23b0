/*
 * Gives scripts access to native and automation objects through helpers, each of which turns a
 * read or write into a callback, a registry property access or an automation call. A member lookup
 * starts at the class item nearest to the object's class and climbs the ancestors until a name
 * matches. The helper found unwraps the parent value and checks the object against the class that
 * owns the helper before acting on it. Objects returned to a script leave as handles. Ancestors
 * are looked up by name in the scope on each search, so the scope must outlive the class items.
 */
#include "script/classes.h"

#include "script/object_handles.h"
#include "script/scope.h"
#include "script/type_rules.h"

#include "platform/rtl/automation.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

namespace {

Variant AsScriptValue(const Variant& value) {
  return value.Type() == varObject ? Variant(ScriptHandleOf(value.AsObject())) : value;
}

// "p0: Integer; p1: String" from "Integer, String".
QString IndexParameters(const QString& indexTypes) {
  // The names p0, p1 and so on serve only to form a declaration that can be parsed; empty parts
  // between commas are dropped and take no number.
  QStringList params;
  const QStringList types = indexTypes.split(u',', Qt::SkipEmptyParts);
  for (int i = 0; i < types.size(); ++i) params << QStringLiteral("p%1: %2").arg(i).arg(types[i].trimmed());
  return params.join(QStringLiteral("; "));
}

void Automate(const Variant& parent, const QString& member, TAutomationObject::TInvokeKind kind,
              std::vector<Variant>& args, Variant& result) {
  TAutomationObject* object = parent.AsDispatch();
  if (!object) throw Exception(QStringLiteral("Object reference is nil"));
  // For a property put the count includes the assigned value, which TscOLEHelper::Write has
  // already appended.
  if (static_cast<int>(args.size()) > TscOLEHelper::MaxArguments) throw Exception(scmsg::TooManyParameters);
  const std::uint32_t code = object->Invoke(member, kind, args, result);
  // The code is padded to eight upper-case hex digits: 31 is shown as 0000001F.
  if (code != 0)
    throw Exception(QStringLiteral("OLE error %1: %2").arg(QString::number(code, 16).rightJustified(8, u'0').toUpper(), member));
}

}  // namespace

// A helper class that does not override this ignores assignments without an error.
void TscCustomHelper::Write(const Variant&, std::vector<Variant>&, const Variant&) {}

TObject* TscCustomHelper::Instance(const Variant& parent) const {
  TObject* object = ScriptObjectOf(parent);
  // Owner is the class that holds the helper, which may be an ancestor of the object's own class.
  // A helper that no class has adopted has no Owner and skips the check.
  if (Owner && !Owner->Info()->IsInstance(object))
    throw Exception(QStringLiteral("%1 is not an object of class %2").arg(object->ClassName(), Owner->Name));
  return object;
}

TscMethodHelper::TscMethodHelper(const QString& declaration, TscClassMethod callback, const TscScript* scope,
                                 Kind kind)
    : TscCustomHelper(QString(), tcVariant, QString()), callback_(std::move(callback)), kind_(kind) {
  // The base class starts with placeholders because name, result type and parameters are known
  // only after parsing. The parameters are moved out, as the parsed description is destroyed when
  // the constructor ends.
  std::unique_ptr<TscCustomVariable> description = ParseDeclaration(declaration, scope);
  Name = description->Name;
  TypeCode = description->TypeCode;
  TypeName = description->TypeName;
  ReadOnly = true;
  for (auto& param : description->TakeParams()) AddParam(std::move(param));
}

void TscMethodHelper::ConvertArguments(std::vector<Variant>& args) const {
  // Stops at the shorter of the two lists: with two declared parameters and three arguments the
  // third passes unconverted, and missing arguments are not filled in.
  for (std::size_t i = 0; i < args.size() && static_cast<int>(i) < Count(); ++i)
    args[i] = ConvertArgument(args[i], Params(static_cast<int>(i))->TypeCode);
}

Variant TscMethodHelper::Read(const Variant& parent, std::vector<Variant>& args) {
  if (!callback_) return 0;
  // Only methods and indexed properties act on an existing object; a constructor's callback
  // receives a null self. The arguments are converted in place, so the caller's vector changes
  // too.
  const bool needsObject = kind_ == Kind::Method || kind_ == Kind::IndexedProperty;
  TObject* self = needsObject ? Instance(parent) : nullptr;
  ConvertArguments(args);
  return AsScriptValue(callback_(self, args));
}

void TscMethodHelper::Write(const Variant& parent, std::vector<Variant>& args, const Variant& value) {
  if (!Setter) return;
  TObject* self = Instance(parent);
  ConvertArguments(args);
  // The setter finds the value behind the indexes: assigning x at index 2, 3 passes 2, 3, x. Only
  // the indexes have been converted; the value goes through as given.
  args.push_back(value);
  Setter(self, args);
}

Variant TscMethodHelper::GetValue() {
  std::vector<Variant> args;
  args.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) args.push_back(Params(i)->Value);
  const Variant result = Read(Variant::Null(), args);
  // By-reference parameters take back what the call left in args, including the type conversion
  // done by Read; the others keep their stored values.
  for (int i = 0; i < Count(); ++i)
    if (static_cast<TscParamItem*>(Params(i))->ByRef) Params(i)->Value = args[static_cast<std::size_t>(i)];
  return result;
}

TscPropertyHelper::TscPropertyHelper(const TPropInfo& published)
    : TscCustomHelper(published.Name, tcVariant, QString()), published_(true) {
  TypeCode = TypeCodeOfProperty(published, TypeName);
  ReadOnly = !published.IsWritable();
}

TscPropertyHelper::TscPropertyHelper(const QString& name, TscTypeCode code, const QString& typeName,
                                     TscPropertyRead read, TscPropertyWrite write)
    : TscCustomHelper(name, code, typeName), read_(std::move(read)), write_(std::move(write)) {
  // Tests the member, since the parameter has been moved from. Write relies on this flag to return
  // before it would call an empty write_.
  ReadOnly = !write_;
}

// Looked up on every use: the registry may rebuild its property records.
const TPropInfo& TscPropertyHelper::PublishedOf(const TObject* self) const {
  const TPropInfo* prop = FindProperty(self, Name);
  if (!prop) throw Exception(QStringLiteral("%1 has no property '%2'").arg(self->ClassName(), Name));
  return *prop;
}

Variant TscPropertyHelper::Read(const Variant& parent, std::vector<Variant>&) {
  TObject* self = Instance(parent);
  if (published_) return ReadProperty(self, PublishedOf(self));
  if (!read_) return Variant::Null();
  const Variant value = AsScriptValue(read_(self));
  // The callback may return another variant type for a Boolean property; the script still receives
  // a Boolean.
  return TypeCode == tcBoolean ? Variant(value.AsBoolean()) : value;
}

void TscPropertyHelper::Write(const Variant& parent, std::vector<Variant>&, const Variant& value) {
  // Assigning to a read-only property from a script is dropped silently here, while WriteProperty
  // throws when called directly.
  if (ReadOnly) return;
  TObject* self = Instance(parent);
  if (published_) WriteProperty(self, PublishedOf(self), value);
  else write_(self, value);
}

TscEventHelper::TscEventHelper(const QString& name, TscEventBinding binding)
    : TscCustomHelper(name, tcVariant, QStringLiteral("Variant")), binding_(std::move(binding)) {}

// Neither the object nor its bound handler is consulted, so a script cannot read back what it
// assigned.
Variant TscEventHelper::Read(const Variant&, std::vector<Variant>&) { return QString(); }

// The value is nil, or names a procedure: the address a script takes with
// "@" reaches here as the procedure's name.
void TscEventHelper::Write(const Variant& parent, std::vector<Variant>&, const Variant& value) {
  TObject* self = Instance(parent);
  const QString text = VarToStr(value);
  // Nil arrives with the text "0" and clears the binding. Any other text must name a procedure in
  // the scope; if it does not, the exception comes before the binding call and the earlier handler
  // stays.
  if (text == u"0") {
    binding_(self, nullptr);
    return;
  }
  auto* handler = dynamic_cast<TscProcVariable*>(Scope ? Scope->Find(text) : nullptr);
  if (!handler) throw Exception(scmsg::HandlerMustBeProcedure);
  binding_(self, handler);
}

TscOLEHelper::TscOLEHelper(const QString& name) : TscCustomHelper(name, tcVariant, QStringLiteral("Variant")) {}

Variant TscOLEHelper::Read(const Variant& parent, std::vector<Variant>& args) {
  Variant result;
  // When the result is used, the name may be a method or a property, so both are allowed; a call
  // whose result is not needed is invoked as a method only.
  Automate(parent, Name, NeedResult ? TAutomationObject::ikMethodOrGet : TAutomationObject::ikMethod, args, result);
  return result;
}

void TscOLEHelper::Write(const Variant& parent, std::vector<Variant>& args, const Variant& value) {
  args.push_back(value);
  Variant unused;
  Automate(parent, Name, TAutomationObject::ikPropertyPut, args, unused);
}

TscClassVariable::TscClassVariable(const TClassInfo* info, const TscScript* scope)
    : TscCustomVariable(info->Name(), tcClass, info->Name()), info_(info), scope_(scope) {
  ReadOnly = true;
  // Event properties are left out because TypeCodeOfProperty would present them as plain Variants;
  // AddEvent supplies them with a binding instead.
  for (const TPropInfo* prop : info->Properties())
    if (prop->Kind() != tkMethod) Adopt(std::make_unique<TscPropertyHelper>(*prop));
}

TscClassVariable::~TscClassVariable() = default;

template <class Helper>
Helper* TscClassVariable::Adopt(std::unique_ptr<Helper> helper) {
  // Instance checks objects against this Owner. The class item keeps ownership, and the returned
  // pointer stays valid as members_ grows, because only the owning pointers move.
  helper->Owner = this;
  Helper* added = helper.get();
  members_.push_back(std::move(helper));
  return added;
}

TscMethodHelper* TscClassVariable::AddMethod(const QString& declaration, TscClassMethod callback) {
  using Kind = TscMethodHelper::Kind;
  return Adopt(std::make_unique<TscMethodHelper>(declaration, std::move(callback), scope_, Kind::Method));
}

TscMethodHelper* TscClassVariable::AddConstructor(const QString& declaration, TscClassMethod callback) {
  using Kind = TscMethodHelper::Kind;
  auto* made = Adopt(std::make_unique<TscMethodHelper>(declaration, std::move(callback), scope_, Kind::Constructor));
  // Whatever result the declaration gave is replaced by this class, so the new object is typed as
  // an instance of it.
  made->TypeCode = tcClass;
  made->TypeName = Name;
  return made;
}

TscPropertyHelper* TscClassVariable::AddProperty(const QString& name, const QString& typeName, TscPropertyRead read,
                                                 TscPropertyWrite write) {
  return Adopt(std::make_unique<TscPropertyHelper>(name, TypeCodeOf(typeName, scope_), typeName, std::move(read),
                                                   std::move(write)));
}

TscMethodHelper* TscClassVariable::AddIndexProperty(const QString& name, const QString& indexTypes,
                                                    const QString& resultType, TscClassMethod getter,
                                                    TscClassMethod setter) {
  // Name Cells, index types "Integer, Integer" and result String give "function Cells(p0: Integer;
  // p1: Integer): String".
  const QString declaration =
      QStringLiteral("function %1(%2): %3").arg(name, IndexParameters(indexTypes), resultType);
  using Kind = TscMethodHelper::Kind;
  auto* made = Adopt(std::make_unique<TscMethodHelper>(declaration, std::move(getter), scope_, Kind::IndexedProperty));
  // Must come before the move below, which may leave setter empty. It also undoes the read-only
  // flag that the helper's constructor sets.
  made->ReadOnly = !setter;
  made->Setter = std::move(setter);
  return made;
}

TscMethodHelper* TscClassVariable::AddDefaultProperty(const QString& name, const QString& indexTypes,
                                                      const QString& resultType, TscClassMethod getter,
                                                      TscClassMethod setter) {
  TscMethodHelper* made = AddIndexProperty(name, indexTypes, resultType, std::move(getter), std::move(setter));
  // Not an owning pointer: members_ holds the helper. A second call replaces the default, though
  // the earlier property can still be found by name.
  defaultProperty_ = made;
  return made;
}

TscEventHelper* TscClassVariable::AddEvent(const QString& name, TscEventBinding binding) {
  return Adopt(std::make_unique<TscEventHelper>(name, std::move(binding)));
}

const TscClassVariable* TscClassVariable::Ancestor() const {
  // Classes without an item in the scope are skipped: if C derives from B and B from A, and only A
  // has one, the ancestor of C is A.
  for (const TClassInfo* ancestor = info_->Parent(); ancestor; ancestor = ancestor->Parent())
    if (const auto* item = dynamic_cast<const TscClassVariable*>(scope_->Find(ancestor->Name()))) return item;
  return nullptr;
}

TscCustomHelper* TscClassVariable::Find(const QString& name) const {
  // The first match in order of addition wins, so a published property, adopted in the
  // constructor, hides a member added later under the same name. A class's own members hide those
  // of its ancestors.
  for (const auto& member : members_)
    if (member->Name.compare(name, Qt::CaseInsensitive) == 0) return member.get();
  const TscClassVariable* ancestor = Ancestor();
  return ancestor ? ancestor->Find(name) : nullptr;
}

TscCustomHelper* TscClassVariable::DefaultProperty() const {
  // The nearest class with a default property decides; ancestors are asked only when this one has
  // none.
  if (defaultProperty_) return defaultProperty_;
  const TscClassVariable* ancestor = Ancestor();
  return ancestor ? ancestor->DefaultProperty() : nullptr;
}

namespace {

// The class item of the object's class or of its nearest registered ancestor.
const TscClassVariable* ClassItemOf(const TObject* object, const TscScript* scope) {
  // Unlike Ancestor, the search begins with the object's own class, and a null scope ends it with
  // no item.
  for (const TClassInfo* info = DynamicClassInfo(object); info && scope; info = info->Parent())
    if (const auto* item = dynamic_cast<const TscClassVariable*>(scope->Find(info->Name()))) return item;
  return nullptr;
}

}  // namespace

TscCustomHelper* FindMemberOf(const TObject* object, const QString& name, const TscScript* scope) {
  const TscClassVariable* item = ClassItemOf(object, scope);
  return item ? item->Find(name) : nullptr;
}

TscCustomHelper* DefaultPropertyOf(const TObject* object, const TscScript* scope) {
  const TscClassVariable* item = ClassItemOf(object, scope);
  return item ? item->DefaultProperty() : nullptr;
}

TscTypeCode TypeCodeOfProperty(const TPropInfo& prop, QString& typeName) {
  typeName = prop.PropType->Name();
  switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
    case tkSet:
      return tcInteger;
    case tkEnumeration:
      // Boolean is an enumeration told apart only by its type name, in any letter case; other
      // enumerations reach the script as integers.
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
      // Kinds not listed above lose their own type name, so that name and code agree.
      typeName = QStringLiteral("Variant");
      return tcVariant;
  }
}

Variant ReadProperty(TObject* object, const TPropInfo& prop) { return AsScriptValue(prop.Get(object)); }

void WriteProperty(TObject* object, const TPropInfo& prop, const Variant& value) {
  if (!prop.IsWritable()) throw Exception(QStringLiteral("Property %1 is read-only").arg(prop.Name));
  if (prop.Kind() == tkClass) {
    // Null is tested first so that it is never read as a number. Null or 0 stores a nil reference;
    // another value is taken as a handle and turned back into its object.
    const bool nil = VarIsNull(value) || value.AsInteger() == 0;
    prop.Set(object, nil ? Variant(static_cast<TObject*>(nullptr)) : Variant(ScriptObjectOf(value)));
    return;
  }
  prop.Set(object, value);
}

const TPropInfo* FindProperty(const TObject* object, const QString& name) {
  const TClassInfo* info = DynamicClassInfo(object);
  // Null means no class information or no such property; PublishedOf turns that into an exception.
  return info ? info->FindProp(name) : nullptr;
}
