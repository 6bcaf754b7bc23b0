// TDataSet: the client-side record set every data-aware control and window
// works on: fields, the browse/edit/insert state machine, navigation,
// bookmarks, filters, searching, sorting and the notifications data sources
// pass on to controls. Descendants supply rows and store changes through a
// few protected virtuals; by itself a TDataSet is an in-memory table.
#pragma once

#include "platform/data/field.h"
#include "platform/rtl/component.h"
#include "platform/rtl/variant.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class EDatabaseError;
enum class TDatabaseFailure;
class TDataLink;
class TDataSource;
class TFieldDefs;
class TFields;
class TPackedRow;
class TRowPacker;
class TStrings;
struct TStoredRow;

enum TDataSetState {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

// What a data set tells its data sources and links.
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TDataAction { daFail, daAbort, daRetry };

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// A stable name for one record: it survives edits, inserts and deletes of
// other records, sorting and filtering. A default-constructed bookmark is none.
class TBookmark {
public:
  TBookmark() = default;
  bool IsNull() const { return id_ == 0; }
  friend bool operator==(const TBookmark&, const TBookmark&) = default;
  std::size_t Hash() const noexcept { return std::hash<std::int64_t>{}(id_); }

private:
  friend class TDataSet;
  explicit TBookmark(std::int64_t id) : id_(id) {}
  std::int64_t id_ = 0;
};

template <>
struct std::hash<TBookmark> {
  std::size_t operator()(const TBookmark& bookmark) const noexcept { return bookmark.Hash(); }
};

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TDataSetErrorEvent =
    std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

// One change handed to a descendant for storing. Values are by column of
// FieldDefs (hidden columns included); the descendant may write read-back
// values (an auto-increment key, a rowid) into NewValues of an insert.
enum TUpdateKind { ukModify, ukInsert, ukDelete };
struct TRecordUpdate {
  TUpdateKind Kind = ukModify;
  std::vector<Variant> OldValues;  // empty for an insert
  std::vector<Variant> NewValues;  // empty for a delete
};

class TDataSet : public TComponent {
public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;

  // --- Opening and state ---
  bool Active() const;
  void SetActive(bool active);
  // While loading, Active is only remembered; Loaded opens the data set.
  void Loaded() override;
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }
  // True after a field was written in the current edit or insert.
  bool Modified() const { return modified_; }
  virtual bool CanModify() const;
  bool IsEmpty() const;
  // True when RecNo and RecordCount are cheap to ask: false while rows are
  // still to be read (RecordCount would read them all first).
  virtual bool IsSequenced() const;
  // True when the fields were made by Open from the columns (no persistent fields).
  bool DefaultFields() const { return defaultFields_; }

  // --- Fields ---
  TFields* Fields() const { return fields_.get(); }
  TFieldDefs* FieldDefs() const { return fieldDefs_.get(); }
  int FieldCount() const;
  // Raises EDatabaseError "<data set>: Field 'x' not found" when absent.
  TField* FieldByName(const QString& name) const;
  TField* FindField(const QString& name) const;  // null when absent
  TField* FieldByNumber(int fieldNo) const;
  void GetFieldNames(TStrings* list) const;
  // Several names separated by ';' read and write a Variant array.
  Variant FieldValues(const QString& fieldNames) const;
  void SetFieldValues(const QString& fieldNames, const Variant& values);
  // Clears every field of the record being edited or inserted.
  void ClearFields();

  // --- Navigation ---
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves up to distance records; answers how far it moved.
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  // 1-based; -1 while inserting and on an empty data set.
  int RecNo() const;
  void SetRecNo(int recNo);
  // Records visible through the filter (a record being inserted is not counted).
  int RecordCount() const;

