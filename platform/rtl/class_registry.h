// The class registry: for each registered class its name, parent, factory and
// ordered published properties, and the by-name property access that streaming,
// the report engines and the script engine share.
//
// Registration runs from static initialisers in the class's own .cpp file:
//
//   static const bool registered = [] {
//     RegisterClassInfo<TMyControl, TControl>("TMyControl")
//         .Property("Caption", &TMyControl::Caption, &TMyControl::SetCaption)
//         .Property("Align", AlignType(), &TMyControl::Align, &TMyControl::SetAlign, alNone)
//         .Property("Font", &TMyControl::Font, &TMyControl::SetFont)
//         .Stored(&TMyControl::IsFontStored);
//     return true;
//   }();
//
// A parent may register after its children (static initialisation order):
// ancestors are resolved and inherited properties merged when first asked for.
// The parent named in RegisterClassInfo must itself be registered.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

class TComponent;
class TClassInfo;

enum TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};

// A property's type. Built-in names: Integer, Int64, Double, TDateTime,
// Currency, String (QString, kind tkString), Char, Variant, and Boolean, an
// enumeration of False and True.
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  QString TypeName;                       // empty for classes: see Name()
  QStringList EnumNames;                  // tkEnumeration: names by ordinal
  const TTypeInfo* CompType = nullptr;    // tkSet: the element enumeration
  const TClassInfo* ClassType = nullptr;  // tkClass

  QString Name() const;
};

// The type of a built-in name or of a registered enumeration, set or alias; null when unknown.
const TTypeInfo* TypeInfoByName(const QString& name);
// Registering the same name again with the same description returns the first
// registration; a different description raises EComponentError.
const TTypeInfo* RegisterEnumType(const QString& name, const QStringList& valueNames);
// Sets are bit masks: bit n stands for the element of ordinal n.
const TTypeInfo* RegisterSetType(const QString& name, const TTypeInfo* elementType);
// A named ordinal, float or string type such as TColor (tkInteger).
const TTypeInfo* RegisterAliasType(const QString& name, TTypeKind kind);

using TPropGetter = std::function<Variant(const TObject*)>;
using TPropSetter = std::function<void(TObject*, const Variant&)>;
using TStoredPredicate = std::function<bool(const TObject*)>;

// A published property. The getter returns, and the setter receives, values
// already shaped by kind: ordinals as integers (Boolean as bool), floats as
// numbers, strings as strings, objects as TObject*.
struct TPropInfo {
  QString Name;
  const TTypeInfo* PropType = nullptr;
  TPropGetter Get;
  TPropSetter Set;  // empty for a read-only property
  // Ordinal and Int64 properties only: the value that is not stored. None:
  // always stored (other kinds are not stored when zero or empty).
  std::optional<qint64> Default;
  TStoredPredicate StoredProc;  // empty: stored
  const TClassInfo* DeclaringClass = nullptr;

  TTypeKind Kind() const { return PropType->Kind; }
  bool IsWritable() const { return static_cast<bool>(Set); }
};

// One per C++ class; made by the registry and never freed.
class TClassInfo {
public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  using InstanceCheck = bool (*)(const TObject*);

  ~TClassInfo();
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const QString& Name() const { return name_; }  // empty until registered
  bool IsRegistered() const { return !name_.isEmpty(); }
  const TClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const TClassInfo* ancestor) const;  // a class inherits from itself
  bool InheritsFrom(const QString& ancestorName) const;  // case-insensitive
  // True when object's C++ type is this class or derives from it.
  bool IsInstance(const TObject* object) const;
  const TTypeInfo* TypeInfo() const { return &typeInfo_; }

  bool IsAbstract() const { return !factory_; }
  // A new instance owned by owner (the caller's to free when owner is null).
  // Raises EInvalidOperation for an abstract class.
  TComponent* Create(TComponent* owner) const;

  // Published properties, inherited first, in order of declaration; a class
  // that publishes an inherited name again keeps the inherited position.
  // The list stays valid until the next registration.
  const std::vector<const TPropInfo*>& Properties() const;
  const TPropInfo* FindProp(const QString& name) const;  // case-insensitive; null when absent

private:
  friend class TClassRegistry;
  friend class TClassDeclaration;
  TClassInfo();
  void Refresh() const;

  QString name_;
  const TClassInfo* parent_ = nullptr;
  Factory factory_;
  InstanceCheck isInstance_ = nullptr;
  TTypeInfo typeInfo_;
  struct Data;
  std::unique_ptr<Data> d_;
};

