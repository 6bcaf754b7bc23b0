// TADOQuery and TADOTable: read rows through a prepared SQLite statement,
// describe them as fields, and write changes back with generated,
// parameterised INSERT/UPDATE/DELETE statements on the one source table.
//
// Generated statements name columns as [name], which the Jet rewriter turns
// into a quoted identifier: reserved words such as "add" stay columns.
#include "platform/data/ado_query.h"

#include "platform/data/ado_connection.h"
#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/fields.h"
#include "platform/data/jet_sql_rewriter.h"
#include "platform/data/parameters.h"
#include "platform/data/record_store.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/data/sql_parameter_targets.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sql_tokenizer.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kRowIdColumn = QStringLiteral(" rowid");  // hidden; no user column has a leading blank
// Rows read on Open: a few screens full. The rest follow on demand.
constexpr int kFirstRows = 200;
const QString kRowLost = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");
const QString kKeyNotUnique = QStringLiteral("The record's key names %1 rows of the table, not one: nothing is written");
const QString kRowIgnored = QStringLiteral("The table ignored the new row (a rule of its own, such as ON CONFLICT IGNORE)");
const QString kChangeIgnored =
    QStringLiteral("The table ignored the change of the row (a rule of its own, such as ON CONFLICT IGNORE)");
const QString kTableChanged = QStringLiteral(
    "The table's definition changed since the data set was opened (another program altered it, or another file "
    "was attached under its database's name): close the data set and open it again");
const QString kRowRolledBack =
    QStringLiteral("A handler of the row's write rolled back the transaction it was written in: nothing is stored");

bool IsNullish(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

// Two schemas of a table name its rows and the columns written alike: the
// same columns, keys and generated ones, and the same rowid.
bool NameRowsAlike(const SqliteDatabase::TTableSchema& one, const SqliteDatabase::TTableSchema& other) {
  using TTableColumn = SqliteDatabase::TTableColumn;
  return one.withoutRowId == other.withoutRowId && one.rowIdName == other.rowIdName &&
         std::ranges::equal(one.columns, other.columns, [](const TTableColumn& a, const TTableColumn& b) {
           return a.name == b.name && a.primaryKey == b.primaryKey && a.rowId == b.rowId &&
                  a.generated == b.generated;
         });
}

// The message of a failure, for the log.
QString FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("an unknown failure");
  }
}

// Runs a row's write so that a refusal raised after the row reached the
// file (by the connection's AfterRowWrite, a held record's read-back, a key
// that named several rows, a batch's later row) has written nothing when a
// handler hears of it, so that its retry writes the row once: in a
// savepoint of the caller's transaction where such a refusal may come
// (refusableAfterWrite), else in the caller's transaction (whose rollback
// undoes it) or in a transaction of its own. It ends only what it began. A hook that committed the transaction the row was written in stored
// the row for good: a failure raised after that is logged, not raised, so
// that the record is shown stored and nothing writes it again.
void InUndoableWrite(TADOConnection* connection, bool refusableAfterWrite, const std::function<void()>& work) {
  const bool own = !connection->InTransaction();
  if (own) connection->BeginTrans();
  const std::int64_t transaction = connection->CurrentTransaction();
  const std::int64_t savepoint = !own && refusableAfterWrite ? connection->BeginSavepoint() : 0;
  try {
    work();
  } catch (...) {
    connection->NoteTransactionEnd();
    if (savepoint != 0) connection->RollbackToSavepoint(savepoint);
    else if (own && connection->TransactionBegun(transaction)) connection->RollbackTrans();
    if (!connection->TransactionCommitted(transaction)) throw;
    qWarning().noquote() << QStringLiteral("A row stays stored: a hook committed the transaction it was written in, "
                                           "then failed (%1)")
                                .arg(FailureText(std::current_exception()));
    return;
  }
  if (savepoint != 0) connection->ReleaseSavepoint(savepoint);
  else if (own && connection->TransactionBegun(transaction)) connection->CommitTrans();
}

// Size in "TEXT(20)", "VARCHAR(50)"; 0 when none is declared.
int DeclaredSize(const QString& declaredType) {
  static const QRegularExpression size(QStringLiteral(R"(\(\s*(\d+)\s*\))"));
  const QRegularExpressionMatch m = size.match(declaredType);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

TFieldType FieldTypeOf(TSqlColumnKind kind, const QString& declaredType) {
  const QString upper = declaredType.toUpper();
  switch (kind) {
    case TSqlColumnKind::Integer: return ftInteger;
    case TSqlColumnKind::Float: return ftFloat;
    case TSqlColumnKind::Currency: return ftCurrency;
    case TSqlColumnKind::Boolean: return ftBoolean;
    case TSqlColumnKind::Date: return ftDate;
    case TSqlColumnKind::Time: return ftTime;
    case TSqlColumnKind::DateTime: return ftDateTime;
    case TSqlColumnKind::Text:
      return upper.contains(u"MEMO") || upper.contains(u"CLOB") || upper.contains(u"LONGTEXT") ? ftMemo : ftString;
    case TSqlColumnKind::Blob:
      return upper.contains(u"IMAGE") || upper.contains(u"GRAPHIC") ? ftGraphic : ftBlob;
    default: return ftUnknown;
  }
}

// A column without a declared type (an expression) takes the type of its first value.
TFieldType FieldTypeOfValue(const Variant& v) {
  switch (v.Type()) {
    case varInt64: return ftLargeint;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: return ftInteger;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varArray: return ftBlob;
    default: return ftString;
  }
}

// The SELECT with its result columns replaced by columns, its WITH, FROM
// and the rest kept; empty when sql is no SELECT reading from a source.
QString WithResultColumns(const QString& sql, const QString& columns) {
  const std::vector<TSqlToken> tokens = TokenizeSql(sql, TSqlFlavor::Jet);
  QString head;
  int depth = 0;
  bool inList = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TSqlToken& t = tokens[i];
    if (t.IsSymbol(")")) --depth;
    if (depth == 0 && inList && t.IsWord("from")) {
      QString tail;
      for (std::size_t k = i; k < tokens.size(); ++k) tail += tokens[k].text;
      return head + u' ' + columns + u' ' + tail;
    }
    if (t.IsSymbol("(")) ++depth;
    if (inList) continue;
    head += t.text;
    if (depth == 0 && t.IsWord("select")) inList = true;
  }
  return {};
}

}  // namespace

