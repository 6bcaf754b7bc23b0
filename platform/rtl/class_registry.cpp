// The class registry: class classSlots keyed by C++ type, names, property types,
// the merged property lists and the by-name property access built on them.
#include "platform/rtl/class_registry.h"

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QHash>
#include <limits>
#include <list>
#include <typeindex>
#include <unordered_map>

// Lists, not deques: properties keep their addresses, and the many classes
// with none of their own allocate nothing.
struct TClassInfo::Data {
  std::list<TPropInfo> own;  // declared by this class, in order
  // New defaults for properties by name, in order of declaration; an empty default takes the
  // inherited one away.
  std::vector<std::pair<QString, std::optional<qint64>>> redefaults;
  // The merged view, rebuilt when the registry changed since (generation).
  quint64 generation = std::numeric_limits<quint64>::max();
  // Inherited properties come first, in the ancestor's order. The pointers lead into the own and
  // patched lists of this class and its ancestors, so they belong to one generation of the view.
  std::vector<const TPropInfo*> all;
  QHash<QString, const TPropInfo*> byName;  // lower-case keys
  std::list<TPropInfo> patched;             // inherited properties with this class's defaults
};

namespace {

// Class, type and property names are filed and looked up through this key, which makes them match
// without case.
QString Key(const QString& name) { return name.toLower(); }

EPropertyError UnknownProperty(const QString& name) {
  return EPropertyError(QStringLiteral("Unknown property: %1").arg(name));
}

EPropertyError InvalidElement(const QString& text) {
  return EPropertyError(QStringLiteral("Invalid property element: %1").arg(text));
}

EPropertyError InvalidValue() { return EPropertyError(QStringLiteral("Invalid property value")); }

bool IsOrdinalKind(TTypeKind kind) {
  return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet ||
         kind == tkInt64;
}

bool IsStringKind(TTypeKind kind) {
  return kind == tkString || kind == tkLString || kind == tkWString;
}

// Booleans count 1 for True here, not the Variant's -1.
qint64 OrdinalOf(const Variant& value) {
  if (value.Type() == varBoolean) return value.AsBoolean() ? 1 : 0;
  return value.AsInt64();
}

}  // namespace

// Lives for the whole program: objects freed by other static destructors may
// still ask for their class.
class TClassRegistry {
public:
  static TClassRegistry& Instance() {
    static TClassRegistry* const registry = new TClassRegistry;
    return *registry;
  }

  // Raised when a class is registered or a declaration changes its properties. Each merged view
  // and the resolved cache remember the number they were built at and are stale once it differs.
  quint64 generation = 0;
  // Holds described and not yet described classes alike. The infos are allocated singly, so
  // pointers to them survive a rehash of the map.
  std::unordered_map<std::type_index, std::unique_ptr<TClassInfo>> classSlots;
  // Lower-case names and aliases; several keys may lead to one class.
  QHash<QString, const TClassInfo*> byName;
  // Classes in order of registration, each once; aliases are not added here.
  std::vector<const TClassInfo*> order;
  // Dynamic types that were never registered, mapped to their nearest registered ancestor.
  std::unordered_map<std::type_index, const TClassInfo*> resolved;
  // The generation the entries of resolved were found at.
  quint64 resolvedGeneration = 0;
  std::unordered_map<QString, std::unique_ptr<TTypeInfo>> types;
  // These three are compared by address: another enumeration or float type, even one of the same
  // shape, does not get their special treatment.
  const TTypeInfo* booleanType = nullptr;
  const TTypeInfo* dateTimeType = nullptr;
  const TTypeInfo* currencyType = nullptr;

  // Makes an empty, unregistered info at the first request for a type, so a class can be referred
  // to before it is described. Later requests get the same pointer, and their check is ignored.
  TClassInfo* Slot(const std::type_info& type, TClassInfo::InstanceCheck check) {
    std::unique_ptr<TClassInfo>& slot = classSlots[std::type_index(type)];
    if (!slot) {
      slot.reset(new TClassInfo);
      slot->typeInfo_.Kind = tkClass;
      slot->typeInfo_.ClassType = slot.get();
      slot->isInstance_ = check;
    }
    return slot.get();
  }

