// By-name access over the class registry, and the table of published events.
#include "controls/foundation/published_access.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/object.h"

#include <QtCore/QHash>
#include <map>

namespace {

// Object properties fail the Ordinal test, so an address readable through GetOrdPropByName can't
// be overwritten as a number through SetOrdPropByName. A kind not listed under Object, String or
// Ordinal, such as tkFloat, is found only with Any.
bool KindMatches(TTypeKind kind, TdcPropKind wanted) {
  switch (wanted) {
    case TdcPropKind::Any: return true;
    case TdcPropKind::Object: return kind == tkClass;
    case TdcPropKind::String: return kind == tkString || kind == tkLString || kind == tkWString;
    case TdcPropKind::Ordinal:
      return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet ||
             kind == tkWChar || kind == tkInt64;
  }
  return false;
}

using EventTable = std::map<const TClassInfo*, QHash<QString, TdcEventGetter>>;

// The table is built on the first call, so a class may register events from a static initializer
// in another source file, whatever order those initializers run in.
EventTable& Events() {
  static EventTable table;
  return table;
}

}  // namespace

bool InheritsFromName(const TClassInfo* cls, const QString& name) {
  return cls && cls->InheritsFrom(name);
}

bool InheritsFromName(const TObject* object, const QString& name) {
  return object && InheritsFromName(object->ClassInfo(), name);
}

// A property of the wrong kind gives null just as a missing one does, so the accessors below need
// one test to cover both.
const TPropInfo* FindPublishedProp(const TObject* object, const QString& name, TdcPropKind kind) {
  if (!object) return nullptr;
  const TPropInfo* prop = GetPropInfo(object, name);
  return prop && KindMatches(prop->Kind(), kind) ? prop : nullptr;
}

// Looks up with Any because two kinds of answer are possible: an address for an object property, a
// number for an ordinal one. A string property gives 0, which can't be told from a stored 0 or a
// null object.
qint64 GetOrdPropByName(const TObject* object, const QString& name) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::Any);
  if (!prop) return 0;
  if (prop->Kind() == tkClass)
    return reinterpret_cast<qint64>(GetPropValue(object, prop, false).AsObject());
  return KindMatches(prop->Kind(), TdcPropKind::Ordinal) ? GetOrdProp(object, name) : 0;
}

bool SetOrdPropByName(TObject* object, const QString& name, qint64 value) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::Ordinal);
  if (!prop || !prop->IsWritable()) return false;
  SetPropValue(object, prop, Variant(value));
  return true;
}

TObject* GetObjectPropByName(const TObject* object, const QString& name) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::Object);
  return prop ? GetPropValue(object, prop, false).AsObject() : nullptr;
}

bool SetObjectPropByName(TObject* object, const QString& name, TObject* value) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::Object);
  if (!prop || !prop->IsWritable()) return false;
  SetPropValue(object, prop, Variant(value));
  return true;
}

QString GetStrPropByName(const TObject* object, const QString& name) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::String);
  return prop ? GetPropValue(object, prop, true).AsString() : QString();
}

bool SetStrPropByName(TObject* object, const QString& name, const QString& value) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::String);
  if (!prop || !prop->IsWritable()) return false;
  SetPropValue(object, prop, Variant(value));
  return true;
}

// Any nonzero ordinal counts as true, so a stored 2 gives true. The fallback also answers for a
// property that exists but is not ordinal.
bool GetBoolPropByName(const TObject* object, const QString& name, bool fallback) {
  const TPropInfo* prop = FindPublishedProp(object, name, TdcPropKind::Ordinal);
  return prop ? GetOrdProp(object, name) != 0 : fallback;
}

// Names are stored in lower case to match the lookup in GetEventProperty. Registering "OnExit" and
// then "onexit" for the same class keeps only the second getter.
void RegisterEventProperty(const TClassInfo* cls, const QString& name, TdcEventGetter getter) {
  Events()[cls].insert(name.toLower(), std::move(getter));
}

std::any GetEventProperty(const TObject* object, const QString& name) {
  if (!object) return {};
  const QString key = name.toLower();
  const EventTable& table = Events();
  // Goes from the object's own class towards the root, so a getter registered by a descendant
  // hides an ancestor's of the same name.
  for (const TClassInfo* cls = object->ClassInfo(); cls; cls = cls->Parent()) {
    const auto entry = table.find(cls);
    // A class without registered events doesn't end the search, since an ancestor may still
    // publish the name.
    if (entry == table.end()) continue;
    const auto getter = entry->second.constFind(key);
    // The first getter found decides, even when it answers an empty std::any.
    if (getter != entry->second.cend()) return (*getter)(object);
  }
  return {};
}
