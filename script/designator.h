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

class TscClassMethodItem;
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
  // One index of an array, or the position of a character in a string.
  void AddIndex(std::unique_ptr<TscExpression> index);
  bool HasIndexes() const { return !indexes_.empty(); }
  // A member after what the designator reached so far: a method of a
  // registered class, or (method nullptr) a published property or a member
  // found at run time from the object's class.
  void AddMember(const QString& name, const TscClassMethodItem* method);
  void AddMemberArgument(std::unique_ptr<TscExpression> argument);
  int MemberCount() const { return static_cast<int>(members_.size()); }

  Variant GetValue() override;
  void SetValue(const Variant& value) override;
  // True for a plain variable: no call, no index.
  bool IsVariable() const { return !routine_ && indexes_.empty() && members_.empty(); }
  bool IsRoutine() const { return routine_; }

private:
  struct Member {
    QString name;
    const TscClassMethodItem* method;
    std::vector<std::unique_ptr<TscExpression>> arguments;
  };

  Variant Call();
  Variant ValueThrough(std::size_t memberCount);
  Variant ApplyMember(const Member& member, const Variant& base) const;
  const TscClassMethodItem* LateMethod(const TObject* object, const QString& name) const;
  Variant ElementOf(Variant base, std::size_t indexCount) const;
  int IndexValue(std::size_t i) const;
  int CharIndex(const QString& text, std::size_t i) const;

  TscCustomVariable* item_;  // not owned
  TscProcVariable* proc_;    // item_ when it is a script routine
  bool routine_;
  std::vector<std::unique_ptr<TscExpression>> arguments_;
  std::vector<std::unique_ptr<TscExpression>> indexes_;
  std::vector<Member> members_;
  const TscScript* scope_;
};
