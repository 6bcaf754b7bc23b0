// SQLite database files: creating them with their password record, opening
// and checking them, transactions, and the catalogue questions data sets ask.
#include "platform/data/sqlite_connection.h"

#include "platform/data/database_error.h"
#include "platform/data/jet_sql_rewriter.h"
#include "platform/data/journal_in_memory.h"
#include "platform/data/sql_functions.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_file_check.h"
#include "platform/rtl/user_file.h"
#include "platform/rtl/variant.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>
#include <unistd.h>

namespace {

// The password record lives in a table of our own, kept out of TableNames.
// It is access control, not encryption.
const char* const kMetaTable = "velmora_meta";
const char* const kPasswordKey = "password_sha256";
constexpr int kBusyTimeoutMs = 5000;

QString Utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

QString PasswordDigest(const QString& password) {
  return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

[[noreturn]] void Fail(sqlite3* db, const QString& statement) { throw SqliteFailure(db, QString(), statement); }

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, QString::fromUtf8(sql));
}

// One text value from a query with at most one text parameter; empty when no row.
QString QueryText(sqlite3* db, const char* sql, const QString& param = {}) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(db, QString::fromUtf8(sql));
  const QByteArray utf8 = param.toUtf8();
  if (sqlite3_bind_parameter_count(stmt) > 0)
    sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  const QString value = rc == SQLITE_ROW ? Utf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) : QString();
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db, QString::fromUtf8(sql));
  return value;
}

// Runs sql, a statement without parameters, handing each row to row.
void EachRow(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
    Fail(db, QString::fromUtf8(sql));
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) Fail(db, QString::fromUtf8(sql));
}

// Invariant 5: the holds alive and the outermost one's reason. A hold is
// the thread's that shows the rollback, where every handler that hears it
// runs; a database opened on another thread (the start-up's early check)
// neither races on it nor is stopped by it.
thread_local int writeHolds = 0;
thread_local QString writeHoldReason;

bool HasTable(sqlite3* db, const QString& table) {
  return !QueryText(db, "select name from sqlite_master where type in ('table','view') and name=? collate nocase",
                    table)
              .isEmpty();
}

