// TADOConnection: the connection component the application's data module
// holds. It reads the connection string the application writes, opens the
// named SQLite file with its database password, runs transactions and
// statements, and closes its data sets when it disconnects.
#pragma once

#include "platform/data/data_set.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SqliteDatabase;
class TADOConnection;
class TStrings;

// A row a data set of the connection has written to its table: the values
// by the table's column names, as stored.
struct TRowWrite {
  QString table{};
  TUpdateKind kind = ukModify;
  TSqlParams oldValues{};  // empty for an insert
  TSqlParams newValues{};  // empty for a delete
  Variant rowId{};         // the row's rowid; unassigned when the data set reads none
};
using TRowWriteEvent = std::function<void(TADOConnection* connection, const TRowWrite& write)>;

class TADOConnection : public TComponent {
public:
  explicit TADOConnection(TComponent* owner = nullptr);
  ~TADOConnection() override;  // closes the connection and its data sets

  // "key=value;key=value": keys case-blind, values may be quoted with ' or ".
  // The connection reads "Data Source" (the file) and "Jet OLEDB:Database
  // Password"; other keys are kept and ignored. Changing it while connected
  // raises EDatabaseError.
  const QString& ConnectionString() const;
  void SetConnectionString(const QString& value);
  // A value of the connection string; empty when the key is absent.
  QString ConnectionParameter(const QString& key) const;

  bool Connected() const;
  void SetConnected(bool value);
  // Kept for the forms that set it; there is never a login dialog.
  bool LoginPrompt() const;
  void SetLoginPrompt(bool value);

  void Open();
  void Close();

  // One level of transaction; BeginTrans returns the level (1). A commit
  // that fails rolls the transaction back before it raises. Either way the
  // end is told to the data sets (TDataSet::TransactionEnded), so that after
  // a rollback they show what the database holds.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;
  // The number of the transaction in progress, never reused; 0 when none.
  std::int64_t CurrentTransaction() const;
  // True while the transaction of that number is the one begun last and not
  // ended through the connection (SQLite may have rolled it back by itself
  // after a failed statement: RollbackTrans ends it all the same).
  bool TransactionBegun(std::int64_t transaction) const;
  // Savepoints in the transaction in progress, each named by the number
  // BeginSavepoint answers (never reused; raises without a transaction).
  // ReleaseSavepoint keeps what was written since in the transaction;
  // RollbackToSavepoint undoes it, and every data set that stored a change
  // or read its rows since shows them as the database now holds them, as
  // after a rollback (TDataSet::SavepointRolledBack): all are restored
  // before any is heard of, and nothing is written meanwhile. Either ends
  // the savepoint with those begun after it. One that the transaction's end
  // took (a commit, a rollback, SQLite's own) is no longer open, and ending
  // it does nothing.
  std::int64_t BeginSavepoint();
  bool SavepointOpen(std::int64_t savepoint) const;
  void ReleaseSavepoint(std::int64_t savepoint);
  void RollbackToSavepoint(std::int64_t savepoint);
  // True when the transaction of that number was the last one committed
  // through the connection: a hook that committed it stored for good what
  // was written in it.
  bool TransactionCommitted(std::int64_t transaction) const;
  // Asks SQLite whether the transaction BeginTrans began still stands;
  // asked after a statement of the connection failed or a handler ran (a
  // data set's write and its AfterRowWrite; Execute, BeginTrans,
  // CommitTrans, RollbackTrans and the savepoints ask by themselves). One
  // that a statement committed (a handler's text commit or end) is ended
  // as by CommitTrans. When SQLite rolled it back by itself (a full disk, a
  // conflict clause that rolls back) or a statement did (the text
  // rollback), its data sets are told at once, as after RollbackTrans. The
  // transaction stays the caller's to end: until then InTransaction is
  // false and no write goes through on the connection (SqliteDatabase
  // invariant 7), CommitTrans raises that the transaction was rolled back
  // and why (EDatabaseError::TransactionRolledBack), and RollbackTrans ends it.
  void NoteTransactionEnd();
  // True while this thread shows the data sets of a rollback, on any
  // connection, as stored again. Meanwhile no write from this thread goes
  // through on any connection: a row a data set posts, deletes or applies
  // in a batch, Execute and BeginTrans raise EDatabaseError before anything
  // runs, in a transaction or not, so that nothing written on hearing of a
  // rollback outlives it. Other threads go on as ever.
  static bool ShowingRollback();

  // Runs Jet-dialect statements; returns the rows changed.
  int Execute(const QString& sql);
  int Execute(const QString& sql, const TSqlParams& params);

  // Named statements the program registers; SQLite has no stored
  // procedures, so TStoredProc runs these in their place.
  void RegisterProcedure(const QString& name, const QString& sql);
  // The statement registered under name (any case); raises EDatabaseError
  // "Stored procedure 'x' not found".
  QString ProcedureText(const QString& name) const;

  // Clears list and fills it with the table and view names, in name order.
  // SQLite's own tables come too with systemTables.
  void GetTableNames(TStrings* list, bool systemTables = false) const;

  // The open database (raises EDatabaseError while disconnected).
  SqliteDatabase& Database() const;

  // Data sets working on this connection: closed before it disconnects.
  // A destroyed data set drops out by itself (free notification).
  void RegisterDataSet(TDataSet* dataSet);
  void UnregisterDataSet(TDataSet* dataSet);
  int DataSetCount() const;
  TDataSet* DataSets(int index) const;

  TNotifyEvent BeforeConnect;
  TNotifyEvent AfterConnect;
  TNotifyEvent BeforeDisconnect;
  TNotifyEvent AfterDisconnect;
  // Runs after a data set of this connection has written a row (a post, a
  // delete, a row of a batch), in the transaction that wrote it: the data set
  // holds one of its own when the caller holds none. What the handler writes
  // stands or falls with the row. Raising fails the write: the change stays
  // pending, and the transaction is rolled back by whoever began it. In the
  // caller's transaction the row's write is undone before anyone hears (a
  // savepoint), so that a retry, or a caller that commits all the same,
  // stores the row once at most. A handler that commits the transaction the row was written in stores
  // the row for good: a failure it raises after that is logged, and the row
  // is shown stored. One that rolls it back undid the row: the write is
  // refused, raise it or not.
  TRowWriteEvent AfterRowWrite;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void EndTransaction(std::int64_t transaction, bool committed);
  void EndCommitted();
  bool EndCommittedByStatement();
  void TellRegistered(const std::vector<TDataSet*>& dataSets, const std::function<void(TDataSet*)>& tell);
  void ShowRestored(const std::function<void(TDataSet*)>& restore);
  void EndSavepoint(std::int64_t savepoint, bool undo);

  struct Private;
  std::unique_ptr<Private> d;
};

// Reads "key=value;..." into (key, value) pairs in order; quoted values lose
// their quotes. A closing quote is one followed by ';' or the end, so a path
// holding the quote character or ';' inside quotes survives.
std::vector<std::pair<QString, QString>> ParseConnectionString(const QString& text);
