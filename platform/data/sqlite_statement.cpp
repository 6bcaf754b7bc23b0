// Prepared statements: rewriting, parameter binding with the date rule,
// stepping, and typed reading of result columns.
#include "platform/data/sqlite_statement.h"

#include "platform/data/database_error.h"
#include "platform/data/jet_sql_rewriter.h"
#include "platform/data/sql_parameter_targets.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sql_tokenizer.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/variant.h"

#include <QtCore/QSet>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

QString FromUtf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

// All the bytes of a text value: a text may hold NUL characters.
QByteArrayView TextBytes(sqlite3_stmt* stmt, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));  // before _bytes
  return QByteArrayView(text, sqlite3_column_bytes(stmt, i));
}

bool IsBlank(const QString& rest) {
  for (QChar c : rest)
    if (!c.isSpace() && c != u';') return false;
  return true;
}

// "select a, b from t ..." -> "select a, b, _rowid_ from t ..." (rowId the
// rowid's name), for a plain SELECT of table rows only; selects counts the
// SELECT words of the text. Empty when it does not apply.
QString WithRowIdColumn(const QString& nativeSql, const QString& rowId, int& selects) {
  const std::vector<TSqlToken> tokens = TokenizeSql(nativeSql, TSqlFlavor::Sqlite);
  selects = 0;
  if (!SelectsTableRows(tokens)) return {};
  int depth = 0;
  bool started = false;
  QString head;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TSqlToken& t = tokens[i];
    if (t.IsSignificant() && !started) {
      if (!t.IsWord("select")) return {};
      started = true;
    } else if (depth == 0 && (t.IsWord("distinct") || t.IsWord("all"))) {
      return {};
    }
    if (t.IsWord("select")) ++selects;
    if (t.IsSymbol("(")) ++depth;
    if (t.IsSymbol(")")) --depth;
    if (depth == 0 && t.IsWord("from")) {
      QString tail;
      for (size_t k = i; k < tokens.size(); ++k) {
        tail += tokens[k].text;
        if (tokens[k].IsWord("select")) ++selects;
      }
      return head.trimmed() + QStringLiteral(", ") + rowId + u' ' + tail;
    }
    head += t.text;
  }
  return {};
}

// "pragma [schema.]name [= value | (value)]": its name in lower case and
// whether a value follows; none for any other statement.
struct TPragmaShape {
  QString name;
  bool valued = false;
};

std::optional<TPragmaShape> PragmaShape(const QString& nativeSql) {
  std::optional<TPragmaShape> shape;
  for (const TSqlToken& t : TokenizeSql(nativeSql, TSqlFlavor::Sqlite)) {
    if (!t.IsSignificant()) continue;
    if (!shape) {
      if (!t.IsWord("pragma")) return std::nullopt;
      shape.emplace();
    } else if (t.IsSymbol("=") || t.IsSymbol("(")) {
      shape->valued = true;
      break;
    } else if (t.kind == TSqlTokenKind::Word || t.kind == TSqlTokenKind::QuotedName) {
      shape->name = UnquoteSqlToken(t).toLower();  // the last before a value: the schema's comes first
    }
  }
  return shape;
}

// Invariant 6 of sqlite_connection.h. SQLite counts the transaction
// statements, which return no columns, as reading; an EXPLAIN of a write,
// or a pragma that reports a setting (journal_mode), as writing, though
// neither changes anything; and "pragma optimize", which writes its
// statistics (sqlite_stat1) into the file, as reading.
bool StatementMayWrite(sqlite3_stmt* stmt) {
  if (sqlite3_stmt_isexplain(stmt) != 0) return false;
  if (sqlite3_column_count(stmt) == 0) return true;
  const char* sql = sqlite3_sql(stmt);
  if (sqlite3_stmt_readonly(stmt) != 0) {
    // Only a text that names it can be that pragma: other reads are not tokenized.
    if (!QLatin1String(sql).contains(QLatin1String("optimize"), Qt::CaseInsensitive)) return false;
    const std::optional<TPragmaShape> pragma = PragmaShape(FromUtf8(sql));
    return pragma && pragma->name == u"optimize";
  }
  const std::optional<TPragmaShape> pragma = PragmaShape(FromUtf8(sql));
  return !pragma || pragma->valued;
}