  // --- Bookmarks ---
  TBookmark GetBookmark() const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
  // Raises EDatabaseError "Record not found" for a bookmark that is not valid.
  void GotoBookmark(const TBookmark& bookmark);
  void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark(); }
  // True when the bookmark names a record that exists and passes the filter.
  bool BookmarkValid(const TBookmark& bookmark) const;
  // -1, 0 or 1 by position; a null bookmark comes before every other.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

  // --- Editing ---
  void Edit();
  void Insert();  // a new record before the current one
  void Append();  // a new record after the last one
  // A record being inserted that nothing wrote to is cancelled, not stored.
  void Post();
  void Cancel();
  void Delete();
  void InsertRecord(const std::vector<Variant>& values);  // by field index; Empty skips
  void AppendRecord(const std::vector<Variant>& values);
  // Posts a pending edit (after asking the controls for their data);
  // cancels one that nothing wrote to.
  void CheckBrowseMode();
  // Asks the controls to write their pending texts into the fields.
  void UpdateRecord();
  // Re-reads the rows, staying on the same record number where possible.
  void Refresh();
  TUpdateStatus UpdateStatus() const;

  // --- Controls ---
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- Filtering, searching, sorting ---
  QString Filter() const { return filterText_; }
  void SetFilter(const QString& text);  // EDatabaseError when the text cannot be read
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TFilterOptions options);
  // Moves to the first record whose fields (';'-separated) match; keyValues is
  // a Variant array for several fields. Stays put and answers false otherwise.
  bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options);
  // The resultFields of the first matching record (an array for several), or
  // Null; never moves the cursor.
  Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields);
  // "a ASC, b DESC": orders the buffered records; empty keeps the read order.
  QString Sort() const { return sortText_; }
  void SetSort(const QString& text);
  // Field names separated by ';' (any case) ordering the buffered records
  // ascending: another spelling of Sort, empty once Sort is set otherwise.
  // A table orders by them when it reads its rows instead.
  virtual QString IndexFieldNames() const { return indexFieldNames_; }
  virtual void SetIndexFieldNames(const QString& names);

  // --- Batch updates (descendants decide whether they are used) ---
  bool UpdatesPending() const;

  // --- Transactions (invariant 12 in data_set.cpp) ---
  // Told by the data set's database when the transaction PendingTransaction
  // named ends. After a rollback the rows are as stored again, but the data
  // sources hear of it only in ShowRollback: the database restores all its
  // data sets first, so that nothing heard meets one half restored.
  void TransactionEnded(std::int64_t transaction, bool committed);
  // Changes stored while a transaction is pending, and rows read then, are
  // numbered across all data sets in the order they happen: the last number.
  static std::int64_t LastStoredChange();
  // Told by the data set's database when a savepoint of the pending
  // transaction, begun when LastStoredChange was changesBefore, is rolled
  // back. A data set that stored a change or read its rows since reads them
  // again, as the database now holds them, and edits again (inserts again)
  // the record being edited or inserted, else the record posted last when
  // that post came since: a rollback's rules. Its data sources hear of it
  // in ShowRollback.
  void SavepointRolledBack(std::int64_t changesBefore);
  virtual void ShowRollback();

  // --- Events ---
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnPostError, OnDeleteError, OnEditError;
  TFilterRecordEvent OnFilterRecord;