// The class information slot of a C++ type, registered or not (yet).
const TClassInfo* ClassInfoSlot(const std::type_info& type, TClassInfo::InstanceCheck check);

// The registered class of object's dynamic type or of its nearest registered ancestor.
const TClassInfo* DynamicClassInfo(const TObject* object);

template <class T>
const TClassInfo* ClassInfoOf() {
  static const TClassInfo* const slot = ClassInfoSlot(
      typeid(T), [](const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; });
  return slot;
}

// --- Declaring classes and properties ---

class TClassDeclaration {
public:
  explicit TClassDeclaration(TClassInfo* cls) : cls_(cls) {}

  // Adds a property of any type with getter and setter working on Variants.
  TClassDeclaration& Property(const QString& name, const TTypeInfo* type, TPropGetter get,
                              TPropSetter set, std::optional<qint64> defaultValue = std::nullopt);
  // Changes the default of an inherited property for this class and its descendants.
  TClassDeclaration& Redefault(const QString& name, std::optional<qint64> defaultValue);
  // Storage of the property declared last.
  TClassDeclaration& Stored(bool stored);
  TClassDeclaration& Stored(TStoredPredicate stored);
  TClassDeclaration& Factory(TClassInfo::Factory factory);

protected:
  TClassInfo* cls_;
  TPropInfo* last_ = nullptr;
};

// Conversions between C++ property values and Variants.
template <class V>
inline constexpr bool IsQFlags = false;
template <class E>
inline constexpr bool IsQFlags<QFlags<E>> = true;

// The built-in type of a C++ property value; null for enumerations and sets,
// which need their registered type.
template <class V>
const TTypeInfo* BuiltinTypeOf() {
  if constexpr (std::is_pointer_v<V>) {
    return ClassInfoOf<std::remove_cv_t<std::remove_pointer_t<V>>>()->TypeInfo();
  } else {
    // Looked up once per C++ type: every property declaration asks.
    static const TTypeInfo* const type = [] {
      if constexpr (std::is_same_v<V, bool>) return TypeInfoByName(QStringLiteral("Boolean"));
      else if constexpr (std::is_same_v<V, QChar>) return TypeInfoByName(QStringLiteral("Char"));
      else if constexpr (std::is_integral_v<V> && sizeof(V) > 4) return TypeInfoByName(QStringLiteral("Int64"));
      else if constexpr (std::is_integral_v<V>) return TypeInfoByName(QStringLiteral("Integer"));
      else if constexpr (std::is_floating_point_v<V>) return TypeInfoByName(QStringLiteral("Double"));
      else if constexpr (std::is_same_v<V, Currency>) return TypeInfoByName(QStringLiteral("Currency"));
      else if constexpr (std::is_same_v<V, QString>) return TypeInfoByName(QStringLiteral("String"));
      else if constexpr (std::is_same_v<V, Variant>) return TypeInfoByName(QStringLiteral("Variant"));
      else return static_cast<const TTypeInfo*>(nullptr);
    }();
    return type;
  }
}

template <class V>
Variant PropToVariant(const V& value) {
  if constexpr (IsQFlags<V>) return Variant(value.toInt());
  else if constexpr (std::is_enum_v<V>) return Variant(static_cast<int>(value));
  else if constexpr (std::is_same_v<V, QChar>) return Variant(static_cast<int>(value.unicode()));
  else if constexpr (std::is_pointer_v<V>) return Variant(static_cast<TObject*>(const_cast<std::remove_cv_t<std::remove_pointer_t<V>>*>(value)));
  else return Variant(value);
}

template <class V>
V PropFromVariant(const Variant& value) {
  if constexpr (IsQFlags<V>) return V::fromInt(value.AsInteger());
  else if constexpr (std::is_enum_v<V>) return static_cast<V>(value.AsInteger());
  else if constexpr (std::is_same_v<V, bool>) return value.AsBoolean();
  else if constexpr (std::is_same_v<V, QChar>) return QChar(static_cast<char16_t>(value.AsInteger()));
  else if constexpr (std::is_integral_v<V> && sizeof(V) > 4) return static_cast<V>(value.AsInt64());
  else if constexpr (std::is_integral_v<V>) return static_cast<V>(value.AsInteger());
  else if constexpr (std::is_floating_point_v<V>) return static_cast<V>(value.AsDouble());
  else if constexpr (std::is_same_v<V, Currency>) return value.AsCurrency();
  else if constexpr (std::is_same_v<V, QString>) return value.AsString();
  else if constexpr (std::is_same_v<V, Variant>) return value;
  else return dynamic_cast<V>(value.AsObject());
}

