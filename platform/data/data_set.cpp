// TDataSet: the state machine, navigation, editing, bookmarks, refreshing
// and batches over the record store, and the notifications to data sources.
// Field values live in data_set_fields.cpp; filters, searching and sorting in
// data_set_search.cpp.
//
// Invariants (referred to by number below):
//  1. An open data set keeps its rows in the record store (all of them, but
//     for those still pending, invariant 10). The base order holds the stored
//     rows (and, in batch mode, deleted ones until applied);
//     the view holds the rows that pass the filter in base order, plus the one
//     new row while inserting, which joins the base order only when posted.
//  2. cursor is the view index of the current record, and -1 exactly when the
//     view is empty. Bof/Eof say whether the last move ran into an end.
//  3. A bookmark is a row id: it names the row while the row exists in the
//     same load, whatever happens to other rows; ids of deleted rows and of
//     earlier loads resolve to nothing.
//  4. State is dsEdit or dsInsert exactly when editRow is set; editRow is
//     then the cursor's row and its values live in editValues until Post.
//  5. Field reads: in dsCalcFields the calculation context; in dsFilter the
//     row being filtered; otherwise the row at activeRow (set by a data link)
//     or the cursor's, through the edit buffer for the row being edited.
//  6. A stored row changes only after the descendant accepted the change
//     (InternalPost/InternalDelete/InternalApplyBatch returned), so a failed
//     operation leaves the buffer as it was.
//  7. Batch mode: original holds the values last stored exactly for rows
//     changed since (Modified, or Deleted after a change); Inserted rows have
//     no stored counterpart. ApplyBatch clears every status on success only.
//  8. Data sources hear nothing while controls are disabled, except whether
//     the data set is active; EnableControls sends one catch-up event.
//  9. Rows added while opening or refreshing keep their packed values in the
//     record store's arena, which is freed only with all the rows (Clear on
//     close and refresh), so no row ever points into a freed arena. A row
//     written later (post, applied insert) gets a block of its own, as do
//     batch originals (Clone); a row that is written or removed leaves its
//     arena block unused until the next Clear.
// 10. Rows may come on demand: while RowsPending, the source holds rows that
//     follow the stored ones. They are read as soon as something needs them
//     (the count, the last record, a move or search past the stored ones, a
//     filter or sort, any change) and, in pieces, whenever the event loop is
//     idle. Rows are pending only while the view is the whole base order (no
//     filter, no sort, no record being inserted), so read rows join the end of
//     both, and nothing a caller sees (RecNo, RecordCount, Eof, bookmarks)
//     depends on how many have been read.
// 11. A record being inserted that nothing wrote to since OnNewRecord
//     (Modified false once the controls wrote their texts) is never stored:
//     Post and CheckBrowseMode cancel it, so that no road out of a new row
//     (a grid leaving it, a window's save or close) stores an empty row or
//     asks it for required values.
// 12. A change stored while PendingTransaction names a transaction (one the
//     caller began, which may still be rolled back) keeps the rows it changed
//     in the record store as they were stored, until TransactionEnded. After
//     a rollback the rows are as the database holds them again (rows read
//     inside the transaction are read again), and the user's record is
//     edited (inserted) again with the values the user gave: the record being
//     edited or inserted, else the record posted last when the post was the
//     data set's last change (Modified: the same Post stores it); an edit of
//     a row the data set inserted in what is undone is that insert again
//     (InsertAgainIfMade). All this is
//     done before anybody hears of it (ShowRollback), and nothing in it
//     writes; rows that cannot be taken back are read again, or the data set
//     closes, and the log says so. A post that changed nothing is the
//     record posted last too, unless a post that changed its row came
//     before it in the transaction: the user's edit comes back with the rest. A
//     data set that edits, inserts or posts while a transaction is pending
//     takes part in it (JoinTransaction), so a record whose own post
//     failed first is given back too. The record edited again is held
//     until it leaves edit or insert state: only what
//     is asked of its own data set (Post, or a move or re-read that posts
//     it) stores it; a master it follows as a detail never does
//     (MasterChanged in ado_query.cpp), nor stores its own record without
//     it outside a transaction (CheckNoDetailHeld), and reading the rows
//     again for the master's new key keeps it as it is, an edited row
//     among the rows read whether they hold it or not
//     (ReadAgainKeepingHeld). Its Post runs BeforePost and the write so
//     that they can be undone together (BeginHeldPost, EndHeldPost): where
//     the master's key changed since the record was begun (RecordBegun: the
//     parameters it gave, or its record's identity, CurrentRecordKey),
//     the descendant keeps the write only where the record lands among the
//     rows its statement reads for the master's current record (a post that
//     changes nothing is judged too), and refuses it otherwise, undoing the
//     write before OnPostError hears of it, as it refuses one whose
//     master's record is gone, the record staying as it was: never stored
//     where its master does not read it, never dropped without a word. A
//     data set that stored a change or read its rows inside a savepoint that
//     is rolled back shows the database again by these rules
//     (SavepointRolledBack).
// 13. Fields are made, join or leave a data set, are renamed, or are freed
//     (default fields as it opens and closes, others by their owner) only as
//     FieldListChanges (field_list_changes.h) grows. A field found by name,
//     or its absence, is right as long as that number stays; whoever keeps
//     one beyond a call compares it first and finds the name again once it
//     grew: a re-query (Close, new SQL, Open) gives new fields, in the new
//     order and type.
#include "platform/data/data_set_private.h"

#include "platform/data/data_source.h"
#include "platform/data/field_list_changes.h"
#include "platform/data/fields.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Rows read at a time on demand and per idle turn of the event loop: a few
// milliseconds' work, small enough to keep the windows responsive.
constexpr int kFetchRows = 1000;

