// TTable: a table of the connection read in the order of one of its indexes,
// with key search, key ranges and master-detail links on the index fields.
// The rows are read like a TADOTable's (and written back the same way); the
// order, the range and the master's key are conditions of the statement that
// reads them, with every value a parameter.
#pragma once

#include "platform/data/ado_query.h"
#include "platform/rtl/variant.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class TDataSource;
class TField;

enum TIndexOption { ixPrimary = 0x1, ixUnique = 0x2, ixDescending = 0x4, ixCaseInsensitive = 0x8 };
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// One index of the table's schema. The primary key is the index without a name.
struct TIndexDef {
  QString Name;
  QString Fields;         // "a;b"
  QString DescFields;     // the fields read in descending order
  QString CaseInsFields;  // the fields compared without case (NOCASE)
  TIndexOptions Options;

  QStringList FieldList() const { return Fields.split(u';', Qt::SkipEmptyParts); }
};

class TIndexDefs {
public:
  int Count() const { return static_cast<int>(defs_.size()); }
  const TIndexDef& operator[](int index) const { return defs_[static_cast<std::size_t>(index)]; }
  // The definition named name (compared without case); null when none.
  const TIndexDef* Find(const QString& name) const;
  void Clear() { defs_.clear(); }
  void Add(TIndexDef def) { defs_.push_back(std::move(def)); }

private:
  std::vector<TIndexDef> defs_;
};

class TTable : public TCustomADODataSet {
public:
  explicit TTable(TComponent* owner = nullptr);
  ~TTable() override;

  QString TableName() const { return tableName_; }
  virtual void SetTableName(const QString& name);  // only while closed

  // Read from the schema on open, or on demand while closed.
  TIndexDefs* IndexDefs() const { return indexDefs_.get(); }
  void UpdateIndexDefs();
  // The order: a named index ("" is the primary key), or fields "a;b" read
  // ascending (IndexFieldNames wins when both are set). Changing it reads
  // the rows again and moves to the first record.
  QString IndexName() const { return indexName_; }
  void SetIndexName(const QString& name);
  QString IndexFieldNames() const override { return indexFieldNames_; }
  void SetIndexFieldNames(const QString& names) override;
  // The fields of the current order; raises "Table index not found" for an
  // index name the schema lacks.
  int IndexFieldCount() const;
  TField* IndexFields(int index) const;
  QStringList IndexFieldList() const;
  // True when the current order reads fieldName's values from the highest.
  bool IsDescendingKey(const QString& fieldName) const;

  // Detail rows: the first index fields equal the master's MasterFields ("a;b").
  TDataSource* MasterSource() const { return DataSource(); }
  void SetMasterSource(TDataSource* source) { SetDataSource(source); }
  QString MasterFields() const { return masterFields_; }
  void SetMasterFields(const QString& names);

  // Moves to the record whose first index fields equal keyValues; stays put
  // and answers false when none does.
  bool FindKey(const std::vector<Variant>& keyValues);
  // Moves to the first record whose key is at least keyValues (the last
  // record when every key is smaller).
  void FindNearest(const std::vector<Variant>& keyValues);
  // Moves to the record other (a table over the same table) stands on, found
  // by the primary key, or by every field that is no blob where there is none;
  // raises when this table's rows do not hold it.
  void GotoCurrent(TTable* other);
  // Restricts the rows to keys between start and end in the index's order
  // (on its first fields; an empty end leaves the range open) and moves to
  // the first.
  void SetRange(const std::vector<Variant>& start, const std::vector<Variant>& end);
  void CancelRange();
  bool HasRange() const { return !rangeStart_.empty() || !rangeEnd_.empty(); }
  bool HasRangeEnd() const { return !rangeEnd_.empty(); }

protected:
  QString CommandText() const override;
  void InternalOpen() override;
  // -1, 0 or 1: value against key by the rules of the index field (numbers
  // as numbers, text without case on a NOCASE field or when textWithoutCase).
  int CompareKeyValue(int indexField, const Variant& value, const Variant& key, bool textWithoutCase) const;
  // True when the current record's first index fields equal keyValues.
  bool CurrentRecordMatches(const std::vector<Variant>& keyValues, bool textWithoutCase) const;
  const TIndexDef* CurrentIndexDef() const;

private:
  void ReadInOrder();
  [[noreturn]] void IndexNotFound() const;
  // The first record (1-based) whose key is not below keyValues; RecordCount + 1 when none.
  int LowerBound(const std::vector<Variant>& keyValues);
  QString OrderClause() const;
  QString KeyCondition() const;

  QString tableName_;
  QString indexName_;
  QString indexFieldNames_;
  QString masterFields_;
  std::vector<Variant> rangeStart_, rangeEnd_;
  std::unique_ptr<TIndexDefs> indexDefs_;
};
