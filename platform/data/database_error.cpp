// The data layer's exception class.
#include "platform/data/database_error.h"

#include "platform/data/sqlite_file_check.h"
#include "platform/data/watched_writes.h"
#include "platform/rtl/accounts.h"
#include "platform/rtl/disk_refusal.h"
#include "platform/rtl/file_write_failure.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

QString RefusalText(const TSqliteFileRefusal& refusal) {
  // The journal may hold the way back of an unfinished write: the open of
  // one who may remove it plays it back and removes it.
  if (refusal.unremovable && refusal.errorNumber == EACCES)
    return QStringLiteral("文件“%1”属于用户 %2，本用户不能在其所在文件夹中删除文件，使用后无法将其移走，"
                          "未使用：请能写入该文件夹的用户打开一次该数据库，或请管理员决定如何处理该文件")
        .arg(refusal.path, UserName(*refusal.foreignOwner));
  if (refusal.unremovable)
    return QStringLiteral("文件“%1”属于用户 %2，所在文件夹只允许文件的所有者删除其中的文件，本用户使用后无法将其移走，"
                          "未使用：请用户 %2 打开一次该数据库，或请管理员决定如何处理该文件")
        .arg(refusal.path, UserName(*refusal.foreignOwner));
  if (refusal.unwritable) return FileWriteFailureText(refusal.path, refusal.errorNumber);
  if (!refusal.foreignOwner) return FileReadFailureText(refusal.path, refusal.errorNumber);
  return QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件")
      .arg(refusal.path, UserName(*refusal.foreignOwner));
}

// errno of what failed under SQLite, whose result code is code: SQLite
// keeps errno for failures of the system only (after another kind of
// failure it may hold an older one), none for a full disk, the one it
// reads when the statement ends for a write, truncation or sync that
// failed (by then the rollback's calls may have changed it; the failed
// call's own was kept, watched_writes.h), and after its read-only retry of
// a file it could not open to write, the retry's (the open's own was kept,
// sqlite_file_check.h).
int SystemErrorNumberOf(sqlite3* db, int code, int diskRefusedOpen, int failedWrite) {
  const int kind = code & 0xff;
  if (kind == SQLITE_FULL) return ENOSPC;
  if (kind == SQLITE_CANTOPEN && diskRefusedOpen != 0) return diskRefusedOpen;
  const bool write = code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_TRUNCATE || code == SQLITE_IOERR_FSYNC;
  if (write && failedWrite != 0) return failedWrite;
  return kind == SQLITE_IOERR || kind == SQLITE_CANTOPEN ? sqlite3_system_errno(db) : 0;
}

}  // namespace

TDatabaseFailure DatabaseFailureOf(int sqliteResultCode) {
  if (sqliteResultCode == SQLITE_READONLY_DIRECTORY) return TDatabaseFailure::ReadOnlyFolder;
  switch (sqliteResultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return TDatabaseFailure::Busy;
    case SQLITE_READONLY: return TDatabaseFailure::ReadOnly;
    case SQLITE_FULL: return TDatabaseFailure::DiskRefused;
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

int EDatabaseError::DiskRefusal() const { return ::DiskRefusal(systemErrorNumber_); }

EDatabaseError SqliteFailure(sqlite3* db, const QString& message, const QString& statement) {
  const int code = sqlite3_extended_errcode(db);
  const int kind = code & 0xff;
  // Taken after any failure, so that none is left for a later one to claim.
  const std::optional<TSqliteFileRefusal> refusal = TakeSqliteFileRefusal();
  const int diskRefusedOpen = TakeSqliteDiskRefusedOpen();
  const int failedWrite = TakeFailedWriteErrno();
  // A file beside the database opened read-only fails at the first write
  // to it, or at setting up the shared memory.
  const bool unwritable =
      refusal && (refusal->unwritable || refusal->unremovable) && (kind == SQLITE_READONLY || kind == SQLITE_IOERR);
  if (refusal && (kind == SQLITE_CANTOPEN || unwritable)) return RefusedFileFailure(*refusal, statement);
  const int systemErrorNumber = SystemErrorNumberOf(db, code, diskRefusedOpen, failedWrite);
  QString text = message.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : message;
  if (!::DiskRefusal(systemErrorNumber)) return EDatabaseError(text, statement, DatabaseFailureOf(code), systemErrorNumber);
  // The log says why, where SQLite's text ("unable to open database file") does not.
  if (kind != SQLITE_FULL) text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemErrorNumber)));
  return EDatabaseError(text, statement, TDatabaseFailure::DiskRefused, systemErrorNumber);
}

EDatabaseError RefusedFileFailure(const TSqliteFileRefusal& refusal, const QString& statement) {
  const QString text = RefusalText(refusal);
  EDatabaseError failure(text, statement, TDatabaseFailure::Damaged, refusal.errorNumber);
  failure.refusedFile_ = refusal.path;
  failure.refusedFileText_ = text;
  return failure;
}

EDatabaseError TransactionRolledBackFailure(const EDatabaseError& cause) {
  EDatabaseError failure(QStringLiteral("The transaction was rolled back before its caller ended it; "
                                        "nothing of it was stored: ") + cause.Message(),
                         QString(), cause.Failure(), cause.SystemErrorNumber());
  failure.transactionRolledBack_ = true;
  return failure;
}

void DatabaseError(const QString& message) { throw EDatabaseError(message); }
