#include "private_cups_queue.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <algorithm>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The CUPS library (loaded by Qt's printing plug-in) caches the server it
// first talked to, so it is told directly.
void SetCupsServer(const QByteArray& server) {
  using SetServer = void (*)(const char*);
  void* library = dlopen("libcups.so.2", RTLD_NOW);
  if (!library) return;
  if (auto* set = reinterpret_cast<SetServer>(dlsym(library, "cupsSetServer")))
    set(server.isEmpty() ? nullptr : server.constData());
  dlclose(library);
}

bool WriteText(const QString& path, const QString& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

QString PdfFolder() {
  const passwd* user = getpwuid(getuid());
  return QString::fromLocal8Bit(user ? user->pw_dir : qgetenv("HOME").constData()) + QStringLiteral("/PDF");
}

}  // namespace

PrivateCupsQueue::PrivateCupsQueue() : previousServer_(qgetenv("CUPS_SERVER")) {
  if (!Start() && error_.isEmpty()) error_ = QStringLiteral("the scheduler did not start");
}

bool PrivateCupsQueue::Start() {
  if (!dir_.isValid()) return error_ = QStringLiteral("no temporary folder"), false;
  const QString root = dir_.path();
  // The scheduler runs its filters as lp: the folders must be open to it.
  for (const char* sub : {"spool", "cache", "state", "log", "ppd"}) QDir(root).mkpath(QString::fromLatin1(sub));
  for (const QString& path : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    QFile::setPermissions(root + QLatin1Char('/') + path, QFileDevice::Permissions(0x7777));
  QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
  const QString socket = root + QStringLiteral("/cups.sock");
  const bool written =
      WriteText(root + QStringLiteral("/cupsd.conf"),
                QStringLiteral("Listen %1\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                    .arg(socket)) &&
      WriteText(root + QStringLiteral("/cups-files.conf"),
                QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                               "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                               "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\n")
                    .arg(root));
  if (!written) return error_ = QStringLiteral("cannot write the configuration"), false;
  scheduler_.setProcessChannelMode(QProcess::MergedChannels);
  scheduler_.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                                             QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
  if (!scheduler_.waitForStarted(10000)) return error_ = QStringLiteral("cupsd cannot run: ") + scheduler_.errorString(), false;
  for (QDeadlineTimer deadline(15000); !QFileInfo::exists(socket); QThread::msleep(50)) {
    if (deadline.hasExpired() || scheduler_.state() == QProcess::NotRunning)
      return error_ = QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(scheduler_.readAll()), false;
  }
  qputenv("CUPS_SERVER", socket.toLocal8Bit());
  SetCupsServer(socket.toLocal8Bit());
  QString output;
  if (RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QueueName(), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                          QStringLiteral("-E"), QStringLiteral("-m"),
                                          QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")},
              &output) != 0)
    return error_ = QStringLiteral("lpadmin cannot add the PDF queue: ") + output, false;
  return true;
}

PrivateCupsQueue::~PrivateCupsQueue() {
  if (scheduler_.state() != QProcess::NotRunning) {
    scheduler_.terminate();
    if (!scheduler_.waitForFinished(10000)) scheduler_.kill();
    scheduler_.waitForFinished(5000);
  }
  if (previousServer_.isEmpty()) qunsetenv("CUPS_SERVER");
  else qputenv("CUPS_SERVER", previousServer_);
  SetCupsServer(previousServer_);
}

int PrivateCupsQueue::RunTool(const QString& program, const QStringList& arguments, QString* output) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) return -1;
  if (output) *output = QString::fromLocal8Bit(process.readAll());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList PrivateCupsQueue::TakeOutputs(const QString& title) {
  const QDir folder(PdfFolder());
  for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(200)) {
    QString jobs;
    if (RunTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QueueName()}, &jobs) != 0 || !jobs.trimmed().isEmpty())
      continue;
    QStringList found = folder.entryList({QStringLiteral("%1*.pdf").arg(title)}, QDir::Files);
    if (found.isEmpty()) continue;
    // "<title>-job_<n>.pdf"
    static const QRegularExpression jobNumber(QStringLiteral("job_(\\d+)"));
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
      return jobNumber.match(a).captured(1).toInt() < jobNumber.match(b).captured(1).toInt();
    });
    QStringList kept;
    for (const QString& name : found) {
      kept.append(dir_.filePath(name));
      QFile::remove(kept.last());
      if (!QFile::rename(folder.filePath(name), kept.last())) kept.last() = folder.filePath(name);
    }
    return kept;
  }
  return {};
}
