// The connection component over SqliteDatabase.
#include "platform/data/ado_connection.h"

#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kDataSourceKey = "Data Source";
const char* const kPasswordKey = "Jet OLEDB:Database Password";

// The index just past the closing quote of a value opening at start.
qsizetype QuotedValueEnd(const QString& text, qsizetype start) {
  const QChar quote = text[start];
  for (qsizetype i = text.indexOf(quote, start + 1); i >= 0; i = text.indexOf(quote, i + 1)) {
    qsizetype k = i + 1;
    while (k < text.size() && text[k].isSpace()) ++k;
    if (k == text.size() || text[k] == u';') return i + 1;
  }
  return -1;  // unterminated: the value runs to the next ';'
}

void Notify(const TNotifyEvent& event, TObject* sender) {
  if (event) event(sender);
}

// Connections on other threads (the start-up's early check) begin
// transactions too: numbers stay unique across threads.
std::int64_t NextTransactionNumber() {
  static std::atomic<std::int64_t> counter = 0;
  return ++counter;
}

// Rollbacks whose data sets this thread is showing as stored again, on any
// connection. Meanwhile nothing is written from this thread on any database
// (SqliteDatabase::TWritesHeld): whatever hears of a rollback (a detail
// following its master, a handler reading again or posting on another
// connection, in its own transaction or not) stores nothing. Data sets on
// another thread hear nothing of it and go on as ever.
thread_local int rollbacksBeingShown = 0;

}  // namespace

std::vector<std::pair<QString, QString>> ParseConnectionString(const QString& text) {
  std::vector<std::pair<QString, QString>> pairs;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype eq = text.indexOf(u'=', pos);
    if (eq < 0) break;
    const QString key = text.mid(pos, eq - pos).trimmed();
    qsizetype start = eq + 1;
    while (start < text.size() && text[start].isSpace()) ++start;
    QString value;
    qsizetype end = -1;
    if (start < text.size() && (text[start] == u'"' || text[start] == u'\'')) end = QuotedValueEnd(text, start);
    if (end > 0) {
      value = text.mid(start + 1, end - start - 2);
      const qsizetype semi = text.indexOf(u';', end);
      pos = semi < 0 ? text.size() : semi + 1;
    } else {
      const qsizetype semi = text.indexOf(u';', start);
      value = text.mid(start, (semi < 0 ? text.size() : semi) - start).trimmed();
      pos = semi < 0 ? text.size() : semi + 1;
    }
    if (!key.isEmpty()) pairs.emplace_back(key, value);
  }
  return pairs;
}

struct TADOConnection::Private {
  QString connectionString;
  bool loginPrompt = true;
  SqliteDatabase database;
  std::vector<TDataSet*> dataSets;
  std::map<QString, QString> procedures;  // by upper-cased name
  std::int64_t transaction = 0;           // the one begun and not yet ended; 0: none
  std::int64_t lastCommitted = 0;  // TransactionCommitted
  // The transaction was rolled back without RollbackTrans and the data
  // sets have been told (NoteTransactionEnd); its caller has not ended it yet.
  bool lossTold = false;
  // The savepoints open in it, oldest first, each with the data sets' last
  // stored change as it began (TDataSet::LastStoredChange).
  struct Savepoint {
    std::int64_t number;
    std::int64_t changesBefore;
  };
  std::vector<Savepoint> savepoints;
  // Prepared once for each depth of nesting, whose name they use: a row's
  // write in a caller's transaction takes a savepoint each time.
  struct SavepointStatements {
    std::unique_ptr<SqliteStatement> begin;
    std::unique_ptr<SqliteStatement> release;
    std::unique_ptr<SqliteStatement> rollback;
  };
  std::vector<SavepointStatements> savepointStatements;

  SavepointStatements& StatementsAt(std::size_t depth) {
    while (savepointStatements.size() <= depth) {
      const QString name = QStringLiteral("velmora_savepoint_%1").arg(savepointStatements.size());
      savepointStatements.push_back({std::make_unique<SqliteStatement>(database, QStringLiteral("savepoint ") + name),
                                     std::make_unique<SqliteStatement>(database, QStringLiteral("release ") + name),
                                     std::make_unique<SqliteStatement>(database, QStringLiteral("rollback to ") + name)});
    }
    return savepointStatements[depth];
  }
};

TADOConnection::TADOConnection(TComponent* owner) : TComponent(owner), d(std::make_unique<Private>()) {}

// The links to the data sets stay: freeing the component tells each of them,
// so that none keeps pointing at this connection.
TADOConnection::~TADOConnection() {
  Destroying();
  Close();
}

const QString& TADOConnection::ConnectionString() const { return d->connectionString; }

