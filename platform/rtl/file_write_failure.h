// A file that could not be written, and the words users read for it: the
// cause they can act on (no right to write in the folder, a folder that is
// not there or is a file, a disk that refused the write: full, a quota used
// up, a size limit, a read-only medium (disk_refusal.h), a file another
// program holds, a link loop), in Chinese, naming the file. The same words for a
// file that could not be read.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

// A file that could not be written at Path(); ErrorNumber() is errno at the
// failure (0 when not known). The message, in English, is for the log.
class EFileWriteError : public Exception {
public:
  EFileWriteError(const QString& path, int errorNumber);

  const QString& Path() const { return path_; }
  int ErrorNumber() const { return errorNumber_; }

private:
  QString path_;
  int errorNumber_ = 0;
};

// "文件“<path>”无法写入：<cause>". The cause comes from errorNumber (errno
// at the failure; 0 when not known) and from what the file's folder shows
// now: a folder that is missing, or that this user may not write, is named,
// and so is a file where a folder of the path should be.
QString FileWriteFailureText(const QString& path, int errorNumber);

// "文件“<path>”无法读取：<cause>" for a file that exists but cannot be read:
// the cause from errorNumber (errno at the failure): a link loop (ELOOP; a
// link a reader would not follow is named by what it names, a link to
// nothing as "符号链接指向的文件不存在"), no right to read, a folder in the
// file's place ("该路径是文件夹，不是普通文件"), a pipe, a device or a socket,
// a file where a folder of the path should be (named), or the system's
// error.
QString FileReadFailureText(const QString& path, int errorNumber);
// The same words for a file read whole whose content its reader refuses:
// the cause is the reader's own text ("不支持的BRF格式").
QString FileReadFailureText(const QString& path, const QString& cause);


// The EFileWriteError that e is, or that it carries nested
// (std::throw_with_nested): a library that raises its own kind for a file it
// could not write keeps the file's failure inside it, as the settings'
// ERegistryException and EIniFileException do. None otherwise.
std::optional<EFileWriteError> FileWriteErrorIn(const std::exception& e);
