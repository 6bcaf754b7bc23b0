#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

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
void SyncFolderOf(const QByteArray& target) {
  const QByteArray folder = Encoded(QFileInfo(QFile::decodeName(target)).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsReadOnlyFile(const QString& path) {
  struct stat info {};
  const QByteArray name = Encoded(path);
  if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return (info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0;
}

void RefuseReadOnlyFile(const QString& path) {
  if (IsReadOnlyFile(path)) throw EFileWriteError(path, EACCES);
}

TFileReplacement::TFileReplacement(const QString& target, TNewFileAccess access)
    : target_(target), access_(access) {
  RefuseReadOnlyFile(target);
  if (QFileInfo(target).isDir()) throw EFileWriteError(target, EISDIR);
  temporary_ = Encoded(target) + ".XXXXXX";
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int errorNumber = errno;
    temporary_.clear();
    throw EFileWriteError(target, errorNumber);
  }
}

TFileReplacement::~TFileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
}

QString TFileReplacement::TemporaryPath() const { return QFile::decodeName(temporary_); }

void TFileReplacement::Fail(int errorNumber) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  temporary_.clear();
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
  if (temporary_.isEmpty()) Fail(EBADF);
  // Another library may have rewritten the file by name: sync what the
  // name holds now.
  if (::close(fd_) != 0) {
    fd_ = -1;
    Fail(errno);
  }
  fd_ = ::open(temporary_.constData(), O_RDONLY | O_CLOEXEC);
  const QByteArray target = Encoded(target_);
  if (fd_ < 0 || ::fsync(fd_) != 0 || !TakeOverAccess(fd_, target, access_)) Fail(errno);
  ::close(fd_);
  fd_ = -1;
  if (::rename(temporary_.constData(), target.constData()) != 0) Fail(errno);
  temporary_.clear();
  SyncFolderOf(target);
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