// The file an attached database reads, where the path it was attached by
// still leads to it: two files attached in turn under one name may have
// the same schema version and other tables. The inode's birth, where the
// file system keeps it, tells a file from a later one given its inode.
struct TFileIdentity {
  QByteArray path;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t bornSeconds = 0;
  std::uint32_t bornNanoseconds = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// main and temp are the connection's own while it is open: one identity
// each. None where no file names the database (an attached in-memory one),
// or its path leads to another file than SQLite reads.
std::optional<TFileIdentity> FileIdentity(sqlite3* db, const QString& database) {
  if (database == QLatin1String("main") || database == QLatin1String("temp")) return TFileIdentity{};
  const QByteArray name = database.toUtf8();
  const char* path = sqlite3_db_filename(db, name.constData());
  if (!path || !*path) return std::nullopt;
  struct statx file {};
  if (::statx(AT_FDCWD, path, 0, STATX_INO | STATX_BTIME, &file) != 0) return std::nullopt;
  // After the path's answer: a file put in its place meanwhile is seen.
  int moved = 1;
  if (sqlite3_file_control(db, name.constData(), SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0)
    return std::nullopt;
  TFileIdentity identity{path, makedev(file.stx_dev_major, file.stx_dev_minor), file.stx_ino};
  if (file.stx_mask & STATX_BTIME) {
    identity.bornSeconds = file.stx_btime.tv_sec;
    identity.bornNanoseconds = file.stx_btime.tv_nsec;
  }
  return identity;
}

// A single desktop user who backs up by copying the file: the rollback
// journal (DELETE mode) keeps the database one self-contained file between
// transactions, where WAL would leave committed pages in a side file that a
// copy can miss. synchronous=FULL makes a commit survive a power cut.
void Configure(sqlite3* db, SqliteDatabase::TAccess access = SqliteDatabase::TAccess::ReadWrite) {
  sqlite3_extended_result_codes(db, 1);
  if (access == SqliteDatabase::TAccess::ReadWrite) Exec(db, "pragma journal_mode=delete");
  Exec(db, "pragma synchronous=full");
  Exec(db, "pragma foreign_keys=on");
  RegisterJetFunctions(db);
}

// A connection is only ever used by the one thread the program has, so
// SQLite's per-call locking (taken for every column read) buys nothing.
// With uriQuery, the file is named by a URI carrying that query. Every file
// SQLite opens for it is a regular file (sqlite_file_check.h).
sqlite3* OpenHandle(const QString& path, int flags, const char* uriQuery = nullptr) {
  CheckFilesSqliteOpens();
  sqlite3* db = nullptr;
  const QByteArray name = uriQuery ? "file:" + QUrl::toPercentEncoding(path, "/") + '?' + uriQuery : path.toUtf8();
  if (uriQuery) flags |= SQLITE_OPEN_URI;
  const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, FileLayerForNewDatabase());
  if (rc == SQLITE_OK) {
    // From the first read on: a file another program writes for a moment is
    // waited for, not refused.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
  }
  const EDatabaseError failure =
      db ? SqliteFailure(db, QStringLiteral("Cannot open '%1': %2").arg(path, Utf8(sqlite3_errmsg(db))))
         : EDatabaseError(QStringLiteral("Cannot open '%1': %2").arg(path, Utf8(sqlite3_errstr(rc))), QString(),
                          DatabaseFailureOf(rc));
  sqlite3_close(db);
  throw failure;
}

// Whether a file stands beside the database SQLite names database
// (SqliteDatabaseName), under the name SQLite gives it.
bool HasSideFile(const QString& database, const char* suffix) {
  return QFileInfo::exists(database + QLatin1String(suffix));
}

// Bytes 18 and 19 of the header are 2 for a file in WAL mode.
bool HasWalHeader(const QString& path) {
  const QByteArray header = UserFileHead(path, 20);
  return header.size() == 20 && (header.at(18) == 2 || header.at(19) == 2);
}

// Copies only a regular file, through the descriptor checked (user_file.h):
// a pipe under a side file's name is not waited for, and is named; so is a
// file beside the database sideOf that is another user's, as SQLite's own
// open would name it (sqlite_file_check.h), for the copy would be this
// user's. The copy is this user's to read and write.
bool CopyRegularFile(const QString& from, const QString& to, const QString& sideOf = QString()) {
  const TUserFile source(from, UserFileLimit::Database);
  if (source.Refused()) throw RefusedFileFailure({from, source.Failure()});
  if (source.Failure() != 0) return false;
  if (!sideOf.isEmpty())
    if (const auto owner = ForeignSideFileOwner(source.Info(), QFile::encodeName(sideOf).constData()))
      throw RefusedFileFailure({from, EPERM, owner});
  return QFile::copy(source.DescriptorPath(), to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// Whether this user may write the file at path; a file on a read-only disk
// counts as one: a copy is how it is read.
bool MayWrite(const QString& path) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0 || errno == EROFS;
}

// The database SQLite names database and the side files SQLite reads with
// it, copied into a folder of their own under the names SQLite would give
// them there; null when a copy fails. A journal this user may not write,
// which SQLite could not play back in its place, stays so in the copy.
std::unique_ptr<QTemporaryDir> PrivateCopy(const QString& database) {
  auto folder = std::make_unique<QTemporaryDir>();
  const QString copy = folder->filePath(QFileInfo(database).fileName());
  if (!folder->isValid() || !CopyRegularFile(database, copy)) return nullptr;
  for (const char* suffix : {"-wal", "-journal"})
    if (HasSideFile(database, suffix) &&
        !CopyRegularFile(database + QLatin1String(suffix), copy + QLatin1String(suffix), database))
      return nullptr;
  if (HasSideFile(database, "-journal") && !MayWrite(database + QStringLiteral("-journal")) &&
      !QFile::setPermissions(copy + QStringLiteral("-journal"), QFile::ReadOwner))
    return nullptr;
  return folder;
}

// Plays the journal of the private copy at copied back, or takes its log
// in, as SQLite would in the place of database, the file copied. A side
// file SQLite could not write (a journal kept read-only by PrivateCopy) is
// refused as in that place, named by the file copied; any other failure
// shows when the copy is read.
void SettlePrivateCopy(const QString& copied, const QString& database) {
  sqlite3* settling = OpenHandle(copied, SQLITE_OPEN_READWRITE);
  const bool settled =
      sqlite3_exec(settling, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
  std::optional<TSqliteFileRefusal> refusal = settled ? std::nullopt : TakeSqliteFileRefusal();
  sqlite3_close(settling);
  const QString copyName = SqliteDatabaseName(copied);
  if (!refusal || !refusal->path.startsWith(copyName)) return;
  refusal->path = database + refusal->path.mid(copyName.size());
  throw RefusedFileFailure(*refusal);
}

// TAccess::AsItStands. A WAL-mode file is read in place only with its log
// and shared-memory file both beside it, the latter taken read-only (SQLite
// then keeps what it learns of the log in its own memory); without them it
// would make them. A rollback-mode file is read in place unless a journal
// beside it wants playing back. Otherwise copy receives the private copy
// that is read instead, its journal played back or its log taken in first,
// and the handle is for that copy. Either way the handle is read-only.
// Side files are looked for where SQLite keeps them, after the database's
// name with links resolved.
sqlite3* OpenAsItStands(const QString& path, std::unique_ptr<QTemporaryDir>& copy) {
  const QString database = SqliteDatabaseName(path);
  const bool logged = HasWalHeader(path) || HasSideFile(database, "-wal");
  if (!logged || (HasSideFile(database, "-wal") && HasSideFile(database, "-shm"))) {
    sqlite3* db = OpenHandle(path, SQLITE_OPEN_READONLY, logged ? "readonly_shm=1" : nullptr);
    if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK ||
        sqlite3_extended_errcode(db) != SQLITE_READONLY_ROLLBACK)
      return db;
    sqlite3_close(db);
  }
  copy = PrivateCopy(database);
  if (!copy) throw EDatabaseError(QStringLiteral("Cannot read '%1': no private copy could be made").arg(path));
  const QString copied = copy->filePath(QFileInfo(database).fileName());
  SettlePrivateCopy(copied, database);
  return OpenHandle(copied, SQLITE_OPEN_READONLY);
}

}  // namespace

struct SqliteDatabase::Private {
  sqlite3* db = nullptr;
  QString fileName;
  std::unique_ptr<QTemporaryDir> privateCopy;  // what db reads for an AsItStands file, when set
  std::vector<SqliteStatement*> statements;
  // BeginTrans began a transaction that CommitTrans or RollbackTrans has not
  // ended; with SQLite out of it, what rolled it back (invariant 7), or that
  // a statement committed it.
  bool transactionBegun = false;
  std::optional<EDatabaseError> endedBy;
  bool committedByStatement = false;
  // Transactions SQLite committed on this connection, and their number when
  // BeginTrans began one: a statement that ended it committed it where the
  // number moved since (NoteTransactionStatement).
  std::uint64_t commits = 0;
  std::uint64_t commitsAtBegin = 0;
  // TableSchema: by database, the statement reading its schema version,
  // prepared once; by database and table, what was learnt at which version
  // of which file.
  struct TLearntSchema {
    int version = 0;
    TFileIdentity file;
    std::shared_ptr<const TTableSchema> schema;
  };
  // Hashed: each post asks them (TCustomADODataSet::CheckTableUnchanged).
  QHash<QString, sqlite3_stmt*> versionStatements;
  QHash<std::pair<QString, QString>, TLearntSchema> learntSchemas;