template <class V>
qint64 PropOrdinal(const V& value) {
  if constexpr (IsQFlags<V>) return value.toInt();
  else if constexpr (std::is_same_v<V, QChar>) return value.unicode();
  else return static_cast<qint64>(value);
}

// Declares the published properties of T. Getters and setters are member
// functions (of T or an ancestor) or callables taking T*; a null setter makes
// the property read-only.
template <class T>
class TClassBuilder : public TClassDeclaration {
  template <class G>
  using ValueOf = std::remove_cvref_t<std::invoke_result_t<G, T*>>;

public:
  using TClassDeclaration::TClassDeclaration;

  // A property of a built-in type: bool, integers, QChar, double, Currency,
  // QString, Variant or a pointer to a TObject class.
  template <class G, class S>
  TClassBuilder& Property(const QString& name, G get, S set) {
    static_assert(!std::is_enum_v<ValueOf<G>> && !IsQFlags<ValueOf<G>>,
                  "enumerations and sets need their registered type");
    return Add<G, S>(name, nullptr, get, set, std::nullopt);
  }
  // An ordinal property with the value that is not stored.
  template <class G, class S>
  TClassBuilder& Property(const QString& name, G get, S set, ValueOf<G> defaultValue) {
    static_assert(!std::is_enum_v<ValueOf<G>> && !IsQFlags<ValueOf<G>>,
                  "enumerations and sets need their registered type");
    return Add<G, S>(name, nullptr, get, set, PropOrdinal(defaultValue));
  }
  // A property of a registered type: an enumeration, a set or an alias.
  template <class G, class S>
  TClassBuilder& Property(const QString& name, const TTypeInfo* type, G get, S set) {
    return Add<G, S>(name, type, get, set, std::nullopt);
  }
  template <class G, class S>
  TClassBuilder& Property(const QString& name, const TTypeInfo* type, G get, S set,
                          ValueOf<G> defaultValue) {
    return Add<G, S>(name, type, get, set, PropOrdinal(defaultValue));
  }
  TClassBuilder& Stored(bool stored) { return Self(TClassDeclaration::Stored(stored)); }
  // A member predicate of T, or any TStoredPredicate.
  template <class P>
  TClassBuilder& Stored(P stored) {
    return Self(TClassDeclaration::Stored(TStoredPredicate([stored](const TObject* o) {
      return static_cast<bool>(std::invoke(stored, static_cast<const T*>(o)));
    })));
  }
  template <class V>
  TClassBuilder& Redefault(const QString& name, V defaultValue) {
    return Self(TClassDeclaration::Redefault(name, PropOrdinal(defaultValue)));
  }

  TClassBuilder& Factory(TClassInfo::Factory factory) {
    return Self(TClassDeclaration::Factory(std::move(factory)));
  }

private:
  TClassBuilder& Self(TClassDeclaration&) { return *this; }

  template <class G, class S>
  TClassBuilder& Add(const QString& name, const TTypeInfo* type, G get, S set,
                     std::optional<qint64> defaultValue) {
    using V = ValueOf<G>;
    TPropGetter getter = [get](const TObject* o) {
      return PropToVariant<V>(std::invoke(get, static_cast<T*>(const_cast<TObject*>(o))));
    };
    TPropSetter setter;
    if constexpr (!std::is_null_pointer_v<S>)
      setter = [set](TObject* o, const Variant& v) {
        std::invoke(set, static_cast<T*>(o), PropFromVariant<V>(v));
      };
    TClassDeclaration::Property(name, type ? type : BuiltinTypeOf<V>(), std::move(getter),
                                std::move(setter), defaultValue);
    return *this;
  }
};

TClassInfo* RegisterClassSlot(const QString& name, const TClassInfo* slot, const TClassInfo* parent,
                              TClassInfo::Factory factory);

