// The files SQLite opens by itself, by their names: the database, and
// beside it the rollback journal, the write-ahead log and its shared-memory
// file. Others may put anything under those names (a named pipe, a link to
// a device, a folder, in a shared folder), and SQLite would wait on a pipe
// for ever or take a device for a journal. Once installed, every such open
// is made without blocking and judged on the descriptor opened, the one
// SQLite goes on with:
//   1. Only a regular file is used; anything else is refused at once
//      (EISDIR a folder, ENXIO a pipe, a device or a socket; a link SQLite
//      will not follow fails ELOOP), and SQLite reports SQLITE_CANTOPEN.
//   2. The refusal of the latest open a thread made through SQLite is kept
//      until that thread takes it (database_error.h names the file).
#pragma once

#include <QtCore/QString>

#include <optional>

// Installs the check for the whole program; later calls do nothing.
void CheckFilesSqliteOpens();

struct TSqliteFileRefusal {
  QString path;
  int errorNumber = 0;  // EISDIR, ENXIO or ELOOP
};

// The refusal of this thread's latest open through SQLite, if it was
// refused; taken: a second call has none.
std::optional<TSqliteFileRefusal> TakeSqliteFileRefusal();