// Follows the master data source: a scroll or a new master record re-reads
// this data set with the master's values as parameters.
class TCustomADODataSet::MasterLink : public TDataLink {
public:
  explicit MasterLink(TCustomADODataSet* detail) : detail_(detail) {}

protected:
  void ActiveChanged() override {
    if (Active()) detail_->MasterChanged();
    else detail_->HoldForMasterRecord();  // for none: the master's record went as it closed
  }
  void RecordChanged(TField* field) override {
    if (!field || detail_->Parameters()->FindParam(field->FieldName())) detail_->MasterChanged();
  }
  // A master's post or move posts the detail's pending record, but never
  // one a rollback gave back (MasterChanged).
  void CheckBrowseMode() override {
    if (detail_->Active() && !detail_->HoldsRecord()) detail_->CheckBrowseMode();
  }

public:
  std::int64_t MasterRecord() const { return RecordId(); }
  std::vector<Variant> MasterKey() const { return RecordKey(); }

private:
  TCustomADODataSet* detail_;
};

struct TCustomADODataSet::Private {
  TADOConnection* connection = nullptr;
  TLockType lockType = ltOptimistic;
  TParameters parameters;
  std::unique_ptr<MasterLink> masterLink;
  int rowsAffected = 0;
  // What the last read found out about writing back (see ReadRows).
  QString sourceTable;
  QString sourceDatabase;
  QByteArray sourceDatabaseUtf8, sourceTableUtf8;  // as SQLite names them to its hooks
  // What was learnt of the table, which every write and every reading
  // again relies on (CheckTableUnchanged); null where nothing is written.
  std::shared_ptr<const SqliteDatabase::TTableSchema> schema;
  QString writtenTable;             // [database].[table], as every write names it
  QString rowIdCondition;           // the rowid = :key0, by a name that reads it; empty where none does
  int rowIdColumn = -1;             // FieldDefs column of the hidden rowid
  int rowIdAliasColumn = -1;        // FieldDefs column of the key that is the rowid
  std::vector<int> keyColumns;      // primary-key columns, when there is no rowid
  // A write deleted other rows of the table too (ShowOtherRowsDeleted).
  bool otherRowsDeleted = false;
  std::vector<QString> columnNames; // by FieldDefs column: the table's column, empty when none
  std::vector<bool> generated;      // by FieldDefs column: a generated column, read but never written
  // The statement while rows remain to be read; it goes at the end of the rows.
  std::unique_ptr<SqliteStatement> reader;
  // The rows are those a write returned (ReadRows): reading them again
  // would write again.
  bool rowsWritten = false;
  std::vector<bool> untyped;  // by column, while the first rows are read (ReadRows)
  int untypedCount = 0;
  TRowPacker row;
  // The master's record the held record belongs to (MasterChanged); 0 for
  // none (the master was closed, or had no record).
  std::int64_t heldFor = 0;
  // The parameters' values, by index, as the record being edited or
  // inserted was begun, and its master's record's identity then: the key
  // its master gave it (MasterKeyChangedSinceBegun).
  std::vector<Variant> begunUnder;
  std::vector<Variant> masterBegunUnder;
  // What a held record's post runs in (BeginHeldPost) until it ends: a
  // savepoint in the caller's transaction, or a transaction of its own,
  // by the connection's number for it.
  enum class HeldPost { None, Savepoint, Transaction } heldPost = HeldPost::None;
  std::int64_t heldPostBegun = 0;
};

// ---------------------------------------------------------------------------
// TCustomADODataSet

TCustomADODataSet::TCustomADODataSet(TComponent* owner)
    : TDataSet(owner), a_(std::make_unique<Private>()) {
  a_->masterLink = std::make_unique<MasterLink>(this);
}

TCustomADODataSet::~TCustomADODataSet() {
  Destroying();
  Close();
  a_->masterLink.reset();
  SetConnection(nullptr);
}

TADOConnection* TCustomADODataSet::Connection() const { return a_->connection; }

void TCustomADODataSet::SetConnection(TADOConnection* connection) {
  if (connection == a_->connection) return;
  if (!IsDestroying()) CheckInactive();
  if (a_->connection) {
    a_->connection->UnregisterDataSet(this);
    a_->connection->RemoveFreeNotification(this);
  }
  a_->connection = connection;
  if (a_->connection) {
    a_->connection->FreeNotification(this);
    a_->connection->RegisterDataSet(this);
  }
}

void TCustomADODataSet::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == opRemove && component == a_->connection) a_->connection = nullptr;
}

TADOConnection* TCustomADODataSet::RequireConnection() const {
  if (!a_->connection) Error(QStringLiteral("Missing Connection or ConnectionString"));
  if (!a_->connection->Connected()) a_->connection->Open();
  return a_->connection;
}

TLockType TCustomADODataSet::LockType() const { return a_->lockType; }

void TCustomADODataSet::SetLockType(TLockType lockType) {
  CheckInactive();
  a_->lockType = lockType;
  SetBatchUpdates(lockType == ltBatchOptimistic);
}

TParameters* TCustomADODataSet::Parameters() const { return &a_->parameters; }

TParameter* TCustomADODataSet::ParamByName(const QString& name) const { return a_->parameters.ParamByName(name); }

TDataSource* TCustomADODataSet::DataSource() const { return a_->masterLink->DataSource(); }

void TCustomADODataSet::SetDataSource(TDataSource* source) {
  if (source && source->DataSet() == this)
    Error(QStringLiteral("Circular datalinks are not allowed"));
  a_->masterLink->SetDataSource(source);
}

int TCustomADODataSet::RowsAffected() const { return a_->rowsAffected; }
void TCustomADODataSet::SetRowsAffected(int rows) { a_->rowsAffected = rows; }

bool TCustomADODataSet::CanModify() const {
  return Active() && a_->lockType != ltReadOnly && !a_->sourceTable.isEmpty() &&
         (a_->rowIdColumn >= 0 || !a_->keyColumns.empty());
}

QString TCustomADODataSet::ReadOnlyMessage() const {
  if (a_->lockType == ltReadOnly) return TDataSet::ReadOnlyMessage();
  return QStringLiteral("Cannot modify a read-only dataset: its rows do not come from one table "
                        "with a key (a join, a table read more than once, an aggregate or an expression)");
}

