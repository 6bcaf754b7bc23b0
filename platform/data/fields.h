// The field list of a data set (TFields) and the column descriptions a data
// set reads when it opens (TFieldDefs), from which its default fields are made.
#pragma once

#include "platform/data/field.h"

#include <QtCore/QString>
#include <vector>

class TDataSet;

// The data set's fields in display order. The list does not own the fields:
// they are components owned by their owner (the data set for default fields).
class TFields {
public:
  explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  int Count() const { return static_cast<int>(list_.size()); }
  TField* Fields(int index) const;  // EListError out of range
  TField* operator[](int index) const { return Fields(index); }
  int IndexOf(const TField* field) const;
  TField* FindField(const QString& name) const;  // case-insensitive; null when absent
  TField* FieldByName(const QString& name) const;  // EDatabaseError when absent
  TField* FieldByNumber(int fieldNo) const;
  void GetFieldNames(QStringList& names) const;

  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* field);
  void Remove(TField* field);
  void Move(int from, int to);
  void Clear() { list_.clear(); }

  TDataSet* dataSet_;
  std::vector<TField*> list_;
};

// One column as the source describes it. Hidden columns (a rowid kept for
// writing back) carry values in the record buffer but get no field.
class TFieldDef {
public:
  QString Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  bool ReadOnly = false;
  bool Hidden = false;
  QString Origin;  // "table.column" when the source knows it
};

class TFieldDefs {
public:
  int Count() const { return static_cast<int>(list_.size()); }
  const TFieldDef& Items(int index) const;  // EListError out of range
  TFieldDef& Items(int index);
  const TFieldDef& operator[](int index) const { return Items(index); }
  TFieldDef& Add(const QString& name, TFieldType dataType, int size = 0, bool required = false);
  int IndexOf(const QString& name) const;  // case-insensitive; -1 when absent
  void Clear() { list_.clear(); }

  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

private:
  std::vector<TFieldDef> list_;
};
