// A file of a file layer (SQLite VFS) set over another: the layer's own
// part (TOwn, beginning with SQLite's sqlite3_file) first, the file of the
// layer underneath right after it, every call passed on to that file but
// those the layer makes its own.
#pragma once

#include <sqlite3.h>

template <class TOwn>
struct TLayeredFile {
  // The room a file takes over below (the layer's szOsFile).
  static int Size(const sqlite3_vfs* below) { return static_cast<int>(sizeof(TOwn)) + below->szOsFile; }

  static sqlite3_file* Below(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<TOwn*>(file) + 1);
  }

  template <auto Method>
  struct TForward;
  template <class R, class... A, R (*sqlite3_io_methods::*Method)(sqlite3_file*, A...)>
  struct TForward<Method> {
    static R Call(sqlite3_file* file, A... arguments) {
      sqlite3_file* below = Below(file);
      return (below->pMethods->*Method)(below, arguments...);
    }
  };

  using TWrite = int (*)(sqlite3_file*, const void*, int, sqlite3_int64);
  using TTruncate = int (*)(sqlite3_file*, sqlite3_int64);
  using TSync = int (*)(sqlite3_file*, int);

  // The methods of a file of the given version (SQLite calls only those its
  // version has: that of the file underneath), writes, truncations and
  // syncs the layer's own.
  static constexpr sqlite3_io_methods Methods(int version, TWrite write, TTruncate truncate, TSync sync) {
    using M = sqlite3_io_methods;
    return {version,
            TForward<&M::xClose>::Call,
            TForward<&M::xRead>::Call,
            write,
            truncate,
            sync,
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
            TForward<&M::xUnfetch>::Call};
  }
};