std::vector<int> TCustomADODataSet::IdentityColumns() const {
  if (a_->rowIdColumn >= 0) return {a_->rowIdColumn};
  return a_->keyColumns;
}

std::int64_t TCustomADODataSet::PendingTransaction() const {
  return a_->connection ? a_->connection->CurrentTransaction() : 0;
}

void TCustomADODataSet::UpdateBatch() {
  ApplyBatch();
  ShowOtherRowsDeleted();
}
void TCustomADODataSet::CancelBatch() { CancelBatchUpdates(); }
void TCustomADODataSet::Requery() { Reload(); }

// --- Master and detail ---

void TCustomADODataSet::CopyMasterValues() {
  for (int i = 0; i < a_->parameters.Count(); ++i) {
    TParameter* parameter = a_->parameters[i];
    if (const TField* field = MasterField(*parameter)) parameter->SetValue(field->Value());
  }
}

// The master's field that gives the parameter its value; null when none does.
TField* TCustomADODataSet::MasterField(const TParameter& parameter) const {
  TDataSet* master = a_->masterLink->DataSet();
  return master && master->Active() ? master->FindField(parameter.Name()) : nullptr;
}

// The value the parameter takes from the master's record as it stands now,
// else its own.
Variant TCustomADODataSet::MasterValue(const TParameter& parameter) const {
  const TField* field = MasterField(parameter);
  return field ? field->Value() : parameter.Value();
}

// A detail holding the user's input when its master is shown as stored
// after a rollback keeps the input and the rows it belongs to: reading
// again would post the input. It follows the master's next change, and a
// record the rollback gave back (invariant 12 in data_set.cpp) is never
// posted on the way: while the master stays on the record it belongs to (a
// record being inserted that is then stored, a key typed) the held record
// takes the master's new values in the columns the statement compares bare
// with them (LinkColumns) and stays held, an edited row with it whether the
// rows read for the new values hold it or not (its post then shows where it
// lands, InternalPost); when the master is on another record (it moved,
// cancelled a record never stored, was closed and opened again) the held
// record is cancelled.
void TCustomADODataSet::MasterChanged() {
  if (!Active()) return;
  if ((State() == dsEdit || State() == dsInsert) && TADOConnection::ShowingRollback()) {
    HoldForMasterRecord();
    return;
  }
  std::vector<Variant> before;
  for (int i = 0; i < a_->parameters.Count(); ++i) before.push_back(a_->parameters[i]->Value());
  CopyMasterValues();
  QStringList changed;
  for (int i = 0; i < a_->parameters.Count(); ++i)
    if (!SameVariant(before[static_cast<std::size_t>(i)], a_->parameters[i]->Value()))
      changed << a_->parameters[i]->Name();
  const bool heldForNone = HoldsRecord() && a_->heldFor == 0;
  if (changed.isEmpty() && !heldForNone) return;
  if (HoldsRecord() && !heldForNone && a_->masterLink->MasterRecord() == a_->heldFor) {
    // Details holding records for the held one follow it as it is made again.
    std::vector<TCustomADODataSet*> following;
    for (int i = 0; i < a_->connection->DataSetCount(); ++i) {
      auto* detail = dynamic_cast<TCustomADODataSet*>(a_->connection->DataSets(i));
      if (detail && detail->a_->masterLink->DataSet() == this && detail->HoldsRecord() &&
          detail->a_->heldFor != 0 && detail->a_->heldFor == detail->a_->masterLink->MasterRecord())
        following.push_back(detail);
    }
    ReadAgainKeepingHeld(LinkColumns(changed), [&] {
      for (TCustomADODataSet* detail : following) detail->a_->heldFor = detail->a_->masterLink->MasterRecord();
    });
    return;
  }
  if (HoldsRecord()) Cancel();
  Reload();
}

// After a rollback the master is as restored (TADOConnection::EndTransaction
// restores every data set before any is shown): its record is the one the
// held record belongs to.
void TCustomADODataSet::HoldForMasterRecord() {
  if (HoldsRecord()) a_->heldFor = a_->masterLink->MasterRecord();
}

void TCustomADODataSet::RecordBegun() {
  a_->begunUnder.clear();
  for (int i = 0; i < a_->parameters.Count(); ++i) a_->begunUnder.push_back(a_->parameters[i]->Value());
  a_->masterBegunUnder = a_->masterLink->MasterKey();
}

// A held record whose master is the record it was begun under, with the
// same identity (its rowid or key) and the same values for the parameters,
// is stored wherever its own values put it, as a first save stores it: a
// link column the user changed moves the row on purpose (a user put in
// another group). A record whose master's key changed under it is judged,
// whatever the parameters read: a master stored again under a new key
// gave the record's link column a key that may now be another master's.
bool TCustomADODataSet::MasterKeyChangedSinceBegun() const {
  if (static_cast<int>(a_->begunUnder.size()) != a_->parameters.Count()) return true;
  for (int i = 0; i < a_->parameters.Count(); ++i)
    if (!SameVariant(MasterValue(*a_->parameters[i]), a_->begunUnder[static_cast<std::size_t>(i)])) return true;
  return !std::ranges::equal(a_->masterLink->MasterKey(), a_->masterBegunUnder, SameVariant);
}

void TCustomADODataSet::ShowRollback() {
  TDataSet::ShowRollback();
  HoldForMasterRecord();
}

// A held record whose master's record went (the master closed) belongs to
// no key the master has. Otherwise its BeforePost and its write run in a
// savepoint, or in a transaction of their own when the caller holds none,
// that InternalPost ends when the record lands where it belongs.
void TCustomADODataSet::BeginHeldPost() {
  if (a_->masterLink->DataSet() && a_->heldFor == 0)
    throw EDatabaseError(QStringLiteral("The master record this record belongs to is gone (its data set was "
                                        "closed): the record can only be cancelled"),
                         QString(), TDatabaseFailure::MasterGone);
  TADOConnection* connection = RequireConnection();
  if (connection->InTransaction()) {
    a_->heldPostBegun = connection->BeginSavepoint();
    a_->heldPost = Private::HeldPost::Savepoint;
  } else {
    connection->BeginTrans();
    a_->heldPostBegun = connection->CurrentTransaction();
    a_->heldPost = Private::HeldPost::Transaction;
  }
}

