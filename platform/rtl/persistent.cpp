// TPersistent: the default assignment protocol and owner-based name paths.
#include "platform/rtl/persistent.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

namespace {
// Registers the class at load time and settles a copy between two objects: Assign hands over to
// the source's AssignTo, whose default raises the error on the destination, so overriding either
// side is enough.
const bool persistent_registered = [] {
  RegisterClassInfo<TPersistent, TObject>(QStringLiteral("TPersistent"));
  return true;
}();
}  // namespace

void TPersistent::Assign(TPersistent* source) {
  // AssignError throws, so a null source is never dereferenced below.
  if (source == nullptr) AssignError(nullptr);
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

QString TPersistent::GetNamePath() const {
  QString result = ClassName();
  if (const TPersistent* owner = GetOwner()) {
    const QString ownerPath = owner->GetNamePath();
    // An owner with an empty path adds no leading dot.
    if (!ownerPath.isEmpty()) result = ownerPath + u'.' + result;
  }
  return result;
}

TPersistent* TPersistent::GetOwner() const { return nullptr; }