  // Turns a slot into a registered class. Both conflicts, a slot already registered and a name
  // already taken, are tested before anything is changed.
  TClassInfo* Register(const QString& name, const TClassInfo* slot, const TClassInfo* parent,
                       TClassInfo::Factory factory) {
    // The slot was created non-const by Slot, so casting the const away to fill it in is allowed.
    auto* cls = const_cast<TClassInfo*>(slot);
    if (cls->IsRegistered() || byName.contains(Key(name))) throw DuplicateClass(name);
    cls->name_ = name;
    cls->parent_ = parent;
    cls->factory_ = std::move(factory);
    byName.insert(Key(name), cls);
    order.push_back(cls);
    ++generation;
    return cls;
  }

  static EComponentError DuplicateClass(const QString& name) {
    return EComponentError(QStringLiteral("A class named %1 already exists").arg(name));
  }

  // Answers the class of the object's dynamic type: its own slot when registered, else the cached
  // or newly searched nearest ancestor.
  const TClassInfo* ClassOf(const TObject* object) {
    const std::type_index type(typeid(*object));
    const auto slot = classSlots.find(type);
    if (slot != classSlots.end() && slot->second->IsRegistered()) return slot->second.get();
    // A class registered since may be a nearer ancestor than the one remembered, so the whole
    // cache is dropped.
    if (resolvedGeneration != generation) {
      resolved.clear();
      resolvedGeneration = generation;
    }
    const auto known = resolved.find(type);
    if (known != resolved.end()) return known->second;
    // A null answer is remembered as well, so a type without a registered ancestor is searched for
    // only once per generation.
    return resolved[type] = NearestRegistered(object);
  }

  // Adding the same type twice is harmless and gives the first entry, so pointers to types stay
  // comparable. The same name with another kind, value list or element type raises.
  const TTypeInfo* AddType(TTypeInfo info) {
    std::unique_ptr<TTypeInfo>& entry = types[Key(info.TypeName)];
    if (entry) {
      if (entry->Kind != info.Kind || entry->EnumNames != info.EnumNames ||
          entry->CompType != info.CompType)
        throw EComponentError(QStringLiteral("A type named %1 already exists").arg(info.TypeName));
    } else {
      entry = std::make_unique<TTypeInfo>(std::move(info));
    }
    return entry.get();
  }

private:
  // Runs while Instance is still initialising its static, so it must use the member AddType;
  // RegisterAliasType and its like would enter Instance again.
  TClassRegistry() {
    const std::pair<const char*, TTypeKind> simple[] = {
        {"Integer", tkInteger}, {"Int64", tkInt64}, {"Double", tkFloat},
        {"String", tkString},   {"Char", tkChar},   {"Variant", tkVariant}};
    for (const auto& [name, kind] : simple) AddType({kind, QString::fromLatin1(name), {}, nullptr, nullptr});
    dateTimeType = AddType({tkFloat, QStringLiteral("TDateTime"), {}, nullptr, nullptr});
    currencyType = AddType({tkFloat, QStringLiteral("Currency"), {}, nullptr, nullptr});
    // The order of the names gives False the ordinal 0 and True 1, as OrdinalOf counts them.
    booleanType = AddType({tkEnumeration, QStringLiteral("Boolean"),
                           {QStringLiteral("False"), QStringLiteral("True")}, nullptr, nullptr});
  }

  // Counts the class itself: 1 for a class without a parent, 0 for null.
  static int Depth(const TClassInfo* cls) {
    int depth = 0;
    for (; cls; cls = cls->Parent()) ++depth;
    return depth;
  }

  // Picks the deepest registered class that accepts the object. With a chain A, B, C registered
  // and an object of an undescribed class derived from B, A (depth 1) and B (depth 2) accept it,
  // and B wins. At equal depth the class registered first stays.
  const TClassInfo* NearestRegistered(const TObject* object) const {
    const TClassInfo* best = nullptr;
    int bestDepth = 0;
    for (const TClassInfo* cls : order) {
      const int depth = Depth(cls);
      // The depth is compared first, which spares the instance check for classes that could not
      // win.
      if (depth > bestDepth && cls->IsInstance(object)) {
        best = cls;
        bestDepth = depth;
      }
    }
    return best;
  }
};

// --- Types ---

QString TTypeInfo::Name() const { return ClassType ? ClassType->Name() : TypeName; }

// Finds only types added by name; class types live in their class's info and are not listed here.
const TTypeInfo* TypeInfoByName(const QString& name) {
  const auto& types = TClassRegistry::Instance().types;
  const auto it = types.find(Key(name));
  return it == types.end() ? nullptr : it->second.get();
}