// Ends only what BeginHeldPost began: a hook that committed or rolled back
// the connection's transaction ended it (the write then went in a
// transaction of its own, InternalPost), and so did SQLite when a failed
// statement rolled back the caller's whole transaction (the caller's
// rollback ends the rest). Undone, every data set that stored in it shows
// the file again (TADOConnection::RollbackToSavepoint).
void TCustomADODataSet::EndHeldPost(bool stored) {
  const Private::HeldPost post = std::exchange(a_->heldPost, Private::HeldPost::None);
  if (post == Private::HeldPost::None) return;
  TADOConnection* connection = RequireConnection();
  if (post == Private::HeldPost::Transaction) {
    if (!connection->TransactionBegun(a_->heldPostBegun)) return;
    if (stored) connection->CommitTrans();
    else connection->RollbackTrans();
    return;
  }
  if (stored) connection->ReleaseSavepoint(a_->heldPostBegun);
  else connection->RollbackToSavepoint(a_->heldPostBegun);
}

// The written-back columns of the rows read that the statement compares
// bare with the named parameters (mid = :id), each with its parameter's
// value: a result column of the compared name that reads the very column
// the condition reads. A view's, a CTE's or an AS's new name counts where
// the condition names it; a table's column under another name does not, nor
// does a result column named after a column it is not ("mid2 as mid" while
// the condition reads the table's mid).
std::vector<std::pair<int, Variant>> TCustomADODataSet::LinkColumns(const QStringList& parameters) const {
  std::vector<std::pair<int, Variant>> values;
  const TSqlParamTargets found = FindParamLinks(RewriteJetSql(CommandText()));
  for (const TSqlParamTarget& target : found.targets) {
    if (!target.equality || !parameters.contains(target.param, Qt::CaseInsensitive)) continue;
    const std::optional<QString> origin = ComparedColumnOrigin(target);
    if (!origin && !target.qualifier.isEmpty()) continue;  // a column of no source the statement reads
    for (int c = 0; c < FieldDefs()->Count(); ++c) {
      const TFieldDef& def = (*FieldDefs())[c];
      if (a_->columnNames[static_cast<std::size_t>(c)].isEmpty() ||
          def.Name.compare(target.column, Qt::CaseInsensitive) != 0 ||
          (origin && def.Origin.compare(*origin, Qt::CaseInsensitive) != 0))
        continue;
      values.emplace_back(c, a_->parameters.FindParam(target.param)->Value());
    }
  }
  return values;
}

// What the condition's column reads ("table.column", empty for an
// expression), asked of SQLite through the statement reading that column
// alone; none when it names no column of the statement's sources (a result
// column's new name, which SQLite lets a condition use).
std::optional<QString> TCustomADODataSet::ComparedColumnOrigin(const TSqlParamTarget& target) const {
  QString column = QuoteSqlIdentifier(target.column);
  if (!target.qualifier.isEmpty()) column = QuoteSqlIdentifier(target.qualifier) + u'.' + column;
  const QString probe = WithResultColumns(CommandText(), column);
  if (probe.isEmpty()) return std::nullopt;
  try {
    const SqliteStatement statement(RequireConnection()->Database(), probe);
    const QString origin = statement.ColumnOriginName(0);
    return origin.isEmpty() ? QString() : statement.ColumnTableName(0) + u'.' + origin;
  } catch (const EDatabaseError&) {
    return std::nullopt;
  }
}

// True when the data set's own statement, its parameters as its master's
// record gives them now, reads the written row: found by the table's key as
// written (a new rowid alias included), or by its rowid where it has none.
bool TCustomADODataSet::ReadsWrittenRow(const TRecordUpdate& update) const {
  const bool byRowId = a_->keyColumns.empty();
  SqliteStatement statement(RequireConnection()->Database(), CommandText(), byRowId);
  for (const QString& name : statement.ParamNames()) {
    const TParameter* parameter = a_->parameters.FindParam(name);
    statement.Bind(name, parameter ? MasterValue(*parameter) : Variant::Null());
  }
  const Variant rowId = WrittenRowId(update);
  auto written = [&] {
    if (byRowId) return statement.HasRowId() && statement.RowId() == rowId.AsInt64();
    return std::ranges::all_of(a_->keyColumns, [&](int c) {
      return VarCompareValue(statement.ColumnValue(c), update.NewValues[static_cast<std::size_t>(c)]) == vrEqual;
    });
  };
  while (statement.Step())
    if (written()) return true;
  return false;
}

// --- Reading ---

void TCustomADODataSet::InternalOpen() {
  CopyMasterValues();
  ReadRows(true);
}

void TCustomADODataSet::InternalClose() {
  a_->reader.reset();
  a_->rowsWritten = false;
  a_->sourceTable.clear();
  a_->rowIdColumn = -1;
  a_->sourceDatabaseUtf8.clear();
  a_->sourceTableUtf8.clear();
  a_->writtenTable.clear();
  a_->rowIdCondition.clear();
  a_->rowIdAliasColumn = -1;
  a_->keyColumns.clear();
  a_->columnNames.clear();
  a_->generated.clear();
  a_->sourceDatabase.clear();
  a_->schema.reset();
}

void TCustomADODataSet::InternalRefresh() {
  if (a_->rowsWritten)
    Error(QStringLiteral("The rows a statement that writes returned are not read again: "
                         "that would write again (close and open it to run it again)"));
  ClearRecords();
  ReadRows(false);
}

void TCustomADODataSet::BindParameters(SqliteStatement& statement) const {
  for (const QString& name : statement.ParamNames()) {
    const TParameter* parameter = a_->parameters.FindParam(name);
    statement.Bind(name, parameter ? parameter->Value() : Variant::Null());
  }
}

