// A file layer over SQLite's default one that keeps one database file's
// rollback journal in memory: SQLite opens, tests and removes that journal
// by name through the layer, and none of it reaches the disk.
#include "platform/data/journal_in_memory.h"

#include "platform/data/watched_writes.h"

#include <QtCore/QFile>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Connections open files on more than one thread (the start-up's early
// check), so the layer's state is read and changed under this lock.
std::mutex layerLock;
QByteArray journalInMemoryOf;  // the database file of the journal kept in memory; empty when none

QByteArray JournalInMemoryOf() {
  const std::lock_guard<std::mutex> held(layerLock);
  return journalInMemoryOf;
}

// Sets the file whose journal is kept in memory; returns the one before.
QByteArray KeepJournalInMemoryOf(const QByteArray& databaseFile) {
  const std::lock_guard<std::mutex> held(layerLock);
  return std::exchange(journalInMemoryOf, databaseFile);
}

constexpr char kJournalSuffix[] = "-journal";

// Whether name is the rollback journal of journalInMemoryOf, whatever path
// names that file (SQLite names it by its full path, links resolved).
bool IsJournalInMemory(const char* name) {
  const QByteArray kept = JournalInMemoryOf();
  if (kept.isEmpty() || !name) return false;
  const QByteArray journal(name);
  if (!journal.endsWith(kJournalSuffix)) return false;
  const QByteArray database = journal.chopped(qsizetype(sizeof kJournalSuffix) - 1);
  struct stat named {};
  struct stat keptFile {};
  return ::stat(database.constData(), &named) == 0 && ::stat(kept.constData(), &keptFile) == 0 &&
         named.st_dev == keptFile.st_dev && named.st_ino == keptFile.st_ino;
}

// A journal in memory: SQLite's file with its bytes.
struct TMemoryFile {
  sqlite3_file base;
  std::vector<char>* bytes;  // owned; freed by CloseMemoryFile
};

std::vector<char>& MemoryFileBytes(sqlite3_file* file) { return *reinterpret_cast<TMemoryFile*>(file)->bytes; }

int CloseMemoryFile(sqlite3_file* file) {
  delete reinterpret_cast<TMemoryFile*>(file)->bytes;
  return SQLITE_OK;
}

// Past the end reads as zeros, as SQLite expects of a short read.
int ReadMemoryFile(sqlite3_file* file, void* into, int count, sqlite3_int64 offset) {
  const std::vector<char>& bytes = MemoryFileBytes(file);
  const sqlite3_int64 held = std::clamp<sqlite3_int64>(sqlite3_int64(bytes.size()) - offset, 0, count);
  if (held > 0) std::memcpy(into, bytes.data() + offset, size_t(held));
  if (held == count) return SQLITE_OK;
  std::memset(static_cast<char*>(into) + held, 0, size_t(count - held));
  return SQLITE_IOERR_SHORT_READ;
}

int WriteMemoryFile(sqlite3_file* file, const void* from, int count, sqlite3_int64 offset) {
  std::vector<char>& bytes = MemoryFileBytes(file);
  try {
    if (bytes.size() < size_t(offset + count)) bytes.resize(size_t(offset + count));
  } catch (const std::bad_alloc&) {
    return SQLITE_IOERR_NOMEM;
  }
  std::memcpy(bytes.data() + offset, from, size_t(count));
  return SQLITE_OK;
}

int TruncateMemoryFile(sqlite3_file* file, sqlite3_int64 size) {
  std::vector<char>& bytes = MemoryFileBytes(file);
  if (size_t(size) < bytes.size()) bytes.resize(size_t(size));
  return SQLITE_OK;
}

int MemoryFileSize(sqlite3_file* file, sqlite3_int64* size) {
  *size = sqlite3_int64(MemoryFileBytes(file).size());
  return SQLITE_OK;
}

// Syncs, locks and unlocks: nothing to do for bytes no other process sees.
int MemoryFileDone(sqlite3_file*, int) { return SQLITE_OK; }

int MemoryFileReserved(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}

int MemoryFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int MemoryFileSectorSize(sqlite3_file*) { return 4096; }
int MemoryFileCharacteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods kMemoryFileMethods = {
    1,
    CloseMemoryFile,
    ReadMemoryFile,
    WriteMemoryFile,
    TruncateMemoryFile,
    MemoryFileDone,
    MemoryFileSize,
    MemoryFileDone,
    MemoryFileDone,
    MemoryFileReserved,
    MemoryFileControl,
    MemoryFileSectorSize,
    MemoryFileCharacteristics,
    // Version 1: no shared memory, no memory mapping.
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The layer over `below`, SQLite's default when it was made.
struct TFileLayer {
  sqlite3_vfs vfs;  // first: SQLite hands back its address
  sqlite3_vfs* below;
  QByteArray name;
};

sqlite3_vfs* LayerBelow(sqlite3_vfs* layer) { return reinterpret_cast<TFileLayer*>(layer)->below; }

int OpenInLayer(sqlite3_vfs* layer, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  if ((flags & SQLITE_OPEN_MAIN_JOURNAL) == 0 || !IsJournalInMemory(name))
    return OpenWatched(LayerBelow(layer), name, file, flags, outFlags);
  auto* memory = reinterpret_cast<TMemoryFile*>(file);
  memory->bytes = new (std::nothrow) std::vector<char>();
  if (!memory->bytes) return SQLITE_NOMEM;
  file->pMethods = &kMemoryFileMethods;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

int DeleteInLayer(sqlite3_vfs* layer, const char* name, int syncFolder) {
  return IsJournalInMemory(name) ? SQLITE_OK : LayerBelow(layer)->xDelete(LayerBelow(layer), name, syncFolder);
}

// A journal in memory is never there for SQLite to play back or remove,
// whatever holds its name on the disk.
int AccessInLayer(sqlite3_vfs* layer, const char* name, int flags, int* result) {
  if (!IsJournalInMemory(name)) return LayerBelow(layer)->xAccess(LayerBelow(layer), name, flags, result);
  *result = 0;
  return SQLITE_OK;
}

}  // namespace

// Layers stay registered with SQLite for good, one per default file layer
// met (a test replaces the default for a while).
const char* FileLayerForNewDatabase() {
  const std::lock_guard<std::mutex> held(layerLock);
  static std::deque<TFileLayer> layers;
  sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
  for (const TFileLayer& layer : layers)
    if (layer.below == below) return layer.vfs.zName;
  TFileLayer& layer = layers.emplace_back();
  layer.below = below;
  layer.name = "velmora-journal-in-memory-" + QByteArray::number(qsizetype(layers.size()));
  layer.vfs = *below;
  layer.vfs.pNext = nullptr;
  layer.vfs.zName = layer.name.constData();
  layer.vfs.szOsFile = std::max(WatchedFileSize(below), int(sizeof(TMemoryFile)));
  layer.vfs.xOpen = OpenInLayer;
  layer.vfs.xDelete = DeleteInLayer;
  layer.vfs.xAccess = AccessInLayer;
  sqlite3_vfs_register(&layer.vfs, 0);
  return layer.vfs.zName;
}

TJournalInMemory::TJournalInMemory(const QString& databaseFile)
    : previous_(KeepJournalInMemoryOf(QFile::encodeName(databaseFile))) {}

TJournalInMemory::~TJournalInMemory() { KeepJournalInMemoryOf(previous_); }
