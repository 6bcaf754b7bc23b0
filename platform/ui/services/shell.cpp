// Shell services over QDesktopServices, QStandardPaths and QProcess.
#include "platform/ui/services/shell.h"

#include "platform/rtl/string_utils.h"
#include "platform/ui/core/application.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace {

// "http://...", "mailto:..."; a one-letter scheme would be a drive, not a URL.
bool IsUrl(const QString& document) {
  const QUrl url(document);
  return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

void Report(QString* error, const QString& message) {
  if (error) *error = message;
}

}  // namespace

bool ShellOpen(const QString& document) {
  if (document.isEmpty()) return false;
  if (IsUrl(document)) return QDesktopServices::openUrl(QUrl(document));
  const QFileInfo file(document);
  if (!file.exists()) return false;
  // A file URL needs an absolute path, so a relative document is resolved against the current
  // directory first.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

QString FindProgram(const QString& name) {
  if (name.isEmpty()) return QString();
  if (name.contains(u'/')) {
    // A name with a slash skips the PATH, so "./tool" is resolved against the current directory.
    // isFile is asked as well because a folder can carry the execute permission too.
    const QFileInfo file(name);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(name);
}

bool RunProgram(const QString& name, const QStringList& arguments, QString* error) {
  // The lookup is a step of its own so that a missing program and one that fails to start give
  // different messages; the second names the path that was found.
  const QString path = FindProgram(name);
  if (path.isEmpty()) {
    Report(error, QStringLiteral("Program \"%1\" was not found").arg(name));
    return false;
  }
  // Success here means that the process was started; its exit code is neither waited for nor seen.
  if (!QProcess::startDetached(path, arguments)) {
    Report(error, QStringLiteral("Program \"%1\" could not be started").arg(path));
    return false;
  }
  return true;
}

QString ProgramFolder() { return ExtractFilePath(Application->ExeName()); }
