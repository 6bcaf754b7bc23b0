// TdcTable: the family's table. Beside the platform table it carries the
// family's per-field lists, an expression filter written as text lines
// (dcFilter), the OnFilter record filter, a Query text that replaces the
// table name, and the search services the lookup controls and dialogs use:
// switching to the index that starts with a field, key search with several
// values, key ranges and narrow searches.
#pragma once

#include "controls/foundation/family_data_set.h"
#include "controls/lookup/locate_engine.h"
#include "platform/data/table.h"

#include <QtCore/QChar>
#include <QtCore/QString>
#include <memory>
#include <vector>

class TStringList;
class TStrings;

// The hourglass and the data set's controls held still for a search.
class TdcBusyScope {
public:
  explicit TdcBusyScope(TDataSet* dataSet);
  ~TdcBusyScope();
  TdcBusyScope(const TdcBusyScope&) = delete;
  TdcBusyScope& operator=(const TdcBusyScope&) = delete;

private:
  TDataSet* dataSet_;
};

class TdcTable : public TdcFamilyDataSet<TTable> {
public:
  explicit TdcTable(TComponent* owner = nullptr);
  ~TdcTable() override;

  // --- Query text instead of a table ---
  // SQL read instead of TableName; a text whose first word is "query" is
  // refused on open. Setting lines clears TableName, IndexFieldNames and the
  // master link.
  TStrings* Query() const;
  void SetQuery(TStrings* lines);
  void SetTableName(const QString& name) override;  // a name clears Query

  // --- Filters ---
  TStrings* dcFilter() const;
  // Installs the new filter on an open table; "Fail to set filter" when it
  // cannot be compiled (the table then has no expression filter).
  void SetdcFilter(TStrings* lines);
  QString CombinedFilterText() const;
  bool ApplyFilters();

  // --- Options ---
  // Kept for stored forms: a SQLite file is a local database, where key
  // searches never follow ranges.
  bool SyncSQLByRange() const { return syncSQLByRange_; }
  void SetSyncSQLByRange(bool value) { syncSQLByRange_ = value; }
  bool NarrowSearch() const { return narrowSearch_; }
  void SetNarrowSearch(bool value) { narrowSearch_ = value; }
  // Pads the upper end of a narrow search; the highest code unit by default.
  QChar NarrowSearchUpperChar() const { return narrowSearchUpperChar_; }
  void SetNarrowSearchUpperChar(QChar value) { narrowSearchUpperChar_ = value; }

  // --- Index switching ---
  // The first index whose fields begin with fields ("a;b"); "?" when none.
  QString IndexNameForFields(const QString& fields);
  QString IndexNameForFieldsWithCase(const QString& fields, bool caseSensitive);
  QString IndexFieldsOfName(const QString& name);
  QString FirstIndexField() const;
  void SwitchToIndexName(const QString& name);
  void SwitchToIndexDef(const TIndexDef& definition);
  bool SwitchToIndexOfField(const QString& fieldName);
  // The first field of the first line of a Selected list.
  bool SwitchToIndexOfSelected(const TStrings* selected);

  // --- Key search ---
  // True when the record now current has the key values (numbers compared
  // as numbers, texts without case); "FindKey has too many lookup values"
  // for more values than index fields.
  bool FindKeyValues(const std::vector<Variant>& values);
  // Restricts the rows to keys from values upwards.
  void SetKeyRange(const std::vector<Variant>& values);
  void ClearKeyRange();
  // Starts the table at the source's key: its fields named like the index fields.
  void GotoKeyOfDataSet(TDataSet* source);
  // The incremental search of text in the index field at keyPosition.
  bool FindIndexedValue(const QString& text, int keyPosition);
  // Raised while the table searches a key, so that bound controls can tell a
  // search from a user's move.
  int FindRecordCount() const { return findRecordCount_; }

  // True while the table is positioned for a calculated lookup; an empty
  // key then finds nothing.
  bool InLookup() const { return inLookup_; }
  void SetInLookup(bool value) { inLookup_ = value; }
  bool IgnoreMasterLink() const { return ignoreMasterLink_; }
  void SetIgnoreMasterLink(bool value) { ignoreMasterLink_ = value; }

  bool IsSequenced() const override;

protected:
  QString CommandText() const override;
  void InternalOpen() override;
  void InternalClose() override;
  void DoAfterOpen() override;

private:
  friend class TFindRecordScope;
  friend bool SearchFieldSequentially(TdcTable*, const QString&, const QString&, TdcLocateMatchType, bool);
  bool HasQuery() const;
  void EnsureIndexDefs();
  QString IndexNameForFieldsPass(const QString& fields, bool caseSensitive, bool exactLength) const;

  std::unique_ptr<TStringList> query_, dcFilter_;
  bool syncSQLByRange_ = false;
  bool narrowSearch_ = false;
  QChar narrowSearchUpperChar_ = QChar(0xFFFF);
  bool inLookup_ = false;
  bool ignoreMasterLink_ = false;
  int findRecordCount_ = 0;
};

// The first record whose field matches value, searched record by record (the
// current one answers at once when it matches).
bool SearchFieldSequentially(TdcTable* table, const QString& value, const QString& fieldName,
                             TdcLocateMatchType matchType, bool caseSensitive);
