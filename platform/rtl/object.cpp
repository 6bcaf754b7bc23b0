// TObject: class name and ancestry questions, answered by the class registry.
#include "platform/rtl/object.h"

#include "platform/rtl/class_registry.h"

namespace {
// Registers TObject as the root class while the program loads, and answers class questions by
// looking up the object's dynamic type in the registry on each call; parent, name and ancestry
// come back null, empty or false when that lookup yields nothing.
const bool object_registered = [] {
  RegisterClassInfo<TObject, void>(QStringLiteral("TObject"));
  return true;
}();
TObjectDestroyedHook destroyedHook = nullptr;
}  // namespace

void SetObjectDestroyedHook(TObjectDestroyedHook hook) { destroyedHook = hook; }

TObject::~TObject() {
  // Derived parts are already destroyed here, so a hook can use the pointer as a key but not as
  // the full object.
  if (destroyedHook) destroyedHook(this);
}

const TClassInfo* TObject::ClassInfo() const { return DynamicClassInfo(this); }

const TClassInfo* TObject::ClassParent() const {
  const TClassInfo* cls = ClassInfo();
  return cls ? cls->Parent() : nullptr;
}

QString TObject::ClassName() const {
  const TClassInfo* cls = ClassInfo();
  return cls ? cls->Name() : QString();
}

bool TObject::ClassNameIs(const QString& name) const {
  return ClassName().compare(name, Qt::CaseInsensitive) == 0;
}

bool TObject::InheritsFrom(const QString& className) const {
  const TClassInfo* cls = ClassInfo();
  return cls && cls->InheritsFrom(className);
}

bool TObject::InheritsFrom(const TClassInfo* cls) const {
  const TClassInfo* own = ClassInfo();
  return own && cls && own->InheritsFrom(cls);
}