// Numbers changes stored and rows read in pending transactions, across all
// data sets and threads: a savepoint's rollback tells the data sets that
// did either since it began (TDataSet::SavepointRolledBack).
std::atomic<std::int64_t> changesNumbered = 0;

// Counts the changes to any data set's fields (invariant 13).
std::atomic<std::int64_t> fieldListChanges = 0;

// The message of the exception being handled, for the log.
QString CurrentFailure() {
  try {
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("an unknown failure");
  }
}

QString NameForLog(const TDataSet& dataSet) {
  return QStringLiteral("Data set '%1'").arg(dataSet.Name());
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner), d(std::make_unique<Private>()), fields_(std::make_unique<TFields>(this)),
      fieldDefs_(std::make_unique<TFieldDefs>()) {}

TDataSet::~TDataSet() {
  Destroying();
  if (state_ != dsInactive) {
    state_ = dsInactive;
    CloseCursor();
  }
  for (TDataSource* source : std::vector<TDataSource*>(d->sources)) source->SetDataSet(nullptr);
  for (TField* field : *fields_) field->dataSet_ = nullptr;
  fields_->Clear();
  NoteFieldListChange();
}

// ---------------------------------------------------------------------------
// Opening and closing

bool TDataSet::Active() const { return state_ != dsInactive && state_ != dsOpening; }

void TDataSet::SetActive(bool active) {
  if (IsLoading()) {
    d->streamedActive = active;
    return;
  }
  if (active == Active()) return;
  if (active) {
    DoBeforeOpen();
    OpenCursor();
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    if (!IsDestroying()) DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    if (!IsDestroying()) DoAfterClose();
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (d->streamedActive) SetActive(true);
}

void TDataSet::OpenCursor() {
  state_ = dsOpening;
  try {
    d->store.Clear();
    RowsRead();
    InternalOpen();
    BindFields();
    ApplySortAndFilter();
  } catch (...) {
    state_ = dsInactive;
    CloseCursor();
    throw;
  }
  d->cursor = d->store.ViewCount() > 0 ? 0 : -1;
  bof_ = true;
  eof_ = d->cursor < 0;
  FetchWhenIdle();
}

void TDataSet::CloseCursor() {
  d->idleFetch.reset();
  d->idleFetchError = nullptr;
  d->editRow = nullptr;
  d->editValues.clear();
  d->holding = false;
  d->strayRow = nullptr;
  d->calcCache.clear();
  d->activeRow = -1;
  d->cursor = -1;
  bof_ = eof_ = true;
  try {
    InternalClose();
  } catch (...) {
    // Closing must finish: the rows and fields go whatever the source says.
  }
  d->store.Clear();
  ForgetTransaction();
  UnbindFields();
}

void TDataSet::AddRecord(std::span<const Variant> values) {
  d->packer.Clear();
  for (const Variant& value : values) d->packer.Add(value);
  AddPackedRecord(d->packer);
}

void TDataSet::AddPackedRecord(const TRowPacker& values) {
  if (values.Count() != fieldDefs_->Count())
    Error(QStringLiteral("Record has %1 values for %2 columns").arg(values.Count()).arg(fieldDefs_->Count()));
  d->store.AddLoaded(values);
}

// Rows read again inside a transaction are read again after its rollback
// (RowsRead); a refusal before this reads nothing and marks nothing.
void TDataSet::ClearRecords() {
  RowsRead();
  d->store.Clear();
  d->strayRow = nullptr;
  if (d->lastChange) d->lastChange->row = nullptr;  // the user's values outlive the row (invariant 12)
  for (InsertedRow& inserted : d->inserted) inserted.row = nullptr;
  d->calcCache.clear();
}

// ---------------------------------------------------------------------------
// Rows read on demand (invariant 10)

bool TDataSet::FetchThrough(int row) {
  if (row < d->store.ViewCount()) return true;
  if (d->idleFetchError) std::rethrow_exception(std::exchange(d->idleFetchError, nullptr));
  while (row >= d->store.ViewCount() && RowsPending())
    InternalFetch(row == std::numeric_limits<int>::max() ? -1
                                                         : std::max(kFetchRows, row + 1 - d->store.ViewCount()));
  return row < d->store.ViewCount();
}

void TDataSet::FetchAll() { FetchThrough(std::numeric_limits<int>::max()); }

// Reading the rest in pieces between events ends the source's hold on the
// database soon after the first rows are shown. Controls hear once, at the
// end, since the count is then known. An event handler has nobody to report
// a failure to: the first caller that needs the rows it did not read gets it.
void TDataSet::FetchWhenIdle() {
  if (!RowsPending() || !QCoreApplication::instance()) return;
  if (!d->idleFetch) {
    d->idleFetch = std::make_unique<QTimer>();
    d->idleFetch->setInterval(0);
    QObject::connect(d->idleFetch.get(), &QTimer::timeout, [this] {
      try {
        if (RowsPending()) InternalFetch(kFetchRows);
      } catch (...) {
        d->idleFetchError = std::current_exception();
      }
      if (RowsPending() && !d->idleFetchError) return;
      d->idleFetch->stop();
      if (!d->idleFetchError) DataEvent(deDataSetChange, 0);
    });
  }
  d->idleFetch->start();
}

int TDataSet::FindViewRow(const std::function<bool(TStoredRow*)>& matches) {
  for (int i = 0; FetchThrough(i); ++i)
    if (matches(d->store.ViewRow(i))) return i;
  return -1;
}

// Binds fields to columns: persistent data fields by name, default fields
// made for every visible column when there are no persistent data fields.
void TDataSet::BindFields() {
  const bool madeBefore = !d->defaultFieldList.empty();  // a refresh binds them again
  defaultFields_ = madeBefore || std::none_of(fields_->begin(), fields_->end(),
                                              [](TField* f) { return f->FieldKind() == fkData; });
  if (defaultFields_ && !madeBefore) {
    int at = 0;
    for (int i = 0; i < fieldDefs_->Count(); ++i) {
      const TFieldDef& def = (*fieldDefs_)[i];
      if (def.Hidden) continue;
      TField* field = CreateFieldForType(def.DataType, this);
      field->SetFieldName(def.Name);
      if (def.DataType == ftString || def.DataType == ftFixedChar || def.DataType == ftWideString)
        field->SetSize(def.Size);
      field->SetRequired(def.Required);
      field->SetReadOnly(def.ReadOnly);
      field->SetOrigin(def.Origin);
      field->dataSet_ = this;
      fields_->list_.insert(fields_->list_.begin() + at++, field);
      d->defaultFieldList.push_back(field);
    }
    NoteFieldListChange();
  }
  int calcSlot = 0;
  d->hasCalculated = false;
  for (TField* field : *fields_) {
    if (field->FieldKind() == fkData) {
      const int column = fieldDefs_->IndexOf(field->FieldName());
      if (column < 0) Error(QStringLiteral("Field '%1' not found").arg(field->DisplayName()));
      field->slot_ = column;
      field->fieldNo_ = column + 1;
      if (field->Origin().isEmpty()) field->SetOrigin((*fieldDefs_)[column].Origin);
    } else {
      field->slot_ = calcSlot++;
      field->fieldNo_ = 0;
      d->hasCalculated = d->hasCalculated || field->Calculated();
    }
  }
  d->calcSlots = calcSlot;
}

void TDataSet::UnbindFields() {
  std::vector<TField*> doomed;
  doomed.swap(d->defaultFieldList);
  for (TField* field : doomed) {
    fields_->Remove(field);
    field->dataSet_ = nullptr;
    delete field;
  }
  for (TField* field : *fields_) field->slot_ = -1;
}

// ---------------------------------------------------------------------------
// State and notifications

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  d->holding = false;
  DataEvent(deUpdateState, 0);
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
  bool notify = disableCount_ == 0;
  switch (event) {
    case deFieldChange: {
      auto* field = reinterpret_cast<TField*>(info);
      if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) modified_ = true;
      d->editCalcValid = false;
      if (field->OnChange) field->OnChange(field);
      break;
    }
    case deDataSetChange:
    case deDataSetScroll: d->calcCache.clear(); break;
    case deLayoutChange:
      if (!notify) d->enableEvent = deLayoutChange;
      break;
    case deUpdateState:
      if (!notify) {
        event = deDisabledStateChange;
        info = state_ != dsInactive;
        notify = true;
      }
      break;
    default: break;
  }
  if (!notify) return;
  for (TDataSource* source : std::vector<TDataSource*>(d->sources)) source->DataEvent(event, info);
}

