// Finds published properties whose declared default differs from the value a
// new object has. A writer leaves a value at its default out of the stream, so
// such a property set to its declared default comes back as the constructed value.
#pragma once

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <memory>

namespace published_defaults_detail {

inline void Check(const TObject* object, const QString& path, QSet<const TObject*>& seen, QStringList& out) {
  if (!object || seen.contains(object)) return;
  seen.insert(object);
  for (const TPropInfo* prop : GetPropList(object)) {
    if (prop->Kind() == tkClass) {
      // Components are references to other objects, not parts of this one.
      TObject* part = GetObjectProp(object, prop->Name);
      if (!dynamic_cast<TComponent*>(part)) Check(part, path + QLatin1Char('.') + prop->Name, seen, out);
      continue;
    }
    if (!prop->Default) continue;
    const qint64 value = GetOrdProp(object, prop->Name);
    if (value != *prop->Default)
      out << QStringLiteral("%1.%2: default %3, constructed %4")
                 .arg(path, prop->Name)
                 .arg(*prop->Default)
                 .arg(value);
  }
}

}  // namespace published_defaults_detail

// "TClass.Part.Property: default D, constructed V" for every registered class
// that can be built and every persistent object it holds.
inline QStringList DefaultsDifferingFromConstruction() {
  QStringList out;
  for (const TClassInfo* cls : GetRegisteredClasses()) {
    if (cls->IsAbstract()) continue;
    const std::unique_ptr<TComponent> object(cls->Create(nullptr));
    QSet<const TObject*> seen;
    published_defaults_detail::Check(object.get(), cls->Name(), seen, out);
  }
  return out;
}