// Reads the first rows; the statement stays open for the rest (invariant 10
// in data_set.cpp), and reads them all before its connection writes.
// A statement that writes (INSERT ... RETURNING) is read to its end at once,
// so that its write is done when Open returns and runs once: only an Open
// after a Close runs it again (InternalRefresh).
// A column without a declared type is typed by its first value that is not
// null among the first rows, and as text when they hold none.
// SQLite prepares a statement again at its first step when the schema
// changed since it was prepared (another program's change SQLite had not
// read yet), its columns maybe others than those it first gave: such a
// statement is prepared anew, once, on the schema SQLite then holds.
void TCustomADODataSet::ReadRows(bool defineFields) {
  int columns = 0;
  for (bool again = false;; again = true) {
    a_->reader.reset();
    auto statement = std::make_unique<SqliteStatement>(RequireConnection()->Database(), CommandText(),
                                                       a_->lockType != ltReadOnly);
    if (!statement->IsQuery()) Error(QStringLiteral("CommandText does not return a result set"));
    a_->rowsWritten = statement->MayWrite();
    BindParameters(*statement);
    if (defineFields) DefineFields(*statement);
    else if (!ColumnsAsDefined(*statement))
      Error(kTableChanged, TDatabaseFailure::TableChanged);
    else
      CheckTableUnchanged();
    columns = statement->ColumnCount();
    a_->untyped.assign(static_cast<std::size_t>(columns), false);
    a_->untypedCount = 0;
    for (int c = 0; c < columns; ++c) {
      if ((*FieldDefs())[c].DataType != ftUnknown) continue;
      a_->untyped[static_cast<std::size_t>(c)] = true;
      ++a_->untypedCount;
    }
    statement->SetFinishBeforeWrite([this] { ReadBatch(-1); });
    a_->reader = std::move(statement);
    // A statement that writes is not run twice.
    if (ReadBatch(a_->rowsWritten ? -1 : kFirstRows, !again && !a_->rowsWritten)) break;
  }
  for (int c = 0; c < columns && a_->untypedCount > 0; ++c)
    if (a_->untyped[static_cast<std::size_t>(c)]) SetColumnType(c, ftString);
}

// The statement reads the columns the fields were defined for, with the
// hidden rowid where they have it (DefineFields).
bool TCustomADODataSet::ColumnsAsDefined(const SqliteStatement& statement) const {
  const int columns = statement.ColumnCount();
  const bool rowId = a_->rowIdColumn >= 0;
  if (columns + (rowId ? 1 : 0) != FieldDefs()->Count() || rowId != statement.HasRowId()) return false;
  for (int c = 0; c < columns; ++c)
    if ((*FieldDefs())[c].Name != statement.ColumnName(c)) return false;
  return true;
}

bool TCustomADODataSet::RowsPending() const { return a_->reader != nullptr; }

void TCustomADODataSet::InternalFetch(int count) {
  if (a_->reader) ReadBatch(count);
}

void TCustomADODataSet::SetColumnType(int column, TFieldType dataType) {
  FieldDefs()->Items(column).DataType = dataType;
  a_->untyped[static_cast<std::size_t>(column)] = false;
  --a_->untypedCount;
}

// Up to count rows (all when count < 0). Text goes from the statement into
// the packed row as UTF-8 bytes; other values through a Variant. The
// statement goes at the end of the rows or on a failure, which ends them.
// On its first step (firstStep), a statement SQLite prepared again is left
// unread and goes: false (ReadRows).
bool TCustomADODataSet::ReadBatch(int count, bool firstStep) {
  SqliteStatement& statement = *a_->reader;
  const int columns = statement.ColumnCount();
  TRowPacker& row = a_->row;
  try {
    for (int n = 0; n != count; ++n) {
      const bool stepped = statement.Step();
      if (firstStep && n == 0 && statement.PreparedAgain()) {
        a_->reader.reset();
        return false;
      }
      if (!stepped) {
        a_->reader.reset();
        return true;
      }
      row.Clear();
      for (int c = 0; c < columns; ++c) {
        const bool typing = a_->untypedCount > 0 && a_->untyped[static_cast<std::size_t>(c)];
        if (const std::optional<QByteArrayView> text = statement.ColumnText(c)) {
          row.AddUtf8(*text);
          if (typing) SetColumnType(c, ftString);
          continue;
        }
        const Variant value = statement.ColumnValue(c);
        row.Add(value);
        if (typing && !IsNullish(value)) SetColumnType(c, FieldTypeOfValue(value));
      }
      // The hidden rowid is the last FieldDefs column (DefineFields).
      if (a_->rowIdColumn >= 0) row.Add(Variant(statement.RowId()));
      AddPackedRecord(row);
    }
  } catch (...) {
    a_->reader.reset();
    throw;
  }
  return true;
}

// One column per result column, plus the hidden rowid. A column is written
// back only when it comes from the statement's one source table, and rows
// a write returned (RETURNING, which names its table as their origin) are
// never written back: they show what the write did.
void TCustomADODataSet::DefineFields(SqliteStatement& statement) {
  TFieldDefs* defs = FieldDefs();
  defs->Clear();
  // A table read twice gives a column's value from one row and the key
  // from another: written by that key, the value would land in the wrong
  // row. A data set that never writes needs no answer.
  a_->sourceTable = !a_->rowsWritten && SelectsTableRows(TokenizeSql(CommandText(), TSqlFlavor::Jet)) &&
                            (a_->lockType == ltReadOnly || statement.ReadsSourceOnce())
                        ? statement.SourceTable()
                        : QString();
  a_->columnNames.clear();
  a_->generated.clear();
  a_->keyColumns.clear();
  a_->rowIdColumn = -1;

  a_->rowIdAliasColumn = -1;
  using TTableColumn = SqliteDatabase::TTableColumn;
  std::shared_ptr<const SqliteDatabase::TTableSchema> schema;
  const QString database = a_->sourceTable.isEmpty() ? QString() : statement.SourceDatabase();
  if (!a_->sourceTable.isEmpty()) schema = RequireConnection()->Database().TableSchema(database, a_->sourceTable);
  a_->sourceDatabase = database;
  a_->schema = schema;
  // The table of its own database: another of the same name (a temp table,
  // an attached database's) may come first where the name stands alone.
  a_->writtenTable =
      schema ? QuoteSqliteIdentifier(database) + u'.' + QuoteSqliteIdentifier(a_->sourceTable) : QString();
  a_->sourceDatabaseUtf8 = database.toUtf8();
  a_->sourceTableUtf8 = a_->sourceTable.toUtf8();
  a_->rowIdCondition = schema && !schema->rowIdName.isEmpty()
                           ? QuoteSqliteIdentifier(schema->rowIdName) + QStringLiteral(" = :key0")
                           : QString();
  const std::vector<TTableColumn> noColumns;
  const std::vector<TTableColumn>& tableColumns = schema ? schema->columns : noColumns;
  const int primaryKeys = static_cast<int>(
      std::ranges::count_if(tableColumns, [](const TTableColumn& column) { return column.primaryKey; }));
  auto schemaOf = [&](const QString& name) -> const TTableColumn* {
    for (const TTableColumn& column : tableColumns)
      if (column.name.compare(name, Qt::CaseInsensitive) == 0) return &column;
    return nullptr;
  };

  for (int c = 0; c < statement.ColumnCount(); ++c) {
    const QString declared = statement.ColumnDeclaredType(c);
    TFieldDef& def = defs->Add(statement.ColumnName(c), FieldTypeOf(statement.ColumnKind(c), declared));
    const QString table = statement.ColumnTableName(c);
    const QString origin = statement.ColumnOriginName(c);
    if (!origin.isEmpty()) def.Origin = table + u'.' + origin;
    if (def.DataType == ftString) def.Size = DeclaredSize(declared);
    const bool writable = !a_->sourceTable.isEmpty() && !origin.isEmpty() &&
                          table.compare(a_->sourceTable, Qt::CaseInsensitive) == 0;
    a_->columnNames.push_back(writable ? origin : QString());
    a_->generated.push_back(false);
    def.ReadOnly = !writable;
    if (const TTableColumn* info = writable ? schemaOf(origin) : nullptr) {
      // A key that is not the rowid is typed by the user like any column.
      if (info->rowId) {
        def.DataType = ftAutoInc;
        a_->rowIdAliasColumn = c;
      }
      def.Required = info->notNull && !info->hasDefault && !info->rowId && !info->generated;
      def.ReadOnly = info->generated;
      a_->generated.back() = info->generated;
      if (info->primaryKey) a_->keyColumns.push_back(c);
    }
  }
  if (static_cast<int>(a_->keyColumns.size()) != primaryKeys) a_->keyColumns.clear();
  if (statement.HasRowId() && !a_->sourceTable.isEmpty()) {
    TFieldDef& def = defs->Add(kRowIdColumn, ftLargeint);
    def.Hidden = true;
    a_->rowIdColumn = defs->Count() - 1;
    a_->columnNames.emplace_back();
    a_->generated.push_back(false);
  }
}

