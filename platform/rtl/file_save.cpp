#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The kernel's own limit on links followed in one path.
constexpr int kMostLinksFollowed = 40;

// A temporary file of ours is named "<target's name>.velmora-save-" and six
// characters, a letter and a digit by turns ("a1B2c3"): no word a user
// names a file with has that form.
constexpr char kTemporaryMark[] = ".velmora-save-";
constexpr int kUniqueLength = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kDigits[] = "0123456789";
// Names drawn before a save gives up on a folder full of them.
constexpr int kMostNamesTried = 100;

// What a library writing the temporary file by name may keep beside it for
// a while: a database's rollback journal. It goes with the temporary file.
constexpr const char* kSideFileSuffixes[] = {"-journal"};

QByteArray FolderPart(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NamePart(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

bool IsUniqueCharacter(char c, int at) {
  return at % 2 == 0 ? (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') : c >= '0' && c <= '9';
}

// Whether text is exactly the six characters a temporary file gets.
bool IsUniquePart(const char* text) {
  for (int at = 0; at < kUniqueLength; ++at)
    if (!IsUniqueCharacter(text[at], at)) return false;
  return text[kUniqueLength] == '\0';
}

QByteArray NewUniquePart() {
  QRandomGenerator& random = *QRandomGenerator::global();
  QByteArray unique(kUniqueLength, '\0');
  for (int at = 0; at < kUniqueLength; ++at)
    unique[at] = at % 2 == 0 ? kLetters[random.bounded(int(sizeof kLetters - 1))]
                             : kDigits[random.bounded(int(sizeof kDigits - 1))];
  return unique;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsOwnRegularFile(const struct stat& file) { return S_ISREG(file.st_mode) && file.st_uid == ::geteuid(); }

// Removes the temporary file `name` of the folder open at folderFd, side
// files first: a kill between leaves the temporary file, which a later
// save removes with what is left of them.
void RemoveWithSideFiles(int folderFd, const char* name) {
  for (const char* suffix : kSideFileSuffixes) {
    const QByteArray side = QByteArray(name) + suffix;
    struct stat info {};
    if (::fstatat(folderFd, side.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IsOwnRegularFile(info))
      ::unlinkat(folderFd, side.constData(), 0);
  }
  ::unlinkat(folderFd, name, 0);
}

// Removes the temporary file `name` of folderFd when it is this user's own
// regular file and no save holds it: a live save, in this program or
// another, keeps its temporary file locked from its creation to its rename,
// so a lock taken here means the save that made it has ended.
void RemoveWhenUnheld(int folderFd, const char* name) {
  const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) == 0 && IsOwnRegularFile(opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
    RemoveWithSideFiles(folderFd, name);
  ::close(fd);
}

// The length of the record the kernel lists a name of nameLength bytes in
// (getdents64): the fixed fields, the name and its closing zero, rounded up
// to 8 bytes. The same for every kind of disk.
constexpr unsigned short ListedRecordLength(qsizetype nameLength) {
  return static_cast<unsigned short>((offsetof(dirent64, d_name) + size_t(nameLength) + 1 + 7) & ~size_t(7));
}

// Removes what saves of `saved` killed midway left beside it. The folder is
// read in large blocks and only the records as long as a temporary file's
// have their names compared: a save into a folder of thousands of files
// costs little more than one into an empty folder.
void RemoveStaleTemporaries(const QByteArray& saved) {
  const int folderFd = ::open(FolderPart(saved).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  const QByteArray prefix = NamePart(saved) + kTemporaryMark;
  const unsigned short temporaryRecord = ListedRecordLength(prefix.size() + kUniqueLength);
  alignas(dirent64) char records[32 * 1024];
  for (ssize_t filled; (filled = ::getdents64(folderFd, records, sizeof records)) > 0;)
    for (ssize_t at = 0; at < filled;) {
      const auto* entry = reinterpret_cast<const dirent64*>(records + at);
      at += entry->d_reclen;
      if (entry->d_reclen == temporaryRecord &&
          std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0 &&
          IsUniquePart(entry->d_name + prefix.size()))
        RemoveWhenUnheld(folderFd, entry->d_name);
    }
  ::close(folderFd);
}

// Creates the temporary file for `saved`, locked, naming it in `name`; -1
// with errno on failure. Another save's cleanup may lock and remove the
// file in the moment before it is locked here: then another is made.
int CreateLockedTemporary(const QByteArray& saved, QByteArray& name) {
  for (int tried = 0; tried < kMostNamesTried;) {
    name = saved + kTemporaryMark + NewUniquePart();
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      ++tried;
      continue;
    }
    // A disk that takes no locks removes no temporary file either.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    struct stat info {};
    if (locked && (::fstat(fd, &info) != 0 || info.st_nlink > 0)) return fd;
    ::close(fd);  // the cleanup that holds it removes it
  }
  errno = EEXIST;
  return -1;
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

// Whether a save follows `link` (its lstat), held by folder, as the kernel
// follows links for this user: in a folder anyone may write but where
// only a file's owner may remove it (sticky, as /tmp), only a link of this
// user or of the folder's owner. Another user's link there would send the save to
// a file of that user's choosing, perhaps one of this user's own.
bool MayFollow(const struct stat& link, const QByteArray& folder) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat holder {};
  if (::stat(folder.constData(), &holder) != 0) return false;
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == holder.st_uid;
}

// Where a save to a path goes through its chain of links.
struct TChainEnd {
  QByteArray file;         // the file replaced; empty when the chain is refused
  int refusal = 0;         // ELOOP for a chain that does not end, EACCES for a link not followed
  QByteArray refusedLink{};  // the link not followed
};

TChainEnd EndOfLinks(QByteArray file) {
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    struct stat link {};
    if (::lstat(file.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return {file};  // a file, or nothing yet
    if (!MayFollow(link, FolderPart(file))) return {{}, EACCES, file};
    char named[PATH_MAX];
    const ssize_t size = ::readlink(file.constData(), named, sizeof named);
    if (size < 0) return {file};
    // A relative link names a file from the link's own folder.
    const QByteArray next(named, size);
    file = next.startsWith('/') || !file.contains('/') ? next : FolderPart(file) + '/' + next;
  }
  return {{}, ELOOP, {}};
}

}  // namespace

QString SavedFileOf(const QString& path) {
  const TChainEnd end = EndOfLinks(Encoded(path));
  if (end.refusal != 0) errno = end.refusal;
  return QFile::decodeName(end.file);
}

QString LinkNotFollowedIn(const QString& path) { return QFile::decodeName(EndOfLinks(Encoded(path)).refusedLink); }

bool IsReadOnlyFile(const QString& path) { return ReadOnlyRefusal(Encoded(path)) != 0; }

void RefuseReadOnlyFile(const QString& path) {
  if (const int refusal = ReadOnlyRefusal(Encoded(path))) throw EFileWriteError(path, refusal);
}

TFileReplacement::TFileReplacement(const QString& target, TNewFileAccess access)
    : target_(target), access_(access) {
  const TChainEnd end = EndOfLinks(Encoded(target));
  if (end.refusal != 0) throw EFileWriteError(target, end.refusal);
  saved_ = end.file;
  RefuseReadOnlyFile(target);
  if (QFileInfo(QFile::decodeName(saved_)).isDir()) throw EFileWriteError(target, EISDIR);
  RemoveStaleTemporaries(saved_);
  fd_ = CreateLockedTemporary(saved_, temporary_);
  if (fd_ < 0) {
    const int errorNumber = errno;
    temporary_.clear();
    throw EFileWriteError(target, errorNumber);
  }
}

TFileReplacement::~TFileReplacement() { Discard(); }

// The names go before the lock, so that no other save's cleanup meets the
// file unlocked while it still has its name.
void TFileReplacement::Discard() {
  if (!temporary_.isEmpty()) RemoveWithSideFiles(AT_FDCWD, temporary_.constData());
  temporary_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

QString TFileReplacement::TemporaryPath() const { return QFile::decodeName(temporary_); }

void TFileReplacement::Fail(int errorNumber) {
  Discard();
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

// One sync of the file covers what every descriptor of it wrote, a
// library's that wrote it by name included: the kernel keeps a file's
// unwritten data with the file, not with a descriptor. The lock stays on
// fd_ until the rename.
void TFileReplacement::Commit() {
  if (temporary_.isEmpty() || fd_ < 0) Fail(EBADF);
  if (!TakeOverAccess(fd_, saved_, access_) || ::fsync(fd_) != 0) Fail(errno);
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
