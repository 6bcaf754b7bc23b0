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
//   2. A file SQLite opens beside a database (judged by what SQLite opens
//      it as, never by its name: the rollback journal, the write-ahead
//      log, its shared memory, a super-journal; its database is the one
//      SQLite names it after) is used only when its owner could write the
//      database file itself, as the kernel decides for that user: the
//      running user, root, and another user by the file's access-control
//      list, or its mode where it has none (the list of its three classes):
//      the owner class for the file's owner (so an owner whose entry lets
//      no write is refused, with a list or without); else an entry naming
//      the user decides alone, under the mask; else the group class, the
//      owning group's entry and the entries naming the user's groups, one
//      letting write under the mask lets, and a user in any of them that
//      none lets is refused, whatever the other entry lets; else the other
//      entry. A journal played back or a log read would otherwise put
//      another user's rows in the database, and a log another user can
//      read would receive this user's commits. Refused: EPERM, with the
//      owner kept. A file opened as a database is never a side file,
//      whatever its name ("n1-wal"). The shared memory SQLite opens after
//      the log is judged by its name before the log is opened, by 1, by
//      this rule and, for a connection that writes, by whether this user
//      may read and write it (the kernel asked, faccessat: another user's
//      the database's rule lets but whose mode does not, this user's own at
//      0444), that one kept as unwritable (3); its refusal is met there: a
//      log SQLite would make is not made, and nothing new is left beside
//      the database.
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
//   6. An open to write that the disk refused (disk_refusal.h: a journal
//      SQLite could not make on a medium turned read-only, a full disk, a
//      quota used up) is kept with its errno through SQLite's read-only
//      retry of the same file, whose own failure (ENOENT: no journal yet)
//      is all SQLite reports; a retry that opens the file read-only drops
//      it, for the file is then read as the disk allows. Kept until the
//      thread takes it or opens another file.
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

// errno of the disk's refusal of this thread's latest open to write through
// SQLite (6 above); 0 when there was none. Taken: a second call has none.
int TakeSqliteDiskRefusedOpen();

// The owner of a file beside the database file at database, described by
// info, when that owner may not serve the database (2); none otherwise.
std::optional<uid_t> ForeignSideFileOwner(const struct stat& info, const char* database);

// The name SQLite gives the database file at path: its full path, links
// resolved. SQLite names the files beside a database after it.
QString SqliteDatabaseName(const QString& path);
