#include "platform/rtl/file_write_failure.h"

#include "platform/rtl/accounts.h"
#include "platform/rtl/disk_refusal.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/nested_exception.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringView>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// The texts users read, in the program's language.
namespace FileWriteTexts {
constexpr QStringView Failure = u"文件“%1”无法写入：%2";
constexpr QStringView ReadFailure = u"文件“%1”无法读取：%2";
constexpr QStringView FolderNotWritable = u"没有在文件夹“%1”中写入文件的权限";
constexpr QStringView FolderMissing = u"文件夹“%1”不存在";
constexpr QStringView FolderIsFile = u"“%1”是文件，不是文件夹";
constexpr QStringView NotReadable = u"没有读取权限";
constexpr QStringView FileHeld = u"文件正被其他程序占用";
constexpr QStringView FileReadOnly = u"文件为只读";
constexpr QStringView NameIsFolder = u"已有同名的文件夹";
constexpr QStringView PathIsFolder = u"该路径是文件夹，不是普通文件";
constexpr QStringView LinkLoop = u"符号链接构成循环，不指向任何文件";
constexpr QStringView DanglingLink = u"符号链接指向的文件不存在";
constexpr QStringView LinkOfAnotherUser = u"共享文件夹“%1”中的链接“%2”属于其他用户";
constexpr QStringView OwnerNotKept = u"文件属于用户 %1（组 %2），本用户保存的新文件无法保留这一所有者和组，能读写该文件的用户会改变，因此未替换";
constexpr QStringView NotRegularFile = u"该文件是%1，不是普通文件";
constexpr QStringView Pipe = u"管道";
constexpr QStringView Device = u"设备";
constexpr QStringView Socket = u"套接字";
constexpr QStringView SpecialFile = u"特殊文件";
constexpr QStringView Link = u"符号链接";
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

// "该文件是管道，不是普通文件" and the like when path (through its links) is
// neither a regular file nor a folder; empty otherwise.
QString SpecialFileCause(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return QString();
  const mode_t type = info.st_mode & S_IFMT;
  if (type == S_IFREG || type == S_IFDIR) return QString();
  const QStringView kind = type == S_IFIFO                     ? FileWriteTexts::Pipe
                           : type == S_IFCHR || type == S_IFBLK ? FileWriteTexts::Device
                           : type == S_IFSOCK                   ? FileWriteTexts::Socket
                                                                : FileWriteTexts::SpecialFile;
  return FileWriteTexts::NotRegularFile.toString().arg(kind);
}

// The owner and group of file, where a file of this user's own could not
// take them (file_save.h, 3): owned by another user, or by a group this
// user is not in; empty otherwise.
QString OwnerNotKeptCause(const QString& file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return QString();
  std::vector<gid_t> groups(std::max(::getgroups(0, nullptr), 0));
  groups.resize(std::max(::getgroups(int(groups.size()), groups.data()), 0));
  const bool inGroup = info.st_gid == ::getegid() || std::find(groups.begin(), groups.end(), info.st_gid) != groups.end();
  if (info.st_uid == ::geteuid() && inGroup) return QString();
  return FileWriteTexts::OwnerNotKept.toString().arg(UserName(info.st_uid), GroupName(info.st_gid));
}

// What the folder and the file show now is read where the save went: at
// the file a link names.
QString Cause(const QString& path, int errorNumber) {
  if (DiskRefusal(errorNumber)) return DiskRefusalText(errorNumber);
  switch (errorNumber) {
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
  if (errorNumber == EPERM)
    if (const QString owner = OwnerNotKeptCause(file); !owner.isEmpty()) return owner;
  // A device's folder (/dev) is not the cause: the file is not one to replace.
  if (const QString special = SpecialFileCause(file); !special.isEmpty()) return special;
  const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
  if (!QFileInfo(folder).isDir()) {
    if (const QString inTheWay = FileInPlaceOfFolder(folder); !inTheWay.isEmpty()) return inTheWay;
    // A folder that could not be made is refused in the nearest one there is.
    const QString existing = NearestExisting(folder);
    if (refused && !Writable(existing)) return FileWriteTexts::FolderNotWritable.toString().arg(existing);
    return FileWriteTexts::FolderMissing.toString().arg(folder);
  }
  // A read-only disk refuses the folder and the file alike: it is the cause.
  if (OnReadOnlyDisk(folder)) return DiskRefusalText(EROFS);
  if (!Writable(folder)) return FileWriteTexts::FolderNotWritable.toString().arg(folder);
  if (QFileInfo(file).isDir()) return Text(FileWriteTexts::NameIsFolder);
  if (IsReadOnlyFile(file)) return Text(FileWriteTexts::FileReadOnly);
  if (errorNumber != 0) return FileWriteTexts::SystemError.toString().arg(SystemErrorText(errorNumber));
  return Text(FileWriteTexts::UnknownError);
}

// What a link names, for a reader that does not follow links: a folder, a
// pipe, a device or a socket as such, a file as the link it is; a loop as a
// loop, and a link to nothing as one.
QString LinkCause(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Text(FileWriteTexts::DanglingLink);
    if (errno == ELOOP) return Text(FileWriteTexts::LinkLoop);
    return FileWriteTexts::SystemError.toString().arg(SystemErrorText(errno));
  }
  if (S_ISDIR(info.st_mode)) return Text(FileWriteTexts::PathIsFolder);
  const QString special = SpecialFileCause(path);
  return special.isEmpty() ? FileWriteTexts::NotRegularFile.toString().arg(FileWriteTexts::Link) : special;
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
    case ELOOP: cause = LinkCause(path); break;
    case EACCES:
    case EPERM: cause = Text(FileWriteTexts::NotReadable); break;
    case EISDIR: cause = Text(FileWriteTexts::PathIsFolder); break;
    case EFBIG: cause = DiskRefusalText(EFBIG); break;  // a file past the size its reader takes: the same words
    case ENXIO: cause = SpecialFileCause(path); break;
    case ENOTDIR: cause = FileInPlaceOfFolder(QFileInfo(path).absolutePath()); break;
    default: break;
  }
  if (cause.isEmpty()) cause = FileWriteTexts::SystemError.toString().arg(SystemErrorText(errorNumber));
  return FileReadFailureText(path, cause);
}

QString FileReadFailureText(const QString& path, const QString& cause) {
  return FileWriteTexts::ReadFailure.toString().arg(path, cause);
}

std::optional<EFileWriteError> FileWriteErrorIn(const std::exception& e) { return ExceptionIn<EFileWriteError>(e); }
