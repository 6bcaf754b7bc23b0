// Opening files others can name: without blocking, judged on the opened
// descriptor, used only as regular files within their kind's size.
#include "platform/rtl/user_file.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/nested_exception.h"

#include <QtCore/QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// errno of rule 2 for what fstat shows; 0 for a file to read.
int RefusalOf(const struct stat& info, std::int64_t sizeLimit) {
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return ENXIO;
  if (info.st_size > sizeLimit) return EFBIG;
  return 0;
}

bool IsRefusal(int errorNumber) { return errorNumber == EISDIR || errorNumber == ENXIO || errorNumber == EFBIG; }

// A pipe opened to write with no reader answers ENXIO at once.
int OpenFlagsFor(TUserFileAccess access) {
  switch (access) {
    case TUserFileAccess::Read: return O_RDONLY;
    case TUserFileAccess::Write: return O_WRONLY;
    case TUserFileAccess::ReadWrite: return O_RDWR;
    case TUserFileAccess::Create: return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

QString FailureTextOf(const QString& path, int errorNumber, TUserFileAccess access) {
  return access == TUserFileAccess::Read ? FileReadFailureText(path, errorNumber)
                                         : FileWriteFailureText(path, errorNumber);
}

}  // namespace

EUserFileRefused::EUserFileRefused(const QString& path, int errorNumber, TUserFileAccess access)
    : EFOpenError(FailureTextOf(path, errorNumber, access)), path_(path), errorNumber_(errorNumber) {}

TUserFile::TUserFile(const QString& path, std::int64_t sizeLimit, TUserFileAccess access)
    : path_(path), sizeLimit_(sizeLimit), access_(access) {
  // A file made here gets what the user's umask leaves of 0666, as any new file.
  fd_ = ::open(QFile::encodeName(path).constData(), OpenFlagsFor(access) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    failure_ = errno;  // a socket answers ENXIO here: refused as the other kinds
    return;
  }
  failure_ = ::fstat(fd_, &info_) == 0 ? RefusalOf(info_, sizeLimit) : errno;
  // Reads wait again for a slow disk or share, as any read of a file does.
  if (failure_ == 0 && ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) failure_ = errno;
  if (failure_ != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

TUserFile::~TUserFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TUserFile::Refused() const { return IsRefusal(failure_); }

QString TUserFile::FailureText() const { return FailureTextOf(path_, failure_, access_); }

void TUserFile::RaiseFailure() const {
  if (fd_ < 0) throw EUserFileRefused(path_, failure_, access_);
}

QString TUserFile::DescriptorPath() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

int TUserFile::Release() { return std::exchange(fd_, -1); }

QByteArray TUserFile::ReadAll() {
  RaiseFailure();
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(info_.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EUserFileRefused(path_, errno);
    if (got == 0) return bytes;
    if (bytes.size() + got > sizeLimit_) throw EUserFileRefused(path_, EFBIG);
    bytes.append(chunk, got);
  }
}

std::optional<EUserFileRefused> UserFileRefusalIn(const std::exception& e) { return ExceptionIn<EUserFileRefused>(e); }

QByteArray UserFileHead(const QString& path, std::int64_t count) {
  const TUserFile file(path, UserFileLimit::Database);  // only the head is read
  QByteArray head(static_cast<qsizetype>(count), '\0');
  qsizetype have = 0;
  while (file.Descriptor() >= 0 && have < head.size()) {
    const ssize_t got = ::read(file.Descriptor(), head.data() + have, static_cast<size_t>(head.size() - have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += got;
  }
  head.truncate(have);
  return head;
}
