// The check of every file SQLite opens, put in the place of the system's
// open in SQLite's own file layer (its table of system calls), so that the
// descriptor judged is the one SQLite reads, locks and writes; the layer's
// own open is watched as well, for SQLite's flags say what it opens.
#include "platform/data/sqlite_file_check.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <acl/libacl.h>
#include <sqlite3.h>
#include <sys/acl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <mutex>
#include <optional>
#include <pwd.h>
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

// The system's account of user, its texts held in text; null for a user
// the system does not know.
const passwd* AccountOf(uid_t user, passwd& account, std::vector<char>& text) {
  text.resize(16384);
  passwd* found = nullptr;
  return ::getpwuid_r(user, &account, text.data(), text.size(), &found) == 0 ? found : nullptr;
}

// The groups user is in, as the system's account database says; none for
// a user the system does not know.
std::vector<gid_t> GroupsOf(uid_t user) {
  passwd account {};
  std::vector<char> text;
  if (!AccountOf(user, account, text)) return {};
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  if (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(account.pw_name, account.pw_gid, groups.data(), &count) < 0) return {account.pw_gid};
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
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

// What the entries of an access-control list that can decide for one user
// let that user write.
struct TListWrites {
  bool owner = false;             // the owner entry
  std::optional<bool> namedUser;  // the entry naming the user, if any
  std::optional<bool> group;      // whether any entry of the user's groups does, where one is
  bool mask = true;               // the mask, where the list has one
  bool other = false;             // the other entry
};

TListWrites WritesFor(acl_t list, uid_t user, gid_t owningGroup) {
  const std::vector<gid_t> groups = GroupsOf(user);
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
    if (tag == ACL_GROUP_OBJ || tag == ACL_GROUP) {
      const std::optional<id_t> group = tag == ACL_GROUP ? NamedId(entry) : owningGroup;
      if (group && IsAmong(groups, *group)) writes.group = writes.group.value_or(false) || lets;
    }
    if (tag == ACL_MASK) writes.mask = lets;
    if (tag == ACL_OTHER) writes.other = lets;
  }
  return writes;
}

// Whether the access-control list of the file at path, described by
// database, lets user write it, decided as the kernel decides: the owner
// entry for the file's owner; else an entry naming the user, alone, under
// the mask; else the group entries of the user's groups, any one letting
// write under the mask; else the other entry. None where the file has no
// list beyond its mode, or its file system keeps none.
std::optional<bool> AccessListLetsWrite(uid_t user, const struct stat& database, const char* path) {
  const acl_t list = ::acl_get_file(path, ACL_TYPE_ACCESS);
  if (!list) return std::nullopt;
  const bool extended = ::acl_equiv_mode(list, nullptr) != 0;
  const TListWrites writes = extended ? WritesFor(list, user, database.st_gid) : TListWrites();
  ::acl_free(list);
  if (!extended) return std::nullopt;
  if (user == database.st_uid) return writes.owner;
  if (writes.namedUser) return *writes.namedUser && writes.mask;
  if (writes.group) return *writes.group && writes.mask;
  return writes.other;
}

// Whether owner, neither root nor the running user, could write the
// database file at path, described by database: as its access-control
// list decides where it has one, else as its mode lets (its owner always).
bool CouldWrite(uid_t owner, const struct stat& database, const char* path) {
  if (const std::optional<bool> listed = AccessListLetsWrite(owner, database, path)) return *listed;
  if (owner == database.st_uid || (database.st_mode & S_IWOTH)) return true;
  return (database.st_mode & S_IWGRP) && IsAmong(GroupsOf(owner), database.st_gid);
}

// The devices SQLite opens by name (1 in the header).
bool IsDeviceSqliteReads(const char* path) {
  return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// errno refusing the file fd is open on (1 and 2 in the header), described
// into info; 0 for one to use.
int RefusalOf(int fd, const char* path, struct stat& info, std::optional<uid_t>& foreignOwner) {
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return openingFolder ? 0 : EISDIR;
  if (!S_ISREG(info.st_mode)) return ENXIO;
  const std::string database = SideFileDatabase(path);
  if (!database.empty()) foreignOwner = ForeignSideFileOwner(info, database.c_str());
  return foreignOwner ? EPERM : 0;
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
  const int fd = systemOpen(path, flags | O_NONBLOCK, mode);
  struct stat info {};
  std::optional<uid_t> foreignOwner;
  int failure = fd < 0 ? errno : RefusalOf(fd, path, info, foreignOwner);
  std::optional<uid_t> keeper;  // 4: the owner of a journal that would stay
  if (failure == 0 && (flags & O_ACCMODE) == O_RDWR && OpensRollbackJournal() &&
      (failure = JournalRemovalRefusal(path, info)) != 0)
    keeper = info.st_uid;
  // Reads and writes wait again for a slow disk, as SQLite expects.
  if (fd >= 0 && failure == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) failure = errno;
  if (failure == 0) return fd;
  if (fd >= 0) ::close(fd);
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

QString UserName(uid_t user) {
  passwd account {};
  std::vector<char> text;
  return AccountOf(user, account, text) ? QString::fromLocal8Bit(account.pw_name) : QString::number(user);
}