Variant ByteArrayVariant(const QByteArray& bytes) {
  std::vector<Variant> elements;
  elements.reserve(bytes.size());
  for (char b : bytes) elements.emplace_back(static_cast<unsigned char>(b));
  return VarArrayOf(std::move(elements));
}

QByteArray VariantBytes(const Variant& value) {
  QByteArray bytes;
  for (const Variant& e : value.AsArray()) bytes.append(static_cast<char>(e.AsInteger()));
  return bytes;
}

// A stored number read back by the column's declared kind.
Variant NumberOfKind(sqlite3_stmt* stmt, int i, TSqlColumnKind kind) {
  const double real = sqlite3_column_double(stmt, i);
  switch (kind) {
    case TSqlColumnKind::Boolean:
      return Variant(real != 0);
    case TSqlColumnKind::Date:
    case TSqlColumnKind::Time:
    case TSqlColumnKind::DateTime:
      return Variant::FromDate(real);
    case TSqlColumnKind::Currency:
      return Variant(Currency::FromDouble(real));
    case TSqlColumnKind::Float:
      return Variant(real);
    default:
      break;
  }
  if (sqlite3_column_type(stmt, i) == SQLITE_FLOAT) return Variant(real);
  const sqlite3_int64 n = sqlite3_column_int64(stmt, i);
  if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
    return Variant(static_cast<int>(n));
  return Variant(static_cast<std::int64_t>(n));
}

}  // namespace

struct SqliteStatement::Private {
  SqliteDatabase* database = nullptr;
  sqlite3_stmt* stmt = nullptr;
  QString sql;
  QString nativeSql;
  int rowIdColumn = -1;  // the hidden last column, when there is one
  mutable std::vector<TSqlColumnKind> kinds;  // by column, read once from the declared types
  bool rowIdUsable = false;
  int selects = 0;  // SELECT words in the text, where the rowid was added to it
  bool mayWrite = false;  // changes data or transaction state: open queries finish first
  // BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE: SQLite calls them read-only
  // and they return no columns. One that ends the transaction BeginTrans
  // began is told to the database (invariant 7 of sqlite_connection.h).
  bool transactionStatement = false;
  std::function<void()> finishBeforeWrite;
  QString sourceTable;
  QString sourceDatabase;
  QSet<QString> dateParams;  // lower case

  ~Private() { sqlite3_finalize(stmt); }  // also when a constructor throws

  [[noreturn]] void Fail(const QString& message) const { throw EDatabaseError(message, sql); }
  [[noreturn]] void FailSqlite(sqlite3* db) const { throw SqliteFailure(db, QString(), sql); }
  [[noreturn]] void FailSqlite() const { FailSqlite(sqlite3_db_handle(stmt)); }

  sqlite3_stmt* Live() const {
    if (!stmt) Fail(QStringLiteral("The database is closed"));
    return stmt;
  }

