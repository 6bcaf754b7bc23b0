// The data layer's exception class.
#include "platform/data/database_error.h"

#include <sqlite3.h>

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

EDatabaseError::EDatabaseError(const QString& message, const QString& statement, TDatabaseFailure failure)
    : Exception(statement.isEmpty() ? message : message + QStringLiteral("\nSQL: ") + statement),
      statement_(statement),
      failure_(failure) {}

void DatabaseError(const QString& message) { throw EDatabaseError(message); }
