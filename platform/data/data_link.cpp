// TDataLink: a control's view of a data source, including the window of
// buffered rows a grid shows; TFieldDataLink: the link of a one-field control.
#include "platform/data/data_link.h"

#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/rtl/variant.h"

#include <algorithm>
#include <cstdint>
#include <vector>

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (dataSource_) dataSource_->RemoveLink(this);
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

// The check for an unchanged source comes first, so assigning a fixed link the source it already
// has does not throw.
void TDataLink::SetDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  if (dataSourceFixed_) throw EDatabaseError(QStringLiteral("Operation not allowed: the data source is fixed"));
  if (dataSource_) dataSource_->RemoveLink(this);
  dataSource_ = source;
  if (dataSource_) dataSource_->AddLink(this);
  else UpdateState();
}

void TDataLink::SetReadOnly(bool readOnly) {
  if (readOnly_ == readOnly) return;
  readOnly_ = readOnly;
  UpdateState();
}

// Active is settled before editing, so on opening a field link has looked up its field by the time
// OnEditingChange fires for an edit state.
void TDataLink::UpdateState() {
  const TDataSetState state = dataSource_ ? dataSource_->State() : dsInactive;
  SetActive(state != dsInactive);
  SetEditing((state == dsEdit || state == dsInsert) && !readOnly_);
}

void TDataLink::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // A reopened data set starts from the top. The window is placed before ActiveChanged, whose
  // overrides may read it.
  firstRecord_ = 0;
  if (active_) UpdateWindow(true);
  ActiveChanged();
}

void TDataLink::SetEditing(bool editing) {
  if (editing_ == editing) return;
  editing_ = editing;
  EditingChanged();
}

void TDataLink::SetBufferCount(int count) {
  count = std::max(count, 1);
  if (bufferCount_ == count) return;
  bufferCount_ = count;
  if (active_) UpdateWindow(false);
}

// Call it only with a data set present. With 20 rows, a window of 5 at row 0 and the cursor on row
// 7, centring gives first = 7 - 2 = 5; the least move gives 7 - 5 + 1 = 3.
int TDataLink::UpdateWindow(bool centre) {
  TDataSet* dataSet = DataSet();
  const int old = firstRecord_;
  const int cursor = dataSet->CursorRow();
  // Rows the window could show are read if still pending, so that it looks
  // as it would with all rows read (invariant 10 in data_set.cpp).
  dataSet->FetchThrough(cursor + bufferCount_ - 1);
  int first = firstRecord_;
  if (cursor >= 0 && (cursor < first || cursor >= first + bufferCount_)) {
    if (centre) first = cursor - (bufferCount_ - 1) / 2;
    else first = cursor < first ? cursor : cursor - bufferCount_ + 1;
  }
  // Keeps the window full at the end of the data: with 8 rows and a window of 5, first is at most
  // 3. Fewer rows than the window, or none, give 0.
  first = std::max(0, std::min(first, dataSet->BufferRowCount() - bufferCount_));
  firstRecord_ = first;
  return first - old;
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  // The lower bound matters while controls are disabled: rows may go without the link hearing,
  // leaving firstRecord_ past the end.
  return std::clamp(DataSet()->BufferRowCount() - firstRecord_, 0, bufferCount_);
}

int TDataLink::ActiveRecord() const { return active_ ? DataSet()->ActiveRow() - firstRecord_ : 0; }

void TDataLink::SetActiveRecord(int row) {
  if (active_) DataSet()->SetActiveRow(firstRecord_ + row);
}

bool TDataLink::Bof() const { return active_ && DataSet()->Bof(); }
bool TDataLink::Eof() const { return active_ && DataSet()->Eof(); }

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_) dataSource_->Edit();
  return editing_;
}

// Writing a field sends deFieldChange back to this link. updating_ makes DataEvent ignore it, so
// the control is not reloaded while its text is being stored; it is cleared on a throw too, or
// later changes would never show.
void TDataLink::UpdateRecord() {
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

int TDataLink::MoveBy(int distance) { return DataSet()->MoveBy(distance); }

std::int64_t TDataLink::RecordId() const { return active_ ? DataSet()->CurrentRecordId() : 0; }

std::vector<Variant> TDataLink::RecordKey() const {
  return active_ ? DataSet()->CurrentRecordKey() : std::vector<Variant>();
}

void TDataLink::DataSetScrolled(int) { DataSetChanged(); }

void TDataLink::FocusControl(TField**) {}

void TDataLink::RecordChanged(TField*) {}

// The state event is handled before the active check because it is what activates the link. Other
// events move the window first, so the notified control sees its new position.
void TDataLink::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange: UpdateWindow(true); DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(UpdateWindow(false)); break;
    case deLayoutChange: UpdateWindow(true); LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField**>(info)); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// TFieldDataLink

void TFieldDataLink::SetFieldName(const QString& name) {
  if (fieldName_ == name) return;
  fieldName_ = name;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  // Clearing first drops the old pointer even if the lookup throws, and makes the same field
  // notify again. On closing, this happens before the data set frees its default fields.
  SetField(nullptr);
  if (Active() && !fieldName_.isEmpty()) SetField(DataSet()->FieldByName(fieldName_));
}

void TFieldDataLink::SetField(TField* field) {
  if (field_ == field) return;
  field_ = field;
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && field_ && field_->CanModify(); }

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  Fire(OnActiveChange);
}

void TFieldDataLink::EditingChanged() { Fire(OnEditingChange); }

void TFieldDataLink::FocusControl(TField** field) {
  // Clearing *field marks the request as taken, so other links to that field pass it by.
  if (*field && *field == field_ && OnFocusControl) {
    *field = nullptr;
    OnFocusControl(this);
  }
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
  // Null stands for the whole record and passes.
  if (field && field != field_) return;
  Fire(OnDataChange);
  // Cleared after the event, since a handler that sets the control's text may call Modified.
  modified_ = false;
}

// If OnUpdateData throws, modified_ stays set and the next attempt writes the text again.
void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (field_) Fire(OnUpdateData);
  modified_ = false;
}
