// The errno of a write, truncation or sync of a database's file that
// failed: SQLite reports such a failure by its result code, and the errno
// it keeps (sqlite3_system_errno) is read only when the statement ends,
// after the rollback's own calls of the system may have changed it. The
// file layer every connection opens its files through (journal_in_memory.h)
// opens each file watched: its calls go to the layer underneath, and the
// errno of one of those that fails is kept at once, for the thread that
// made it, until that thread takes it.
#pragma once

struct sqlite3_file;
struct sqlite3_vfs;

// The room a file opened watched over below takes (the layer's szOsFile).
int WatchedFileSize(const sqlite3_vfs* below);

// Opens name through below as SQLite's xOpen does, watched.
int OpenWatched(sqlite3_vfs* below, const char* name, sqlite3_file* file, int flags, int* outFlags);

// errno of this thread's latest write, truncation or sync that failed (ENOSPC
// for a write the disk had no room for, which SQLite reports without one);
// 0 when none failed. Taken: a second call has none.
int TakeFailedWriteErrno();
