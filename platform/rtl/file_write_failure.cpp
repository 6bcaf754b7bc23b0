#include "platform/rtl/file_write_failure.h"

#include "platform/rtl/file_save.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringView>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The texts users read, in the program's language.
namespace FileWriteTexts {
constexpr QStringView Failure = u"文件“%1”无法写入：%2";
constexpr QStringView ReadFailure = u"文件“%1”无法读取：%2";
constexpr QStringView FolderNotWritable = u"没有在文件夹“%1”中写入文件的权限";
constexpr QStringView FolderMissing = u"文件夹“%1”不存在";
constexpr QStringView FolderIsFile = u"“%1”是文件，不是文件夹";
constexpr QStringView NotReadable = u"没有读取权限";
constexpr QStringView DiskFull = u"磁盘空间已满";
constexpr QStringView FileTooLarge = u"文件超出了允许的大小";
constexpr QStringView DiskReadOnly = u"文件所在的磁盘为只读";
constexpr QStringView FileHeld = u"文件正被其他程序占用";
constexpr QStringView FileReadOnly = u"文件为只读";
constexpr QStringView NameIsFolder = u"已有同名的文件夹";
constexpr QStringView LinkLoop = u"符号链接构成循环，不指向任何文件";
constexpr QStringView LinkOfAnotherUser = u"共享文件夹“%1”中的链接“%2”属于其他用户";
constexpr QStringView SystemError = u"系统错误（%1）";
constexpr QStringView UnknownError = u"系统错误";
}  // namespace FileWriteTexts

QString Text(QStringView text) { return text.toString(); }

// As the effective user, who writes: the rights root gave up count too.
bool Writable(const QString& path) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

bool OnReadOnlyDisk(const QString& folder) {
  struct statvfs disk {};
  return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

QString SystemErrorText(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

// The nearest of path and the folders above it that exists, a folder or not.
QString NearestExisting(QString path) {
  while (!QFileInfo::exists(path) && path != QFileInfo(path).path()) path = QFileInfo(path).path();
  return path;
}

// What stands in the way of a folder that is not there: a file in the place
// of it or of one above it, named; empty when nothing does.
QString FileInPlaceOfFolder(const QString& folder) {
  const QString existing = NearestExisting(folder);
  return QFileInfo(existing).isDir() ? QString() : FileWriteTexts::FolderIsFile.toString().arg(existing);
}

// What the folder and the file show now is read where the save went: at
// the file a link names.
QString Cause(const QString& path, int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT: return Text(FileWriteTexts::DiskFull);
    case EFBIG: return Text(FileWriteTexts::FileTooLarge);
    case EROFS: return Text(FileWriteTexts::DiskReadOnly);
    case EBUSY:
    case ETXTBSY: return Text(FileWriteTexts::FileHeld);
    case EISDIR: return Text(FileWriteTexts::NameIsFolder);
    case ELOOP: return Text(FileWriteTexts::LinkLoop);
    default: break;
  }
  const bool refused = errorNumber == EACCES || errorNumber == EPERM;
  if (refused) {
    const QFileInfo link(LinkNotFollowedIn(path));
    if (!link.filePath().isEmpty()) return FileWriteTexts::LinkOfAnotherUser.toString().arg(link.path(), link.fileName());
  }
  const QString saved = SavedFileOf(path);
  const QString& file = saved.isEmpty() ? path : saved;
  const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
  if (!QFileInfo(folder).isDir()) {
    if (const QString inTheWay = FileInPlaceOfFolder(folder); !inTheWay.isEmpty()) return inTheWay;
    // A folder that could not be made is refused in the nearest one there is.
    const QString existing = NearestExisting(folder);
    if (refused && !Writable(existing)) return FileWriteTexts::FolderNotWritable.toString().arg(existing);
    return FileWriteTexts::FolderMissing.toString().arg(folder);
  }
  // A read-only disk refuses the folder and the file alike: it is the cause.
  if (OnReadOnlyDisk(folder)) return Text(FileWriteTexts::DiskReadOnly);
  if (!Writable(folder)) return FileWriteTexts::FolderNotWritable.toString().arg(folder);
  if (QFileInfo(file).isDir()) return Text(FileWriteTexts::NameIsFolder);
  if (IsReadOnlyFile(file)) return Text(FileWriteTexts::FileReadOnly);
  if (errorNumber != 0) return FileWriteTexts::SystemError.toString().arg(SystemErrorText(errorNumber));
  return Text(FileWriteTexts::UnknownError);
}

}  // namespace

EFileWriteError::EFileWriteError(const QString& path, int errorNumber)
    : Exception(QStringLiteral("Cannot write '%1': %2")
                    .arg(path, errorNumber != 0 ? SystemErrorText(errorNumber) : QStringLiteral("unknown cause"))),
      path_(path),
      errorNumber_(errorNumber) {}

QString FileWriteFailureText(const QString& path, int errorNumber) {
  return FileWriteTexts::Failure.toString().arg(path, Cause(path, errorNumber));
}

QString FileReadFailureText(const QString& path, int errorNumber) {
  QString cause;
  switch (errorNumber) {
    case ELOOP: cause = Text(FileWriteTexts::LinkLoop); break;
    case EACCES:
    case EPERM: cause = Text(FileWriteTexts::NotReadable); break;
    case EISDIR: cause = Text(FileWriteTexts::NameIsFolder); break;
    case ENOTDIR: cause = FileInPlaceOfFolder(QFileInfo(path).absolutePath()); break;
    default: break;
  }
  if (cause.isEmpty()) cause = FileWriteTexts::SystemError.toString().arg(SystemErrorText(errorNumber));
  return FileWriteTexts::ReadFailure.toString().arg(path, cause);
}

std::optional<EFileWriteError> FileWriteErrorIn(const std::exception& e) {
  if (const auto* failure = dynamic_cast<const EFileWriteError*>(&e)) return *failure;
  const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  if (!nested || !nested->nested_ptr()) return std::nullopt;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& inner) {
    return FileWriteErrorIn(inner);
  } catch (...) {
  }
  return std::nullopt;
}