// --- Writing (invariant 6 of data_set.cpp: raise and nothing changes) ---

// The condition that finds the row with these values: its rowid, else the
// table's key (a table without rowid has only its key).
QString TCustomADODataSet::RowCondition(const std::vector<Variant>& values, TSqlParams& params) const {
  if (a_->rowIdColumn >= 0) {
    params.emplace_back(QStringLiteral("key0"), values[static_cast<std::size_t>(a_->rowIdColumn)]);
    return a_->rowIdCondition;
  }
  QStringList terms;
  for (int column : a_->keyColumns) {
    const QString name = QStringLiteral("key%1").arg(params.size());
    params.emplace_back(name, values[static_cast<std::size_t>(column)]);
    terms << QuoteSqliteIdentifier(a_->columnNames[static_cast<std::size_t>(column)]) + QStringLiteral(" = :") + name;
  }
  return terms.join(QStringLiteral(" and "));
}

// A master's record stored by itself while a detail holds lines a failed
// save gave back (invariant 12 in data_set.cpp) would part them: the lines
// go when the master leaves the record. Only a save stores it, with them
// (a transaction its caller began, not the one its own held post began). A
// held post that changes nothing comes to InternalPost only to be judged:
// it stores nothing by itself.
void TCustomADODataSet::CheckNoDetailHeld(TADOConnection* connection, const TRecordUpdate& update) const {
  if (connection->InTransaction() && a_->heldPost != Private::HeldPost::Transaction) return;
  if (update.Kind == ukModify && std::ranges::equal(update.OldValues, update.NewValues, SameVariant)) return;
  for (int i = 0; i < connection->DataSetCount(); ++i) {
    const auto* detail = dynamic_cast<const TCustomADODataSet*>(connection->DataSets(i));
    if (!detail || !detail->Active() || !detail->HoldsRecord() || detail->a_->masterLink->DataSet() != this) continue;
    throw EDatabaseError(QStringLiteral("The record is stored only with the detail lines a failed save gave "
                                        "back: save them together or cancel"),
                         QString(), TDatabaseFailure::DetailHeld);
  }
}

// A held record of a detail (BeginHeldPost) stays written only where its
// statement reads it for its master's current record, also when its post
// writes nothing; otherwise the post is refused (invariant 12 in
// data_set.cpp). The write of a held record runs in a savepoint of its
// own, undone before the refusal is heard of; Post undoes BeforePost's
// writes with it. Kept, the write ends its savepoint or transaction here,
// so that a commit that fails leaves the buffer as it was.
void TCustomADODataSet::InternalPost(TRecordUpdate& update) {
  TADOConnection* connection = RequireConnection();
  CheckNoDetailHeld(connection, update);
  const bool held = a_->heldPost != Private::HeldPost::None;
  auto write = [&] {
    CheckTableUnchanged();
    if (WriteRow(update)) {
      ReportRowWrite(update);
      // The buffer shows what the hook wrote into the row itself (a name in
      // its list's spelling), and what SQLite computed for it (TTableSchema).
      if (connection->AfterRowWrite || (a_->schema && a_->schema->computesValues)) {
        const Variant rowId = WrittenRowId(update);
        ReadBack(update, VarIsEmpty(rowId) ? std::nullopt : std::optional<qint64>(rowId.AsInt64()));
      }
    }
    if (held && a_->masterLink->DataSet() && MasterKeyChangedSinceBegun() && !ReadsWrittenRow(update))
      throw EDatabaseError(QStringLiteral("The master record was stored under a new key that this record's link "
                                          "does not take: set the key or cancel the record"),
                           QString(), TDatabaseFailure::MasterKeyChanged);
  };
  OwnWrite(held || connection->AfterRowWrite || MayNameSeveralRows(), write);
  EndHeldPost(true);
}

// What the data set learnt of its table (its key, its rowid's name, its
// generated columns) names rows only while the table keeps the definition
// it was learnt from: in the file then attached under its database's name,
// after another program's change too. Asked inside the write's transaction,
// so that no change comes between the answer and the write. A change that
// names rows alike (a trigger made or dropped) is taken.
void TCustomADODataSet::CheckTableUnchanged() {
  if (!a_->schema) return;
  const std::shared_ptr<const SqliteDatabase::TTableSchema> now =
      RequireConnection()->Database().TableSchema(a_->sourceDatabase, a_->sourceTable);
  if (now == a_->schema) return;
  if (!NameRowsAlike(*now, *a_->schema)) Error(kTableChanged, TDatabaseFailure::TableChanged);
  a_->schema = now;
}

