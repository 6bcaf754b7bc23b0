// The data layer's one exception class: database failures (SQLite's own text
// plus the statement that failed) and field or data set misuse alike.
#pragma once

#include "platform/rtl/exceptions.h"

// What stopped the database, where the user can do something about it: a
// file another program holds, a file that may not be written, a folder that
// may not be written (a write needs a journal beside the file), a disk that
// refused a write (full, a quota used up, a size limit, a read-only medium:
// SystemErrorNumber() says which, disk_refusal.h), a damaged file (or no database at all), a master's record posted by
// itself while its detail holds lines a failed save gave back (the user
// saves or cancels), such a line posted where its statement does not read
// it under its master's record, a new key not taken (the user sets the key
// or cancels), or while its master's record is gone (closed: the user
// cancels), a record whose row is no longer stored as it was read (another
// program changed or deleted it: the user reads it again), whose key names
// several rows of its table, or that is new and the table ignored (a rule
// of the table's own: nothing written), or a data set whose table's
// definition changed since it was opened (another program altered it,
// another file was attached under its database's name: the user opens it
// again). Other covers the rest.
enum class TDatabaseFailure {
  Other, Busy, ReadOnly, ReadOnlyFolder, DiskRefused, Damaged, DetailHeld, MasterKeyChanged, MasterGone, RowGone,
  KeyNotUnique, RowIgnored, TableChanged
};

struct sqlite3;
struct TSqliteFileRefusal;

// The failure SQLite's result code (primary or extended) stands for.
TDatabaseFailure DatabaseFailureOf(int sqliteResultCode);

class EDatabaseError : public Exception {
public:
  using Exception::Exception;

  // "<message>" followed by the statement text on its own line, when there is one.
  EDatabaseError(const QString& message, const QString& statement,
                 TDatabaseFailure failure = TDatabaseFailure::Other, int systemErrorNumber = 0);

  TDatabaseFailure Failure() const { return failure_; }
  // errno of the system call that failed under SQLite (a write the disk
  // refused, a read of a failing disk); ENOSPC for SQLite's full disk; 0
  // when the failure was none.
  int SystemErrorNumber() const { return systemErrorNumber_; }
  // errno of the disk's refusal of a write (disk_refusal.h) that stopped
  // the database, however SQLite met it; 0 for any other failure.
  int DiskRefusal() const;

  // The statement text that failed; empty for errors that are not about a statement.
  const QString& Statement() const { return statement_; }

  // The file that could not serve: the database, or a file SQLite opens
  // beside it, that is no regular file, is another user's or may not be
  // written (sqlite_file_check.h); empty for other failures.
  const QString& RefusedFile() const { return refusedFile_; }
  // Why RefusedFile() was not used, in the users' words, naming it.
  const QString& RefusedFileText() const { return refusedFileText_; }

  // True where the database itself rolled back the transaction begun for
  // the work (a full disk, a conflict clause that rolls back): nothing of
  // it is stored. Failure() and the message say what made it do so.
  bool TransactionRolledBack() const { return transactionRolledBack_; }

private:
  friend EDatabaseError RefusedFileFailure(const TSqliteFileRefusal& refusal, const QString& statement);
  friend EDatabaseError TransactionRolledBackFailure(const EDatabaseError& cause);

  QString statement_;
  QString refusedFile_;
  QString refusedFileText_;
  TDatabaseFailure failure_ = TDatabaseFailure::Other;
  int systemErrorNumber_ = 0;
  bool transactionRolledBack_ = false;
};

// The failure SQLite reports on db: message (SQLite's own text when empty),
// the statement, the failure's kind and errno; a file SQLite could not open
// as it was refused (sqlite_file_check.h) is a RefusedFileFailure. The errno
// of a file SQLite could not open is that of the open to write the disk
// refused, where SQLite's read-only retry met another (sqlite_file_check.h).
EDatabaseError SqliteFailure(sqlite3* db, const QString& message, const QString& statement = QString());

// A database that cannot serve as the refused file (the file or one beside
// it) is no regular file, is another user's, or may not be written:
// Damaged, as a file that is no database, with the message
// FileReadFailureText(path, errorNumber) ("文件“<path>”无法读取：该文件是管道，不是普通文件"),
// for another user's "文件“<path>”属于用户 <name>，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件",
// for a journal this user could not remove once used, why it stays:
// "文件“<path>”属于用户 <name>，所在文件夹只允许文件的所有者删除其中的文件，…：请用户 <name> 打开一次该数据库，或请管理员决定如何处理该文件"
// (a sticky folder) or "…本用户不能在其所在文件夹中删除文件，…" (a folder this user may not write),
// for one that may not be written FileWriteFailureText(path, errorNumber).
EDatabaseError RefusedFileFailure(const TSqliteFileRefusal& refusal, const QString& statement = QString());

// The failure of a transaction the database rolled back by itself after
// the failed statement cause: cause's kind and errno, the message saying
// both; TransactionRolledBack() true.
EDatabaseError TransactionRolledBackFailure(const EDatabaseError& cause);

// Raises EDatabaseError with the message.
[[noreturn]] void DatabaseError(const QString& message);