  static int CountCommit(void* self) {
    ++static_cast<Private*>(self)->commits;
    return 0;  // the commit goes on
  }

  void Adopt(sqlite3* opened) {
    db = opened;
    sqlite3_commit_hook(db, &CountCommit, this);
  }

  sqlite3* Live() const {
    if (!db) throw EDatabaseError(QStringLiteral("The database is not open"));
    return db;
  }

  int SchemaVersion(const QString& database) {
    sqlite3_stmt*& version = versionStatements[database];
    auto sql = [&] { return "pragma " + QuoteSqliteIdentifier(database) + ".schema_version"; };
    if (!version && sqlite3_prepare_v2(Live(), sql().toUtf8().constData(), -1, &version, nullptr) != SQLITE_OK) {
      versionStatements.remove(database);
      Fail(db, sql());
    }
    const bool read = sqlite3_step(version) == SQLITE_ROW;
    const int number = read ? sqlite3_column_int(version, 0) : 0;
    if (sqlite3_reset(version) != SQLITE_OK || !read) Fail(db, sql());
    return number;
  }

  // Plain pragmas: each is prepared alone, where their table-valued forms
  // prepare them again inside a statement of their own.
  std::shared_ptr<const TTableSchema> LearnSchema(const QString& database, const QString& table) const {
    const QByteArray pragma = "pragma " + QuoteSqliteIdentifier(database).toUtf8() + '.';
    const QByteArray named = '(' + QuoteSqliteIdentifier(table).toUtf8() + ')';
    auto schema = std::make_shared<TTableSchema>();
    // cid, name, type, notnull, dflt_value, pk, hidden (2 and 3: generated);
    // table_info leaves generated columns out.
    EachRow(Live(), pragma + "table_xinfo" + named, [&](sqlite3_stmt* column) {
      const int hidden = sqlite3_column_int(column, 6);
      schema->columns.push_back({Utf8(reinterpret_cast<const char*>(sqlite3_column_text(column, 1))),
                                 sqlite3_column_int(column, 3) != 0, sqlite3_column_type(column, 4) != SQLITE_NULL,
                                 sqlite3_column_int(column, 5) != 0, false, hidden == 2 || hidden == 3});
    });
    schema->computesValues = std::ranges::any_of(schema->columns, &TTableColumn::generated) ||
                             HasTriggers(database, table);
    // schema, name, type, ncol, wr, strict
    EachRow(db, pragma + "table_list" + named, [&](sqlite3_stmt* listed) {
      schema->withoutRowId = sqlite3_column_int(listed, 4) != 0;
    });
    if (!schema->withoutRowId) LearnRowId(pragma + "index_list" + named, *schema);
    return schema;
  }

