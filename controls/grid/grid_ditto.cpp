// TdcCustomDBGrid ditto: the shortcuts that copy a field's value, or every
// field's, from the neighbouring buffered record into the current one.
#include "controls/grid/custom_db_grid_private.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"

TdcDittoAttributes* TdcCustomDBGrid::DittoAttributes() const { return dc_->ditto.get(); }

// Looks only at records the link has buffered: with ActiveRecord at 0 there is no prior value,
// even if the data set has earlier records. On false, value is left untouched.
bool TdcCustomDBGrid::NeighbourValue(const QString& fieldName, int distance, QString& value) {
  TdcGridDataLink* link = dc_->dataLink.get();
  TDataSet* dataSet = link->DataSet();
  TField* field = link->Active() && dataSet ? dataSet->FindField(fieldName) : nullptr;
  const int record = link->ActiveRecord() + distance;
  if (!field || record < 0 || record >= link->RecordCount()) return false;
  // The scope makes the neighbour the active record while the field is read and ends with the
  // method, after the value has been copied out.
  TActiveRecordScope scope(link, record);
  value = field->AsString();
  return true;
}

bool TdcCustomDBGrid::PriorRecordValue(const QString& fieldName, QString& value) {
  return NeighbourValue(fieldName, -1, value);
}

bool TdcCustomDBGrid::NextRecordValue(const QString& fieldName, QString& value) {
  return NeighbourValue(fieldName, 1, value);
}

// Mode 0 copies from the record above, 1 from the one below, and 2 tries above first and then
// below. False means the field was skipped, had no neighbour or was refused by OnDitto.
bool TdcCustomDBGrid::DittoField(TField* field, int mode) {
  if (!field) return false;
  const TdcDittoAttributes::TOptions options = dc_->ditto->Options();
  if ((options & TdcDittoAttributes::SkipReadOnlyFields) &&
      (field->ReadOnly() || ColumnByFieldName(field->FieldName())->GetReadOnly()))
    return false;
  if ((options & TdcDittoAttributes::SkipBlobFields) && field->IsBlob()) return false;
  QString value;
  bool found = mode == 1 ? NextRecordValue(field->FieldName(), value) : PriorRecordValue(field->FieldName(), value);
  if (!found && mode == 2) found = NextRecordValue(field->FieldName(), value);
  if (!found) return false;
  bool allow = true;
  // The handler runs before CanEditModify, which puts the data set into edit mode, so a refusal
  // leaves the record unedited.
  if (OnDitto) OnDitto(this, dc_->dataLink->DataSet(), field, value, allow);
  if (!allow) return false;
  if (CanEditModify()) field->SetAsString(value);
  return true;
}

// True reports that the key was a ditto shortcut, whether or not a value was copied.
bool TdcCustomDBGrid::DittoKey(Word key, TShiftState shift) {
  const TShortCut shortCut = ShortCut(key, shift);
  const TdcDittoAttributes& ditto = *dc_->ditto;
  // Unset shortcuts are 0 too, so a key without a shortcut would otherwise match them.
  if (shortCut == 0) return false;
  // Tested first, so the record shortcut wins if both are set to the same key.
  if (shortCut == ditto.ShortCutDittoRecord()) {
    if (ditto.Options() & TdcDittoAttributes::GridFieldsOnly) {
      for (int i = 0; i < FieldCount(); ++i) DittoField(Fields(i), 0);
    } else if (TDataSet* dataSet = dc_->dataLink->DataSet()) {
      for (TField* field : *dataSet->Fields()) DittoField(field, 0);
    }
    return true;
  }
  if (shortCut != ditto.ShortCutDittoField()) return false;
  DittoField(SelectedField(), 0);
  return true;
}