// A row found by the table's key rather than by its rowid: a key column
// that compares more loosely than the key (declared NOCASE, the key BINARY)
// may name other rows too, and the write, or the insert it reads back, is
// then undone (CheckOneRowChanged, ReadBack).
bool TCustomADODataSet::MayNameSeveralRows() const { return a_->rowIdColumn < 0; }

// A write by the record's identity changes exactly its row, and an insert
// adds exactly one: none means that the table ignored the new row or the
// change (a rule of its own: the row is still there), or that the row is no
// longer stored as it was read (another program changed or deleted it);
// several, that the key names other rows too.
void TCustomADODataSet::CheckOneRowChanged(const TRecordUpdate& update, int rows) const {
  if (rows == 0 && update.Kind == ukInsert) Error(kRowIgnored, TDatabaseFailure::RowIgnored);
  if (rows == 0 && RowStored(update.OldValues)) Error(kChangeIgnored, TDatabaseFailure::RowIgnored);
  if (rows == 0) Error(kRowLost, TDatabaseFailure::RowGone);
  if (rows > 1) Error(kKeyNotUnique.arg(rows), TDatabaseFailure::KeyNotUnique);
}

bool TCustomADODataSet::RowStored(const std::vector<Variant>& values) const {
  TSqlParams params;
  const QString where = RowCondition(values, params);
  SqliteStatement statement(RequireConnection()->Database(),
                            QStringLiteral("select 1 from %1 where %2").arg(a_->writtenTable, where),
                            TSqlDialect::Sqlite);
  statement.Bind(params);
  return statement.Step();
}

// Runs one of the data set's own writes of update, which must change its
// one row, and notes whether the table's own rules (ON CONFLICT REPLACE, a
// trigger) deleted other rows with it.
void TCustomADODataSet::RunWrite(const TRecordUpdate& update, const QString& sql, const TSqlParams& params) {
  SqliteDatabase& db = RequireConnection()->Database();
  const SqliteDatabase::TDeletedRows deleted(db, a_->sourceDatabaseUtf8, a_->sourceTableUtf8);
  const int rows = db.Execute(sql, params, TSqlDialect::Sqlite);
  SetRowsAffected(rows);
  CheckOneRowChanged(update, rows);
  if (deleted.Count() > (update.Kind == ukDelete ? rows : 0)) a_->otherRowsDeleted = true;
}

// Rows a write deleted beside its own (RunWrite) are read again, so that
// the data set shows what the file holds.
void TCustomADODataSet::ShowOtherRowsDeleted() {
  if (std::exchange(a_->otherRowsDeleted, false)) Refresh();
}

void TCustomADODataSet::DoAfterPost() {
  ShowOtherRowsDeleted();
  TDataSet::DoAfterPost();
}

void TCustomADODataSet::DoAfterDelete() {
  ShowOtherRowsDeleted();
  TDataSet::DoAfterDelete();
}

// An edit names the row by its new rowid (TakeNewRowId).
Variant TCustomADODataSet::WrittenRowId(const TRecordUpdate& update) const {
  if (a_->rowIdColumn < 0) return Variant();
  const std::vector<Variant>& values = update.Kind == ukDelete ? update.OldValues : update.NewValues;
  return values[static_cast<std::size_t>(a_->rowIdColumn)];
}

// False when the update changes no column.
bool TCustomADODataSet::WriteRow(TRecordUpdate& update) {
  SqliteDatabase& db = RequireConnection()->Database();
  TSqlParams params;
  QStringList names;
  QStringList values;
  for (std::size_t c = 0; c < a_->columnNames.size(); ++c) {
    const QString& column = a_->columnNames[c];
    if (column.isEmpty() || a_->generated[c]) continue;
    const Variant& value = update.NewValues[c];
    const bool changed = update.Kind == ukInsert ? !IsNullish(value) : !SameVariant(value, update.OldValues[c]);
    if (!changed) continue;
    const QString param = QStringLiteral("p%1").arg(params.size());
    params.emplace_back(param, value);
    names << QuoteSqliteIdentifier(column);
    values << u':' + param;
  }
  const QString& table = a_->writtenTable;
  if (update.Kind == ukInsert) {
    const QString sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(table)
                                        : QStringLiteral("insert into %1 (%2) values (%3)")
                                              .arg(table, names.join(u", "), values.join(u", "));
    RunWrite(update, sql, params);
    ReadBack(update, a_->rowIdCondition.isEmpty() ? std::nullopt : std::optional<qint64>(db.LastInsertRowId()));
    return true;
  }
  if (names.isEmpty()) return false;
  QStringList assignments;
  for (int i = 0; i < names.size(); ++i) assignments << names[i] + QStringLiteral(" = ") + values[i];
  const QString where = RowCondition(update.OldValues, params);
  RunWrite(update, QStringLiteral("update %1 set %2 where %3").arg(table, assignments.join(u", "), where), params);
  TakeNewRowId(update);
  return true;
}

// The key that is the rowid (SQLite's answer, TTableSchema): once edited,
// the row is named by its new value (WrittenRowId), in the buffer as by
// AfterRowWrite.
void TCustomADODataSet::TakeNewRowId(TRecordUpdate& update) const {
  if (a_->rowIdAliasColumn < 0 || a_->rowIdColumn < 0) return;
  const Variant& key = update.NewValues[static_cast<std::size_t>(a_->rowIdAliasColumn)];
  if (!SameVariant(key, update.OldValues[static_cast<std::size_t>(a_->rowIdAliasColumn)]))
    update.NewValues[static_cast<std::size_t>(a_->rowIdColumn)] = Variant(key.AsInt64());
}

// A hook that rolled back the transaction the row was written in, and
// raised nothing, undid the row all the same: the write is refused, so
// that the record stays the user's to store again. SQLite is asked: the
// hook may have ended it by a statement (the text rollback, commit or end).
void TCustomADODataSet::ReportRowWrite(const TRecordUpdate& update) const {
  TADOConnection* connection = a_->connection;
  if (!connection->AfterRowWrite) return;
  TRowWrite write{a_->sourceTable, update.Kind, {}, {}, WrittenRowId(update)};
  for (std::size_t c = 0; c < a_->columnNames.size(); ++c) {
    if (a_->columnNames[c].isEmpty()) continue;
    if (!update.OldValues.empty()) write.oldValues.emplace_back(a_->columnNames[c], update.OldValues[c]);
    if (!update.NewValues.empty()) write.newValues.emplace_back(a_->columnNames[c], update.NewValues[c]);
  }
  const std::int64_t transaction = connection->CurrentTransaction();
  connection->AfterRowWrite(connection, write);
  connection->NoteTransactionEnd();
  if (connection->CurrentTransaction() != transaction && !connection->TransactionCommitted(transaction))
    Error(kRowRolledBack);
}

