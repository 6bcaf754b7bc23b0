// TDataSet's field list and field values: binding fields to columns, reading
// and writing the active record buffer, calculated and lookup fields
// (invariant 5 of data_set.cpp).
#include "platform/data/data_set_private.h"

#include "platform/data/fields.h"
#include "platform/rtl/string_list.h"

// ---------------------------------------------------------------------------
// Fields

int TDataSet::FieldCount() const { return fields_->Count(); }

TField* TDataSet::FindField(const QString& name) const { return fields_->FindField(name); }

// Unlike FindField, which hands back its lookup result unchecked, this reports an unknown name
// through Error, so callers here use the result without testing it.
TField* TDataSet::FieldByName(const QString& name) const {
  TField* field = FindField(name);
  if (!field) Error(QStringLiteral("Field '%1' not found").arg(name));
  return field;
}

TField* TDataSet::FieldByNumber(int fieldNo) const { return fields_->FieldByNumber(fieldNo); }

void TDataSet::GetFieldNames(TStrings* list) const {
  list->BeginUpdate();
  list->Clear();
  // Field objects take precedence, and their names are listed without a visibility check. Only
  // when there are none do the names come from the definitions, and then hidden columns are left
  // out.
  if (fields_->Count() > 0) {
    for (TField* field : *fields_) list->Add(field->FieldName());
  } else {
    for (const TFieldDef& def : *fieldDefs_)
      if (!def.Hidden) list->Add(def.Name);
  }
  list->EndUpdate();
}

Variant TDataSet::FieldValues(const QString& fieldNames) const {
  const QStringList names = SplitFieldNames(fieldNames);
  // One name gives the bare value, several give an array in the order named: "a; b" yields the
  // values of a and b.
  if (names.size() == 1) return FieldByName(names[0])->Value();
  std::vector<Variant> values;
  for (const QString& name : names) values.push_back(FieldByName(name)->Value());
  return VarArrayOf(std::move(values));
}

void TDataSet::SetFieldValues(const QString& fieldNames, const Variant& values) {
  const QStringList names = SplitFieldNames(fieldNames);
  // A count mismatch throws here, before any field is touched. The assignments then run one by
  // one, so a field refused later leaves the earlier ones changed.
  const std::vector<Variant> list = KeyValueList(values, static_cast<std::size_t>(names.size()));
  for (int i = 0; i < names.size(); ++i) FieldByName(names[i])->SetValue(list[static_cast<std::size_t>(i)]);
}

void TDataSet::ClearFields() {
  if (state_ != dsEdit && state_ != dsInsert) Error(kNotEditing);
  DataEvent(deCheckBrowseMode, 0);
  for (TField* field : *fields_)  // hidden columns (the row's identity) stay
    if (field->FieldKind() == fkData && !field->ReadOnly())
      d->editValues[static_cast<std::size_t>(field->slot_)] = Variant::Null();
  // Calculated and lookup values derive from the values just cleared; the next read computes them
  // again. Writing the buffer directly instead of through SetFieldValue gives one record event
  // rather than one per field.
  d->editCalcValid = false;
  DataEvent(deRecordChange, 0);
}

// Lookup values first, then OnCalcFields, in dsCalcFields (invariant 5).
void TDataSet::CalculateFields(const std::vector<Variant>& data, std::vector<Variant>& calc) {
  calc.assign(static_cast<std::size_t>(d->calcSlots), Variant::Null());
  if (d->calcSlots == 0) return;
  // The outer context is saved because a calculation can start while another is under way; both
  // the normal and the throwing path must put it back.
  const auto* savedData = d->calcData;
  auto* savedCalc = d->calcValues;
  d->calcData = &data;
  d->calcValues = &calc;
  try {
    WithTempState(state_, dsCalcFields, [&] {
      // Slots start as Null and fill in field-list order, so a lookup field's slot reads Null
      // until its turn.
      for (TField* field : *fields_)
        if (field->Lookup()) calc[static_cast<std::size_t>(field->slot_)] = LookupFieldValue(field);
      if (d->hasCalculated) DoOnCalcFields();
    });
  } catch (...) {
    d->calcData = savedData;
    d->calcValues = savedCalc;
    throw;
  }
  d->calcData = savedData;
  d->calcValues = savedCalc;
}

// Runs inside CalculateFields, so the key fields are read from the row being calculated, not from
// the cursor's row. A closed source or any empty key gives Null without a search.
Variant TDataSet::LookupFieldValue(TField* field) {
  TDataSet* source = field->LookupDataSet();
  if (!source || !source->Active()) return Variant::Null();
  std::vector<Variant> keys;
  for (const QString& name : SplitFieldNames(field->KeyFields())) {
    Variant key = FieldByName(name)->Value();
    if (IsNullOrEmpty(key)) return Variant::Null();
    keys.push_back(std::move(key));
  }
  const Variant keyValues = keys.size() == 1 ? keys[0] : VarArrayOf(std::move(keys));
  return source->Lookup(field->LookupKeyFields(), keyValues, field->LookupResultField());
}