void TADOConnection::SetConnectionString(const QString& value) {
  if (value == d->connectionString) return;
  if (Connected()) throw EDatabaseError(QStringLiteral("Operation is not allowed when the connection is open"));
  d->connectionString = value;
}

QString TADOConnection::ConnectionParameter(const QString& key) const {
  QString found;
  for (const auto& [k, v] : ParseConnectionString(d->connectionString))
    if (k.compare(key, Qt::CaseInsensitive) == 0) found = v;  // the last one wins
  return found;
}

bool TADOConnection::Connected() const { return d->database.IsOpen(); }

void TADOConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (value) {
    Notify(BeforeConnect, this);
    const QString path = ConnectionParameter(QLatin1String(kDataSourceKey));
    if (path.isEmpty()) throw EDatabaseError(QStringLiteral("The connection string names no data source"));
    d->database.Open(path, ConnectionParameter(QLatin1String(kPasswordKey)));
    Notify(AfterConnect, this);
  } else {
    Notify(BeforeDisconnect, this);
    // Copy: a data set may unregister itself while closing.
    const std::vector<TDataSet*> dataSets = d->dataSets;
    for (TDataSet* dataSet : dataSets) dataSet->Close();
    d->savepointStatements.clear();
    d->database.Close();
    Notify(AfterDisconnect, this);
  }
}

bool TADOConnection::LoginPrompt() const { return d->loginPrompt; }
void TADOConnection::SetLoginPrompt(bool value) { d->loginPrompt = value; }

void TADOConnection::Open() { SetConnected(true); }
void TADOConnection::Close() { SetConnected(false); }

int TADOConnection::BeginTrans() {
  NoteTransactionEnd();
  Database().BeginTrans();
  d->transaction = NextTransactionNumber();
  d->lossTold = false;
  d->savepoints.clear();
  return 1;
}

void TADOConnection::CommitTrans() {
  NoteTransactionEnd();
  try {
    Database().CommitTrans();
  } catch (...) {
    RollbackTrans();
    throw;
  }
  EndCommitted();
}

void TADOConnection::EndCommitted() {
  d->savepoints.clear();
  d->lastCommitted = d->transaction;
  EndTransaction(std::exchange(d->transaction, 0), true);
}

// SQLite may have rolled back by itself after a failed statement: the data
// sets are told all the same. One a statement committed stays committed.
void TADOConnection::RollbackTrans() {
  EndCommittedByStatement();
  const std::int64_t ended = std::exchange(d->transaction, 0);
  d->lossTold = false;
  d->savepoints.clear();
  try {
    Database().RollbackTrans();
  } catch (...) {
    EndTransaction(ended, false);
    throw;
  }
  EndTransaction(ended, false);
}

bool TADOConnection::InTransaction() const { return Connected() && d->database.InTransaction(); }

// A transaction a statement began after the caller's was rolled back is nobody's.
std::int64_t TADOConnection::CurrentTransaction() const {
  return InTransaction() && !d->lossTold ? d->transaction : 0;
}

bool TADOConnection::TransactionBegun(std::int64_t transaction) const {
  return transaction != 0 && transaction == d->transaction;
}

void TADOConnection::EndTransaction(std::int64_t transaction, bool committed) {
  if (transaction == 0) return;
  if (committed) {
    TellRegistered(std::vector<TDataSet*>(d->dataSets),
                   [&](TDataSet* dataSet) { dataSet->TransactionEnded(transaction, true); });
    return;
  }
  ShowRestored([&](TDataSet* dataSet) { dataSet->TransactionEnded(transaction, false); });
}

// Tells each of dataSets, a copy of the registered ones taken before (a
// data set's handlers may open, close or free data sets), that is still
// registered.
void TADOConnection::TellRegistered(const std::vector<TDataSet*>& dataSets,
                                    const std::function<void(TDataSet*)>& tell) {
  for (TDataSet* dataSet : dataSets)
    if (std::ranges::find(d->dataSets, dataSet) != d->dataSets.end()) tell(dataSet);
}

// After a rollback every data set is restored before any is shown, so that
// none hears of another (a master, a neighbour a handler reads) half restored.
void TADOConnection::ShowRestored(const std::function<void(TDataSet*)>& restore) {
  const std::vector<TDataSet*> dataSets = d->dataSets;
  const SqliteDatabase::TWritesHeld nothingWritten(
      QStringLiteral("Nothing is written while data sets are shown as stored after a rollback"));
  ++rollbacksBeingShown;
  TellRegistered(dataSets, restore);
  TellRegistered(dataSets, [](TDataSet* dataSet) { dataSet->ShowRollback(); });
  --rollbacksBeingShown;
}

