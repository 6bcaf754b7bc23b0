// By-name access for the data-aware control family: class tests by name up
// the ancestor chain, and reading and writing published properties of
// objects whose classes the family does not link. A missing property never
// raises: each accessor answers a fixed value instead. Events (which the
// class registry does not describe) are published here by their classes.
#pragma once

#include <QtCore/QString>
#include <any>
#include <functional>

class TClassInfo;
class TObject;
struct TPropInfo;

// True when the class or one of its ancestors has this name (case-blind);
// false for a null class.
bool InheritsFromName(const TClassInfo* cls, const QString& name);
bool InheritsFromName(const TObject* object, const QString& name);

// What a published-property lookup requires of the property's kind.
enum class TdcPropKind { Any, Object, String, Ordinal };
// The published property of that name and kind, or null.
const TPropInfo* FindPublishedProp(const TObject* object, const QString& name, TdcPropKind kind);

// An ordinal or set property (objects as their address); 0 when absent.
qint64 GetOrdPropByName(const TObject* object, const QString& name);
// Sets an ordinal property when the class has it; false otherwise.
bool SetOrdPropByName(TObject* object, const QString& name, qint64 value);
// An object-valued property, null when absent.
TObject* GetObjectPropByName(const TObject* object, const QString& name);
bool SetObjectPropByName(TObject* object, const QString& name, TObject* value);
// A string property; empty when absent.
QString GetStrPropByName(const TObject* object, const QString& name);
bool SetStrPropByName(TObject* object, const QString& name, const QString& value);
// A Boolean property, fallback when absent.
bool GetBoolPropByName(const TObject* object, const QString& name, bool fallback);

// --- Published events ---
// An event getter answers the handler (a std::function) held by the object.
using TdcEventGetter = std::function<std::any(const TObject* object)>;
void RegisterEventProperty(const TClassInfo* cls, const QString& name, TdcEventGetter getter);
// The handler published under name by the object's class or an ancestor;
// an empty std::any when absent.
std::any GetEventProperty(const TObject* object, const QString& name);

// The handler as type E; an empty E when absent or of another type.
template <class E>
E GetEventPropertyAs(const TObject* object, const QString& name) {
  const std::any handler = GetEventProperty(object, name);
  const E* typed = std::any_cast<E>(&handler);
  return typed ? *typed : E();
}

// Publishes the event member of class T (registered in the class registry).
template <class T, class E>
void PublishEvent(const TClassInfo* cls, const QString& name, E T::*member) {
  RegisterEventProperty(cls, name, [member](const TObject* object) -> std::any {
    const auto* typed = dynamic_cast<const T*>(object);
    return typed ? std::any(typed->*member) : std::any();
  });
}