// Data fields come straight from the edit buffer or the packed row. Other fields need a
// calculation, kept in editCalc for the row being edited and in calcCache for the rest.
Variant TDataSet::RowFieldValue(const TField* field, TStoredRow* row) {
  if (!row) return Variant::Null();
  const auto slot = static_cast<std::size_t>(field->slot_);
  const bool editing = row == d->editRow;
  if (field->FieldKind() == fkData) return editing ? d->editValues[slot] : row->data.Value(field->slot_);
  if (editing) {
    if (!d->editCalcValid) {
      CalculateFields(d->editValues, d->editCalc);
      // Set only after the calculation succeeds, so one that threw is tried again on the next
      // read.
      d->editCalcValid = true;
    }
    return d->editCalc[slot];
  }
  auto cached = d->calcCache.find(row);
  if (cached == d->calcCache.end()) {
    // Bounds the cache by emptying it whole: with 512 rows held one more is added, with 513 it is
    // cleared first and restarts with this row.
    if (d->calcCache.size() > 512) d->calcCache.clear();
    std::vector<Variant> calc;
    // The values are built in a local vector and cached once complete, so a throwing handler
    // leaves no half-filled entry.
    CalculateFields(row->data.Values(fieldDefs_->Count()), calc);
    cached = d->calcCache.emplace(row, std::move(calc)).first;
  }
  return cached->second[slot];
}

Variant TDataSet::GetFieldValue(const TField* field) const {
  if (field->slot_ < 0) CheckActive();
  // Reading may fill editCalc or calcCache, which is why a const read needs a non-const data set.
  auto* self = const_cast<TDataSet*>(this);
  const auto slot = static_cast<std::size_t>(field->slot_);
  switch (state_) {
    case dsCalcFields:
    case dsInternalCalc:
      // Inside a calculation both vectors come from the context CalculateFields set up, so reading
      // a calculated field here returns what is stored so far and does not start another
      // calculation.
      return field->FieldKind() == fkData ? (*d->calcData)[slot] : (*d->calcValues)[slot];
    case dsFilter: return self->RowFieldValue(field, d->filterRow);
    default: return self->RowFieldValue(field, d->RowAt(ActiveRow()));
  }
}

// A calculation, the row being filtered and the edit buffer hold Variants;
// so does a missing row (Null). Everything else reads the packed row.
const TPackedRow* TDataSet::StoredRowOf(const TField* field) const {
  // A field without a slot is turned away too, so that the caller falls through to GetFieldValue
  // and its CheckActive.
  if (field->FieldKind() != fkData || field->slot_ < 0) return nullptr;
  if (state_ == dsCalcFields || state_ == dsInternalCalc || state_ == dsFilter) return nullptr;
  const TStoredRow* row = d->RowAt(ActiveRow());
  return row && row != d->editRow ? &row->data : nullptr;
}

QByteArray TDataSet::GetFieldBytes(const TField* field) const {
  const TPackedRow* row = StoredRowOf(field);
  return row ? row->Bytes(field->slot_) : VariantToBytes(GetFieldValue(field));
}

bool TDataSet::GetFieldIsNull(const TField* field) const {
  const TPackedRow* row = StoredRowOf(field);
  return row ? row->IsNull(field->slot_) : IsNullOrEmpty(GetFieldValue(field));
}

QString TDataSet::GetFieldText(const TField* field) const {
  // The packed row may have no text to offer for a column; then the value is fetched as a Variant
  // and converted.
  if (const TPackedRow* row = StoredRowOf(field))
    if (std::optional<QString> text = row->Text(field->slot_)) return *std::move(text);
  return VarToStr(GetFieldValue(field));
}

void TDataSet::SetFieldValue(TField* field, const Variant& value) {
  const auto slot = static_cast<std::size_t>(field->slot_);
  // While calculating, only calculated and lookup slots may be written. They go to the
  // calculation's own vector, with no edit mode needed and no event sent.
  if (state_ == dsCalcFields || state_ == dsInternalCalc) {
    if (field->FieldKind() == fkData) Error(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
    (*d->calcValues)[slot] = value;
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) Error(kNotEditing);
  if (field->FieldKind() != fkData || field->ReadOnly())
    Error(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayName()));
  d->editValues[slot] = value;
  // Must precede the event, so that listeners reading calculated fields get values based on the
  // new one.
  d->editCalcValid = false;
  DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field));
}

// The value before pending changes: a row changed from 5 to 7 and posted gives 5 while its
// original is kept. Without an original the stored row answers, even during an edit, never the
// edit buffer. An inserted row has no old value and gives Null.
Variant TDataSet::GetOldFieldValue(const TField* field) const {
  if (field->FieldKind() != fkData) return GetFieldValue(field);
  if (field->slot_ < 0) CheckActive();
  TStoredRow* row = d->RowAt(ActiveRow());
  if (!row || (row == d->editRow && state_ == dsInsert) || row->status == TRowStatus::Inserted)
    return Variant::Null();
  return row->original ? row->original->Value(field->slot_) : row->data.Value(field->slot_);
}
