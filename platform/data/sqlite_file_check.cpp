// The check of every file SQLite opens, put in the place of the system's
// open in SQLite's own file layer (its table of system calls), so that the
// descriptor judged is the one SQLite reads, locks and writes.
#include "platform/data/sqlite_file_check.h"

#include <QtCore/QFile>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using TSystemOpen = int (*)(const char* path, int flags, int mode);
using TFolderOpen = int (*)(const char* path, int* fd);

TSystemOpen systemOpen = nullptr;
TFolderOpen folderOpen = nullptr;

// SQLite opens a folder only to sync it after a file in it came or went.
thread_local bool openingFolder = false;
thread_local std::optional<TSqliteFileRefusal> latestRefusal;

// The one device SQLite reads: its random numbers' seed.
constexpr char kRandomSource[] = "/dev/urandom";

// errno refusing the file fd is open on (1 in the header); 0 for one to use.
int RefusalOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISREG(info.st_mode)) return 0;
  if (S_ISDIR(info.st_mode)) return openingFolder ? 0 : EISDIR;
  return ENXIO;
}

bool IsRefusal(int errorNumber) { return errorNumber == EISDIR || errorNumber == ENXIO || errorNumber == ELOOP; }

int CheckedOpen(const char* path, int flags, int mode) {
  latestRefusal.reset();
  if (std::strcmp(path, kRandomSource) == 0) return systemOpen(path, flags, mode);
  const int fd = systemOpen(path, flags | O_NONBLOCK, mode);
  int failure = fd < 0 ? errno : RefusalOf(fd);
  // Reads and writes wait again for a slow disk, as SQLite expects.
  if (fd >= 0 && failure == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
  if (failure == 0) return fd;
  if (fd >= 0) ::close(fd);
  if (IsRefusal(failure)) latestRefusal = TSqliteFileRefusal{QFile::decodeName(path), failure};
  errno = failure;
  return -1;
}

int CheckedFolderOpen(const char* path, int* fd) {
  openingFolder = true;
  const int result = folderOpen(path, fd);
  openingFolder = false;
  return result;
}

}  // namespace

void CheckFilesSqliteOpens() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    sqlite3_vfs* files = sqlite3_vfs_find("unix");
    if (!files || files->iVersion < 3) return;
    systemOpen = reinterpret_cast<TSystemOpen>(files->xGetSystemCall(files, "open"));
    folderOpen = reinterpret_cast<TFolderOpen>(files->xGetSystemCall(files, "openDirectory"));
    if (!systemOpen || !folderOpen) return;
    files->xSetSystemCall(files, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(CheckedFolderOpen));
    files->xSetSystemCall(files, "open", reinterpret_cast<sqlite3_syscall_ptr>(CheckedOpen));
  });
}

std::optional<TSqliteFileRefusal> TakeSqliteFileRefusal() { return std::exchange(latestRefusal, std::nullopt); }
