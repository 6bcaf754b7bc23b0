// The check of every file SQLite opens, put in the place of the system's
// open in SQLite's own file layer (its table of system calls), so that the
// descriptor judged is the one SQLite reads, locks and writes; the layer's
// own open is watched as well, for SQLite's flags say what it opens.
#include "platform/data/sqlite_file_check.h"

#include "platform/rtl/accounts.h"
#include "platform/rtl/disk_refusal.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <acl/libacl.h>
#include <sqlite3.h>
#include <sys/acl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using TSystemOpen = int (*)(const char* path, int flags, int mode);
using TFolderOpen = int (*)(const char* path, int* fd);
using TLayerOpen = int (*)(sqlite3_vfs* layer, const char* name, sqlite3_file* file, int flags, int* outFlags);

TSystemOpen systemOpen = nullptr;
TFolderOpen folderOpen = nullptr;
TLayerOpen layerOpen = nullptr;

// SQLite opens a folder only to sync it after a file in it came or went.
thread_local bool openingFolder = false;
// What SQLite's file layer is opening on this thread, while its open runs:
// SQLite's open flags and the name it gave. Outside it the layer opens only
// a folder, its random seed and a database's shared memory.
struct TLayerOpening {
  int flags = 0;
  const char* name = nullptr;
};
thread_local std::optional<TLayerOpening> layerOpening;
thread_local std::optional<TSqliteFileRefusal> latestRefusal;
// 6 in the header: the file whose open to write the disk refused, and errno.
struct TDiskRefusedOpen {
  std::string path;
  int errorNumber = 0;
};
thread_local TDiskRefusedOpen diskRefusedOpen;

// path without suffix; empty unless path ends with it.
std::string_view Without(std::string_view path, std::string_view suffix) {
  return path.size() > suffix.size() && path.ends_with(suffix) ? path.substr(0, path.size() - suffix.size())
                                                                : std::string_view();
}

// SQLite names a super-journal after its main database: "-mj" and nine
// characters ("%06X9%02X"). The database's name; empty for another form.
std::string_view SuperJournalDatabase(std::string_view path) {
  constexpr std::size_t kEnding = 3 + 9;
  if (path.size() <= kEnding || path.substr(path.size() - kEnding, 3) != "-mj") return {};
  return path.substr(0, path.size() - kEnding);
}

// The database file the file SQLite opens at path serves, when SQLite
// opens it as a file beside a database (2 in the header); empty otherwise.
std::string SideFileDatabase(const char* path) {
  if (openingFolder) return {};
  if (!layerOpening) return std::string(Without(path, "-shm"));
  const int flags = layerOpening->flags;
  // SQLite answers for the names it gives journals and logs.
  if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) return sqlite3_filename_database(layerOpening->name);
  if (flags & SQLITE_OPEN_SUPER_JOURNAL) return std::string(SuperJournalDatabase(path));
  return {};
}

bool IsAmong(const std::vector<gid_t>& groups, gid_t group) {
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The user or group an entry of an access-control list names; none where
// it cannot be read.
std::optional<id_t> NamedId(acl_entry_t entry) {
  void* named = ::acl_get_qualifier(entry);
  if (!named) return std::nullopt;
  const id_t id = *static_cast<const id_t*>(named);
  ::acl_free(named);
  return id;
}

// What the entries of a file's access-control list that can decide for one
// user let that user write.
struct TListWrites {
  bool owner = false;             // the owner entry
  std::optional<bool> namedUser;  // the entry naming the user, if any
  std::vector<std::pair<gid_t, bool>> groups;  // the owning group's entry, those naming groups
  bool mask = true;               // the mask, where the list has one
  bool other = false;             // the other entry
};

TListWrites WritesFor(acl_t list, uid_t user, gid_t owningGroup) {
  TListWrites writes;
  acl_entry_t entry = nullptr;
  for (int found = ::acl_get_entry(list, ACL_FIRST_ENTRY, &entry); found == 1;
       found = ::acl_get_entry(list, ACL_NEXT_ENTRY, &entry)) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    acl_permset_t permissions = nullptr;
    if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &permissions) != 0) continue;
    const bool lets = ::acl_get_perm(permissions, ACL_WRITE) == 1;
    if (tag == ACL_USER_OBJ) writes.owner = lets;
    if (tag == ACL_USER && NamedId(entry) == user) writes.namedUser = lets;
    if (tag == ACL_GROUP_OBJ) writes.groups.emplace_back(owningGroup, lets);
    if (tag == ACL_GROUP)
      if (const std::optional<id_t> group = NamedId(entry)) writes.groups.emplace_back(*group, lets);
    if (tag == ACL_MASK) writes.mask = lets;
    if (tag == ACL_OTHER) writes.other = lets;
  }
  return writes;
}

