// TGridDataLink: the field map and the data set's notifications, passed on
// to the data grid.
#include "platform/ui/grids/grid_data_link.h"

#include "platform/data/fields.h"
#include "platform/ui/grids/db_grid.h"

// Stands between a data source and a data grid: notifications become calls on the grid, and edited
// text goes the other way through UpdateData. Columns are mapped to fields by index into the data
// set's field list. The modified_ flag joins the two directions: notifications that reload the
// cell clear it, while UpdateData and Reset act on it.
TGridDataLink::TGridDataLink(TCustomDBGrid* grid) : grid_(grid) {}

TGridDataLink::~TGridDataLink() = default;

void TGridDataLink::Detach() {
  // Cleared first, so notifications raised by leaving the source find no grid to call.
  grid_ = nullptr;
  SetDataSource(nullptr);
}

bool TGridDataLink::AddMapping(const QString& fieldName) {
  const TDataSet* dataSet = DataSet();
  const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
  if (!field) return false;
  fieldMap_.push_back(dataSet->Fields()->IndexOf(field));
  return true;
}

void TGridDataLink::ClearMapping() { fieldMap_.clear(); }

TField* TGridDataLink::Fields(int index) const {
  const TDataSet* dataSet = DataSet();
  if (!dataSet || index < 0 || index >= FieldCount()) return nullptr;
  const int fieldIndex = fieldMap_[static_cast<std::size_t>(index)];
  // The stored index is checked again because the field list can have changed since the mapping
  // was made.
  return fieldIndex >= 0 && fieldIndex < dataSet->Fields()->Count() ? dataSet->Fields()->Fields(fieldIndex)
                                                                    : nullptr;
}

bool TGridDataLink::DefaultFields() const {
  const TDataSet* dataSet = DataSet();
  return !dataSet || dataSet->DefaultFields();
}

void TGridDataLink::Reset() {
  if (modified_)
    RecordChanged(nullptr);
  else if (TDataSet* dataSet = DataSet())
    dataSet->Cancel();
}

// The notifications below end the typed text first: the grid then loads
// its cell from the field.
void TGridDataLink::ActiveChanged() {
  modified_ = false;
  if (grid_) grid_->LinkActive(Active());
}

void TGridDataLink::DataSetChanged() {
  modified_ = false;
  if (grid_) grid_->DataChanged();
}

void TGridDataLink::DataSetScrolled(int distance) {
  if (grid_) grid_->Scroll(distance);
}

void TGridDataLink::FocusControl(TField** field) {
  if (!grid_ || !field || !*field) return;
  grid_->SetSelectedField(*field);
  // The caller's pointer is nulled only once the grid has both selected the field and taken the
  // focus.
  if (grid_->SelectedField() == *field && grid_->AcquireFocus()) {
    *field = nullptr;
    grid_->ShowEditor();
  }
}

void TGridDataLink::EditingChanged() {
  if (grid_) grid_->EditingChanged();
}

void TGridDataLink::LayoutChanged() {
  if (!grid_) return;
  grid_->LayoutChanged();
  TDataLink::LayoutChanged();
}

void TGridDataLink::RecordChanged(TField* field) {
  modified_ = false;
  if (grid_) grid_->RecordChanged(field);
}

void TGridDataLink::UpdateData() {
  // inUpdateData_ stops re-entry, since writing a field can send notifications that lead back
  // here.
  if (!grid_ || !modified_ || inUpdateData_) return;
  inUpdateData_ = true;
  try {
    grid_->UpdateData();
  } catch (...) {
    inUpdateData_ = false;
    throw;
  }
  inUpdateData_ = false;
  modified_ = false;
}

void RecordScrollBar(TDataSet* dataSet, int visibleRows, int oldPos, int& min, int& max, int& page, int& pos) {
  min = 0;
  max = 4;
  page = 0;
  pos = 2;
  if (dataSet->IsSequenced()) {
    min = 1;
    page = visibleRows;
    // The extra page - 1 lets the last record be reached: 100 records and 10 rows give 1 to 109
    // with page 10, so the position stops at 100.
    max = dataSet->RecordCount() + page - 1;
    pos = dataSet->State() == dsInsert ? oldPos : dataSet->RecNo();
  } else if (dataSet->Bof()) {
    pos = 0;
  } else if (dataSet->Eof()) {
    pos = 4;
  }
  if (max - min <= 1) {
    min = 1;
    max = 1001;
    page = 1000;
  }
}
