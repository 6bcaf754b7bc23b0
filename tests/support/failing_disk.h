// A disk that takes no more writes when told, answering as the system and
// SQLite's own file layer answer a disk that refuses. Fill() fails every
// write from now on with a full disk (SQLite's SQLITE_FULL);
// FailFromWrite(n) lets n - 1 more writes through and fails the rest, so
// that a test can stop a save at each of its writes in turn (n = 1, 2, ...
// until the save needs fewer), the commit's among them. Refuse(errno,
// call, n) does the same for each refusal a disk makes (ENOSPC, EDQUOT,
// EFBIG, EROFS) at each kind of call: a write, a truncation or a sync
// fails with that errno as SQLite's file layer reports it
// (SQLITE_FULL for ENOSPC at a write, else SQLITE_IOERR_WRITE, _TRUNCATE,
// _FSYNC with errno set); an open to write (a journal SQLite makes) is
// refused by the system's open under SQLite's file layer, so that SQLite
// retries it read-only and reports what that retry meets (a journal not
// there), as on a medium turned read-only under the program.
// FailCommits() fails the next write into the database file itself, once: a
// transaction that fits the page cache runs its statements (their journal
// is written) and fails at its commit, whose rollback then writes the file
// back from the journal, as a disk that has room for what the file held but
// none for its growth. Deletes and in-place updates fail too, as on a real
// disk (their journal is written first). Everything else goes to the file
// layer underneath. While it lives, databases opened use it.
//
// The system's open is taken over when the test program starts, before any
// database is opened, so that the program's own check of every file SQLite
// opens (sqlite_file_check.h) sees each refusal as it would the system's.
#pragma once

#include "platform/data/layered_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>

class TFailingDisk {
public:
  enum class TCall { Write, Truncate, Sync, Open };

  TFailingDisk() {
    below_ = sqlite3_vfs_find(nullptr);
    vfs_ = *below_;
    vfs_.zName = "velmora-failing-disk";
    vfs_.szOsFile = TLayered::Size(below_);
    vfs_.xOpen = Open;
    Free();
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~TFailingDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(below_, 1);
    Free();
  }
  TFailingDisk(const TFailingDisk&) = delete;
  TFailingDisk& operator=(const TFailingDisk&) = delete;

  void Fill() { FailFromWrite(1); }
  void FailFromWrite(int n) { Refuse(ENOSPC, TCall::Write, n); }
  // The n-th call of that kind from now on, and every later one, fails with errorNumber.
  void Refuse(int errorNumber, TCall call, int n = 1) {
    calls_ = 0;
    firstFailing_ = n;
    errorNumber_ = errorNumber;
    call_ = call;
    databaseOnly_ = false;
  }
  void FailCommits() {
    FailFromWrite(1);
    databaseOnly_ = true;
  }
  void Free() { FailFromWrite(0); }
  // Calls of the kind failing asked for since the last Fill, FailFromWrite,
  // Refuse or Free, failed ones included.
  int Writes() const { return calls_; }

private:
  struct TFile {
    sqlite3_file base;
    bool database;  // the database file itself, not a journal
  };
  using TLayered = TLayeredFile<TFile>;
  template <auto Method>
  using TForward = TLayered::TForward<Method>;

  // Whether this call of that kind fails; counts it.
  static bool Fails(TCall call) {
    if (call != call_) return false;
    ++calls_;
    const bool failing = databaseOnly_ ? calls_ == firstFailing_ : calls_ >= firstFailing_;
    if (firstFailing_ <= 0 || !failing) return false;
    errno = errorNumber_;
    return true;
  }

  static int Write(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset) {
    if ((!databaseOnly_ || reinterpret_cast<TFile*>(file)->database) && Fails(TCall::Write))
      return errorNumber_ == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return TForward<&sqlite3_io_methods::xWrite>::Call(file, bytes, count, offset);
  }
  static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    return Fails(TCall::Truncate) ? SQLITE_IOERR_TRUNCATE : TForward<&sqlite3_io_methods::xTruncate>::Call(file, size);
  }
  static int Sync(sqlite3_file* file, int flags) {
    return Fails(TCall::Sync) ? SQLITE_IOERR_FSYNC : TForward<&sqlite3_io_methods::xSync>::Call(file, flags);
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_file* below = TLayered::Below(file);
    const int result = below_->xOpen(below_, name, below, flags, outFlags);
    file->pMethods = below->pMethods ? &kMethods : nullptr;
    reinterpret_cast<TFile*>(file)->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    return result;
  }

  // The system's open under SQLite's file layer while a disk lives.
  using TSystemOpen = int (*)(const char*, int, int);
  static int SystemOpen(const char* path, int flags, int mode) {
    if ((flags & O_ACCMODE) != O_RDONLY && Fails(TCall::Open)) return -1;
    return systemOpen_(path, flags, mode);
  }
  static bool TakeOverSystemOpen() {
    sqlite3_vfs* files = sqlite3_vfs_find("unix");
    systemOpen_ = reinterpret_cast<TSystemOpen>(files->xGetSystemCall(files, "open"));
    return files->xSetSystemCall(files, "open", reinterpret_cast<sqlite3_syscall_ptr>(SystemOpen)) == SQLITE_OK;
  }

  static inline const sqlite3_io_methods kMethods = TLayered::Methods(3, Write, Truncate, Sync);
  static inline sqlite3_vfs* below_ = nullptr;
  static inline int calls_ = 0;
  static inline int firstFailing_ = 0;  // 0: none fails
  static inline int errorNumber_ = ENOSPC;
  static inline TCall call_ = TCall::Write;
  static inline bool databaseOnly_ = false;
  static inline TSystemOpen systemOpen_ = nullptr;
  // Before main: before the program installs its check of SQLite's opens over the system's open.
  static inline const bool systemOpenTakenOver_ = TakeOverSystemOpen();
  sqlite3_vfs vfs_{};
};
