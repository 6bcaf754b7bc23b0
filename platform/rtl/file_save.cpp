#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The kernel's own limit on links followed in one path.
constexpr int kMostLinksFollowed = 40;

// What marks a temporary file of ours after the target's name; mkostemp
// fills the six X.
constexpr char kTemporaryMark[] = ".velmora-save-";
constexpr char kTemporaryUnique[] = "XXXXXX";

QByteArray FolderPart(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NamePart(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Whether entry is the name of a temporary file of ours for the file named
// targetName: the mark, then exactly what mkostemp puts in place of the X.
bool IsTemporaryOf(const QByteArray& entry, const QByteArray& targetName) {
  const QByteArray prefix = targetName + kTemporaryMark;
  if (!entry.startsWith(prefix) || entry.size() != prefix.size() + qsizetype(sizeof kTemporaryUnique) - 1)
    return false;
  for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry.at(i);
    if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary file `entry` of folderFd when no save holds it: a
// live save keeps its temporary file locked from its creation to its
// rename, so a lock taken here means the save that made it has ended.
void RemoveWhenUnheld(int folderFd, const char* entry) {
  const int fd = ::openat(folderFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folderFd, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
    ::unlinkat(folderFd, entry, 0);
  ::close(fd);
}

// Removes what saves of `saved` killed midway left beside it.
void RemoveStaleTemporaries(const QByteArray& saved) {
  DIR* folder = ::opendir(FolderPart(saved).constData());
  if (!folder) return;
  const QByteArray targetName = NamePart(saved);
  while (const dirent* entry = ::readdir(folder))
    if (IsTemporaryOf(QByteArray(entry->d_name), targetName)) RemoveWhenUnheld(::dirfd(folder), entry->d_name);
  ::closedir(folder);
}

// Creates the temporary file for `saved`, locked, naming it in `name`; -1
// with errno on failure. Another save's cleanup may lock and remove the
// file in the moment before it is locked here: then it is made again.
int CreateLockedTemporary(const QByteArray& saved, QByteArray& name) {
  for (;;) {
    name = saved + kTemporaryMark + kTemporaryUnique;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // A disk that takes no locks removes no temporary file either.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    struct stat info {};
    if (locked && (::fstat(fd, &info) != 0 || info.st_nlink > 0)) return fd;
    ::close(fd);
    ::unlink(name.constData());
  }
}

bool WriteAll(int fd, const char* data, qsizetype size) {
  for (qsizetype left = size; left > 0;) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;  // a write that moves nothing has no room
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

mode_t UserFileMode() {
  const mode_t mask = ::umask(0);  // reading the mask means setting it
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the file open at fd the replaced file's permission bits, group and
// owner, so that whoever opened the old file opens the new one; a file
// that did not exist gets the access asked. An owner or group this user
// may not give is logged and left.
bool TakeOverAccess(int fd, const QByteArray& target, TNewFileAccess access) {
  struct stat replaced {};
  if (::stat(target.constData(), &replaced) != 0)
    return access == TNewFileAccess::OwnerOnly || ::fchmod(fd, UserFileMode()) == 0;
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && ::fchown(fd, uid_t(-1), replaced.st_gid) != 0)
    qWarning().noquote() << QStringLiteral("Cannot give the file replacing '%1' its group %2: %3")
                                .arg(QFile::decodeName(target))
                                .arg(replaced.st_gid)
                                .arg(QString::fromLocal8Bit(std::strerror(errno)));
  return ::fchmod(fd, replaced.st_mode & 07777) == 0;
}

// Makes the rename itself durable; a folder that cannot be synced still
// holds the renamed file.
void SyncFolderOf(const QByteArray& file) {
  const int fd = ::open(FolderPart(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// 0 when the file at name, if any, may be replaced as far as it tells;
// else the errno a save of it is refused with.
int ReadOnlyRefusal(const QByteArray& name) {
  struct stat info {};
  if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) return errno == EROFS ? EROFS : EACCES;
  return (info.st_mode & 0222) == 0 ? EACCES : 0;
}

}  // namespace

QString SavedFileOf(const QString& path) {
  QByteArray file = Encoded(path);
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    char named[PATH_MAX];
    const ssize_t size = ::readlink(file.constData(), named, sizeof named);
    if (size < 0) return QFile::decodeName(file);  // not a link, or nothing there yet
    // A relative link names a file from the link's own folder.
    const QByteArray next(named, size);
    file = next.startsWith('/') || !file.contains('/') ? next : FolderPart(file) + '/' + next;
  }
  errno = ELOOP;
  return QString();
}

bool IsReadOnlyFile(const QString& path) { return ReadOnlyRefusal(Encoded(path)) != 0; }

void RefuseReadOnlyFile(const QString& path) {
  if (const int refusal = ReadOnlyRefusal(Encoded(path))) throw EFileWriteError(path, refusal);
}

TFileReplacement::TFileReplacement(const QString& target, TNewFileAccess access)
    : target_(target), access_(access) {
  const QString saved = SavedFileOf(target);
  if (saved.isEmpty()) throw EFileWriteError(target, ELOOP);
  saved_ = Encoded(saved);
  RefuseReadOnlyFile(target);
  if (QFileInfo(saved).isDir()) throw EFileWriteError(target, EISDIR);
  RemoveStaleTemporaries(saved_);
  fd_ = CreateLockedTemporary(saved_, temporary_);
  if (fd_ < 0) {
    const int errorNumber = errno;
    temporary_.clear();
    throw EFileWriteError(target, errorNumber);
  }
}

// The name goes before the lock, so that no other save's cleanup meets the
// file unlocked while it still has its name.
TFileReplacement::~TFileReplacement() {
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  if (fd_ >= 0) ::close(fd_);
}

QString TFileReplacement::TemporaryPath() const { return QFile::decodeName(temporary_); }

void TFileReplacement::Fail(int errorNumber) {
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  temporary_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  throw EFileWriteError(target_, errorNumber);
}

void TFileReplacement::Write(const QByteArray& bytes) {
  if (fd_ < 0 || !WriteAll(fd_, bytes.constData(), bytes.size())) Fail(fd_ < 0 ? EBADF : errno);
}

void TFileReplacement::FailUnfinished() {
  // More than a disk block, so that the room left in the file's last block
  // does not hide a full disk.
  const QByteArray probe(64 * 1024, '\0');
  if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_END) >= 0 && !WriteAll(fd_, probe.constData(), probe.size())) Fail(errno);
  Fail(EIO);
}

void TFileReplacement::Commit() {
  if (temporary_.isEmpty() || fd_ < 0) Fail(EBADF);
  if (::fsync(fd_) != 0) Fail(errno);
  // Another library may have rewritten the file by name: sync what the
  // name holds now. The lock stays on fd_ until the rename.
  const int current = ::open(temporary_.constData(), O_RDONLY | O_CLOEXEC);
  if (current < 0) Fail(errno);
  const bool synced = ::fsync(current) == 0 && TakeOverAccess(current, saved_, access_);
  const int errorNumber = errno;
  ::close(current);
  if (!synced) Fail(errorNumber);
  if (::rename(temporary_.constData(), saved_.constData()) != 0) Fail(errno);
  temporary_.clear();
  ::close(fd_);
  fd_ = -1;
  SyncFolderOf(saved_);
}

void SaveFileWhole(const QString& path, const QByteArray& bytes, TNewFileAccess access) {
  TFileReplacement file(path, access);
  file.Write(bytes);
  file.Commit();
}

void SaveStreamWhole(const QString& path, const std::function<void(TStream&)>& write) {
  TFileReplacement file(path);  // a target that is refused is refused before the contents are formed
  TMemoryStream contents;
  write(contents);
  file.Write(contents.Bytes());
  file.Commit();
}