  // Prepares the first statement of text; rest receives what follows it.
  bool Prepare(sqlite3* db, const QString& text, QString* rest, bool raise) {
    const QByteArray utf8 = text.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) != SQLITE_OK) {
      stmt = nullptr;
      if (raise) FailSqlite(db);
      return false;
    }
    *rest = tail ? QString::fromUtf8(tail, utf8.constData() + utf8.size() - tail) : QString();
    mayWrite = stmt && StatementMayWrite(stmt);
    transactionStatement = stmt && sqlite3_stmt_readonly(stmt) != 0 && sqlite3_column_count(stmt) == 0 &&
                           sqlite3_stmt_isexplain(stmt) == 0;
    return stmt != nullptr;
  }

  int ColumnCount() const { return sqlite3_column_count(Live()) - (rowIdColumn >= 0 ? 1 : 0); }

  int Column(int column) const {
    if (column < 0 || column >= ColumnCount())
      Fail(QStringLiteral("Column index out of range (%1)").arg(column));
    return column;
  }

  // Prepares text with the rowid read under rowId in a hidden last column;
  // false where that cannot apply.
  bool PrepareWithRowId(sqlite3* db, const QString& text, const QString& rowId, QString* rest) {
    const QString augmented = WithRowIdColumn(text, rowId, selects);
    if (augmented.isEmpty() || !Prepare(db, augmented, rest, false)) return false;
    nativeSql = augmented;
    rowIdColumn = sqlite3_column_count(stmt) - 1;
    return true;
  }

  // Column origins decide whether the rows can be written back to one
  // table, of one database (main.t and a temp table t are two).
  void FindSource() {
    const char* table = nullptr;
    const char* schema = nullptr;
    for (int i = 0; i < ColumnCount(); ++i) {
      const char* columnTable = sqlite3_column_table_name(stmt, i);
      if (!columnTable) continue;
      const char* columnSchema = sqlite3_column_database_name(stmt, i);
      if (!table) {
        table = columnTable;
        schema = columnSchema;
      } else if (std::strcmp(table, columnTable) != 0 || std::strcmp(schema, columnSchema) != 0) {
        return;
      }
    }
    if (!table) return;
    sourceTable = FromUtf8(table);
    sourceDatabase = FromUtf8(schema);
    // The rowid of another table would be useless for writing back; the hidden
    // column then just stays unused.
    const char* rowIdTable = rowIdColumn >= 0 ? sqlite3_column_table_name(stmt, rowIdColumn) : nullptr;
    rowIdUsable = rowIdTable && std::strcmp(rowIdTable, table) == 0 &&
                  std::strcmp(sqlite3_column_database_name(stmt, rowIdColumn), schema) == 0;
  }

  // _rowid_ reads a column of that name where the table has one: the rowid
  // is then read under a name the table leaves it, or not at all.
  void ReadRowIdUnshadowed(SqliteDatabase& database, const QString& text) {
    if (!rowIdUsable || sqlite3_stricmp(sqlite3_column_origin_name(stmt, rowIdColumn), "_rowid_") != 0) return;
    const QString rowId = database.TableSchema(sourceDatabase, sourceTable)->rowIdName;
    sqlite3_finalize(std::exchange(stmt, nullptr));
    rowIdColumn = -1;
    QString rest;
    rowIdUsable = !rowId.isEmpty() && PrepareWithRowId(database.Handle(), text, QuoteSqliteIdentifier(rowId), &rest);
    if (rowIdUsable) return;
    Prepare(database.Handle(), text, &rest, true);
    nativeSql = text;
  }

  // The b-trees of table in the database numbered databaseIndex, by root
  // page: true for the table's own, false for an index's.
  std::map<int, bool> TableTrees(sqlite3* db, int& databaseIndex) const {
    std::map<int, bool> trees;
    const QByteArray database = sourceDatabase.toUtf8();
    databaseIndex = -1;
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i)
      if (database == name) databaseIndex = i;
    const QByteArray sql = "select rootpage, type = 'table' from " + QuoteSqliteIdentifier(sourceDatabase).toUtf8() +
                           ".sqlite_schema where tbl_name = ?1 and rootpage > 0";
    sqlite3_stmt* schema = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &schema, nullptr) != SQLITE_OK) FailSqlite(db);
    const QByteArray table = sourceTable.toUtf8();
    sqlite3_bind_text(schema, 1, table.constData(), static_cast<int>(table.size()), SQLITE_STATIC);
    while (sqlite3_step(schema) == SQLITE_ROW) trees[sqlite3_column_int(schema, 0)] = sqlite3_column_int(schema, 1) != 0;
    if (sqlite3_finalize(schema) != SQLITE_OK) FailSqlite(db);
    return trees;
  }

  // Each reading of the table opens a cursor on the table's b-tree or, where
  // an index holds every column it needs, on that index alone. An index
  // cursor that finds the rows of a table cursor (DeferredSeek; NotFound of
  // a table without rowid, keyed by the index's columns) is that reading's.
  bool ReadsSourceOnce() const {
    if (sourceTable.isEmpty()) return false;
    // The rowid resolves only for a FROM of one table, and a single SELECT
    // holds no other reading.
    if (rowIdUsable && selects == 1) return true;
    sqlite3* db = sqlite3_db_handle(Live());
    int databaseIndex = -1;
    const std::map<int, bool> trees = TableTrees(db, databaseIndex);
    const QByteArray sql = "explain " + QByteArray(sqlite3_sql(stmt));
    sqlite3_stmt* program = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &program, nullptr) != SQLITE_OK) FailSqlite(db);
    std::set<int> tableCursors, indexCursors, serving;
    std::map<int, int> columnCursor;  // by register: the cursor its last column was read from
    // addr, opcode, p1, p2, p3, ...
    while (sqlite3_step(program) == SQLITE_ROW) {
      const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(program, 1));
      const int p1 = sqlite3_column_int(program, 2);
      const int p2 = sqlite3_column_int(program, 3);
      const int p3 = sqlite3_column_int(program, 4);
      if (std::strcmp(opcode, "OpenRead") == 0 || std::strcmp(opcode, "ReopenIdx") == 0) {
        const auto tree = trees.find(p2);
        if (p3 == databaseIndex && tree != trees.end()) (tree->second ? tableCursors : indexCursors).insert(p1);
      } else if (std::strcmp(opcode, "DeferredSeek") == 0) {
        serving.insert(p1);
      } else if (std::strcmp(opcode, "Column") == 0) {
        columnCursor[p3] = p1;
      } else if (std::strcmp(opcode, "NotFound") == 0 && tableCursors.contains(p1) && columnCursor.contains(p3)) {
        serving.insert(columnCursor[p3]);
      }
    }
    if (sqlite3_finalize(program) != SQLITE_OK) FailSqlite(db);
    const auto alone = std::ranges::count_if(indexCursors, [&](int cursor) { return !serving.contains(cursor); });
    return tableCursors.size() + static_cast<std::size_t>(alone) <= 1;
  }

  void FindDateParams() {
    const TSqlParamTargets found = FindParamTargets(nativeSql);
    for (const TSqlParamTarget& target : found.targets) {
      for (const QString& table : found.TablesOf(target)) {
        if (IsDateTimeKind(ColumnKindOfDeclaredType(database->ColumnDeclaredType(table, target.column))))
          dateParams.insert(target.param);
      }
    }
  }

  std::vector<int> ParamIndexes(const QString& name) const {
    std::vector<int> indexes;
    const int count = sqlite3_bind_parameter_count(Live());
    for (int i = 1; i <= count; ++i) {
      const char* p = sqlite3_bind_parameter_name(stmt, i);
      if (p && FromUtf8(p + 1).compare(name, Qt::CaseInsensitive) == 0) indexes.push_back(i);
    }
    return indexes;
  }

  void BindText(int index, const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    Check(sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
  }

  // The date rule of the header: text meeting a date column becomes a day count.
  void BindDateText(int index, const QString& name, const QString& text) const {
    TDateTime value = 0;
    if (text.trimmed().isEmpty()) return Check(sqlite3_bind_null(stmt, index));
    if (!TryParseSqlDateText(text, value))
      Fail(QStringLiteral("'%1' is not a valid date for parameter '%2'").arg(text, name));
    Check(sqlite3_bind_double(stmt, index, value));
  }

  void BindValue(int index, const QString& name, const Variant& value) const {
    switch (value.Type()) {
      case varEmpty:
      case varNull:
        return Check(sqlite3_bind_null(stmt, index));
      case varBoolean:
        return Check(sqlite3_bind_int(stmt, index, value.AsBoolean() ? 1 : 0));
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
        return Check(sqlite3_bind_int64(stmt, index, value.AsInt64()));
      case varSingle:
      case varDouble:
      case varCurrency:
      case varDate:
        return Check(sqlite3_bind_double(stmt, index, value.AsDouble()));
      case varString:
        if (dateParams.contains(name.toLower())) return BindDateText(index, name, value.AsString());
        return BindText(index, value.AsString());
      case varArray: {
        const QByteArray bytes = VariantBytes(value);
        return Check(sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                                       SQLITE_TRANSIENT));
      }
      default:
        Fail(QStringLiteral("Parameter '%1' cannot take a value of type %2").arg(name, VarTypeAsText(value.Type())));
    }
  }

  void Check(int rc) const {
    if (rc != SQLITE_OK) FailSqlite();
  }
};