void TDataSet::DisableControls() {
  if (disableCount_ == 0) {
    d->disableState = state_;
    d->enableEvent = deDataSetChange;
  }
  ++disableCount_;
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  DataEvent(deUpdateState, 0);  // sources pass it on only when their state differs
  if (d->disableState != dsInactive && state_ != dsInactive) DataEvent(d->enableEvent, 0);
}

void TDataSet::AddDataSource(TDataSource* source) { d->sources.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  d->sources.erase(std::remove(d->sources.begin(), d->sources.end(), source), d->sources.end());
}

void TDataSet::FieldListChanged() {
  NoteFieldListChange();
  if (Active()) DataEvent(deLayoutChange, 0);
}

void TDataSet::FieldPropertyChanged(bool layout) {
  if (Active()) DataEvent(layout ? deLayoutChange : deDataSetChange, 0);
}

// ---------------------------------------------------------------------------
// Checks and errors

void TDataSet::Error(const QString& message) const { Error(message, TDatabaseFailure::Other); }

void TDataSet::Error(const QString& message, TDatabaseFailure failure) const {
  throw EDatabaseError(Name().isEmpty() ? message : Name() + QStringLiteral(": ") + message, QString(), failure);
}

void TDataSet::CheckActive() const {
  if (!Active()) Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
  if (Active()) Error(QStringLiteral("Cannot perform this operation on an open dataset"));
}

bool TDataSet::CanModify() const { return true; }

QString TDataSet::ReadOnlyMessage() const { return QStringLiteral("Cannot modify a read-only dataset"); }

void TDataSet::CheckCanModify() const {
  if (!CanModify()) Error(ReadOnlyMessage());
}

bool TDataSet::IsEmpty() const { return d->store.ViewCount() == 0; }

bool TDataSet::IsSequenced() const { return !RowsPending(); }

// ---------------------------------------------------------------------------
// Navigation

int TDataSet::BufferRowCount() const { return d->store.ViewCount(); }
int TDataSet::CursorRow() const { return d->cursor; }
int TDataSet::ActiveRow() const { return d->activeRow >= 0 ? d->activeRow : d->cursor; }
void TDataSet::SetActiveRow(int row) { d->activeRow = row == d->cursor ? -1 : row; }

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  d->cursor = IsEmpty() ? -1 : 0;
  d->activeRow = -1;
  bof_ = true;
  eof_ = IsEmpty();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  FetchAll();
  d->cursor = d->store.ViewCount() - 1;
  d->activeRow = -1;
  bof_ = IsEmpty();
  eof_ = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  DoBeforeScroll();
  int moved = 0;
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    if (distance > 0)
      FetchThrough(distance > std::numeric_limits<int>::max() - d->cursor ? std::numeric_limits<int>::max()
                                                                          : d->cursor + distance);
    bof_ = eof_ = false;
    const int last = d->store.ViewCount() - 1;
    int target = d->cursor + distance;
    if (target > last) {
      target = last;
      eof_ = true;
    } else if (target < 0) {
      target = 0;
      bof_ = true;
    }
    moved = target - d->cursor;
    d->cursor = target;
    d->activeRow = -1;
    if (moved != 0) DataEvent(deDataSetScroll, moved);
  }
  DoAfterScroll();
  return moved;
}