const TTypeInfo* RegisterEnumType(const QString& name, const QStringList& valueNames) {
  return TClassRegistry::Instance().AddType({tkEnumeration, name, valueNames, nullptr, nullptr});
}

const TTypeInfo* RegisterSetType(const QString& name, const TTypeInfo* elementType) {
  // A set is handed to its setter as an int, one bit for each element, hence the limit of 32.
  if (!elementType || elementType->Kind != tkEnumeration || elementType->EnumNames.size() > 32)
    throw EInvalidArgument(QStringLiteral("Set type %1 needs an enumeration of at most 32 values").arg(name));
  return TClassRegistry::Instance().AddType({tkSet, name, {}, elementType, nullptr});
}

const TTypeInfo* RegisterAliasType(const QString& name, TTypeKind kind) {
  // These kinds need value names, an element type or a class, which an alias has no way to give.
  if (kind == tkEnumeration || kind == tkSet || kind == tkClass)
    throw EInvalidArgument(QStringLiteral("Type %1 needs more than a kind").arg(name));
  return TClassRegistry::Instance().AddType({kind, name, {}, nullptr, nullptr});
}

// A value outside the names, or a missing type, is written as its number: 7 in a type of three
// names gives "7".
QString GetEnumName(const TTypeInfo* type, int value) {
  if (type && value >= 0 && value < type->EnumNames.size()) return type->EnumNames[value];
  return QString::number(value);
}

