// The ADO-style data sets over a TADOConnection: TADOQuery (SQL text with
// ':name' parameters) and TADOTable (a whole table). Rows are read into the
// data set's buffer, the first ones on Open and the rest as they are needed;
// a single-table result writes its edits back, keyed on SQLite's rowid (or
// the primary key), at once or as one batch.
#pragma once

#include "platform/data/data_set.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SqliteStatement;
class TADOConnection;
class TDataSource;
class TParameter;
class TParameters;
struct TSqlParamTarget;
class TStringList;
class TStrings;

enum TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum TCursorLocation { clUseServer, clUseClient };

class TCustomADODataSet : public TDataSet {
public:
  explicit TCustomADODataSet(TComponent* owner = nullptr);
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const;
  void SetConnection(TADOConnection* connection);
  // ltBatchOptimistic keeps posted changes in the buffer until UpdateBatch.
  TLockType LockType() const;
  void SetLockType(TLockType lockType);  // only while closed
  TParameters* Parameters() const;
  TParameter* ParamByName(const QString& name) const;
  // The master: when it scrolls, parameters named like its fields take their
  // values and this data set reads its rows again.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  // Rows changed by the last statement this data set ran.
  int RowsAffected() const;
  // The rows are always read into the data set's own buffer.
  TCursorLocation CursorLocation() const { return clUseClient; }

  // Writes every pending change of a batch in one transaction; on failure
  // nothing is written and the changes stay pending.
  void UpdateBatch();
  // Drops the pending changes: the buffer is as last read or written.
  void CancelBatch();
  // Runs the statement again and moves to the first record. Rows a write
  // returned (INSERT ... RETURNING) are read once, as it opens: Refresh and
  // Requery refuse, and only an Open after Close runs it again.
  void Requery();

  bool CanModify() const override;
  // A record held after the rollback belongs to the master's record as
  // the rollback left it (MasterChanged).
  void ShowRollback() override;

protected:
  // The statement that reads the rows.
  virtual QString CommandText() const = 0;
  void SetRowsAffected(int rows);
  // The connection, connected on demand; raises without one.
  TADOConnection* RequireConnection() const;

  void InternalOpen() override;
  void InternalClose() override;
  void InternalRefresh() override;
  bool RowsPending() const override;
  void InternalFetch(int count) override;
  void InternalPost(TRecordUpdate& update) override;
  void InternalDelete(TRecordUpdate& update) override;
  void InternalApplyBatch(std::vector<TRecordUpdate>& updates) override;
  std::vector<int> IdentityColumns() const override;
  void RecordBegun() override;
  void BeginHeldPost() override;
  void EndHeldPost(bool stored) override;
  std::int64_t PendingTransaction() const override;
  bool TextComparesWithoutCase() const override { return true; }
  QString ReadOnlyMessage() const override;
  void Notification(TComponent* component, TOperation operation) override;
  void DoAfterPost() override;
  void DoAfterDelete() override;

private:
  struct Private;
  class MasterLink;

  void ReadRows(bool defineFields);
  bool ColumnsAsDefined(const SqliteStatement& statement) const;
  void CheckTableUnchanged();
  bool ReadBatch(int count, bool firstStep = false);
  void SetColumnType(int column, TFieldType dataType);
  void DefineFields(SqliteStatement& statement);
  void BindParameters(SqliteStatement& statement) const;
  void CopyMasterValues();
  TField* MasterField(const TParameter& parameter) const;
  Variant MasterValue(const TParameter& parameter) const;
  void MasterChanged();
  void HoldForMasterRecord();
  bool MasterKeyChangedSinceBegun() const;
  std::vector<std::pair<int, Variant>> LinkColumns(const QStringList& parameters) const;
  std::optional<QString> ComparedColumnOrigin(const TSqlParamTarget& target) const;
  bool ReadsWrittenRow(const TRecordUpdate& update) const;
  void CheckNoDetailHeld(TADOConnection* connection, const TRecordUpdate& update) const;
  QString RowCondition(const std::vector<Variant>& values, std::vector<std::pair<QString, Variant>>& params) const;
  void ReadBack(TRecordUpdate& update, std::optional<qint64> rowId);
  bool WriteRow(TRecordUpdate& update);
  bool MayNameSeveralRows() const;
  void CheckOneRowChanged(const TRecordUpdate& update, int rows) const;
  // True when the table holds the row these values name.
  bool RowStored(const std::vector<Variant>& values) const;
  void RunWrite(const TRecordUpdate& update, const QString& sql,
                const std::vector<std::pair<QString, Variant>>& params);
  void ShowOtherRowsDeleted();
  void OwnWrite(bool refusableAfterWrite, const std::function<void()>& work);
  void TakeNewRowId(TRecordUpdate& update) const;
  // The written row's rowid, unassigned when the data set reads none.
  Variant WrittenRowId(const TRecordUpdate& update) const;
  // Hands the written row to the connection's AfterRowWrite.
  void ReportRowWrite(const TRecordUpdate& update) const;

  std::unique_ptr<Private> a_;
};

class TADOQuery : public TCustomADODataSet {
public:
  explicit TADOQuery(TComponent* owner = nullptr);
  ~TADOQuery() override;

  // Changing the text closes the query and rebuilds Parameters from it.
  TStrings* SQL() const;
  void SetSQL(TStrings* lines);
  // Runs a statement that returns no rows; answers the rows it changed.
  int ExecSQL();

protected:
  QString CommandText() const override;

private:
  std::unique_ptr<TStringList> sql_;
};

class TADOTable : public TCustomADODataSet {
public:
  explicit TADOTable(TComponent* owner = nullptr);

  QString TableName() const { return tableName_; }
  void SetTableName(const QString& name);  // only while closed

protected:
  QString CommandText() const override;

private:
  QString tableName_;
};