int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert) return -1;
  const int row = ActiveRow();
  return row >= 0 && row < d->store.ViewCount() ? row + 1 : -1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  if (IsEmpty()) return;
  FetchThrough(recNo - 1);
  const int row = std::clamp(recNo, 1, d->store.ViewCount()) - 1;
  if (row != d->cursor || state_ == dsInsert) GotoRow(row, deDataSetChange);
}

int TDataSet::RecordCount() const {
  CheckActive();
  const_cast<TDataSet*>(this)->FetchAll();  // the rows are there to be counted, only not read yet
  return d->store.ViewCount() - (state_ == dsInsert ? 1 : 0);
}

void TDataSet::GotoRow(int row, TDataEvent event) {
  CheckBrowseMode();
  DoBeforeScroll();
  d->cursor = std::min(row, d->store.ViewCount() - 1);
  d->activeRow = -1;
  bof_ = eof_ = false;
  DataEvent(event, 0);
  DoAfterScroll();
}

// ---------------------------------------------------------------------------
// Bookmarks (invariant 3)

TBookmark TDataSet::GetBookmark() const {
  if (!Active()) return {};
  TStoredRow* row = d->RowAt(ActiveRow());
  if (!row || (row == d->editRow && state_ == dsInsert)) return {};
  return TBookmark(d->store.IdOf(row));
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  if (bookmark.IsNull() || !Active()) return false;
  const TStoredRow* row = d->store.RowById(bookmark.id_);
  return row && row->viewPos >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckBrowseMode();  // a posted insert moves rows: look the bookmark up after it
  if (!BookmarkValid(bookmark)) Error(QStringLiteral("Record not found"));
  GotoRow(d->store.RowById(bookmark.id_)->viewPos, deDataSetChange);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a == b) return 0;
  if (a.IsNull()) return -1;
  if (b.IsNull()) return 1;
  // Records out of sight (filtered, deleted) order after the visible ones.
  const TStoredRow* ra = d->store.RowById(a.id_);
  const TStoredRow* rb = d->store.RowById(b.id_);
  const std::int64_t pa = ra && ra->viewPos >= 0 ? ra->viewPos : a.id_;
  const std::int64_t pb = rb && rb->viewPos >= 0 ? rb->viewPos : b.id_;
  return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Editing (invariants 4 and 6)