SqliteStatement::SqliteStatement(SqliteDatabase& database, const QString& sql, bool withRowId)
    : SqliteStatement(database, sql, TSqlDialect::Jet, withRowId) {}

SqliteStatement::SqliteStatement(SqliteDatabase& database, const QString& sql, TSqlDialect dialect)
    : SqliteStatement(database, sql, dialect, false) {}

SqliteStatement::SqliteStatement(SqliteDatabase& database, const QString& sql, TSqlDialect dialect, bool withRowId)
    : d(std::make_unique<Private>()) {
  d->sql = sql;
  sqlite3* db = database.Handle();
  if (!db) d->Fail(QStringLiteral("The database is not open"));
  const QString native = dialect == TSqlDialect::Jet ? RewriteJetSql(sql) : sql;
  QString rest;
  if (!withRowId || !d->PrepareWithRowId(db, native, QStringLiteral("_rowid_"), &rest)) {
    if (!d->Prepare(db, native, &rest, true)) d->Fail(QStringLiteral("The statement is empty"));
    d->nativeSql = native;
  }
  d->database = &database;
  if (!IsBlank(rest)) d->Fail(QStringLiteral("Only one statement can be prepared at a time"));
  d->FindSource();
  d->ReadRowIdUnshadowed(database, native);
  d->FindDateParams();
  database.Attach(this);  // last: a constructor that throws leaves nothing behind
}

