// Designators: a name in a script and what follows it. The name finds an
// item (a variable, a constant, a procedure, a registered routine); call
// arguments and indexes follow. Reading a designator calls a routine with
// its arguments or indexes an array or a string; writing one stores into
// the variable, the array element or the character.
#pragma once

#include "script/items.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class TscCustomHelper;
class TscOLEHelper;
class TscExpression;
class TscProcVariable;
class TscScript;

class TscDesignator : public TscCustomVariable {
public:
  // The scope finds the methods of classes reached by late binding.
  TscDesignator(TscCustomVariable* item, const TscScript* scope);
  ~TscDesignator() override;

  TscCustomVariable* Item() const { return item_; }
  // Arguments of a call (the item is a routine).
  void AddArgument(std::unique_ptr<TscExpression> argument);
  int ArgumentCount() const { return static_cast<int>(arguments_.size()); }
  // TClass(value): the value taken as an object of the class item's class.
  void SetTypecast(std::unique_ptr<TscExpression> value);
  // One index of an array, or the position of a character in a string.
  void AddIndex(std::unique_ptr<TscExpression> index);
  bool HasIndexes() const { return !indexes_.empty(); }
  // A member after what the designator reached so far: a member of a
  // registered class, or (helper nullptr) one found from the object's class
  // when it runs. Its arguments are a call's or an indexed property's.
  void AddMember(const QString& name, TscCustomHelper* helper);
  // "[" after a member whose value is a string or an array; the indices
  // follow as its arguments.
  void AddIndexLink();
  void AddMemberArgument(std::unique_ptr<TscExpression> argument);
  int MemberCount() const { return static_cast<int>(members_.size()); }
  TscCustomHelper* LastMember() const { return members_.back().helper; }
  int LastMemberArgumentCount() const { return static_cast<int>(members_.back().arguments.size()); }

  Variant GetValue() override;
  void SetValue(const Variant& value) override;
  // Raises TscBuildError unless the designator has its item, a call as
  // many arguments as its routine takes, and every argument and index is
  // sound.
  void Verify() const;
  // True for a plain variable: no call, no index.
  bool IsVariable() const { return !routine_ && arguments_.empty() && indexes_.empty() && members_.empty(); }
  bool IsRoutine() const { return routine_; }

private:
  struct Member {
    QString name;
    TscCustomHelper* helper;
    std::vector<std::unique_ptr<TscExpression>> arguments;
    std::unique_ptr<TscOLEHelper> automation;  // a late-bound member reached on an automation object
    bool index;  // "[...]" after a member: an element of the string or array it gave
  };

  Variant Call();
  // The item's value, called or typecast as written.
  Variant ItemValue();
  // The same indexed as written: the links before the first member.
  Variant OwnValue();
  Variant ValueThrough(std::size_t memberCount);
  Variant ApplyMember(const Member& member, const Variant& base, bool needResult) const;
  // The member's helper, found on the object for a late-bound one; nullptr
  // when only the class registry knows the name.
  TscCustomHelper* HelperFor(const Member& member, const Variant& base, bool needResult) const;
  std::vector<Variant> ArgumentsOf(const Member& member, const TscCustomHelper* helper) const;
  void StoreThrough(std::size_t linkCount, const Variant& value);

  TscCustomVariable* item_;  // not owned
  TscProcVariable* proc_;    // item_ when it is a script routine
  bool routine_;
  bool holdsValue_;
  bool hasVarArguments_ = false;  // a call writes some argument back  // the item's value is its Value field: elements are read and written in place
  std::vector<std::unique_ptr<TscExpression>> arguments_;
  std::vector<std::unique_ptr<TscExpression>> indexes_;
  std::vector<Member> members_;
  const TscScript* scope_;
};