void TDataSet::RunChecked(const std::function<void()>& operation, const TDataSetErrorEvent& handler) {
  for (;;) {
    try {
      operation();
      return;
    } catch (EDatabaseError& error) {
      TDataAction action = daFail;
      if (handler) handler(this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (IsEmpty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  FetchAll();
  DoBeforeEdit();
  RunChecked([this] { InternalEdit(); }, OnEditError);
  JoinTransaction();
  RecordBegun();
  d->editRow = d->CurrentRow();
  d->editValues = d->editRow->data.Values(fieldDefs_->Count());
  d->editCalcValid = false;
  d->activeRow = -1;
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::Insert() { InsertOrAppend(false); }
void TDataSet::Append() { InsertOrAppend(true); }

void TDataSet::InsertOrAppend(bool append) {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  FetchAll();
  DoBeforeInsert();
  DoBeforeScroll();
  JoinTransaction();
  RecordBegun();
  const int at = append || d->cursor < 0 ? d->store.ViewCount() : d->cursor;
  d->rowBeforeInsert = d->CurrentRow();
  d->editRow = d->store.NewRowInView(at);
  d->editValues.assign(static_cast<std::size_t>(fieldDefs_->Count()), Variant::Null());
  d->editCalcValid = false;
  d->cursor = at;
  d->activeRow = -1;
  // An appended record stands past the last one: Eof.
  bof_ = false;
  eof_ = append;
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    d->store.DropNewRow(d->editRow);
    d->editRow = nullptr;
    d->cursor = d->store.ViewIndexOf(d->rowBeforeInsert);
    SetState(dsBrowse);
    EndChange();
    throw;
  }
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Post() {
  UpdateRecord();  // a text the field refuses stays in its control: nothing to give back
  if (state_ == dsInsert && !modified_) {  // invariant 11
    Cancel();
    return;
  }
  JoinTransaction();
  DataEvent(deCheckBrowseMode, 0);
  const bool held = d->holding;  // invariant 12
  if (held) BeginHeldPost();
  try {
    DoBeforePost();
    RunChecked([this] { PostChanges(); }, OnPostError);
    if (held) {
      EndHeldPost(true);
      d->strayRow = nullptr;  // stored where the rows read show it
    }
  } catch (...) {
    if (held) UndoHeldPost();
    throw;
  }
  d->editRow = nullptr;
  d->editValues.clear();
  SetState(dsBrowse);
  EndChange();
  DoAfterPost();
}

// Required fields first, then the descendant stores the change; only then
// does the buffer take the new values (invariant 6).
void TDataSet::PostChanges() {
  if (!d->editRow) Error(kNotEditing);  // a retry after a rollback that could not give the record back
  for (TField* field : *fields_) {
    if (field->FieldKind() == fkData && field->Required() && !field->ReadOnly() &&
        IsNullOrEmpty(d->editValues[static_cast<std::size_t>(field->slot_)])) {
      field->FocusControl();
      throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
    }
  }
  TStoredRow* row = d->editRow;
  const bool inserting = state_ == dsInsert;
  TRecordUpdate update;
  update.Kind = inserting ? ukInsert : ukModify;
  update.NewValues = d->editValues;
  if (!inserting) update.OldValues = row->data.Values(fieldDefs_->Count());
  const bool changed = inserting || !std::equal(update.OldValues.begin(), update.OldValues.end(),
                                                update.NewValues.begin(), SameVariant);
  if (!changed) {
    if (d->holding && !batchUpdates_) InternalPost(update);  // judged where it stands (invariant 12)
    const bool changedBefore = d->lastChange && d->lastChange->kind != ukDelete && d->lastChange->changed;
    if (!batchUpdates_ && JoinTransaction() != 0 && !changedBefore)
      d->lastChange = LastChange{row, ukModify, row->viewPos, d->editValues, true, false};
    return;
  }
  bool kept = false;
  if (!batchUpdates_) {
    InternalPost(update);
    kept = KeepForRollback(row);
    if (kept) d->lastChange = LastChange{row, update.Kind, row->viewPos, d->editValues};
  } else if (!inserting && row->status == TRowStatus::Unmodified) {
    row->original = std::make_unique<TPackedRow>(row->data.Clone());
    row->status = TRowStatus::Modified;
  }
  row->data = TPackedRow(update.NewValues);
  if (inserting) {
    d->store.CommitNewRow(row);
    row->status = batchUpdates_ ? TRowStatus::Inserted : TRowStatus::Unmodified;
    // Stored as the row holds them, whose key a rollback compares.
    if (kept) d->inserted.push_back({row, d->editValues, row->data.Values(fieldDefs_->Count()), d->lastStored});
  }
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  if (state_ == dsInsert) {
    d->store.DropNewRow(d->editRow);
    const int back = d->store.ViewIndexOf(d->rowBeforeInsert);
    if (back >= 0) d->cursor = back;
  } else if (d->editRow == d->strayRow) {
    d->store.Remove(std::exchange(d->strayRow, nullptr));
  }
  d->editRow = nullptr;
  d->editValues.clear();
  SetState(dsBrowse);
  EndChange();
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  RunChecked([this] { DeleteCurrent(); }, OnDeleteError);
  d->editRow = nullptr;
  d->editValues.clear();
  SetState(dsBrowse);
  EndChange();
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::DeleteCurrent() {
  CheckCanModify();
  FetchAll();
  TStoredRow* row = d->CurrentRow();
  if (!batchUpdates_) {
    TRecordUpdate update;
    update.Kind = ukDelete;
    update.OldValues = row->data.Values(fieldDefs_->Count());
    InternalDelete(update);
    if (KeepForRollback(row)) d->lastChange = LastChange{row, ukDelete, row->viewPos, {}};
    d->store.Remove(row);
  } else if (row->status == TRowStatus::Inserted) {
    d->store.Remove(row);
  } else {
    d->store.MarkDeleted(row);
  }
}

// After a post, cancel or delete: the cursor stays at its place in the view
// (the next record after a delete, the last when the last went).
void TDataSet::EndChange() {
  SettleCursor();
  DataEvent(deDataSetChange, 0);
}

void TDataSet::SettleCursor() {
  const int count = d->store.ViewCount();
  d->cursor = count == 0 ? -1 : std::clamp(d->cursor, 0, count - 1);
  d->activeRow = -1;
  bof_ = eof_ = count == 0;
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) {
  Insert();
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!VarIsEmpty(values[i])) fields_->Fields(static_cast<int>(i))->SetValue(values[i]);
  Post();
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
  Append();
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!VarIsEmpty(values[i])) fields_->Fields(static_cast<int>(i))->SetValue(values[i]);
  Post();
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert) Error(kNotEditing);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (state_ == dsEdit || state_ == dsInsert) {
    UpdateRecord();
    if (modified_) Post();
    else Cancel();  // invariant 11 for an insert
  }
}

TUpdateStatus TDataSet::UpdateStatus() const {
  const TStoredRow* row = d->RowAt(ActiveRow());
  if (!row) return usUnmodified;
  if (row == d->editRow && state_ == dsInsert) return usInserted;
  switch (row->status) {
    case TRowStatus::Modified: return usModified;
    case TRowStatus::Inserted: return usInserted;
    case TRowStatus::Deleted: return usDeleted;
    default: return usUnmodified;
  }
}

void TDataSet::InternalPost(TRecordUpdate&) {}
void TDataSet::InternalDelete(TRecordUpdate&) {}

void TDataSet::InternalApplyBatch(std::vector<TRecordUpdate>& updates) {
  for (TRecordUpdate& update : updates) {
    if (update.Kind == ukDelete) InternalDelete(update);
    else InternalPost(update);
  }
}

// ---------------------------------------------------------------------------
// Refreshing and batches

void TDataSet::Refresh() {
  CheckBrowseMode();
  DoBeforeRefresh();
  const TStoredRow* current = d->CurrentRow();
  const std::vector<Variant> key = current ? KeyOf(*current) : std::vector<Variant>();
  ReadRowsAgain();
  if (const TStoredRow* found = FindRowByKey(key)) d->cursor = found->viewPos;
  EndChange();
  DoAfterRefresh();
}

void TDataSet::Reload() {
  CheckBrowseMode();
  ReadRowsAgain();
  First();
}

// The cursor keeps its record number unless the caller moves it; a failure
// leaves whatever rows were read, with the cursor on one of them.
void TDataSet::ReadRowsAgain() {
  try {
    ReadRowsQuietly();
  } catch (...) {
    EndChange();
    throw;
  }
}

void TDataSet::ReadRowsQuietly() {
  d->calcCache.clear();
  d->activeRow = -1;
  d->idleFetchError = nullptr;
  InternalRefresh();
  BindFields();
  ApplySortAndFilter();
  FetchWhenIdle();
}

bool TDataSet::UpdatesPending() const {
  for (const TStoredRow* row : d->store.Rows())
    if (row->status != TRowStatus::Unmodified) return true;
  return false;
}

void TDataSet::ApplyBatch() {
  CheckBrowseMode();
  std::vector<TRecordUpdate> updates;
  std::vector<TStoredRow*> rows;
  const int columns = fieldDefs_->Count();
  for (TStoredRow* row : d->store.Rows()) {
    if (row->status == TRowStatus::Unmodified) continue;
    TRecordUpdate update;
    const TPackedRow& stored = row->original ? *row->original : row->data;
    switch (row->status) {
      case TRowStatus::Modified: update.Kind = ukModify; break;
      case TRowStatus::Inserted: update.Kind = ukInsert; break;
      default: update.Kind = ukDelete; break;
    }
    if (update.Kind != ukInsert) update.OldValues = stored.Values(columns);
    if (update.Kind != ukDelete) update.NewValues = row->data.Values(columns);
    updates.push_back(std::move(update));
    rows.push_back(row);
  }
  if (updates.empty()) return;
  InternalApplyBatch(updates);
  for (TStoredRow* row : rows) KeepForRollback(row);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TStoredRow* row = rows[i];
    if (row->status == TRowStatus::Deleted) {
      d->store.Remove(row);
      continue;
    }
    // As stored: what an insert read back, the new rowid of an edited INTEGER PRIMARY KEY.
    row->data = TPackedRow(updates[i].NewValues);
    row->original.reset();
    row->status = TRowStatus::Unmodified;
  }
  EndChange();
}

void TDataSet::CancelBatchUpdates() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  const TStoredRow* current = d->CurrentRow();
  for (TStoredRow* row : std::vector<TStoredRow*>(d->store.Rows())) {
    if (row->status == TRowStatus::Inserted) {
      d->store.Remove(row);
      continue;
    }
    if (row->original) row->data = std::move(*row->original);
    row->original.reset();
    row->status = TRowStatus::Unmodified;
  }
  ApplySortAndFilter();
  const int back = current && current->status != TRowStatus::Dead ? d->store.ViewIndexOf(current) : -1;
  if (back >= 0) d->cursor = back;
  EndChange();
}

// ---------------------------------------------------------------------------
// Transactions (invariant 12)

// Rows read inside a transaction are read again after its rollback; a
// record posted earlier in it is still the user's to edit again.
void TDataSet::RowsRead() {
  const std::int64_t transaction = PendingTransaction();
  std::optional<LastChange> posted;
  std::vector<InsertedRow> inserted;
  if (transaction != 0 && transaction == d->keptTransaction) {
    posted = std::move(d->lastChange);
    inserted = std::move(d->inserted);
  }
  ForgetTransaction();
  d->keptTransaction = transaction;
  d->readInTransaction = transaction != 0;
  d->lastChange = std::move(posted);
  d->inserted = std::move(inserted);
  if (transaction != 0) d->lastRead = ++changesNumbered;
}

// A record edited, inserted or posted while a transaction is pending is the
// user's to edit again after its rollback, whatever failed first.
std::int64_t TDataSet::JoinTransaction() {
  const std::int64_t transaction = PendingTransaction();
  if (transaction != 0 && transaction != d->keptTransaction) {
    ForgetTransaction();
    d->keptTransaction = transaction;
  }
  return transaction;
}

// Before row changes for a change just stored; false when it is stored for good.
bool TDataSet::KeepForRollback(TStoredRow* row) {
  if (JoinTransaction() == 0) return false;
  d->store.Keep(row);
  d->lastChange.reset();
  d->lastStored = ++changesNumbered;
  return true;
}

std::int64_t TDataSet::LastStoredChange() { return changesNumbered; }

std::int64_t FieldListChanges() { return fieldListChanges; }

void NoteFieldListChange() { ++fieldListChanges; }

void TDataSet::ForgetTransaction() {
  d->store.ForgetKept();
  d->keptTransaction = 0;
  d->readInTransaction = false;
  d->lastChange.reset();
  d->inserted.clear();
}

void TDataSet::TransactionEnded(std::int64_t transaction, bool committed) {
  if (transaction == 0 || transaction != d->keptTransaction) return;
  if (committed) {
    ForgetTransaction();
    return;
  }
  if (!d->unheardRollback) d->unheardRollback = state_;
  try {
    TakeBack(std::nullopt);
  } catch (...) {
    ReadAgainAfterFailedTakeBack(CurrentFailure());
  }
}

void TDataSet::SavepointRolledBack(std::int64_t changesBefore) {
  if (!Active() || (d->lastStored <= changesBefore && d->lastRead <= changesBefore)) return;
  if (!d->unheardRollback) d->unheardRollback = state_;
  try {
    TakeBack(changesBefore);
  } catch (...) {
    ReadAgainAfterFailedTakeBack(CurrentFailure());
  }
}

// Quiet: nobody hears of it before ShowRollback, so nothing a control or a
// linked data set does on hearing it meets a data set half restored. After
// a savepoint's rollback the transaction goes on: the rows are read again
// (those kept are as the transaction began), and the record posted last is
// given back only when that post came since the savepoint began.
void TDataSet::TakeBack(std::optional<std::int64_t> savepointChangesBefore) {
  const bool toSavepoint = savepointChangesBefore.has_value();
  const bool changedSince = !toSavepoint || d->lastStored > *savepointChangesBefore;
  const bool readAgain = toSavepoint || d->readInTransaction;
  // A record posted before the savepoint stays stored.
  std::optional<LastChange> again = state_ == dsBrowse && !changedSince ? std::nullopt : RecordToEditAgain();
  const std::int64_t undoneAfter = savepointChangesBefore.value_or(0);
  if (again) InsertAgainIfMade(*again, undoneAfter);
  std::erase_if(d->inserted, [&](const InsertedRow& row) { return row.change > undoneAfter; });
  // Found again by its key as shown stored: the user's values may hold
  // another row's key (the very edit that failed). A posted row read again
  // since is known by its values alone.
  std::vector<Variant> againKey;
  if (readAgain && again && again->kind == ukModify) againKey = again->row ? KeyOf(*again->row) : KeyOf(again->values);
  const bool deletedLast = changedSince && d->lastChange && d->lastChange->kind == ukDelete;
  TStoredRow* current = deletedLast ? d->lastChange->row : state_ == dsInsert ? d->rowBeforeInsert : d->CurrentRow();
  const std::vector<Variant> currentKey =
      readAgain && current && current->status != TRowStatus::Dead ? KeyOf(*current) : std::vector<Variant>();
  LeaveEditQuietly();
  if (readAgain) {
    ReadRowsQuietly();
    current = FindRowByKey(currentKey);
    if (again) again->row = FindRowByKey(againKey);
  } else {
    d->store.TakeBack();
    ApplySortAndFilter();
  }
  if (!toSavepoint) ForgetTransaction();
  else if (changedSince) d->lastChange.reset();
  if (current && current->viewPos >= 0) d->cursor = current->viewPos;
  SettleCursor();
  if (again) EditAgain(*again);
}

// The user's record: the one being edited or inserted, else the record
// posted last when that post was the data set's last change.
std::optional<TDataSet::LastChange> TDataSet::RecordToEditAgain() const {
  if (state_ == dsEdit || state_ == dsInsert)
    return LastChange{d->editRow, state_ == dsInsert ? ukInsert : ukModify, d->cursor, d->editValues, modified_};
  if (state_ == dsBrowse && d->lastChange && d->lastChange->kind != ukDelete) return d->lastChange;
  return std::nullopt;
}

// An edit of a row the data set inserted after the undone change numbered
// undoneAfter (in the transaction, or the savepoint, being rolled back) is
// that insert again, the row being gone with it: with the values the user
// gave the insert, but where edits since changed them, so that no key or
// default the row was given when stored comes back. The row is known as
// itself while the rows read stay, an edit of its key included, else by
// the key it was stored with.
void TDataSet::InsertAgainIfMade(LastChange& record, std::int64_t undoneAfter) const {
  if (record.kind != ukModify) return;
  const std::vector<Variant> key = record.row ? KeyOf(*record.row) : KeyOf(record.values);
  if (key.empty()) return;
  for (const InsertedRow& inserted : d->inserted) {
    if (inserted.change <= undoneAfter) continue;
    const bool made = record.row && inserted.row ? record.row == inserted.row
                                                 : std::ranges::equal(KeyOf(inserted.stored), key, SameVariant);
    if (!made) continue;
    for (std::size_t c = 0; c < record.values.size(); ++c)
      if (SameVariant(record.values[c], inserted.stored[c])) record.values[c] = inserted.given[c];
    record.kind = ukInsert;
    return;
  }
}

void TDataSet::LeaveEditQuietly() {
  if (state_ == dsInsert) d->store.DropNewRow(d->editRow);
  ForgetEdit();
}

void TDataSet::ForgetEdit() {
  d->editRow = nullptr;
  d->editValues.clear();
  d->holding = false;
  if (state_ == dsEdit || state_ == dsInsert) state_ = dsBrowse;
  modified_ = false;
}

// A record's identity values (IdentityColumns); empty when it has none.
std::vector<Variant> TDataSet::KeyOf(const std::vector<Variant>& values) const {
  return KeyBy([&](int column) { return values[static_cast<std::size_t>(column)]; });
}

// Only the identity columns are unpacked: a detail asks its master's as
// each of its records is begun.
std::vector<Variant> TDataSet::KeyOf(const TStoredRow& row) const {
  return KeyBy([&](int column) { return row.data.Value(column); });
}

std::vector<Variant> TDataSet::KeyBy(const std::function<Variant(int column)>& valueOf) const {
  std::vector<Variant> key;
  for (int column : IdentityColumns()) {
    Variant value = valueOf(column);
    if (IsNullOrEmpty(value)) return {};
    key.push_back(std::move(value));
  }
  return key;
}

// The row of the view the key names; null for none, and for an empty key.
TStoredRow* TDataSet::FindRowByKey(const std::vector<Variant>& key) {
  if (key.empty()) return nullptr;
  const std::vector<int> columns = IdentityColumns();
  const int found = FindViewRow([&](TStoredRow* row) {
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (!SameVariant(row->data.Value(columns[i]), key[i])) return false;
    return true;
  });
  return found >= 0 ? d->store.ViewRow(found) : nullptr;
}

// A row the transaction made, one out of sight now, or one not found when
// the rows were read again (record.row null) is not edited again.
void TDataSet::EditAgain(const LastChange& record) {
  if (record.kind == ukInsert) {
    d->rowBeforeInsert = d->CurrentRow();
    d->editRow = d->store.NewRowInView(std::clamp(record.viewPos, 0, d->store.ViewCount()));
  } else {
    TStoredRow* row = record.row;
    if (!row || row->status == TRowStatus::Dead || row->viewPos < 0) return;
    d->editRow = row;
  }
  d->cursor = d->editRow->viewPos;
  d->activeRow = -1;
  d->editValues = record.values;
  d->editCalcValid = false;
  state_ = record.kind == ukInsert ? dsInsert : dsEdit;
  modified_ = record.modified;
  d->holding = true;
}

bool TDataSet::HoldsRecord() const { return d->holding; }

// Raises nothing: the post's own failure is the one to tell.
void TDataSet::UndoHeldPost() {
  try {
    EndHeldPost(false);
  } catch (...) {
    qWarning().noquote() << QStringLiteral("%1: could not undo a held record's failed post (%2)")
                                .arg(NameForLog(*this), CurrentFailure());
  }
}

// Quiet until the rows are in place, as a rollback's restore: no hook runs,
// and the held record is never posted on the way. An edited row the rows
// read lack (its master's key changed) joins them as stored, so that the
// user's input stays with the row it edits, until it is cancelled.
void TDataSet::ReadAgainKeepingHeld(const std::vector<std::pair<int, Variant>>& values,
                                    const std::function<void()>& madeAgain) {
  const TDataSetState before = state_;
  LastChange held = RecordToEditAgain().value();  // held: editing or inserting
  for (const auto& [column, value] : values) held.values[static_cast<std::size_t>(column)] = value;
  const int columns = fieldDefs_->Count();
  const std::vector<Variant> stored = held.kind == ukModify ? held.row->data.Values(columns) : std::vector<Variant>();
  LeaveEditQuietly();
  std::exception_ptr failure;
  try {
    ReadRowsQuietly();
  } catch (...) {
    failure = std::current_exception();
  }
  if (held.kind == ukModify) {
    held.row = FindRowByKey(KeyOf(stored));
    if (!held.row) {
      try {
        FetchAll();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
      AddRecord(stored);
      held.row = d->store.ViewRow(d->store.ViewCount() - 1);
      d->strayRow = held.row;
    }
  }
  SettleCursor();
  EditAgain(held);
  if (madeAgain) madeAgain();
  if (state_ != before) DataEvent(deUpdateState, 0);
  EndChange();
  if (failure) std::rethrow_exception(failure);
}

std::int64_t TDataSet::CurrentRecordId() const {
  const TStoredRow* row = Active() ? d->CurrentRow() : nullptr;
  return row ? d->store.IdOf(row) : 0;
}

// A record being edited is known by its row as stored; one being inserted
// has no identity until it is stored.
std::vector<Variant> TDataSet::CurrentRecordKey() const {
  const TStoredRow* row = Active() && state_ != dsInsert ? d->CurrentRow() : nullptr;
  return row ? KeyOf(*row) : std::vector<Variant>();
}

// Rows half taken back cannot be trusted: they are read again, the record
// being edited is lost, and when they cannot be read the data set closes.
void TDataSet::ReadAgainAfterFailedTakeBack(const QString& failure) {
  ForgetEdit();  // a new row half shown goes with the rows
  ForgetTransaction();
  try {
    ReadRowsQuietly();
    SettleCursor();
    qWarning().noquote() << QStringLiteral("%1: could not show its rows as stored after a rollback (%2); "
                                           "read them again, without the record being edited")
                                .arg(NameForLog(*this), failure);
  } catch (...) {
    qWarning().noquote() << QStringLiteral("%1: could not show its rows as stored after a rollback (%2) "
                                           "nor read them again (%3); closed")
                                .arg(NameForLog(*this), failure, CurrentFailure());
    state_ = dsInactive;
    CloseCursor();
  }
}

// Raises nothing: it runs in the failure path of whoever rolled back. The
// data set is whole before its sources hear, so a control that raises on
// hearing leaves it so; the failure goes to the log.
void TDataSet::ShowRollback() {
  if (!d->unheardRollback) return;
  const TDataSetState before = *std::exchange(d->unheardRollback, std::nullopt);
  try {
    if (state_ != before) DataEvent(deUpdateState, 0);
    if (state_ != dsInactive) EndChange();
  } catch (...) {
    qWarning().noquote() << QStringLiteral("%1: its controls did not all hear of a rollback (%2)")
                                .arg(NameForLog(*this), CurrentFailure());
  }
}

// ---------------------------------------------------------------------------
// Event hooks

#define VELMORA_DATASET_HOOK(Hook, Event) \
  void TDataSet::Hook() {                 \
    if (Event) Event(this);               \
  }

VELMORA_DATASET_HOOK(DoBeforeOpen, BeforeOpen)
VELMORA_DATASET_HOOK(DoAfterOpen, AfterOpen)
VELMORA_DATASET_HOOK(DoBeforeClose, BeforeClose)
VELMORA_DATASET_HOOK(DoAfterClose, AfterClose)
VELMORA_DATASET_HOOK(DoBeforeInsert, BeforeInsert)
VELMORA_DATASET_HOOK(DoAfterInsert, AfterInsert)
VELMORA_DATASET_HOOK(DoBeforeEdit, BeforeEdit)
VELMORA_DATASET_HOOK(DoAfterEdit, AfterEdit)
VELMORA_DATASET_HOOK(DoBeforePost, BeforePost)
VELMORA_DATASET_HOOK(DoAfterPost, AfterPost)
VELMORA_DATASET_HOOK(DoBeforeCancel, BeforeCancel)
VELMORA_DATASET_HOOK(DoAfterCancel, AfterCancel)
VELMORA_DATASET_HOOK(DoBeforeDelete, BeforeDelete)
VELMORA_DATASET_HOOK(DoAfterDelete, AfterDelete)
VELMORA_DATASET_HOOK(DoBeforeScroll, BeforeScroll)
VELMORA_DATASET_HOOK(DoAfterScroll, AfterScroll)
VELMORA_DATASET_HOOK(DoBeforeRefresh, BeforeRefresh)
VELMORA_DATASET_HOOK(DoAfterRefresh, AfterRefresh)
VELMORA_DATASET_HOOK(DoOnCalcFields, OnCalcFields)
VELMORA_DATASET_HOOK(DoOnNewRecord, OnNewRecord)

#undef VELMORA_DATASET_HOOK

// ---------------------------------------------------------------------------
// Published properties

namespace {
const bool data_set_registered = [] {
  RegisterClassInfo<TDataSet, TComponent>(QStringLiteral("TDataSet"))
      .Property(QStringLiteral("Active"), &TDataSet::Active, &TDataSet::SetActive, false)
      .Property(QStringLiteral("Filter"), &TDataSet::Filter, &TDataSet::SetFilter)
      .Property(QStringLiteral("Filtered"), &TDataSet::Filtered, &TDataSet::SetFiltered, false)
      .Property(QStringLiteral("IndexFieldNames"), &TDataSet::IndexFieldNames, &TDataSet::SetIndexFieldNames);
  return true;
}();
}  // namespace
