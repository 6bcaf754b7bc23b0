// The files SQLite opens by itself, by their names: the database, and
// beside it the rollback journal, the write-ahead log and its shared-memory
// file. Others may put anything under those names (a named pipe, a link to
// a device, a folder, in a shared folder), and SQLite would wait on a pipe
// for ever or take a device for a journal. Once installed, every such open
// is made without blocking and judged on the descriptor opened, the one
// SQLite goes on with, before SQLite reads a byte of it:
//   1. Only a regular file is used; anything else is refused at once
//      (EISDIR a folder, ENXIO a pipe, a device or a socket; a link SQLite
//      will not follow fails ELOOP), and SQLite reports SQLITE_CANTOPEN.
//      The devices SQLite reads by name (its random seed, and /dev/null,
//      which fills a standard descriptor the program was started without)
//      are let through.
//   2. A file beside a database (named after it: "-journal", "-wal",
//      "-shm", or a super-journal "-mj" and eight hex digits) is used only
//      when its owner could write the database file itself: the running
//      user, the database file's owner, root, or a user its mode lets
//      write it (a member of its group where it is group-writable, anyone
//      where it is world-writable). A journal played back or a log read
//      would otherwise put another user's rows in the database, and a log
//      another user can read would receive this user's commits. Refused:
//      EPERM, with the owner kept.
//   3. A file beside a database that may not be written (its mode, a
//      read-only disk) SQLite opens read-only instead, and then fails to
//      write or to set up: the failed open to write is kept as a refusal
//      (unwritable) through that second open.
//   4. A rollback journal beside a database that this user could not
//      remove once used is not opened to write: one in a folder this user
//      may not write (EACCES), or another user's in a folder with the
//      sticky bit (where only a file's owner, the folder's owner or an
//      administrator may remove it) that is not this user's either (EPERM).
//      SQLite removes the journal after every transaction and after
//      playing it back: it would play a crash back, or commit through the
//      journal, and then fail to remove it, every later open playing it
//      back again. Refused with the owner kept (unremovable), through
//      SQLite's read-only retry as in 3.
//   5. The refusal of the latest open a thread made through SQLite is kept
//      until that thread takes it (database_error.h names the file).
#pragma once

#include <QtCore/QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Installs the check for the whole program; later calls do nothing.
void CheckFilesSqliteOpens();

struct TSqliteFileRefusal {
  QString path;
  int errorNumber = 0;  // EISDIR, ENXIO, ELOOP or EPERM; of the open to write for 3; EACCES or EPERM for 4
  std::optional<uid_t> foreignOwner = std::nullopt;  // the owner refused by 2 or 4, for EPERM
  bool unwritable = false;                           // 3
  bool unremovable = false;                          // 4
};

// The refusal of this thread's latest open through SQLite, if it was
// refused; taken: a second call has none.
std::optional<TSqliteFileRefusal> TakeSqliteFileRefusal();

// The owner of the file at path, described by info, when the file stands
// beside a database and that owner may not serve it (2); none otherwise.
std::optional<uid_t> ForeignSideFileOwner(const char* path, const struct stat& info);

// The name of user, or the number of a user the system does not know.
QString UserName(uid_t user);