SqliteStatement::SqliteStatement(SqliteDatabase& database, const QString& nativeSql, QString* rest)
    : d(std::make_unique<Private>()) {
  d->sql = nativeSql;
  if (!d->Prepare(database.Handle(), nativeSql, rest, true)) return;  // blanks or comments only
  d->nativeSql = FromUtf8(sqlite3_sql(d->stmt));
  d->sql = d->nativeSql;
  d->database = &database;
  d->FindDateParams();
  database.Attach(this);
}

SqliteStatement::~SqliteStatement() {
  if (d->database) d->database->Detach(this);
}

bool SqliteStatement::IsPrepared() const { return d->stmt != nullptr; }

void SqliteStatement::Invalidate() {
  sqlite3_finalize(d->stmt);
  d->stmt = nullptr;
  d->database = nullptr;
}

void SqliteStatement::SetFinishBeforeWrite(std::function<void()> finish) {
  d->finishBeforeWrite = std::move(finish);
}

std::function<void()> SqliteStatement::TakeFinishBeforeWrite() {
  return std::exchange(d->finishBeforeWrite, nullptr);
}

const QString& SqliteStatement::Sql() const { return d->sql; }
const QString& SqliteStatement::NativeSql() const { return d->nativeSql; }
bool SqliteStatement::IsQuery() const { return sqlite3_column_count(d->Live()) > 0; }
bool SqliteStatement::MayWrite() const { return d->mayWrite; }

