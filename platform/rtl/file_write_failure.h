// A file that could not be written, and the words users read for it: the
// cause they can act on (no right to write in the folder, a folder that is
// not there, a full or read-only disk, a file another program holds, a
// link loop), in Chinese, naming the file.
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
// now: a folder that is missing, or that this user may not write, is named.
QString FileWriteFailureText(const QString& path, int errorNumber);


// The EFileWriteError that e is, or that it carries nested
// (std::throw_with_nested): a library that raises its own kind for a file it
// could not write keeps the file's failure inside it, as the settings'
// ERegistryException and EIniFileException do. None otherwise.
std::optional<EFileWriteError> FileWriteErrorIn(const std::exception& e);