// Blanks around the name and its case are ignored; -1 means no such name or no type.
int GetEnumValue(const TTypeInfo* type, const QString& name) {
  if (!type) return -1;
  const QString trimmed = name.trimmed();
  for (int i = 0; i < type->EnumNames.size(); ++i)
    if (type->EnumNames[i].compare(trimmed, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Element i is bit i. For elements A, B, C the value 5 (bits 0 and 2) gives "A,C", or "[A,C]" with
// brackets. Bits beyond the last element are left out.
QString SetToString(const TTypeInfo* setType, qint64 value, bool brackets) {
  if (!setType || setType->Kind != tkSet) throw EInvalidArgument(QStringLiteral("Not a set type"));
  QStringList names;
  const QStringList& elements = setType->CompType->EnumNames;
  for (int i = 0; i < elements.size(); ++i)
    if (value & (qint64(1) << i)) names << elements[i];
  const QString text = names.join(u',');
  return brackets ? u'[' + text + u']' : text;
}

// The reverse of SetToString: with elements A, B, C, "[A, C]" gives 1 | 4 = 5. Brackets are
// optional, an empty text is the empty set, a repeated name changes nothing and an unknown one
// raises.
qint64 StringToSet(const TTypeInfo* setType, const QString& value) {
  if (!setType || setType->Kind != tkSet) throw EInvalidArgument(QStringLiteral("Not a set type"));
  QString text = value.trimmed();
  if (text.startsWith(u'[') && text.endsWith(u']')) text = text.mid(1, text.size() - 2);
  qint64 mask = 0;
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    // SkipEmptyParts drops only parts of no length; this also passes over a part made of blanks,
    // as in "A, ,C".
    if (part.trimmed().isEmpty()) continue;
    const int ordinal = GetEnumValue(setType->CompType, part);
    if (ordinal < 0) throw InvalidElement(part.trimmed());
    mask |= qint64(1) << ordinal;
  }
  return mask;
}

// --- Classes ---

TClassInfo::TClassInfo() : d_(std::make_unique<Data>()) {}
TClassInfo::~TClassInfo() = default;

// A class counts as inheriting from itself. A null ancestor gives false, since the walk stops
// before comparing null.
bool TClassInfo::InheritsFrom(const TClassInfo* ancestor) const {
  for (const TClassInfo* cls = this; cls; cls = cls->parent_)
    if (cls == ancestor) return true;
  return false;
}

bool TClassInfo::InheritsFrom(const QString& ancestorName) const {
  // Case folds each character alone, so only names of the same length can match.
  for (const TClassInfo* cls = this; cls; cls = cls->parent_)
    if (cls->name_.size() == ancestorName.size() && cls->name_.compare(ancestorName, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// False for a null object and for a class whose slot was made without a check.
bool TClassInfo::IsInstance(const TObject* object) const {
  return object && isInstance_ && isInstance_(object);
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  // An empty factory is what marks a class as abstract.
  if (!factory_)
    throw EInvalidOperation(QStringLiteral("Cannot create an instance of abstract class %1").arg(name_));
  return factory_(owner);
}

// The reference is to the cached list, which a later call rebuilds after any change to the
// registry; copy it to keep it across registrations.
const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  Refresh();
  return d_->all;
}

const TPropInfo* TClassInfo::FindProp(const QString& name) const {
  Refresh();
  return d_->byName.value(Key(name));
}

// Rebuilds the merged view when it is stale: the parent's list, then this class's own properties,
// then its new defaults, then the index by name. A new view carries the highest possible number,
// so the first call builds it even at generation 0.
void TClassInfo::Refresh() const {
  const quint64 generation = TClassRegistry::Instance().generation;
  Data& d = *d_;
  if (d.generation == generation) return;
  // Properties refreshes the parent first, and so on up the chain, so the copied pointers belong
  // to the current generation.
  d.all = parent_ ? parent_->Properties() : std::vector<const TPropInfo*>();
  d.byName.clear();
  // Frees the copies made last time. Descendants may still point at them, but they are stale for
  // the same reason and rebuild before answering.
  d.patched.clear();
  QHash<QString, size_t> position;
  for (size_t i = 0; i < d.all.size(); ++i) position.insert(Key(d.all[i]->Name), i);
  for (const TPropInfo& prop : d.own) {
    const auto it = position.constFind(Key(prop.Name));
    if (it != position.cend()) {
      // A property declared again replaces the inherited one at its old position, so the order of
      // the list does not change.
      d.all[*it] = &prop;
    } else {
      position.insert(Key(prop.Name), d.all.size());
      d.all.push_back(&prop);
    }
  }
  for (const auto& [name, defaultValue] : d.redefaults) {
    const auto it = position.constFind(Key(name));
    // A new default for a name that neither this class nor an ancestor declares has no effect.
    if (it == position.cend()) continue;
    // The default is changed on a copy, since the original is shared with the declaring class and
    // its other descendants. When a name is given twice, the second copy is made from the first,
    // and the last default wins.
    d.patched.push_back(*d.all[*it]);
    d.patched.back().Default = defaultValue;
    d.all[*it] = &d.patched.back();
  }
  // Filled last, so that a lookup by name finds the replaced and patched entries too.
  for (const TPropInfo* prop : d.all) d.byName.insert(Key(prop->Name), prop);
  // Set only at the end: if an exception interrupts the work, the view still counts as stale and
  // is built again.
  d.generation = generation;
}

const TClassInfo* ClassInfoSlot(const std::type_info& type, TClassInfo::InstanceCheck check) {
  return TClassRegistry::Instance().Slot(type, check);
}

const TClassInfo* DynamicClassInfo(const TObject* object) {
  return TClassRegistry::Instance().ClassOf(object);
}

TClassInfo* RegisterClassSlot(const QString& name, const TClassInfo* slot, const TClassInfo* parent,
                              TClassInfo::Factory factory) {
  return TClassRegistry::Instance().Register(name, slot, parent, std::move(factory));
}

// --- Declarations ---

TClassDeclaration& TClassDeclaration::Property(const QString& name, const TTypeInfo* type,
                                               TPropGetter get, TPropSetter set,
                                               std::optional<qint64> defaultValue) {
  // The setter may be empty, which makes the property read-only.
  if (!type || !get) throw EInvalidArgument(QStringLiteral("Property %1 needs a type and a getter").arg(name));
  for (const TPropInfo& prop : cls_->d_->own)
    if (prop.Name.compare(name, Qt::CaseInsensitive) == 0)
      throw EComponentError(QStringLiteral("Property %1 is declared twice").arg(name));
  // Only this class's own list was searched for duplicates; a name an ancestor uses is allowed and
  // overrides it in Refresh.
  cls_->d_->own.push_back({name, type, std::move(get), std::move(set), defaultValue, {}, cls_});
  // Remembered for a Stored call that follows; a list keeps the address valid as more properties
  // are added.
  last_ = &cls_->d_->own.back();
  ++TClassRegistry::Instance().generation;
  return *this;
}

// The name is not checked here but when the view is built. An empty default makes an ordinal
// property never count as holding its default.
TClassDeclaration& TClassDeclaration::Redefault(const QString& name, std::optional<qint64> defaultValue) {
  cls_->d_->redefaults.emplace_back(name, defaultValue);
  ++TClassRegistry::Instance().generation;
  return *this;
}

TClassDeclaration& TClassDeclaration::Stored(bool stored) {
  // An empty predicate means stored, as IsStoredProp reads it.
  if (stored) return Stored(TStoredPredicate());
  return Stored(TStoredPredicate([](const TObject*) { return false; }));
}

TClassDeclaration& TClassDeclaration::Stored(TStoredPredicate stored) {
  if (!last_) throw EInvalidOperation(QStringLiteral("Stored needs a property declared before it"));
  last_->StoredProc = std::move(stored);
  // Patched copies in this class or its descendants carry the old predicate, so they have to be
  // made again.
  ++TClassRegistry::Instance().generation;
  return *this;
}

TClassDeclaration& TClassDeclaration::Factory(TClassInfo::Factory factory) {
  // No new generation is needed: Create reads the factory directly and no cached view holds it.
  cls_->factory_ = std::move(factory);
  return *this;
}

// --- Finding classes ---

const TClassInfo* GetClass(const QString& name) {
  return TClassRegistry::Instance().byName.value(Key(name));
}

const TClassInfo* FindClass(const QString& name) {
  const TClassInfo* cls = GetClass(name);
  if (!cls) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
  return cls;
}

void RegisterClass(const TClassInfo* cls) {
  if (!cls || !cls->IsRegistered())
    throw EInvalidArgument(QStringLiteral("Only a described class can be registered"));
  // Registration already filed the class under its own name, so this normally finds it there and
  // returns; the check above is what matters to the caller.
  RegisterClassAlias(cls, cls->Name());
}

void RegisterClasses(std::initializer_list<const TClassInfo*> classes) {
  for (const TClassInfo* cls : classes) RegisterClass(cls);
}

void RegisterClassAlias(const TClassInfo* cls, const QString& alias) {
  TClassRegistry& registry = TClassRegistry::Instance();
  const TClassInfo* known = registry.byName.value(Key(alias));
  // Repeating an alias for the same class is allowed; only a name held by another class raises.
  if (known == cls) return;
  if (known) throw TClassRegistry::DuplicateClass(alias);
  // Neither order nor generation changes, since an alias affects no property list and no search
  // for an ancestor.
  registry.byName.insert(Key(alias), cls);
}

std::vector<const TClassInfo*> GetRegisteredClasses() { return TClassRegistry::Instance().order; }

// --- Properties ---

const TPropInfo* GetPropInfo(const TClassInfo* cls, const QString& name) {
  return cls ? cls->FindProp(name) : nullptr;
}

const TPropInfo* GetPropInfo(const TObject* object, const QString& name) {
  return object ? GetPropInfo(object->ClassInfo(), name) : nullptr;
}

// The vector is a copy, but the entries still point into the registry's lists.
std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls) {
  return cls ? cls->Properties() : std::vector<const TPropInfo*>();
}

std::vector<const TPropInfo*> GetPropList(const TObject* object) {
  return object ? GetPropList(object->ClassInfo()) : std::vector<const TPropInfo*>();
}

bool IsPublishedProp(const TClassInfo* cls, const QString& name) { return GetPropInfo(cls, name); }

bool IsPublishedProp(const TObject* object, const QString& name) {
  return GetPropInfo(object, name);
}

namespace {

// A null object has no properties either, so it raises the same error as an unknown name.
const TPropInfo* RequireProp(const TObject* object, const QString& name) {
  const TPropInfo* prop = GetPropInfo(object, name);
  if (!prop) throw UnknownProperty(name);
  return prop;
}

// A property found on one class must not be applied to an object of another.
void CheckApplies(const TObject* object, const TPropInfo* prop) {
  if (!prop) throw EInvalidArgument(QStringLiteral("No property given"));
  // Also raises for a null object, which is an instance of no class. Descendants of the declaring
  // class pass.
  if (!prop->DeclaringClass->IsInstance(object)) throw UnknownProperty(prop->Name);
}

qint64 OrdinalInRange(qint64 ordinal, qint64 low, qint64 high) {
  if (ordinal < low || ordinal > high) throw InvalidValue();
  return ordinal;
}

// Text must be one of the value names; "2" is not taken as an ordinal unless a value is called
// that. Numbers must lie between 0 and the last name's index.
Variant EnumerationValue(const TTypeInfo* type, const Variant& value) {
  qint64 ordinal;
  if (VarIsStr(value)) {
    ordinal = GetEnumValue(type, value.AsString());
    if (ordinal < 0) throw InvalidElement(value.AsString());
  } else {
    ordinal = OrdinalInRange(OrdinalOf(value), 0, type->EnumNames.size() - 1);
  }
  // Boolean setters receive a Boolean variant, those of other enumerations the ordinal as an int.
  if (type == TClassRegistry::Instance().booleanType) return Variant(ordinal != 0);
  return Variant(static_cast<int>(ordinal));
}

Variant SetValue(const TTypeInfo* type, const Variant& value) {
  // One bit for each element: three give 8 - 1 = 7, so a value of 8 is refused below. Computed in
  // 64 bits, so that 32 elements do not overflow the shift.
  const qint64 all = (qint64(1) << type->CompType->EnumNames.size()) - 1;
  const qint64 mask = VarIsStr(value) ? StringToSet(type, value.AsString()) : value.AsInt64();
  if (mask & ~all) throw InvalidValue();
  return Variant(static_cast<int>(mask));
}

// Text must be exactly one UTF-16 unit: "A" gives 65, while "65" and a surrogate pair are refused.
// Other values are taken as the code itself, from 0 to 0xFFFF.
Variant CharValue(const Variant& value) {
  if (VarIsStr(value)) {
    const QString text = value.AsString();
    if (text.size() != 1) throw InvalidValue();
    return Variant(static_cast<int>(text[0].unicode()));
  }
  return Variant(static_cast<int>(OrdinalInRange(OrdinalOf(value), 0, 0xFFFF)));
}

Variant ObjectValue(const TTypeInfo* type, const Variant& value) {
  TObject* object = value.AsObject();
  // Null is let through, so a reference can be cleared; an object must be of the property's class
  // or a descendant.
  if (object && !type->ClassType->IsInstance(object)) throw InvalidValue();
  return Variant(object);
}

// Shapes a value for the property's setter (see TPropInfo).
Variant ValueForSetter(const TPropInfo* prop, const Variant& value) {
  const TTypeInfo* type = prop->PropType;
  switch (type->Kind) {
    case tkInteger:  // the full 32 bits: unsigned spellings of colours are welcome
      // Values above the int range wrap to the same 32 bits: 4278190080 (0xFF000000) arrives as
      // -16777216.
      return Variant(static_cast<int>(OrdinalInRange(OrdinalOf(value), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<quint32>::max())));
    case tkInt64:
      return Variant(OrdinalOf(value));
    case tkChar:
    case tkWChar:
      return CharValue(value);
    case tkEnumeration:
      return EnumerationValue(type, value);
    case tkSet:
      return SetValue(type, value);
    case tkFloat:
      if (type == TClassRegistry::Instance().currencyType) return Variant(value.AsCurrency());
      return Variant(value.AsDouble());
    case tkString:
    case tkLString:
    case tkWString:
      return Variant(VarToStr(value));
    case tkClass:
      return ObjectValue(type, value);
    default:
      return value;
  }
}

}  // namespace

// A property without a predicate counts as stored.
bool IsStoredProp(const TObject* object, const TPropInfo* prop) {
  CheckApplies(object, prop);
  return !prop->StoredProc || prop->StoredProc(object);
}

bool IsStoredProp(const TObject* object, const QString& name) {
  return IsStoredProp(object, RequireProp(object, name));
}

// What counts as default depends on the kind: ordinals are compared with the declared default,
// floats with 0, strings with the empty text, and the rest must be clear or null.
bool IsDefaultPropValue(const TObject* object, const TPropInfo* prop) {
  CheckApplies(object, prop);
  const Variant value = prop->Get(object);
  const TTypeKind kind = prop->Kind();
  // Without a declared default the answer is false, even for 0. A Boolean's default is written as
  // 0 or 1, since OrdinalOf turns True into 1.
  if (IsOrdinalKind(kind)) return prop->Default && OrdinalOf(value) == *prop->Default;
  if (kind == tkFloat) return value.AsDouble() == 0;
  if (IsStringKind(kind)) return VarToStr(value).isEmpty();
  return VarIsClear(value) || VarIsNull(value);
}

// Reads through the getter and adjusts the result to the property's type. preferStrings matters
// only for sets and for enumerations other than Boolean; other kinds come back the same either
// way.
Variant GetPropValue(const TObject* object, const TPropInfo* prop, bool preferStrings) {
  CheckApplies(object, prop);
  Variant value = prop->Get(object);
  const TTypeInfo* type = prop->PropType;
  switch (type->Kind) {
    case tkEnumeration:
      if (type == TClassRegistry::Instance().booleanType) return Variant(value.AsBoolean());
      return preferStrings ? Variant(GetEnumName(type, value.AsInteger())) : value;
    case tkSet:
      return preferStrings ? Variant(SetToString(type, value.AsInt64())) : value;
    case tkFloat:
      // The getter's plain number is marked as a date, so that later conversions treat it as one.
      if (type == TClassRegistry::Instance().dateTimeType) return Variant::FromDate(value.AsDouble());
      return value;
    default:
      return value;
  }
}

Variant GetPropValue(const TObject* object, const QString& name, bool preferStrings) {
  return GetPropValue(object, RequireProp(object, name), preferStrings);
}

void SetPropValue(TObject* object, const TPropInfo* prop, const Variant& value) {
  CheckApplies(object, prop);
  if (!prop->Set) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(prop->Name));
  // The value is converted before the setter is called, so an unsuitable one raises without
  // touching the object.
  prop->Set(object, ValueForSetter(prop, value));
}

void SetPropValue(TObject* object, const QString& name, const Variant& value) {
  SetPropValue(object, RequireProp(object, name), value);
}

TTypeKind PropType(const TObject* object, const QString& name) {
  return RequireProp(object, name)->Kind();
}

bool PropIsType(const TObject* object, const QString& name, TTypeKind kind) {
  return PropType(object, name) == kind;
}

qint64 GetOrdProp(const TObject* object, const QString& name) {
  // Asks for no strings, so an enumeration arrives as its ordinal and a set as its bit mask.
  return OrdinalOf(GetPropValue(object, name, false));
}

void SetOrdProp(TObject* object, const QString& name, qint64 value) {
  SetPropValue(object, name, Variant(value));
}

// The string form of an enumeration is already its value's name, so reading it as text is enough.
QString GetEnumProp(const TObject* object, const QString& name) { return GetStrProp(object, name); }

void SetEnumProp(TObject* object, const QString& name, const QString& value) {
  SetStrProp(object, name, value);
}

QString GetSetProp(const TObject* object, const QString& name, bool brackets) {
  const TPropInfo* prop = RequireProp(object, name);
  // Reads the bare mask and writes it out here, because GetPropValue gives the caller no choice of
  // brackets.
  return SetToString(prop->PropType, GetPropValue(object, prop, false).AsInt64(), brackets);
}

void SetSetProp(TObject* object, const QString& name, const QString& value) {
  // The text replaces the whole set; StringToSet parses it, with or without brackets.
  SetStrProp(object, name, value);
}

QString GetStrProp(const TObject* object, const QString& name) {
  return VarToStr(GetPropValue(object, name, true));
}

void SetStrProp(TObject* object, const QString& name, const QString& value) {
  // The text is converted by the property's kind: a name for an enumeration, a list for a set, a
  // single character for a char.
  SetPropValue(object, name, Variant(value));
}

double GetFloatProp(const TObject* object, const QString& name) {
  return GetPropValue(object, name, false).AsDouble();
}

void SetFloatProp(TObject* object, const QString& name, double value) {
  SetPropValue(object, name, Variant(value));
}

// The ordinal path already works in 64 bits, so nothing is cut off.
qint64 GetInt64Prop(const TObject* object, const QString& name) { return GetOrdProp(object, name); }

void SetInt64Prop(TObject* object, const QString& name, qint64 value) {
  SetOrdProp(object, name, value);
}

TObject* GetObjectProp(const TObject* object, const QString& name) {
  return GetPropValue(object, name, false).AsObject();
}

void SetObjectProp(TObject* object, const QString& name, TObject* value) {
  SetPropValue(object, name, Variant(value));
}

Variant GetVariantProp(const TObject* object, const QString& name) {
  // Enumerations and sets come as numbers here, not as names.
  return GetPropValue(object, name, false);
}

void SetVariantProp(TObject* object, const QString& name, const Variant& value) {
  SetPropValue(object, name, value);
}
