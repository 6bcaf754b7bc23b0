// Items: every named thing a script can refer to. An item carries a value,
// a type code and a type name; reading and writing go through GetValue and
// SetValue, which descendants override to run a procedure, call a host
// routine, index an array and so on.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QVarLengthArray>
#include <cstdint>
#include <memory>
#include <vector>

class TscScript;

enum TscTypeCode : std::uint8_t {
  tcInteger = 0,
  tcBoolean = 1,
  tcFloat = 2,
  tcChar = 3,
  tcString = 4,
  tcClass = 5,
  tcArray = 6,
  tcVariant = 7,
  tcEnum = 8,
  tcConstructor = 9,
};

// The most elements (or characters) a script may ask the memory for at once:
// counts come from scripts and are checked against it before anything is
// allocated.
inline constexpr std::int64_t kMaxScriptElements = 1 << 24;

// Raises ERangeError ("String too long") for a text of more characters than
// kMaxScriptElements, before a script's text grows to it.
void CheckTextLength(std::int64_t length);
// a + b as scripts add them: numbers sum, texts join within that bound.
Variant AddValues(const Variant& a, const Variant& b);

// What a declared variable of the type holds before its first assignment.
Variant InitialValueOf(TscTypeCode code);

class TscCustomVariable : public TObject {
public:
  TscCustomVariable(const QString& name, TscTypeCode typeCode, const QString& typeName);
  ~TscCustomVariable() override;
  TscCustomVariable(const TscCustomVariable&) = delete;
  TscCustomVariable& operator=(const TscCustomVariable&) = delete;

  virtual void SetValue(const Variant& value);  // ignored when read-only
  virtual Variant GetValue();
  // A call: the values go into the first parameters, GetValue runs, and
  // with writeBack the values then hold what the parameters hold (var
  // arguments).
  using Arguments = QVarLengthArray<Variant, 8>;
  virtual Variant Invoke(Arguments& values, bool writeBack);

  QString Name;
  TscTypeCode TypeCode;
  QString TypeName;
  bool ReadOnly = false;
  bool NeedResult = true;   // cleared by a call whose result is dropped
  QString SourcePos;        // "line:column" where it was compiled
  const void* AddedBy = nullptr;  // the host object that registered it
  TscCustomVariable* RefItem = nullptr;  // a function's "Result"
  Variant Value = Variant::Null();

  // Parameters (owned).
  int Count() const { return static_cast<int>(params_.size()); }
  TscCustomVariable* Params(int index) const {  // raises EListError out of range
    CheckListIndex(index, Count() - 1);
    return params_[static_cast<std::size_t>(index)].get();
  }
  void AddParam(std::unique_ptr<TscCustomVariable> param);
  int RequiredCount() const;
  std::vector<std::unique_ptr<TscCustomVariable>> TakeParams() { return std::move(params_); }

private:
  std::vector<std::unique_ptr<TscCustomVariable>> params_;
};

// True for items whose value is their Value field (variables, parameters):
// reading and writing it in place is the same as GetValue and SetValue.
bool ValueIsField(const TscCustomVariable* item);

// Script variables, constants, enumeration members, hidden variables.
class TscVariable : public TscCustomVariable {
public:
  using TscCustomVariable::TscCustomVariable;
};

// Char and String variables: any value written is kept as its text.
class TscStringVariable : public TscVariable {
public:
  using TscVariable::TscVariable;
  void SetValue(const Variant& value) override;
};

// A declared array: a variant array per dimension, each with its low bound.
class TscArrayVariable : public TscVariable {
public:
  TscArrayVariable(const QString& name, const QString& elementType, TscTypeCode elementCode,
                   std::vector<std::pair<int, int>> bounds);
  const std::vector<std::pair<int, int>>& Bounds() const { return bounds_; }
  TscTypeCode ElementCode() const { return elementCode_; }

private:
  std::vector<std::pair<int, int>> bounds_;
  TscTypeCode elementCode_;
};

// A type name known to scripts; its type code is what the name means.
class TscTypeVariable : public TscCustomVariable {
public:
  using TscCustomVariable::TscCustomVariable;
};

class TscParamItem : public TscCustomVariable {
public:
  using TscCustomVariable::TscCustomVariable;
  Variant DefaultValue = Variant::Null();
  bool Optional = false;
  bool ByRef = false;
};

// A procedure or function compiled from a script. Its body is the main
// statement list of its local scope, shared by all its activations; a call
// that re-enters a running procedure (recursion, a host event) saves the
// running activation's locals and gives them back when it ends.
class TscProcVariable final : public TscCustomVariable {
public:
  TscProcVariable(const QString& name, TscTypeCode typeCode, const QString& typeName, bool isFunction,
                  TscScript* declaringScope);
  ~TscProcVariable() override;

  Variant GetValue() override;  // runs the body with the arguments already in the parameters
  bool IsFunction() const { return isFunction_; }
  bool Executing() const { return executing_; }
  TscScript* LocalScope() const { return local_.get(); }
  // Keeps the locals of a running activation around the call.
  Variant Invoke(Arguments& values, bool writeBack) override;

private:
  Variant RunBody();

  bool isFunction_;
  bool executing_ = false;
  std::unique_ptr<TscScript> local_;
};
