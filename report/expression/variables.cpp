// Entries live in a string list whose objects own their values, so that the
// list's own case-insensitive search, sorting and errors apply.
#include "report/expression/variables.h"

#include "platform/rtl/object.h"
#include "platform/rtl/string_list.h"

namespace {

// Wraps a Variant as a TObject, the form in which the string list can carry it beside its name.
class TbrVariableValue : public TObject {
public:
  explicit TbrVariableValue(const Variant& value) : value(value) {}
  Variant value;
};

}  // namespace

TbrVariables::TbrVariables() : entries_(std::make_unique<TStringList>()) {
  entries_->SetDuplicates(dupIgnore);
}

// Clear deletes the value objects while the list still holds the pointers to them.
TbrVariables::~TbrVariables() { Clear(); }

bool TbrVariables::InRange(int index) const { return index >= 0 && index < entries_->Count(); }

// Does no range check, so callers test the index first. The cast holds because SetVariable is the
// one place that adds entries, each with a TbrVariableValue.
Variant& TbrVariables::ValueAt(int index) const {
  return static_cast<TbrVariableValue*>(entries_->GetObject(index))->value;
}

void TbrVariables::SetVariable(const QString& name, const Variant& value) {
  const int index = IndexOf(name);
  // An existing entry keeps its index and its object; only the value inside changes.
  if (index >= 0) ValueAt(index) = value;
  else entries_->AddObject(name, new TbrVariableValue(value));
}

Variant TbrVariables::GetVariable(const QString& name) const {
  const int index = IndexOf(name);
  return index >= 0 ? ValueAt(index) : Variant::Null();
}

int TbrVariables::IndexOf(const QString& name) const { return entries_->IndexOf(name); }

int TbrVariables::Count() const { return entries_->Count(); }

QString TbrVariables::GetName(int index) const {
  return InRange(index) ? entries_->Get(index) : QString();
}

void TbrVariables::SetName(int index, const QString& name) {
  if (InRange(index)) entries_->Put(index, name);
}

Variant TbrVariables::GetValue(int index) const { return InRange(index) ? ValueAt(index) : Variant(0); }

void TbrVariables::SetValue(int index, const Variant& value) {
  if (InRange(index)) ValueAt(index) = value;
}

void TbrVariables::Insert(int position, const QString& name) {
  SetVariable(name, Variant(0));
  // The index is looked up after the store, since the name may have existed already or been placed
  // anywhere by the list. An existing entry is reset to 0 and moved.
  entries_->Move(IndexOf(name), position);
}

void TbrVariables::Delete(int index) {
  if (!InRange(index)) return;
  // The object goes first: once the entry is removed, nothing points to it.
  delete entries_->GetObject(index);
  entries_->Delete(index);
}

void TbrVariables::Clear() {
  while (Count() > 0) Delete(0);
}

void TbrVariables::Assign(const TbrVariables& other) {
  Clear();
  // SetVariable makes new value objects, so neither list deletes the other's.
  for (int i = 0; i < other.Count(); ++i) SetVariable(other.GetName(i), other.GetValue(i));
}

void TbrVariables::SetSorted(bool sorted) { entries_->SetSorted(sorted); }
