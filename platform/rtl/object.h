// TObject: the root of the runtime's class tree. Every object can tell its
// registered class (name, ancestors) through the class registry.
#pragma once

#include <QtCore/QString>

class TClassInfo;

class TObject {
public:
  TObject() = default;
  virtual ~TObject();

  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // The registered class of this object's dynamic type, or of its nearest
  // registered ancestor when the type itself was never registered.
  virtual const TClassInfo* ClassInfo() const;
  const TClassInfo* ClassType() const { return ClassInfo(); }
  const TClassInfo* ClassParent() const;

  QString ClassName() const;
  bool ClassNameIs(const QString& name) const;  // case-insensitive
  // True when the class or one of its registered ancestors has this name
  // (case-insensitive) or is this class.
  bool InheritsFrom(const QString& className) const;
  bool InheritsFrom(const TClassInfo* cls) const;
};

// While set, told of every object whose destruction completes: a table that
// hands out references to objects retires those of freed ones.
using TObjectDestroyedHook = void (*)(TObject* object);
void SetObjectDestroyedHook(TObjectDestroyedHook hook);

// Frees the object and clears the pointer.
template <class T>
void FreeAndNil(T*& object) {
  T* doomed = object;
  object = nullptr;
  delete doomed;
}
