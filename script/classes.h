// Classes registered from C++ for scripts. A class item names a class of
// the class registry: scripts reach its published properties by name, and
// the methods and constructors the host adds with their declaration texts.
// Objects travel as handles (object_handles.h).
#pragma once

#include "script/items.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TClassInfo;
struct TPropInfo;

using TscClassMethod = std::function<Variant(TObject* self, std::vector<Variant>& args)>;
// Binds a script procedure (the value names it; nil unbinds) to an event of
// the instance; the scope is where the name is looked up.
using TscEventBinder = std::function<void(TObject* instance, const Variant& value, const TscScript* scope)>;

// A method of a class; a constructor is called without an object and
// answers the new object.
class TscClassMethodItem : public TscCustomVariable {
public:
  TscClassMethodItem(const QString& declaration, TscClassMethod callback, bool isConstructor, const QString& className,
                     const TscScript* scope);
  bool IsConstructor() const { return isConstructor_; }
  // Arguments converted to the parameters' kinds; by-reference arguments
  // come back changed.
  Variant Call(TObject* self, std::vector<Variant>& args) const;

private:
  TscClassMethod callback_;
  bool isConstructor_;
};

class TscClassVariable : public TscCustomVariable {
public:
  TscClassVariable(const TClassInfo* info, const TscScript* scope);
  ~TscClassVariable() override;

  const TClassInfo* Info() const { return info_; }
  TscClassMethodItem* AddMethod(const QString& declaration, TscClassMethod callback);
  TscClassMethodItem* AddConstructor(const QString& declaration, TscClassMethod callback);
  // A method of this class or of the nearest ancestor class item that has one.
  const TscClassMethodItem* FindMethod(const QString& name) const;
  // Events scripts may assign a procedure to, found like methods.
  void AddEvent(const QString& name, TscEventBinder binder);
  const TscEventBinder* FindEvent(const QString& name) const;

private:
  const TClassInfo* info_;
  const TscScript* scope_;
  std::vector<std::unique_ptr<TscClassMethodItem>> methods_;
  std::vector<std::pair<QString, TscEventBinder>> events_;
};

// What a published property holds, as a script type.
TscTypeCode TypeCodeOfProperty(const TPropInfo& prop, QString& typeName);
// A property's value as scripts see it (objects as handles) and back.
Variant ReadProperty(TObject* object, const TPropInfo& prop);
void WriteProperty(TObject* object, const TPropInfo& prop, const Variant& value);
// The published property of the object's class, or nullptr.
const TPropInfo* FindProperty(const TObject* object, const QString& name);