QStringList SqliteStatement::ParamNames() const {
  QStringList names;
  const int count = sqlite3_bind_parameter_count(d->Live());
  for (int i = 1; i <= count; ++i) {
    const char* p = sqlite3_bind_parameter_name(d->stmt, i);
    const QString name = p ? FromUtf8(p + 1) : QString::number(i);
    if (!names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  return names;
}

bool SqliteStatement::HasParam(const QString& name) const { return !d->ParamIndexes(name).empty(); }
bool SqliteStatement::IsDateParam(const QString& name) const { return d->dateParams.contains(name.toLower()); }

void SqliteStatement::Bind(const QString& name, const Variant& value) {
  const std::vector<int> indexes = d->ParamIndexes(name);
  if (indexes.empty()) d->Fail(QStringLiteral("Parameter '%1' not found").arg(name));
  for (int index : indexes) d->BindValue(index, name, value);
}

void SqliteStatement::Bind(const TSqlParams& params) {
  for (const auto& [name, value] : params)
    for (int index : d->ParamIndexes(name)) d->BindValue(index, name, value);
}

void SqliteStatement::BindBlob(const QString& name, const QByteArray& data) {
  const std::vector<int> indexes = d->ParamIndexes(name);
  if (indexes.empty()) d->Fail(QStringLiteral("Parameter '%1' not found").arg(name));
  for (int index : indexes)
    d->Check(sqlite3_bind_blob(d->stmt, index, data.constData(), static_cast<int>(data.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::ClearBindings() { sqlite3_clear_bindings(d->Live()); }

bool SqliteStatement::Step() {
  sqlite3_stmt* stmt = d->Live();
  if (d->mayWrite && !sqlite3_stmt_busy(stmt)) d->database->BeforeChange(this);
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    if (d->transactionStatement) d->database->NoteTransactionStatement(d->sql);
    return false;
  }
  const EDatabaseError error = SqliteFailure(sqlite3_db_handle(stmt), QString(), d->sql);
  sqlite3_reset(stmt);  // ready to run again once the cause is mended
  d->database->NoteFailure(error);
  throw error;
}

void SqliteStatement::Reset() { sqlite3_reset(d->Live()); }

int SqliteStatement::Execute() {
  sqlite3* db = sqlite3_db_handle(d->Live());
  const sqlite3_int64 before = sqlite3_total_changes64(db);
  Reset();
  while (Step()) {
  }
  Reset();
  // sqlite3_changes keeps the count of the last writing statement: a query or
  // DDL must not report it again.
  return sqlite3_total_changes64(db) == before ? 0 : sqlite3_changes(db);
}

bool SqliteStatement::PreparedAgain() const {
  return sqlite3_stmt_status(d->Live(), SQLITE_STMTSTATUS_REPREPARE, 0) > 0;
}

int SqliteStatement::ColumnCount() const { return d->ColumnCount(); }
QString SqliteStatement::ColumnName(int column) const { return FromUtf8(sqlite3_column_name(d->stmt, d->Column(column))); }
QString SqliteStatement::ColumnDeclaredType(int column) const {
  return FromUtf8(sqlite3_column_decltype(d->stmt, d->Column(column)));
}
TSqlColumnKind SqliteStatement::ColumnKind(int column) const {
  // Asked for every value read; the declared types do not change once prepared.
  if (d->kinds.empty())
    for (int c = 0; c < ColumnCount(); ++c) d->kinds.push_back(ColumnKindOfDeclaredType(ColumnDeclaredType(c)));
  return d->kinds.at(static_cast<std::size_t>(column));
}
QString SqliteStatement::ColumnTableName(int column) const {
  return FromUtf8(sqlite3_column_table_name(d->stmt, d->Column(column)));
}
QString SqliteStatement::ColumnOriginName(int column) const {
  return FromUtf8(sqlite3_column_origin_name(d->stmt, d->Column(column)));
}

int SqliteStatement::ColumnIndex(const QString& name) const {
  for (int i = 0; i < d->ColumnCount(); ++i)
    if (ColumnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(d->stmt, d->Column(column)) == SQLITE_NULL;
}

Variant SqliteStatement::ColumnValue(int column) const {
  sqlite3_stmt* stmt = d->stmt;
  const int i = d->Column(column);
  const TSqlColumnKind kind = ColumnKind(column);
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
      return Variant::Null();
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return NumberOfKind(stmt, i, kind);
    case SQLITE_BLOB:
      return ByteArrayVariant(ColumnBlob(column));
    default:
      break;
  }
  const QString text = QString::fromUtf8(TextBytes(stmt, i));
  TDateTime date = 0;
  if (IsDateTimeKind(kind) && TryParseSqlDateText(text, date)) return Variant::FromDate(date);
  return Variant(text);
}

std::optional<QByteArrayView> SqliteStatement::ColumnText(int column) const {
  // Asked for every value a load reads: the value is looked up once, not
  // once per question (the program runs on one thread, which reading an
  // unprotected value asks for).
  sqlite3_value* value = sqlite3_column_value(d->stmt, d->Column(column));
  if (sqlite3_value_type(value) != SQLITE_TEXT || IsDateTimeKind(ColumnKind(column))) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));  // before _bytes
  return QByteArrayView(text, sqlite3_value_bytes(value));
}

QByteArray SqliteStatement::ColumnBlob(int column) const {
  const int i = d->Column(column);
  const void* data = sqlite3_column_blob(d->stmt, i);
  return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(d->stmt, i));
}

QString SqliteStatement::SourceTable() const { return d->sourceTable; }

QString SqliteStatement::SourceDatabase() const { return d->sourceDatabase; }
bool SqliteStatement::ReadsSourceOnce() const { return d->ReadsSourceOnce(); }
bool SqliteStatement::HasRowId() const { return d->rowIdUsable; }

qint64 SqliteStatement::RowId() const {
  if (!HasRowId()) d->Fail(QStringLiteral("The rows of this statement carry no rowid"));
  return sqlite3_column_int64(d->Live(), d->rowIdColumn);
}
