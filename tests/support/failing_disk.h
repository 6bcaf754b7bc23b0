// A disk that takes no more writes when told: SQLite's writes are answered
// SQLITE_FULL, as its own file layer answers a write the disk has no room
// for. Fill() fails every write from now on; FailFromWrite(n) lets n - 1
// more writes through and fails the rest, so that a test can stop a save at
// each of its writes in turn (n = 1, 2, ... until the save needs fewer), the
// commit's among them. FailCommits() fails the next write into the database
// file itself, once: a transaction that fits the page cache runs its
// statements (their journal is written) and fails at its commit, whose
// rollback then writes the file back from the journal, as a disk that has
// room for what the file held but none for its growth. Deletes and in-place
// updates fail too, as on a real disk (their journal is written first). Everything else goes to
// the file layer underneath. While it lives, databases opened use it.
#pragma once

#include <sqlite3.h>

class TFailingDisk {
public:
  TFailingDisk() {
    below_ = sqlite3_vfs_find(nullptr);
    vfs_ = *below_;
    vfs_.zName = "velmora-failing-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(TFile)) + below_->szOsFile;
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
  void FailFromWrite(int n) {
    writes_ = 0;
    firstFailing_ = n;
    databaseOnly_ = false;
  }
  void FailCommits() {
    FailFromWrite(1);
    databaseOnly_ = true;
  }
  void Free() { FailFromWrite(0); }
  // Writes asked for since the last Fill, FailFromWrite or Free, failed ones included.
  int Writes() const { return writes_; }

private:
  struct TFile {
    sqlite3_file base;
    bool database;  // the database file itself, not a journal
  };
  // The file underneath is kept right after ours.
  static sqlite3_file* Below(sqlite3_file* file) { return &(reinterpret_cast<TFile*>(file) + 1)->base; }

  template <auto Method>
  struct TForward;
  template <class R, class... A, R (*sqlite3_io_methods::*Method)(sqlite3_file*, A...)>
  struct TForward<Method> {
    static R Call(sqlite3_file* file, A... arguments) {
      sqlite3_file* below = Below(file);
      return (below->pMethods->*Method)(below, arguments...);
    }
  };

  static int Write(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset) {
    if (!databaseOnly_ || reinterpret_cast<TFile*>(file)->database) {
      ++writes_;
      const bool failing = databaseOnly_ ? writes_ == firstFailing_ : writes_ >= firstFailing_;
      if (firstFailing_ > 0 && failing) return SQLITE_FULL;
    }
    return TForward<&sqlite3_io_methods::xWrite>::Call(file, bytes, count, offset);
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_file* below = Below(file);
    const int result = below_->xOpen(below_, name, below, flags, outFlags);
    file->pMethods = below->pMethods ? &kMethods : nullptr;
    reinterpret_cast<TFile*>(file)->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    return result;
  }

  using M = sqlite3_io_methods;
  static inline const sqlite3_io_methods kMethods = {
      3,
      TForward<&M::xClose>::Call,
      TForward<&M::xRead>::Call,
      Write,
      TForward<&M::xTruncate>::Call,
      TForward<&M::xSync>::Call,
      TForward<&M::xFileSize>::Call,
      TForward<&M::xLock>::Call,
      TForward<&M::xUnlock>::Call,
      TForward<&M::xCheckReservedLock>::Call,
      TForward<&M::xFileControl>::Call,
      TForward<&M::xSectorSize>::Call,
      TForward<&M::xDeviceCharacteristics>::Call,
      TForward<&M::xShmMap>::Call,
      TForward<&M::xShmLock>::Call,
      TForward<&M::xShmBarrier>::Call,
      TForward<&M::xShmUnmap>::Call,
      TForward<&M::xFetch>::Call,
      TForward<&M::xUnfetch>::Call,
  };
  static inline sqlite3_vfs* below_ = nullptr;
  static inline int writes_ = 0;
  static inline int firstFailing_ = 0;  // 0: none fails
  static inline bool databaseOnly_ = false;
  sqlite3_vfs vfs_{};
};
