// Parameters of an ADO-style query or command: the ':name' markers of its SQL
// text, each with a value and a type, bound by name when the statement runs.
#pragma once

#include "platform/data/field.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <utility>
#include <vector>

class TParameters;

enum TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

class TParameter : public TPersistent {
public:
  explicit TParameter(TParameters* collection = nullptr);

  TParameters* Collection() const { return collection_; }
  QString Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  // ftUnknown until a value or a type is given.
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  TParameterDirection Direction() const { return direction_; }
  void SetDirection(TParameterDirection direction) { direction_ = direction; }
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  // Stored verbatim: a value is bound as a parameter, never pasted into SQL.
  Variant Value() const { return value_; }
  void SetValue(const Variant& value);
  bool IsNull() const;
  void Clear() { value_ = Variant::Null(); }
  void LoadFromStream(TStream* stream, TFieldType dataType);

  void Assign(TPersistent* source) override;

private:
  TParameters* collection_;
  QString name_;
  Variant value_;
  TFieldType dataType_ = ftUnknown;
  TParameterDirection direction_ = pdInput;
  int size_ = 0;
};

class TParameters : public TPersistent {
public:
  TParameters() = default;
  ~TParameters() override;

  int Count() const { return static_cast<int>(items_.size()); }
  TParameter* Items(int index) const;  // EListError out of range
  TParameter* operator[](int index) const { return Items(index); }
  TParameter* FindParam(const QString& name) const;  // case-insensitive; null when absent
  // Raises EDatabaseError "Parameter 'x' not found".
  TParameter* ParamByName(const QString& name) const;
  TParameter* AddParameter();
  TParameter* CreateParameter(const QString& name, TFieldType dataType,
                              TParameterDirection direction, int size, const Variant& value);
  void Clear();
  // ';'-separated names read and write a Variant array.
  Variant ParamValues(const QString& names) const;
  void SetParamValues(const QString& names, const Variant& values);

  // The distinct ':name' markers of sql in order, skipping quoted text,
  // comments and '::'. With doCreate the list is rebuilt from them, keeping
  // the values of parameters whose names remain.
  QStringList ParseSQL(const QString& sql, bool doCreate);

  void Assign(TPersistent* source) override;

private:
  std::vector<std::unique_ptr<TParameter>> items_;
};

// The (name, value) pairs of the parameters, in order, for running a statement.
std::vector<std::pair<QString, Variant>> ParameterValues(const TParameters* parameters);