// SQLite is asked what became of the transaction. One a statement committed
// ends as through CommitTrans. For one rolled back, data sets that stored or
// read in it are shown the file again once, before anything else hears of
// it; the transaction's number stays until its caller ends it.
void TADOConnection::NoteTransactionEnd() {
  if (EndCommittedByStatement() || d->transaction == 0 || d->lossTold || !Connected() ||
      !d->database.TransactionLost())
    return;
  d->lossTold = true;
  d->savepoints.clear();
  ShowRestored([&](TDataSet* dataSet) { dataSet->TransactionEnded(d->transaction, false); });
}

bool TADOConnection::EndCommittedByStatement() {
  if (d->transaction == 0 || !Connected() || !d->database.TransactionCommittedByStatement()) return false;
  d->database.CommitTrans();  // nothing is left to commit: ends it
  EndCommitted();
  return true;
}

bool TADOConnection::TransactionCommitted(std::int64_t transaction) const {
  return transaction != 0 && transaction == d->lastCommitted;
}

// Named by depth, so that the statements of each depth are prepared once.
std::int64_t TADOConnection::BeginSavepoint() {
  NoteTransactionEnd();
  if (!InTransaction()) throw EDatabaseError(QStringLiteral("No transaction is active"));
  const std::int64_t number = NextTransactionNumber();
  d->StatementsAt(d->savepoints.size()).begin->Execute();
  d->savepoints.push_back({number, TDataSet::LastStoredChange()});
  return number;
}

bool TADOConnection::SavepointOpen(std::int64_t savepoint) const {
  return InTransaction() &&
         std::ranges::find(d->savepoints, savepoint, &Private::Savepoint::number) != d->savepoints.end();
}

void TADOConnection::ReleaseSavepoint(std::int64_t savepoint) { EndSavepoint(savepoint, false); }

void TADOConnection::RollbackToSavepoint(std::int64_t savepoint) { EndSavepoint(savepoint, true); }

void TADOConnection::EndSavepoint(std::int64_t savepoint, bool undo) {
  NoteTransactionEnd();
  if (!SavepointOpen(savepoint)) return;
  const auto ended = std::ranges::find(d->savepoints, savepoint, &Private::Savepoint::number);
  const std::int64_t changesBefore = ended->changesBefore;
  Private::SavepointStatements& statements = d->StatementsAt(static_cast<std::size_t>(ended - d->savepoints.begin()));
  d->savepoints.erase(ended, d->savepoints.end());
  if (!undo) {
    statements.release->Execute();
    return;
  }
  statements.rollback->Execute();
  statements.release->Execute();
  ShowRestored([&](TDataSet* dataSet) { dataSet->SavepointRolledBack(changesBefore); });
}

bool TADOConnection::ShowingRollback() { return rollbacksBeingShown > 0; }

int TADOConnection::Execute(const QString& sql) { return Execute(sql, {}); }

int TADOConnection::Execute(const QString& sql, const TSqlParams& params) {
  int changed = 0;
  try {
    changed = Database().Execute(sql, params);
  } catch (const EDatabaseError&) {
    NoteTransactionEnd();
    throw;
  }
  NoteTransactionEnd();
  return changed;
}

void TADOConnection::RegisterProcedure(const QString& name, const QString& sql) {
  d->procedures[name.toUpper()] = sql;
}

QString TADOConnection::ProcedureText(const QString& name) const {
  const auto found = d->procedures.find(name.toUpper());
  if (found == d->procedures.end()) DatabaseError(QStringLiteral("Stored procedure '%1' not found").arg(name));
  return found->second;
}

void TADOConnection::GetTableNames(TStrings* list, bool systemTables) const {
  const QStringList names = Database().TableNames(systemTables);
  list->BeginUpdate();
  list->Clear();
  for (const QString& name : names) list->Add(name);
  list->EndUpdate();
}

SqliteDatabase& TADOConnection::Database() const {
  if (!Connected()) throw EDatabaseError(QStringLiteral("The connection is not open"));
  return d->database;
}

void TADOConnection::RegisterDataSet(TDataSet* dataSet) {
  if (!dataSet || std::ranges::find(d->dataSets, dataSet) != d->dataSets.end()) return;
  d->dataSets.push_back(dataSet);
  dataSet->FreeNotification(this);
}

void TADOConnection::UnregisterDataSet(TDataSet* dataSet) {
  if (std::erase(d->dataSets, dataSet) > 0) dataSet->RemoveFreeNotification(this);
}

int TADOConnection::DataSetCount() const { return static_cast<int>(d->dataSets.size()); }

TDataSet* TADOConnection::DataSets(int index) const {
  CheckListIndex(index, DataSetCount() - 1);
  return d->dataSets[index];
}

void TADOConnection::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove)
    std::erase_if(d->dataSets, [component](TDataSet* dataSet) { return static_cast<TComponent*>(dataSet) == component; });
}
