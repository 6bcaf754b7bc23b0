// The field list of a data set and the column descriptions it opens with.
#include "platform/data/fields.h"

#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QStringList>

#include <algorithm>

// Keeps a data set's fields and column descriptions in ordered lists, found by position, name or
// number. Names match without regard to case, and the first match in list order wins. The Find and
// IndexOf searches report a miss as null or -1, while FieldByName raises instead.
TField* TFields::Fields(int index) const {
  CheckListIndex(index, Count() - 1);
  return list_[static_cast<std::size_t>(index)];
}

int TFields::IndexOf(const TField* field) const {
  const auto it = std::find(list_.begin(), list_.end(), field);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

TField* TFields::FindField(const QString& name) const {
  for (TField* field : list_)
    if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field;
  return nullptr;
}

TField* TFields::FieldByName(const QString& name) const {
  // With a data set attached, its own lookup decides the result and how a miss is reported.
  if (dataSet_) return dataSet_->FieldByName(name);
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return field;
}

// Fields without a data column keep number 0, so asking for 0 yields the first of those.
TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* field : list_)
    if (field->FieldNo() == fieldNo) return field;
  return nullptr;
}

void TFields::GetFieldNames(QStringList& names) const {
  names.clear();
  for (TField* field : list_) names << field->FieldName();
}

void TFields::Add(TField* field) { list_.push_back(field); }

// Drops every occurrence of the pointer without deleting the field; an absent field changes
// nothing.
void TFields::Remove(TField* field) { list_.erase(std::remove(list_.begin(), list_.end(), field), list_.end()); }

void TFields::Move(int from, int to) {
  CheckListIndex(from, Count() - 1);
  // The target is the final position, counted after the erase: moving 0 to 2 in A, B, C gives B,
  // C, A.
  to = std::clamp(to, 0, Count() - 1);
  TField* field = list_[static_cast<std::size_t>(from)];
  list_.erase(list_.begin() + from);
  list_.insert(list_.begin() + to, field);
}

const TFieldDef& TFieldDefs::Items(int index) const {
  CheckListIndex(index, Count() - 1);
  return list_[static_cast<std::size_t>(index)];
}

TFieldDef& TFieldDefs::Items(int index) {
  CheckListIndex(index, Count() - 1);
  return list_[static_cast<std::size_t>(index)];
}

// Appends without looking for an equal name; IndexOf then finds the earlier entry.
TFieldDef& TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required) {
  TFieldDef& def = list_.emplace_back();
  def.Name = name;
  def.DataType = dataType;
  def.Size = size;
  def.Required = required;
  return def;
}

int TFieldDefs::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (list_[static_cast<std::size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