protected:
  // --- What a descendant supplies ---
  // Fills FieldDefs and hands the rows over through AddRecord. The default
  // keeps FieldDefs as set and starts empty (an in-memory table).
  virtual void InternalOpen() {}
  virtual void InternalClose() {}
  // Reads the rows again: ClearRecords, then AddRecord for each. The default
  // keeps the buffered rows as they are.
  virtual void InternalRefresh() {}
  // Rows read on demand (invariant 10 in data_set.cpp): InternalOpen and
  // InternalRefresh may hand over only the first rows and answer RowsPending
  // while the source holds more; InternalFetch then hands over up to count
  // more (all when count < 0) through AddPackedRecord.
  virtual bool RowsPending() const { return false; }
  virtual void InternalFetch(int /*count*/) {}
  // Store one change; raising cancels it and leaves the buffer unchanged.
  // A held record's post (HoldsRecord) comes here also when it changes
  // nothing, for the descendant to judge it as it stands.
  virtual void InternalPost(TRecordUpdate& update);
  virtual void InternalDelete(TRecordUpdate& update);
  // Stores the pending changes of a batch (in record order), all or nothing.
  // The default hands them one by one to InternalPost and InternalDelete.
  virtual void InternalApplyBatch(std::vector<TRecordUpdate>& updates);
  // FieldDefs columns whose values together name a record across a
  // refresh (a rowid, or a table's key of one or more columns); none: empty.
  virtual std::vector<int> IdentityColumns() const { return {}; }
  // Filters and Locate compare texts without case, whatever their options,
  // when this answers true (an engine whose comparisons ignore case).
  virtual bool TextComparesWithoutCase() const { return false; }
  // Checks that the current record may be edited (a lock, for instance).
  virtual void InternalEdit() {}
  // The transaction that what InternalPost, InternalDelete and
  // InternalApplyBatch store now waits for (one its caller began and may
  // still roll back); 0 when it is stored for good on their return.
  // Transaction numbers are never reused.
  virtual std::int64_t PendingTransaction() const { return 0; }

  // Appends one row while opening, refreshing or fetching, values by FieldDefs column.
  void AddRecord(std::span<const Variant> values);
  // The same with the values packed by the descendant, which spares a
  // Variant per value when it reads them from a source of its own.
  void AddPackedRecord(const TRowPacker& values);
  void ClearRecords();
  // True while the record being edited or inserted is the one a rollback
  // gave back (invariant 12 in data_set.cpp), not posted nor cancelled since.
  bool HoldsRecord() const;
  // Reads the rows again with the held record kept in edit or insert, its
  // values as they are but for the (FieldDefs column, value) pairs given;
  // writes nothing and runs no hook. An edited record whose row is not
  // among those read stays, its row shown with them until the record is
  // cancelled. madeAgain runs once the
  // held record is back, before anybody hears of it. A failure to read
  // raises after the held record is back among whatever rows were read.
  void ReadAgainKeepingHeld(const std::vector<std::pair<int, Variant>>& values,
                            const std::function<void()>& madeAgain);
  // Post runs a held record's BeforePost and its write between these:
  // BeginHeldPost raises EDatabaseError when the record may not be stored
  // now, before anything runs; EndHeldPost(true) keeps what was written
  // since, EndHeldPost(false) undoes it (the post failed), either ending
  // only what BeginHeldPost began (a hook may have ended it). The
  // descendant decides in InternalPost whether the written record may stay.
  virtual void BeginHeldPost() {}
  virtual void EndHeldPost(bool /*stored*/) {}
  // Runs as a record is edited or inserted, before anybody hears of it.
  virtual void RecordBegun() {}
  // With batch updates on, Post and Delete keep the changes in the buffer
  // until ApplyBatch; CancelBatchUpdates restores the buffer as last stored.
  void SetBatchUpdates(bool batch) { batchUpdates_ = batch; }
  bool BatchUpdates() const { return batchUpdates_; }
  void ApplyBatch();
  void CancelBatchUpdates();
  // Re-reads the rows (InternalRefresh) and moves to the first record.
  void Reload();

  void CheckActive() const;
  void CheckInactive() const;
  void CheckCanModify() const;
  // Raises EDatabaseError, with "<Name>: " in front when the data set has a name.
  [[noreturn]] void Error(const QString& message) const;
  [[noreturn]] void Error(const QString& message, TDatabaseFailure failure) const;
  // Why the data set cannot be modified; shown by CheckCanModify.
  virtual QString ReadOnlyMessage() const;

  // --- Notifications ---
  virtual void DataEvent(TDataEvent event, std::intptr_t info);
  void SetState(TDataSetState state);

  // --- Event hooks, each firing its event (descendants add to them) ---
  virtual void DoBeforeOpen();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoAfterClose();
  virtual void DoBeforeInsert();
  virtual void DoAfterInsert();
  virtual void DoBeforeEdit();
  virtual void DoAfterEdit();
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoAfterCancel();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();
  virtual void DoBeforeScroll();
  virtual void DoAfterScroll();
  virtual void DoBeforeRefresh();
  virtual void DoAfterRefresh();
  virtual void DoOnCalcFields();
  virtual void DoOnNewRecord();

