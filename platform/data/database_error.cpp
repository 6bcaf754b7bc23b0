// The data layer's exception class.
#include "platform/data/database_error.h"

#include "platform/data/sqlite_file_check.h"
#include "platform/rtl/file_write_failure.h"

#include <sqlite3.h>

#include <optional>

TDatabaseFailure DatabaseFailureOf(int sqliteResultCode) {
  if (sqliteResultCode == SQLITE_READONLY_DIRECTORY) return TDatabaseFailure::ReadOnlyFolder;
  switch (sqliteResultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return TDatabaseFailure::Busy;
    case SQLITE_READONLY: return TDatabaseFailure::ReadOnly;
    case SQLITE_FULL: return TDatabaseFailure::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return TDatabaseFailure::Damaged;
    default: return TDatabaseFailure::Other;
  }
}

EDatabaseError::EDatabaseError(const QString& message, const QString& statement, TDatabaseFailure failure,
                               int systemErrorNumber)
    : Exception(statement.isEmpty() ? message : message + QStringLiteral("\nSQL: ") + statement),
      statement_(statement),
      failure_(failure),
      systemErrorNumber_(systemErrorNumber) {}

EDatabaseError SqliteFailure(sqlite3* db, const QString& message, const QString& statement) {
  // SQLite keeps errno for failures of the system only: after another kind
  // of failure it may hold an older one.
  const int code = sqlite3_extended_errcode(db);
  const int kind = code & 0xff;
  // Taken after any failure, so that none is left for a later one to claim.
  const std::optional<TSqliteFileRefusal> refusal = TakeSqliteFileRefusal();
  if (refusal && kind == SQLITE_CANTOPEN) return RefusedFileFailure(refusal->path, refusal->errorNumber, statement);
  const int systemErrorNumber = kind == SQLITE_IOERR || kind == SQLITE_CANTOPEN ? sqlite3_system_errno(db) : 0;
  return EDatabaseError(message.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : message, statement,
                        DatabaseFailureOf(code), systemErrorNumber);
}

EDatabaseError RefusedFileFailure(const QString& path, int errorNumber, const QString& statement) {
  EDatabaseError failure(FileReadFailureText(path, errorNumber), statement, TDatabaseFailure::Damaged, errorNumber);
  failure.refusedFile_ = path;
  return failure;
}

void DatabaseError(const QString& message) { throw EDatabaseError(message); }