// The access-control list of the file at path, described by database; where
// its file system keeps none, the list its mode stands for. Null where
// neither could be made.
acl_t AccessListOf(const struct stat& database, const char* path) {
  const acl_t list = ::acl_get_file(path, ACL_TYPE_ACCESS);
  return list ? list : ::acl_from_mode(database.st_mode);
}

// Whether user, neither root nor the running user, could write the database
// file at path, described by database, decided in the kernel's order (2 in
// the header) by its list or its mode alike: the owner class, else a
// named user's entry, else the group class, else other.
bool CouldWrite(uid_t user, const struct stat& database, const char* path) {
  const acl_t list = AccessListOf(database, path);
  if (!list) return false;
  const TListWrites writes = WritesFor(list, user, database.st_gid);
  ::acl_free(list);
  if (user == database.st_uid) return writes.owner;
  if (writes.namedUser) return *writes.namedUser && writes.mask;
  const std::vector<gid_t> groups = GroupsOf(user);
  std::optional<bool> group;
  for (const auto& [id, lets] : writes.groups)
    if (IsAmong(groups, id)) group = group.value_or(false) || lets;
  if (group) return *group && writes.mask;
  return writes.other;
}

// The devices SQLite opens by name (1 in the header).
bool IsDeviceSqliteReads(const char* path) {
  return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// errno refusing a file described by info (1 in the header), or a side
// file of database where that is not empty (2); 0 for one to use.
int RefusalOf(const struct stat& info, const std::string& database, std::optional<uid_t>& foreignOwner) {
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return ENXIO;
  if (!database.empty()) foreignOwner = ForeignSideFileOwner(info, database.c_str());
  return foreignOwner ? EPERM : 0;
}

// errno refusing the file fd is open on, described into info; 0 for one to use.
int DescriptorRefusal(int fd, const char* path, struct stat& info, std::optional<uid_t>& foreignOwner) {
  if (::fstat(fd, &info) != 0) return errno;
  if (openingFolder && S_ISDIR(info.st_mode)) return 0;
  return RefusalOf(info, SideFileDatabase(path), foreignOwner);
}

bool OpensLog() { return layerOpening && (layerOpening->flags & SQLITE_OPEN_WAL) != 0; }

// errno refusing the shared memory SQLite would open beside the database
// after the log at path (1, 2 and 3 in the header), judged by its name
// before the log is opened, named into sharedMemory; 0 for one to use or
// none. One a connection that writes may not write (asked of the kernel as
// this user) is unwritable. SQLite makes the log first: a shared memory
// refused then would leave the log new beside the database. Its read-only
// retry of the log meets the same refusal.
int SharedMemoryRefusal(const char* path, std::string& sharedMemory, std::optional<uid_t>& foreignOwner,
                        bool& unwritable) {
  const std::string database = SideFileDatabase(path);
  sharedMemory = database + "-shm";
  struct stat info {};
  if (::lstat(sharedMemory.c_str(), &info) != 0) return 0;
  if (S_ISLNK(info.st_mode)) return ELOOP;  // SQLite follows no link there
  if (const int refusal = RefusalOf(info, database, foreignOwner)) return refusal;
  unwritable = (layerOpening->flags & SQLITE_OPEN_READWRITE) != 0 &&
               ::faccessat(AT_FDCWD, sharedMemory.c_str(), R_OK | W_OK, AT_EACCESS) != 0;
  return unwritable ? errno : 0;
}

// Whether this thread may remove other users' files from a folder with the
// sticky bit (an administrator's right).
bool MayRemoveOthersFiles() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct rights[2] = {};
  return ::syscall(SYS_capget, &header, rights) == 0 && (rights[0].effective & (1u << CAP_FOWNER)) != 0;
}

bool OpensRollbackJournal() { return layerOpening && (layerOpening->flags & SQLITE_OPEN_MAIN_JOURNAL) != 0; }

// Why this user could not remove the rollback journal at path, described
// by info, once used (4 in the header): EACCES in a folder this user may
// not write, EPERM by a sticky folder's rule; 0 where it could.
int JournalRemovalRefusal(const char* path, const struct stat& info) {
  const std::string_view name(path);
  const std::size_t slash = name.rfind('/');
  const std::string folder =
      slash == std::string_view::npos ? std::string(".") : std::string(name.substr(0, std::max<std::size_t>(slash, 1)));
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno == EACCES ? EACCES : 0;
  struct stat folderInfo {};
  if (info.st_uid == ::geteuid() || ::stat(folder.c_str(), &folderInfo) != 0 || !(folderInfo.st_mode & S_ISVTX) ||
      folderInfo.st_uid == ::geteuid() || MayRemoveOthersFiles())
    return 0;
  return EPERM;
}