// A written row as the table now holds it, found by the rowid given, else
// by its key as written (a table without rowid), which must name it alone:
// an insert's generated key, rowid and defaults, and what the connection's
// AfterRowWrite wrote into the row.
void TCustomADODataSet::ReadBack(TRecordUpdate& update, std::optional<qint64> rowId) {
  if (rowId && a_->rowIdColumn >= 0) update.NewValues[static_cast<std::size_t>(a_->rowIdColumn)] = Variant(*rowId);
  QStringList columns;
  std::vector<std::size_t> targets;
  for (std::size_t c = 0; c < a_->columnNames.size(); ++c) {
    if (a_->columnNames[c].isEmpty()) continue;
    columns << QuoteSqliteIdentifier(a_->columnNames[c]);
    targets.push_back(c);
  }
  if (columns.isEmpty()) return;
  TSqlParams params;
  QString where;
  if (rowId) {
    where = a_->rowIdCondition;
    params.emplace_back(QStringLiteral("key0"), Variant(*rowId));
  } else {
    where = RowCondition(update.NewValues, params);
  }
  SqliteStatement statement(RequireConnection()->Database(),
                            QStringLiteral("select %1 from %2 where %3")
                                .arg(columns.join(u", "), a_->writtenTable, where),
                            TSqlDialect::Sqlite);
  statement.Bind(params);
  if (!statement.Step()) return;
  for (std::size_t i = 0; i < targets.size(); ++i)
    update.NewValues[targets[i]] = statement.ColumnValue(static_cast<int>(i));
  if (!rowId && statement.Step()) Error(kKeyNotUnique.arg(QStringLiteral("several")), TDatabaseFailure::KeyNotUnique);
}

void TCustomADODataSet::InternalDelete(TRecordUpdate& update) {
  TADOConnection* connection = RequireConnection();
  OwnWrite(connection->AfterRowWrite || MayNameSeveralRows(), [&] {
    CheckTableUnchanged();
    TSqlParams params;
    const QString where = RowCondition(update.OldValues, params);
    RunWrite(update, QStringLiteral("delete from %1 where %2").arg(a_->writtenTable, where), params);
    ReportRowWrite(update);
  });
}

// All or nothing, in the caller's transaction too: a row that failed undoes
// the rows written before it, so that the batch stays pending as a whole
// and a caller that commits all the same stores none of it twice.
void TCustomADODataSet::InternalApplyBatch(std::vector<TRecordUpdate>& updates) {
  OwnWrite(true, [&] { TDataSet::InternalApplyBatch(updates); });
}

// A write that failed is undone, or left to its caller's rollback: the rows
// its table's rules deleted come back with it, so none is shown gone.
void TCustomADODataSet::OwnWrite(bool refusableAfterWrite, const std::function<void()>& work) {
  try {
    InUndoableWrite(RequireConnection(), refusableAfterWrite, work);
  } catch (...) {
    a_->otherRowsDeleted = false;
    throw;
  }
}

// ---------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TComponent* owner) : TCustomADODataSet(owner), sql_(std::make_unique<TStringList>()) {
  sql_->SetOnChange([this](TObject*) {
    Close();
    Parameters()->ParseSQL(sql_->Text(), true);
  });
}

TADOQuery::~TADOQuery() {
  sql_->SetOnChange(nullptr);
}

TStrings* TADOQuery::SQL() const { return sql_.get(); }

void TADOQuery::SetSQL(TStrings* lines) { sql_->Assign(lines); }

QString TADOQuery::CommandText() const { return sql_->Text(); }

int TADOQuery::ExecSQL() {
  const int rows = RequireConnection()->Execute(sql_->Text(), ParameterValues(Parameters()));
  SetRowsAffected(rows);
  return rows;
}

// ---------------------------------------------------------------------------
// TADOTable

TADOTable::TADOTable(TComponent* owner) : TCustomADODataSet(owner) {}

void TADOTable::SetTableName(const QString& name) {
  CheckInactive();
  tableName_ = name;
}

QString TADOTable::CommandText() const { return QStringLiteral("select * from ") + QuoteSqlIdentifier(tableName_); }

// ---------------------------------------------------------------------------
// Published properties

namespace {
const bool ado_query_registered = [] {
  const TTypeInfo* lockType = RegisterEnumType(
      QStringLiteral("TADOLockType"),
      {"ltUnspecified", "ltReadOnly", "ltPessimistic", "ltOptimistic", "ltBatchOptimistic"});
  const TTypeInfo* cursorLocation =
      RegisterEnumType(QStringLiteral("TCursorLocation"), {"clUseServer", "clUseClient"});
  RegisterClassInfo<TCustomADODataSet, TDataSet>(QStringLiteral("TCustomADODataSet"))
      .Property(QStringLiteral("Connection"), &TCustomADODataSet::Connection, &TCustomADODataSet::SetConnection)
      .Property(QStringLiteral("DataSource"), &TCustomADODataSet::DataSource, &TCustomADODataSet::SetDataSource)
      .Property(QStringLiteral("LockType"), lockType, &TCustomADODataSet::LockType, &TCustomADODataSet::SetLockType,
                ltOptimistic)
      .Property(QStringLiteral("CursorLocation"), cursorLocation, &TCustomADODataSet::CursorLocation, nullptr)
      .Stored(false);
  RegisterClassInfo<TADOQuery, TCustomADODataSet>(QStringLiteral("TADOQuery"))
      .Property(QStringLiteral("SQL"), &TADOQuery::SQL, &TADOQuery::SetSQL);
  RegisterClassInfo<TADOTable, TCustomADODataSet>(QStringLiteral("TADOTable"))
      .Property(QStringLiteral("TableName"), &TADOTable::TableName, &TADOTable::SetTableName);
  return true;
}();
}  // namespace