private:
  friend class TField;
  friend class TFields;
  friend class TDataSource;
  friend class TDataLink;
  struct Private;
  struct LastChange;
  struct InsertedRow;

  // Field values of the active record (invariant 5 in data_set.cpp).
  Variant GetFieldValue(const TField* field) const;
  void SetFieldValue(TField* field, const Variant& value);
  QByteArray GetFieldBytes(const TField* field) const;
  bool GetFieldIsNull(const TField* field) const;
  // VarToStr of the value, read without a Variant when the stored value is text.
  QString GetFieldText(const TField* field) const;
  // The stored row a field reads from; null when the value comes from elsewhere.
  const TPackedRow* StoredRowOf(const TField* field) const;
  Variant GetOldFieldValue(const TField* field) const;
  void FieldListChanged();
  void FieldPropertyChanged(bool layout);

  // Link window support: the rows controls can show, the cursor's place among
  // them, and the row field reads come from while a link looks at another.
  int BufferRowCount() const;
  int CursorRow() const;
  // The record the cursor is on, a record being inserted included (posted,
  // it keeps the name), while the rows stay loaded; 0 when there is none.
  std::int64_t CurrentRecordId() const;
  // The current record's identity (IdentityColumns) as stored; empty when
  // it has none (a new record, a data set without identity columns).
  std::vector<Variant> CurrentRecordKey() const;
  int ActiveRow() const;
  void SetActiveRow(int row);
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  struct SortKey {
    TField* field;
    bool descending;
  };

  // Reads pending rows until the view holds row (a view index) or none are
  // left; answers whether it holds row.
  bool FetchThrough(int row);
  void FetchAll();
  void FetchWhenIdle();
  // The first view index whose row matches, reading pending rows as the
  // search goes; -1 when none.
  int FindViewRow(const std::function<bool(TStoredRow*)>& matches);
  void OpenCursor();
  void CloseCursor();
  void BindFields();
  void UnbindFields();
  void ApplySortAndFilter(bool restoreReadOrder = false);
  void ChangeSort(const QString& sortText, const QString& indexFieldNames);
  void Refilter(const std::function<void()>& undo);
  std::vector<SortKey> ParseSort(const QString& text) const;
  bool RowPasses(TStoredRow* row);
  Variant RowFieldValue(const TField* field, TStoredRow* row);
  void CalculateFields(const std::vector<Variant>& data, std::vector<Variant>& calc);
  Variant LookupFieldValue(TField* field);
  bool KeyMatches(const Variant& value, const Variant& key, TLocateOptions options) const;
  int FindRow(const QString& keyFields, const Variant& keyValues, TLocateOptions options);
  void GotoRow(int row, TDataEvent event);
  void InsertOrAppend(bool append);
  void PostChanges();
  void DeleteCurrent();
  void EndChange();
  void SettleCursor();
  void ReadRowsAgain();
  void ReadRowsQuietly();
  void RowsRead();
  std::int64_t JoinTransaction();
  bool KeepForRollback(TStoredRow* row);
  void ForgetTransaction();
  void TakeBack(std::optional<std::int64_t> savepointChangesBefore);
  std::optional<LastChange> RecordToEditAgain() const;
  void InsertAgainIfMade(LastChange& record, std::int64_t undoneAfter) const;
  void LeaveEditQuietly();
  void ForgetEdit();
  std::vector<Variant> KeyOf(const std::vector<Variant>& values) const;
  std::vector<Variant> KeyOf(const TStoredRow& row) const;
  // The identity of a record whose values valueOf gives by FieldDefs column.
  std::vector<Variant> KeyBy(const std::function<Variant(int column)>& valueOf) const;
  TStoredRow* FindRowByKey(const std::vector<Variant>& key);
  void EditAgain(const LastChange& record);
  void UndoHeldPost();
  void ReadAgainAfterFailedTakeBack(const QString& failure);
  void RunChecked(const std::function<void()>& operation, const TDataSetErrorEvent& handler);

  std::unique_ptr<Private> d;
  std::unique_ptr<TFields> fields_;
  std::unique_ptr<TFieldDefs> fieldDefs_;
  QString filterText_;
  QString sortText_;
  QString indexFieldNames_;
  TDataSetState state_ = dsInactive;
  TFilterOptions filterOptions_;
  bool filtered_ = false;
  bool modified_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool defaultFields_ = true;
  bool batchUpdates_ = false;
  int disableCount_ = 0;
};
