#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The kernel's own limit on links followed in one path.
constexpr int kMostLinksFollowed = 40;

// A temporary file of ours is named "<target's name>.velmora-save-temp0"
// and a digit from 1 to kTemporaryNames (at most 9): the next save of the
// target finds what a save killed midway left by those names alone, at the
// same cost whatever else the folder holds, and no file a user named
// otherwise is taken for one. So many saves of one file may run at once.
constexpr char kTemporaryMark[] = ".velmora-save-temp0";
constexpr int kTemporaryNames = 8;

// When every one of those names is held (by running saves, or by what
// another user put there in a folder both may write), the temporary file is
// named "<target's name>.velmora-save-" and letters drawn at random, which
// nobody can take in advance. No save looks for such a file again (that
// would mean reading the folder): one a kill left stays.
constexpr char kRandomMark[] = ".velmora-save-";
constexpr int kRandomLetters = 12;
constexpr int kRandomNamesTried = 16;

// What a library writing the temporary file by name may keep beside it for
// a while: a database's rollback journal. It goes with the temporary file.
constexpr const char* kSideFileSuffixes[] = {"-journal"};

// The longest name a file may have where no folder tells its own limit.
constexpr long kUsualNameLimit = 255;

constexpr qsizetype LongestSideFileSuffix() {
  qsizetype longest = 0;
  for (const char* suffix : kSideFileSuffixes)
    longest = std::max(longest, qsizetype(std::char_traits<char>::length(suffix)));
  return longest;
}