  // A temp trigger may name a table of any database. SQLite makes the temp
  // database at the first statement that names it, and from then on every
  // transaction begins and commits it too: one the connection has not made
  // holds no trigger, and is not asked.
  bool HasTriggers(const QString& database, const QString& table) const {
    QByteArray sql = "select count(*) from (select 1 from " + QuoteSqliteIdentifier(database).toUtf8() +
                     ".sqlite_master where type = 'trigger' and tbl_name = ?1 collate nocase";
    if (sqlite3_db_filename(Live(), "temp"))
      sql += " union all select 1 from temp.sqlite_master where type = 'trigger' and tbl_name = ?1 collate nocase";
    return QueryText(Live(), (sql + ')').constData(), table) != u"0";
  }

  // A table's one key column is its rowid unless SQLite keeps an index of
  // its own for the key (a key declared INT, or INTEGER ... DESC), which
  // index_list names "pk". The names SQLite gives the rowid read a column
  // of that name instead, where the table has one.
  void LearnRowId(const QByteArray& indexList, TTableSchema& schema) const {
    const auto key = std::ranges::find_if(schema.columns, &TTableColumn::primaryKey);
    if (std::ranges::count_if(schema.columns, &TTableColumn::primaryKey) == 1) {
      bool keyIndexed = false;
      // seq, name, unique, origin, partial
      EachRow(db, indexList, [&](sqlite3_stmt* index) {
        keyIndexed = keyIndexed || Utf8(reinterpret_cast<const char*>(sqlite3_column_text(index, 3))) == u"pk";
      });
      key->rowId = !keyIndexed;
    }
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
      const auto takes = [&](const TTableColumn& column) {
        return sqlite3_stricmp(column.name.toUtf8().constData(), name) == 0;
      };
      if (std::ranges::none_of(schema.columns, takes)) {
        schema.rowIdName = QString::fromLatin1(name);
        return;
      }
    }
    if (key != schema.columns.end() && key->rowId) schema.rowIdName = key->name;
  }

  void ForgetSchemas() {
    for (sqlite3_stmt* version : std::as_const(versionStatements)) sqlite3_finalize(version);
    versionStatements.clear();
    learntSchemas.clear();
  }
};

SqliteDatabase::SqliteDatabase() : d(std::make_unique<Private>()) {}
SqliteDatabase::~SqliteDatabase() { Close(); }

