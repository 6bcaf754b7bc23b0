// The one road by which the program and its libraries open a file that a
// user, a setting or another program can name (settings files, databases,
// backups, spreadsheets, templates, pictures, rich text, scripts, file
// streams), as file_save.h is the one road that replaces a file whole.
//   1. The path is opened without blocking (a named pipe with no writer, a
//      device, a share's special file answer at once); links are followed,
//      so a link to a regular file is opened as that file.
//   2. What was opened is judged on its descriptor, not on the path, so
//      nothing can swap the file between the check and the use: anything
//      but a regular file is refused (EISDIR a folder, ENXIO a pipe, a
//      device or a socket), and so is a file larger than its kind can be
//      (EFBIG), never read without end.
//   3. A library that opens by a path itself is handed the descriptor
//      checked (DescriptorPath()).
// FileReadFailureText (file_write_failure.h) words every refusal of a file
// opened to read, FileWriteFailureText one opened to write.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <sys/stat.h>

// The largest file of each kind the program reads.
namespace UserFileLimit {
constexpr std::int64_t Settings = std::int64_t{16} << 20;  // machine.ini, user.ini
constexpr std::int64_t Document = std::int64_t{1} << 30;   // templates, pictures, sheets, rich text, scripts
constexpr std::int64_t Database = INT64_MAX;                // read by pages, never whole
constexpr std::int64_t Written = INT64_MAX;                 // opened to write, not read
}  // namespace UserFileLimit

// What a file is opened for: reading, or writing in place as a file stream
// does (ReadWrite reads too; Create makes the file, or empties it).
enum class TUserFileAccess { Read, Write, ReadWrite, Create };

// A file that is there but is not used (2 above), or that cannot be
// opened; the message is FileReadFailureText's (FileWriteFailureText's for
// a file opened to write), in the users' words. A file stream's open
// raises it as the EFOpenError it is; a library that raises its own kind
// keeps it nested (UserFileRefusalIn).
class EUserFileRefused : public EFOpenError {
public:
  EUserFileRefused(const QString& path, int errorNumber, TUserFileAccess access = TUserFileAccess::Read);

  const QString& Path() const { return path_; }
  int ErrorNumber() const { return errorNumber_; }

private:
  QString path_;
  int errorNumber_ = 0;
};

// A file opened by rules 1 and 2; closed with the object.
class TUserFile {
public:
  TUserFile(const QString& path, std::int64_t sizeLimit, TUserFileAccess access = TUserFileAccess::Read);
  ~TUserFile();
  TUserFile(const TUserFile&) = delete;
  TUserFile& operator=(const TUserFile&) = delete;

  const QString& Path() const { return path_; }
  // 0 when the file is open; else errno of the open (ENOENT, EACCES, ELOOP...)
  // or of the refusal (EISDIR, ENXIO, EFBIG).
  int Failure() const { return failure_; }
  // True when the file is there but refused by rule 2.
  bool Refused() const;
  // The failure in the users' words (EUserFileRefused's message).
  QString FailureText() const;
  // Raises EUserFileRefused when the file is not open.
  void RaiseFailure() const;

  // The descriptor, blocking again; -1 when not open.
  int Descriptor() const { return fd_; }
  const struct stat& Info() const { return info_; }
  // "/proc/self/fd/<n>": the same file for a library that opens by name.
  QString DescriptorPath() const;
  // Hands the descriptor over: the caller closes it.
  int Release();
  // The rest of the file, at most the size limit: a file that grew past it
  // since the check is refused (EUserFileRefused, EFBIG).
  QByteArray ReadAll();

private:
  QString path_;
  std::int64_t sizeLimit_ = 0;
  TUserFileAccess access_ = TUserFileAccess::Read;
  int fd_ = -1;
  int failure_ = 0;
  struct stat info_ {};
};

// The refusal e is or carries nested (std::throw_with_nested); none otherwise.
std::optional<EUserFileRefused> UserFileRefusalIn(const std::exception& e);

// The first count bytes of the file at most (a header that says what it
// is); empty when it cannot be opened or is refused.
QByteArray UserFileHead(const QString& path, std::int64_t count);
