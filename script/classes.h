// Classes registered from C++ for scripts, and the helpers that stand for
// their members. A class item names a class of the class registry: its
// published properties become members at once, and the host adds methods,
// constructors, properties with call-backs, indexed and default properties
// and events by name. Global routines registered from C++ are helpers too.
// Objects travel as handles (object_handles.h).
//
// A designator hands a helper the value of the link before it (an object
// handle, or Null for a global routine) and the values of its arguments; a
// member of a class raises a clear error for a value that is no live object
// of that class, so a call-back never sees an object of another kind.
#pragma once

#include "script/items.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TClassInfo;
class TscClassVariable;
class TscScript;
struct TPropInfo;

// A global routine: its arguments in the order of its parameters.
using TscMethodCallback = std::function<Variant(std::vector<Variant>& args)>;
// A method, constructor or indexed-property access of a class: self is
// nullptr for a constructor; an indexed property's setter finds the value to
// store after the indices.
using TscClassMethod = std::function<Variant(TObject* self, std::vector<Variant>& args)>;
using TscPropertyRead = std::function<Variant(TObject* self)>;
using TscPropertyWrite = std::function<void(TObject* self, const Variant& value)>;
// Installs the script procedure as the handler of the object's event, or
// removes the handler when it is nullptr (the adapters of the host's event
// signatures do the rest).
using TscEventBinding = std::function<void(TObject* self, TscProcVariable* handler)>;

class TscCustomHelper : public TscCustomVariable {
public:
  using TscCustomVariable::TscCustomVariable;

  virtual Variant Read(const Variant& parent, std::vector<Variant>& args) = 0;
  // Read-only members ignore it.
  virtual void Write(const Variant& parent, std::vector<Variant>& args, const Variant& value);
  // An indexed property: a bare use without "[" is an error.
  virtual bool IndexedProperty() const { return false; }

  const TscClassVariable* Owner = nullptr;  // none for a global routine
  const TscScript* Scope = nullptr;         // where the designator using it was compiled

protected:
  // The live object of the handle, checked against the owning class.
  TObject* Instance(const Variant& parent) const;
};

class TscMethodHelper : public TscCustomHelper {
public:
  enum class Kind { Routine, Method, Constructor, IndexedProperty };
  TscMethodHelper(const QString& declaration, TscClassMethod callback, const TscScript* scope, Kind kind);

  Variant GetValue() override;  // a global routine, its arguments already in the parameters
  Variant Read(const Variant& parent, std::vector<Variant>& args) override;
  void Write(const Variant& parent, std::vector<Variant>& args, const Variant& value) override;
  bool IndexedProperty() const override { return kind_ == Kind::IndexedProperty; }
  bool IsConstructor() const { return kind_ == Kind::Constructor; }

  QString Category;
  QString Description;
  TscClassMethod Setter;  // an indexed property's; none: read-only

private:
  void ConvertArguments(std::vector<Variant>& args) const;

  TscClassMethod callback_;
  Kind kind_;
};

class TscPropertyHelper : public TscCustomHelper {
public:
  // A published property of the class registry.
  explicit TscPropertyHelper(const TPropInfo& published);
  // A property the host serves with call-backs; read-only without a writer.
  TscPropertyHelper(const QString& name, TscTypeCode code, const QString& typeName, TscPropertyRead read,
                    TscPropertyWrite write);

  Variant Read(const Variant& parent, std::vector<Variant>& args) override;
  void Write(const Variant& parent, std::vector<Variant>& args, const Variant& value) override;

private:
  const TPropInfo& PublishedOf(const TObject* self) const;

  bool published_ = false;
  TscPropertyRead read_;
  TscPropertyWrite write_;
};

// An event property: scripts assign a procedure (its address or its name as
// text) or nil; reading one gives an empty text.
class TscEventHelper : public TscCustomHelper {
public:
  TscEventHelper(const QString& name, TscEventBinding binding);
  Variant Read(const Variant& parent, std::vector<Variant>& args) override;
  void Write(const Variant& parent, std::vector<Variant>& args, const Variant& value) override;

private:
  TscEventBinding binding_;
};

// A member of an automation object, found by name when it runs. Reading
// calls it (asking for a value only when NeedResult is set); writing stores
// a property. A failure raises "OLE error " with the result code.
class TscOLEHelper : public TscCustomHelper {
public:
  explicit TscOLEHelper(const QString& name);
  Variant Read(const Variant& parent, std::vector<Variant>& args) override;
  void Write(const Variant& parent, std::vector<Variant>& args, const Variant& value) override;

  static constexpr int MaxArguments = 64;  // the stored value included
};

class TscClassVariable : public TscCustomVariable {
public:
  TscClassVariable(const TClassInfo* info, const TscScript* scope);
  ~TscClassVariable() override;

  const TClassInfo* Info() const { return info_; }

  TscMethodHelper* AddMethod(const QString& declaration, TscClassMethod callback);
  TscMethodHelper* AddConstructor(const QString& declaration, TscClassMethod callback);
  TscPropertyHelper* AddProperty(const QString& name, const QString& typeName, TscPropertyRead read,
                                 TscPropertyWrite write = {});
  // indexTypes: "Integer" or "Integer, String"; read-only without a setter.
  TscMethodHelper* AddIndexProperty(const QString& name, const QString& indexTypes, const QString& resultType,
                                    TscClassMethod getter, TscClassMethod setter = {});
  // As AddIndexProperty; a bare index on an object (List[3]) then uses it.
  TscMethodHelper* AddDefaultProperty(const QString& name, const QString& indexTypes, const QString& resultType,
                                      TscClassMethod getter, TscClassMethod setter = {});
  TscEventHelper* AddEvent(const QString& name, TscEventBinding binding);

  // A member of this class, else of the nearest ancestor class item that has one.
  TscCustomHelper* Find(const QString& name) const;
  // This class's default property, else the nearest ancestor's; nullptr for none.
  TscCustomHelper* DefaultProperty() const;
  int MemberCount() const { return static_cast<int>(members_.size()); }
  TscCustomHelper* Members(int index) const { return members_[static_cast<std::size_t>(index)].get(); }

private:
  template <class Helper>
  Helper* Adopt(std::unique_ptr<Helper> helper);
  const TscClassVariable* Ancestor() const;

  const TClassInfo* info_;
  const TscScript* scope_;
  std::vector<std::unique_ptr<TscCustomHelper>> members_;
  TscCustomHelper* defaultProperty_ = nullptr;
};

// What a published property holds, as a script type.
TscTypeCode TypeCodeOfProperty(const TPropInfo& prop, QString& typeName);
// A property's value as scripts see it (objects as handles) and back.
Variant ReadProperty(TObject* object, const TPropInfo& prop);
void WriteProperty(TObject* object, const TPropInfo& prop, const Variant& value);
// The published property of the object's class, or nullptr.
const TPropInfo* FindProperty(const TObject* object, const QString& name);
// The member a late-bound chain reaches on a live object: of the class item
// of the object's class or its nearest registered ancestor; nullptr for none.
TscCustomHelper* FindMemberOf(const TObject* object, const QString& name, const TscScript* scope);
// The default property a bare "[" on a live object reaches, found the same way.
TscCustomHelper* DefaultPropertyOf(const TObject* object, const TscScript* scope);