QByteArray FolderPart(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray RandomLetters() {
  static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  QByteArray letters(kRandomLetters, '\0');
  for (char& letter : letters) letter = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
  return letters;
}

// The longest name (in bytes) a file may have in folder.
qsizetype NameLimitIn(const QByteArray& folder) {
  const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
  return limit > 0 ? limit : kUsualNameLimit;
}

// The first bytes of name, at most `most`, ending where a character ends:
// a UTF-8 character is never split.
QByteArray CutAtCharacter(const QByteArray& name, qsizetype most) {
  if (name.size() <= most) return name;
  qsizetype end = std::max<qsizetype>(most, 0);
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.left(end);
}

// The names a save of `saved` gives its temporary file, up to what follows
// the marks. The target's name is cut where a temporary name, or a side
// file's beside it, would pass the folder's limit: the temporary files never
// refuse a save that the target's own name allows. A long target's fixed
// names are cut the same way at every save, so the next one still finds
// what a kill left.
struct TTemporaryStems {
  QByteArray fixed;   // ends with kTemporaryMark
  QByteArray random;  // ends with kRandomMark
};

TTemporaryStems TemporaryStemsOf(const QByteArray& saved) {
  const qsizetype slash = saved.lastIndexOf('/');
  const QByteArray folder = saved.left(slash + 1);
  const QByteArray name = saved.mid(slash + 1);
  const qsizetype room = NameLimitIn(FolderPart(saved)) - LongestSideFileSuffix();
  const qsizetype fixedRoom = room - qsizetype(sizeof kTemporaryMark - 1) - 1;  // the digit
  const qsizetype randomRoom = room - qsizetype(sizeof kRandomMark - 1) - kRandomLetters;
  return {folder + CutAtCharacter(name, fixedRoom) + kTemporaryMark,
          folder + CutAtCharacter(name, randomRoom) + kRandomMark};
}

// The name a save's temporary file tries at its attempt (from 0): the fixed
// names first, then random ones.
QByteArray TemporaryName(const TTemporaryStems& stems, int attempt) {
  return attempt < kTemporaryNames ? stems.fixed + char('1' + attempt) : stems.random + RandomLetters();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether name (not followed) still names the file open on fd.
bool NamesFile(const QByteArray& name, int fd) {
  struct stat named {};
  struct stat opened {};
  return ::lstat(name.constData(), &named) == 0 && ::fstat(fd, &opened) == 0 && SameFile(named, opened);
}

bool IsOwnRegularFile(const struct stat& file) { return S_ISREG(file.st_mode) && file.st_uid == ::geteuid(); }

// 0 when nothing at all has the name, not even a link to nowhere (a name
// too long for any file is free too); else EEXIST, or errno of a folder
// that cannot be looked in.
int NameHeld(const QByteArray& name) {
  struct stat info {};
  if (::lstat(name.constData(), &info) == 0) return EEXIST;
  return errno == ENOENT || errno == ENAMETOOLONG ? 0 : errno;
}

// Removes the temporary file `name`, side files first: a kill between
// leaves the temporary file, which a later save removes with what is left
// of them.
void RemoveWithSideFiles(const QByteArray& name) {
  for (const char* suffix : kSideFileSuffixes) {
    const QByteArray side = name + suffix;
    struct stat info {};
    if (::lstat(side.constData(), &info) == 0 && IsOwnRegularFile(info)) ::unlink(side.constData());
  }
  ::unlink(name.constData());
}

// Opens name, not following a link, only to take its lock: for reading, or
// for writing where its owner may only write it (0200). Removing the file
// needs no right on it, only on the folder.
int OpenToLock(const QByteArray& name) {
  for (const int access : {O_RDONLY, O_WRONLY}) {
    const int fd = ::open(name.constData(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES) return fd;
  }
  return -1;
}

// Removes the temporary file `name` when it is this user's own regular file
// and no save holds it: a live save, in this program or another, keeps its
// temporary file locked from its creation to its rename, so a lock taken
// here means the save that made it has ended. Anything else of that name
// stays, and the save passes the name over.
void RemoveWhenUnheld(const QByteArray& name) {
  struct stat named {};
  if (::lstat(name.constData(), &named) != 0 || !IsOwnRegularFile(named)) return;
  const int fd = OpenToLock(name);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && IsOwnRegularFile(opened) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      NamesFile(name, fd))
    RemoveWithSideFiles(name);
  ::close(fd);
}

// Removes what saves of the same target killed midway left beside it.
void RemoveStaleTemporaries(const TTemporaryStems& stems) {
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) RemoveWhenUnheld(TemporaryName(stems, attempt));
}

// Creates the temporary file `name`, locked; -1 with errno on failure,
// EEXIST when anything holds the name or a name of its side files (a file
// or link another user put there would make a library writing by name
// fail). Another save's cleanup may lock and remove the file in the moment
// before it is locked here: then the name is tried again.
int CreateLockedFile(const QByteArray& name) {
  for (;;) {
    for (const char* suffix : kSideFileSuffixes)
      if (const int held = NameHeld(name + suffix)) {
        errno = held;
        return -1;
      }
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // A disk that takes no locks removes no temporary file either.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    struct stat info {};
    if (locked && (::fstat(fd, &info) != 0 || info.st_nlink > 0)) return fd;
    ::close(fd);  // the cleanup that holds it removes it
  }
}

// Creates the temporary file under the first name of `stems` free, locked,
// naming it in `name`; -1 with errno on failure.
int CreateLockedTemporary(const TTemporaryStems& stems, QByteArray& name) {
  for (int attempt = 0; attempt < kTemporaryNames + kRandomNamesTried; ++attempt) {
    name = TemporaryName(stems, attempt);
    const int fd = CreateLockedFile(name);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EBUSY;  // not met unless the random names fail too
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

// Gives the file open at fd the replaced file's owner and group; false
// with errno (EPERM) where this user may not give them: the kernel asked,
// by the change itself.
bool TakeOverOwner(int fd, const struct stat& replaced) {
  return ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0;
}

// Gives the file open at fd the access-control list of the replaced file
// at target, named users and groups and their mask, or takes away the one
// the folder's default list gave it where the replaced file had only its
// mode; false with errno where it could not be so. A file system that keeps
// no lists has only the mode. The list is read and set only where either
// file has more than the mode: a save of a file with its mode alone, in a
// folder without a default list, asks two questions and sets nothing.
bool TakeOverAccessList(int fd, const QByteArray& target, mode_t mode) {
  const int extended = ::acl_extended_file(target.constData());
  if (extended < 0) return errno == ENOTSUP;
  if (extended == 0 && ::acl_extended_fd(fd) == 0) return true;
  const acl_t list = extended ? ::acl_get_file(target.constData(), ACL_TYPE_ACCESS) : ::acl_from_mode(mode);
  if (!list) return false;
  const bool set = ::acl_set_fd(fd, list) == 0;
  const int failure = errno;
  ::acl_free(list);
  errno = failure;
  return set;
}

// Gives the file open at fd the replaced file's permission bits, group and
// owner, and its access-control list, so that whoever opened the old file
// opens the new one, and no one else; a file that did not exist gets the
// access asked. False with errno where any of them could not be given:
// the new file is then not put in the old one's place.
bool TakeOverAccess(int fd, const QByteArray& target, TNewFileAccess access) {
  struct stat replaced {};
  if (::stat(target.constData(), &replaced) != 0)
    return access == TNewFileAccess::OwnerOnly || ::fchmod(fd, UserFileMode()) == 0;
  return TakeOverOwner(fd, replaced) && ::fchmod(fd, replaced.st_mode & 07777) == 0 &&
         TakeOverAccessList(fd, target, replaced.st_mode);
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
// follows links for this user: in a folder anyone may write but where only
// a file's owner may remove it (sticky, as /tmp), only a link of this user
// or of the folder's owner. Another user's link there would send the save
// to a file of that user's choosing, perhaps one of this user's own.
bool MayFollow(const struct stat& link, const QByteArray& folder) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat holder {};
  if (::stat(folder.constData(), &holder) != 0) return false;
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == holder.st_uid;
}

// Where a save to a path goes through its chain of links.
struct TChainEnd {
  QByteArray file{};         // the file replaced; empty when the chain is refused
  int refusal = 0;           // ELOOP for a chain that does not end, EACCES for a link not followed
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

bool ReplacementKeepsOwner(const QString& path) {
  const TChainEnd end = EndOfLinks(Encoded(path));
  struct stat replaced {};
  if (end.refusal != 0 || ::stat(end.file.constData(), &replaced) != 0) return true;
  // A file no one sees, gone when closed, asks the kernel as the save's
  // own temporary file would.
  const int fd = ::open(FolderPart(end.file).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  const bool kept = TakeOverOwner(fd, replaced);
  ::close(fd);
  return kept;
}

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
  const TTemporaryStems stems = TemporaryStemsOf(saved_);
  RemoveStaleTemporaries(stems);
  fd_ = CreateLockedTemporary(stems, temporary_);
  if (fd_ < 0) {
    const int errorNumber = errno;
    temporary_.clear();
    throw EFileWriteError(target, errorNumber);
  }
  // A new file another owner or group would have is refused before
  // anything is written: those who share the old file would lose it.
  struct stat replaced {};
  if (::stat(saved_.constData(), &replaced) == 0 && !TakeOverOwner(fd_, replaced)) Fail(errno);
}

TFileReplacement::~TFileReplacement() { Discard(); }

// The names go before the lock, so that no other save's cleanup meets the
// file unlocked while it still has its name.
void TFileReplacement::Discard() {
  if (!temporary_.isEmpty()) RemoveWithSideFiles(temporary_);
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
  // A library that replaced the file by name left one neither synced nor
  // locked: it is not put in the target's place.
  if (!NamesFile(temporary_, fd_)) Fail(EIO);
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
