/*
 * Puts a thin layer over another SQLite VFS's files so that the errno of a failed write,
 * truncation or sync is not lost. OpenWatched opens the file below and installs a method table;
 * calls through it reach Write, Truncate and Sync, which pass on the lower result unchanged.
 * Watched keeps the errno per thread until TakeFailedWriteErrno reads and clears it.
 */
#include "platform/data/watched_writes.h"

#include "platform/data/layered_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

thread_local int failedWriteErrno = 0;

using TWatchedFile = TLayeredFile<sqlite3_file>;

// result of a write, truncation or sync, its errno kept when it failed.
int Watched(int result) {
  // errno must be read right here, before another system call can change it. A success leaves an
  // earlier failure in place.
  if (result != SQLITE_OK) failedWriteErrno = result == SQLITE_FULL ? ENOSPC : errno;
  return result;
}

int Write(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset) {
  return Watched(TWatchedFile::TForward<&sqlite3_io_methods::xWrite>::Call(file, bytes, count, offset));
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return Watched(TWatchedFile::TForward<&sqlite3_io_methods::xTruncate>::Call(file, size));
}
int Sync(sqlite3_file* file, int flags) {
  return Watched(TWatchedFile::TForward<&sqlite3_io_methods::xSync>::Call(file, flags));
}

// One table for each version the layer underneath may give its files.
constexpr sqlite3_io_methods kWatchedMethods[] = {TWatchedFile::Methods(1, Write, Truncate, Sync),
                                                  TWatchedFile::Methods(2, Write, Truncate, Sync),
                                                  TWatchedFile::Methods(3, Write, Truncate, Sync)};

}  // namespace

int WatchedFileSize(const sqlite3_vfs* below) { return TWatchedFile::Size(below); }

int OpenWatched(sqlite3_vfs* below, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  sqlite3_file* opened = TWatchedFile::Below(file);
  const int result = below->xOpen(below, name, opened, flags, outFlags);
  const sqlite3_io_methods* methods = opened->pMethods;
  // A version 2 file gets entry 1. With no methods below, null tells SQLite there is nothing to
  // close.
  file->pMethods = methods ? &kWatchedMethods[std::clamp(methods->iVersion, 1, 3) - 1] : nullptr;
  return result;
}

int TakeFailedWriteErrno() { return std::exchange(failedWriteErrno, 0); }