// Describes class T, derived from TParent (void for the root). A component
// class with a constructor taking its owner gets a factory.
template <class T, class TParent>
TClassBuilder<T> RegisterClassInfo(const QString& name) {
  const TClassInfo* parent = nullptr;
  if constexpr (!std::is_void_v<TParent>) {
    static_assert(std::is_base_of_v<TParent, T>);
    parent = ClassInfoOf<TParent>();
  }
  TClassInfo::Factory factory;
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*> &&
                std::is_convertible_v<T*, TComponent*>)
    factory = [](TComponent* owner) -> TComponent* { return new T(owner); };
  return TClassBuilder<T>(RegisterClassSlot(name, ClassInfoOf<T>(), parent, std::move(factory)));
}

// --- Finding classes ---

const TClassInfo* GetClass(const QString& name);   // null when unknown; case-insensitive
const TClassInfo* FindClass(const QString& name);  // EClassNotFound "Class <name> not found"
// Every class is findable once registered; these keep the calls callers make and
// add aliases ("A class named <name> already exists" for a clash).
void RegisterClass(const TClassInfo* cls);
void RegisterClasses(std::initializer_list<const TClassInfo*> classes);
void RegisterClassAlias(const TClassInfo* cls, const QString& alias);
std::vector<const TClassInfo*> GetRegisteredClasses();  // in order of registration

// --- Published properties by name ---

const TPropInfo* GetPropInfo(const TClassInfo* cls, const QString& name);  // null when absent
const TPropInfo* GetPropInfo(const TObject* object, const QString& name);
std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls);
std::vector<const TPropInfo*> GetPropList(const TObject* object);
bool IsPublishedProp(const TClassInfo* cls, const QString& name);
bool IsPublishedProp(const TObject* object, const QString& name);
TTypeKind PropType(const TObject* object, const QString& name);  // EPropertyError when absent
bool PropIsType(const TObject* object, const QString& name, TTypeKind kind);

// The property's stored flag. A writer stores a property when it is stored
// and IsDefaultPropValue is false.
bool IsStoredProp(const TObject* object, const TPropInfo* prop);
bool IsStoredProp(const TObject* object, const QString& name);
// True when the value needs no storing: an ordinal (Int64 included) at its
// default, a zero float, an empty string, variant or method, a nil object.
bool IsDefaultPropValue(const TObject* object, const TPropInfo* prop);

// Reading gives enumerations and sets as names ("alClient", "akLeft,akTop")
// when preferStrings, Boolean as bool, TDateTime as a date. Writing accepts
// names or ordinals for enumerations, "[a,b]" or a mask for sets, and raises
// EPropertyError "Unknown property: <name>", "Property <name> is read-only",
// "Invalid property element: <text>" or "Invalid property value".
Variant GetPropValue(const TObject* object, const TPropInfo* prop, bool preferStrings = true);
Variant GetPropValue(const TObject* object, const QString& name, bool preferStrings = true);
void SetPropValue(TObject* object, const TPropInfo* prop, const Variant& value);
void SetPropValue(TObject* object, const QString& name, const Variant& value);

qint64 GetOrdProp(const TObject* object, const QString& name);
void SetOrdProp(TObject* object, const QString& name, qint64 value);
QString GetEnumProp(const TObject* object, const QString& name);
void SetEnumProp(TObject* object, const QString& name, const QString& value);
QString GetSetProp(const TObject* object, const QString& name, bool brackets = false);
void SetSetProp(TObject* object, const QString& name, const QString& value);
QString GetStrProp(const TObject* object, const QString& name);
void SetStrProp(TObject* object, const QString& name, const QString& value);
double GetFloatProp(const TObject* object, const QString& name);
void SetFloatProp(TObject* object, const QString& name, double value);
qint64 GetInt64Prop(const TObject* object, const QString& name);
void SetInt64Prop(TObject* object, const QString& name, qint64 value);
TObject* GetObjectProp(const TObject* object, const QString& name);
void SetObjectProp(TObject* object, const QString& name, TObject* value);
Variant GetVariantProp(const TObject* object, const QString& name);
void SetVariantProp(TObject* object, const QString& name, const Variant& value);

// Enumeration names by ordinal, and back (case-insensitive; -1 when unknown).
QString GetEnumName(const TTypeInfo* type, int value);
int GetEnumValue(const TTypeInfo* type, const QString& name);
// Set masks as "a,b" (or "[a,b]") and back; unknown names raise EPropertyError.
QString SetToString(const TTypeInfo* setType, qint64 value, bool brackets = false);
qint64 StringToSet(const TTypeInfo* setType, const QString& value);