void SqliteDatabase::CreateDatabase(const QString& path, const QString& password) {
  if (QFileInfo::exists(path)) throw EDatabaseError(QStringLiteral("File '%1' already exists.").arg(path));
  // Made owner-only before anything is written into it; SQLite gives its
  // journals the database file's mode.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw EDatabaseError(QStringLiteral("Cannot create '%1': %2").arg(path, Utf8(std::strerror(errno))));
  ::close(fd);
  sqlite3* db = nullptr;
  try {
    db = OpenHandle(path, SQLITE_OPEN_READWRITE);
    Configure(db);
    Exec(db, "begin");
    Exec(db, "create table velmora_meta (name text primary key, value text)");
    if (!password.isEmpty()) {
      const QString insert = QStringLiteral("insert into %1 values ('%2', '%3')")
                                 .arg(QLatin1String(kMetaTable), QLatin1String(kPasswordKey), PasswordDigest(password));
      Exec(db, insert.toUtf8().constData());
    }
    Exec(db, "commit");
  } catch (...) {
    sqlite3_close(db);
    QFile::remove(path);
    throw;
  }
  sqlite3_close(db);
}

void SqliteDatabase::Open(const QString& path, const QString& password, TAccess access) {
  Close();
  const QFileInfo info(path);
  if (!info.exists()) throw EDatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
  // Checked before SQLite opens the path, as a file others name is
  // (user_file.h): a folder, a pipe, a device or a socket is named as such.
  // SQLite's own open is judged again on its descriptor, so a file put in
  // the place of this one meanwhile is refused as well.
  if (const TUserFile file(path, UserFileLimit::Database); file.Refused())
    throw RefusedFileFailure({path, file.Failure()});
  // SQLite takes an empty file for an empty database; ours always hold the
  // password record, so an empty file is no database of ours.
  if (!info.isFile() || info.size() == 0)
    throw EDatabaseError(QStringLiteral("Cannot open '%1': file is not a database").arg(path), QString(),
                         TDatabaseFailure::Damaged);
  std::unique_ptr<QTemporaryDir> privateCopy;
  sqlite3* db = access == TAccess::ReadWrite ? OpenHandle(path, SQLITE_OPEN_READWRITE)
                                             : OpenAsItStands(path, privateCopy);
  try {
    if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw SqliteFailure(db, QStringLiteral("Cannot open '%1': %2").arg(path, Utf8(sqlite3_errmsg(db))));
    if (HasTable(db, QLatin1String(kMetaTable))) {
      const QString stored =
          QueryText(db, "select value from velmora_meta where name=?", QLatin1String(kPasswordKey));
      if (!stored.isEmpty() && stored != PasswordDigest(password))
        throw EDatabaseError(QStringLiteral("Not a valid password."));
    }
    Configure(db, access);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  d->Adopt(db);
  d->fileName = path;
  d->privateCopy = std::move(privateCopy);
}

void SqliteDatabase::OpenInMemory() {
  Close();
  sqlite3* db = OpenHandle(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    Configure(db);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  d->Adopt(db);
}

void SqliteDatabase::Close() {
  if (!d->db) return;
  for (SqliteStatement* statement : d->statements) statement->Invalidate();
  d->statements.clear();
  d->ForgetSchemas();
  sqlite3_close(d->db);  // rolls back an open transaction
  d->db = nullptr;
  d->fileName.clear();
  d->privateCopy.reset();
  d->transactionBegun = false;
  d->endedBy.reset();
  d->committedByStatement = false;
}

bool SqliteDatabase::IsOpen() const { return d->db != nullptr; }
const QString& SqliteDatabase::FileName() const { return d->fileName; }
sqlite3* SqliteDatabase::Handle() const { return d->db; }

int SqliteDatabase::Execute(const QString& sql) { return Execute(sql, {}); }

int SqliteDatabase::Execute(const QString& sql, const TSqlParams& params, TSqlDialect dialect) {
  d->Live();
  QString rest = dialect == TSqlDialect::Jet ? RewriteJetSql(sql) : sql;
  int changed = 0;
  while (!rest.trimmed().isEmpty()) {
    const QString text = rest;
    SqliteStatement statement(*this, text, &rest);
    if (statement.IsPrepared()) {
      statement.Bind(params);
      changed = statement.Execute();
    } else if (rest.size() >= text.size()) {
      break;  // nothing but comments left
    }
  }
  return changed;
}

void SqliteDatabase::BeginTrans() {
  if (InTransaction()) throw EDatabaseError(QStringLiteral("A transaction is already active"));
  BeforeChange();
  // IMMEDIATE takes the write lock now, so a busy file fails here and not at
  // the first write half-way through the work.
  Exec(d->db, "begin immediate");
  d->transactionBegun = true;
  d->endedBy.reset();
  d->committedByStatement = false;
  d->commitsAtBegin = d->commits;
}

void SqliteDatabase::CommitTrans() {
  if (TransactionCommittedByStatement()) {
    d->transactionBegun = false;
    d->committedByStatement = false;
    return;
  }
  if (TransactionLost()) {
    const EDatabaseError failure = LostTransactionFailure();
    RollbackTrans();
    throw failure;
  }
  if (!InTransaction()) throw EDatabaseError(QStringLiteral("No transaction is active"));
  FinishOpenQueries();
  Exec(d->db, "commit");
  d->transactionBegun = false;
}

void SqliteDatabase::RollbackTrans() {
  d->transactionBegun = false;
  d->endedBy.reset();
  d->committedByStatement = false;
  if (!InTransaction()) return;
  try {
    FinishOpenQueries();
  } catch (const EDatabaseError&) {
    // A query that fails to read on stops there; the rollback must happen.
  }
  Exec(d->db, "rollback");
}

bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(d->Live()) == 0; }

// A transaction a statement rolled back stays lost when another statement
// begins a transaction since: that one is not the caller's.
bool SqliteDatabase::TransactionLost() const {
  return d->transactionBegun && !d->committedByStatement && (d->endedBy || !InTransaction());
}

bool SqliteDatabase::TransactionCommittedByStatement() const {
  return d->transactionBegun && d->committedByStatement;
}

EDatabaseError SqliteDatabase::LostTransactionFailure() const {
  return TransactionRolledBackFailure(
      d->endedBy.value_or(EDatabaseError(QStringLiteral("The transaction ended outside the connection"))));
}

void SqliteDatabase::NoteFailure(const EDatabaseError& failure) {
  if (TransactionLost() && !d->endedBy) d->endedBy = failure;
}

// A statement that ended the transaction BeginTrans began committed it or
// rolled it back, as SQLite's count of commits tells.
void SqliteDatabase::NoteTransactionStatement(const QString& statement) {
  if (!d->transactionBegun || d->endedBy || d->committedByStatement || InTransaction()) return;
  if (d->commits != d->commitsAtBegin) d->committedByStatement = true;
  else d->endedBy = EDatabaseError(QStringLiteral("A statement rolled the transaction back"), statement);
}

QStringList SqliteDatabase::TableNames(bool systemTables) const {
  const QByteArray sql = QByteArrayLiteral("select name from sqlite_master where type in ('table','view') ") +
                         (systemTables ? "" : "and name not like 'sqlite\\_%' escape '\\' ") +
                         "and name<>'velmora_meta' order by name collate nocase";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(d->Live(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
    Fail(d->db, QString::fromUtf8(sql));
  QStringList names;
  while (sqlite3_step(stmt) == SQLITE_ROW) names.append(Utf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
  sqlite3_finalize(stmt);
  return names;
}

bool SqliteDatabase::HasPassword() const {
  sqlite3* db = d->Live();
  return HasTable(db, QLatin1String(kMetaTable)) &&
         !QueryText(db, "select value from velmora_meta where name=?", QLatin1String(kPasswordKey)).isEmpty();
}

bool SqliteDatabase::TableExists(const QString& table) const {
  return table.compare(QLatin1String(kMetaTable), Qt::CaseInsensitive) != 0 && HasTable(d->Live(), table);
}

QString SqliteDatabase::ColumnDeclaredType(const QString& table, const QString& column) const {
  const char* type = nullptr;
  if (sqlite3_table_column_metadata(d->Live(), nullptr, table.toUtf8().constData(), column.toUtf8().constData(),
                                    &type, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
    return {};
  return Utf8(type);
}

std::shared_ptr<const SqliteDatabase::TTableSchema> SqliteDatabase::TableSchema(const QString& database,
                                                                               const QString& table) {
  const int version = d->SchemaVersion(database);
  const std::optional<TFileIdentity> file = FileIdentity(d->db, database);
  const auto learnt = d->learntSchemas.constFind({database, table});
  if (file && learnt != d->learntSchemas.cend() && learnt->version == version && learnt->file == *file)
    return learnt->schema;
  std::shared_ptr<const TTableSchema> schema = d->LearnSchema(database, table);
  if (file && !InTransaction()) d->learntSchemas[{database, table}] = {version, *file, schema};
  return schema;
}

// SQLite tells of each row a statement changes before it changes it.
struct SqliteDatabase::TDeletedRows::Hook {
  static void Heard(void* counter, sqlite3*, int operation, const char* schema, const char* table, sqlite3_int64,
                    sqlite3_int64) {
    auto* deleted = static_cast<TDeletedRows*>(counter);
    if (operation == SQLITE_DELETE && deleted->table_ == table && deleted->schema_ == schema) ++deleted->count_;
  }
};

SqliteDatabase::TDeletedRows::TDeletedRows(SqliteDatabase& database, QByteArray schema, QByteArray table)
    : db_(database.d->Live()), schema_(std::move(schema)), table_(std::move(table)) {
  sqlite3_preupdate_hook(db_, &Hook::Heard, this);
}

SqliteDatabase::TDeletedRows::~TDeletedRows() { sqlite3_preupdate_hook(db_, nullptr, nullptr); }

void SqliteDatabase::CompactTo(const QString& path) {
  if (QFileInfo(path).size() > 0) throw EDatabaseError(QStringLiteral("File '%1' already exists.").arg(path));
  if (InTransaction()) throw EDatabaseError(QStringLiteral("Cannot compact the database inside a transaction"));
  // The copy's journal would sit beside it, where another user may hold its name.
  const TJournalInMemory journal(path);
  Execute(QStringLiteral("vacuum into :path"), {{QStringLiteral("path"), Variant(path)}});
}

void SqliteDatabase::CopyOver(const QString& path) {
  if (InTransaction()) throw EDatabaseError(QStringLiteral("Cannot copy the database inside a transaction"));
  sqlite3* target = OpenHandle(path, SQLITE_OPEN_READWRITE);
  try {
    Configure(target);
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", d->Live(), "main");
    if (!copy) throw SqliteFailure(target, QStringLiteral("Cannot copy the database over '%1'").arg(path));
    sqlite3_backup_step(copy, -1);
    // The step's failure, if any, is the finish's too; its transaction is rolled back.
    if (sqlite3_backup_finish(copy) != SQLITE_OK)
      throw SqliteFailure(target, QStringLiteral("Cannot copy the database over '%1': %2")
                                      .arg(path, Utf8(sqlite3_errmsg(target))));
  } catch (...) {
    sqlite3_close(target);
    throw;
  }
  sqlite3_close(target);
}

qint64 SqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(d->Live()); }

void SqliteDatabase::Attach(SqliteStatement* statement) { d->statements.push_back(statement); }

void SqliteDatabase::Detach(SqliteStatement* statement) {
  std::erase(d->statements, statement);
}

SqliteDatabase::TWritesHeld::TWritesHeld(const QString& reason) {
  if (writeHolds++ == 0) writeHoldReason = reason;
}

SqliteDatabase::TWritesHeld::~TWritesHeld() { --writeHolds; }

void SqliteDatabase::BeforeChange(const SqliteStatement* stepping) {
  if (writeHolds > 0) throw EDatabaseError(writeHoldReason);
  if (TransactionLost()) throw LostTransactionFailure();
  FinishOpenQueries(stepping);
}

// A finish destroys its statement and may open or close others: look again
// after each. The statement being stepped is read by its own caller; its
// finish would free it under the step (invariant 6).
void SqliteDatabase::FinishOpenQueries(const SqliteStatement* stepping) {
  for (;;) {
    std::function<void()> finish;
    for (SqliteStatement* statement : d->statements)
      if (statement != stepping && (finish = statement->TakeFinishBeforeWrite())) break;
    if (!finish) return;
    finish();
  }
}