bool IsRefusal(int errorNumber) { return errorNumber == EISDIR || errorNumber == ENXIO || errorNumber == ELOOP; }
bool IsUnwritable(int errorNumber) { return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS; }
// A side file SQLite could not make is its folder's failure, not the file's.
bool Exists(const char* path) {
  struct stat info {};
  return ::lstat(path, &info) == 0;
}

int CheckedOpen(const char* path, int flags, int mode) {
  // Opened between a file's refusal and SQLite's failure (a journal's
  // random header): no file of the database's, no refusal taken back.
  if (IsDeviceSqliteReads(path)) return systemOpen(path, flags, mode);
  // The read-only open that follows a refused open to write keeps its refusal (3, 4).
  const bool readOnlyAgain = latestRefusal && (latestRefusal->unwritable || latestRefusal->unremovable) &&
                             (flags & O_ACCMODE) == O_RDONLY && latestRefusal->path == QFile::decodeName(path);
  if (!readOnlyAgain) latestRefusal.reset();
  const bool retryAfterDiskRefusal =
      diskRefusedOpen.errorNumber != 0 && (flags & O_ACCMODE) == O_RDONLY && diskRefusedOpen.path == path;
  if (!retryAfterDiskRefusal) diskRefusedOpen = {};
  if (OpensLog()) {
    std::string sharedMemory;
    std::optional<uid_t> foreignOwner;
    bool unwritable = false;
    if (const int refusal = SharedMemoryRefusal(path, sharedMemory, foreignOwner, unwritable)) {
      latestRefusal = TSqliteFileRefusal{QFile::decodeName(sharedMemory.c_str()), refusal, foreignOwner, unwritable};
      errno = refusal;
      return -1;
    }
  }
  const int fd = systemOpen(path, flags | O_NONBLOCK, mode);
  struct stat info {};
  std::optional<uid_t> foreignOwner;
  int failure = fd < 0 ? errno : DescriptorRefusal(fd, path, info, foreignOwner);
  std::optional<uid_t> keeper;  // 4: the owner of a journal that would stay
  if (failure == 0 && (flags & O_ACCMODE) == O_RDWR && OpensRollbackJournal() &&
      (failure = JournalRemovalRefusal(path, info)) != 0)
    keeper = info.st_uid;
  // Reads and writes wait again for a slow disk, as SQLite expects.
  if (fd >= 0 && failure == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
  if (failure == 0) {
    if (retryAfterDiskRefusal) diskRefusedOpen = {};  // read-only, as the disk allows: no failure
    return fd;
  }
  if (fd >= 0) ::close(fd);
  if ((flags & O_ACCMODE) != O_RDONLY && DiskRefusal(failure)) diskRefusedOpen = {path, failure};
  if (keeper)
    latestRefusal = TSqliteFileRefusal{QFile::decodeName(path), failure, keeper, false, true};
  else if (IsRefusal(failure) || foreignOwner)
    latestRefusal = TSqliteFileRefusal{QFile::decodeName(path), failure, foreignOwner};
  else if ((flags & O_ACCMODE) == O_RDWR && IsUnwritable(failure) && !SideFileDatabase(path).empty() &&
           Exists(path))
    latestRefusal = TSqliteFileRefusal{QFile::decodeName(path), failure, std::nullopt, true};
  errno = failure;
  return -1;
}

int CheckedLayerOpen(sqlite3_vfs* layer, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  layerOpening = TLayerOpening{flags, name};
  const int result = layerOpen(layer, name, file, flags, outFlags);
  layerOpening.reset();
  return result;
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
    // Every layer over this one (the program's, a test's failing disk)
    // opens its files through this entry, which tells what SQLite opens.
    layerOpen = files->xOpen;
    files->xOpen = CheckedLayerOpen;
  });
}

std::optional<TSqliteFileRefusal> TakeSqliteFileRefusal() { return std::exchange(latestRefusal, std::nullopt); }

int TakeSqliteDiskRefusedOpen() { return std::exchange(diskRefusedOpen, {}).errorNumber; }

std::optional<uid_t> ForeignSideFileOwner(const struct stat& info, const char* database) {
  if (info.st_uid == 0 || info.st_uid == ::geteuid()) return std::nullopt;
  struct stat databaseInfo {};
  if (::stat(database, &databaseInfo) != 0 || !S_ISREG(databaseInfo.st_mode)) return std::nullopt;
  if (CouldWrite(info.st_uid, databaseInfo, database)) return std::nullopt;
  return info.st_uid;
}

QString SqliteDatabaseName(const QString& path) {
  sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
  const QByteArray name = QFile::encodeName(path);
  std::vector<char> full(static_cast<std::size_t>(files->mxPathname) + 1);
  const int result = files->xFullPathname(files, name.constData(), static_cast<int>(full.size()), full.data());
  return (result & 0xff) == SQLITE_OK ? QFile::decodeName(full.data()) : path;
}
