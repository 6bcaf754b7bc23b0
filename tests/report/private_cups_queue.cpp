#include "private_cups_queue.h"

#include "tests/support/c_locale_tool.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QVariantList>

#include <algorithm>

#include <dlfcn.h>
#include <grp.h>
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

// Debian installs the scheduler and its administration tool in /usr/sbin,
// which a normal user's PATH does not hold.
QString SystemProgram(const QString& name) {
  const QString found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
  return found.isEmpty() ? name : found;
}

constexpr QFileDevice::Permissions kOpenFolder = QFileDevice::Permissions(0x7777);
// Read and run for all, written by the owner alone: the scheduler run as root
// refuses a program others may change.
constexpr QFileDevice::Permissions kProgram = QFileDevice::Permissions(0x7755);

// The queue's backend: each job's PostScript becomes "<title>-job_<n>.pdf"
// in the output folder, its options "<title>-job_<n>.options". It runs for
// any user, where the packaged PDF backend runs for root alone and writes
// into the user's home.
const char kBackend[] =
    "#!/bin/sh\n"
    "[ $# -eq 0 ] && { echo 'file velmora-pdf \"Unknown\" \"PDF folder\"'; exit 0; }\n"
    "input=-\n"
    "[ $# -ge 6 ] && input=\"$6\"\n"
    "printf '%s\\n' \"$5\" > \"%1/$3-job_$1.options\"\n"
    "exec gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=\"%1/$3-job_$1.pdf\" \"$input\"\n";

// A local socket's address holds 107 bytes: under a checkout with a long
// path the test's temporary folder cannot hold the scheduler's socket.
QString PrivateFolderTemplate() {
  const QString name = QStringLiteral("cups-XXXXXX");
  const QString inTestFolder = QDir::temp().filePath(name);
  return (inTestFolder + QStringLiteral("/cups.sock")).toLocal8Bit().size() <= 107 ? inTestFolder
                                                                                   : QStringLiteral("/tmp/") + name;
}

}  // namespace

PrivateCupsQueue::PrivateCupsQueue(const QString& description)
    : description_(description), dir_(PrivateFolderTemplate()), previousServer_(qgetenv("CUPS_SERVER")) {
  if (!Start() && error_.isEmpty()) error_ = QStringLiteral("the scheduler did not start");
}

QString PrivateCupsQueue::Path(const QString& name) const { return dir_.filePath(name); }

bool PrivateCupsQueue::WriteBackend() const {
  // The scheduler's programs are the system's but for the backend.
  const QString programs = Path(QStringLiteral("bin"));
  if (!QDir(programs).mkpath(QStringLiteral("backend"))) return false;
  for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"}) {
    const QString name = QString::fromLatin1(sub);
    QFile::link(QStringLiteral("/usr/lib/cups/") + name, programs + QLatin1Char('/') + name);
  }
  const QString backend = programs + QStringLiteral("/backend/velmora-pdf");
  return WriteText(backend, QString::fromLatin1(kBackend).arg(Path(QStringLiteral("out")))) &&
         QFile::setPermissions(backend, kProgram);
}

QString PrivateCupsQueue::RunAs() {
  // Run as root, the scheduler runs its filters and backend as lp. Run as
  // another user, it runs them as that user, who also administers it.
  if (getuid() == 0) return QStringLiteral("User lp\nGroup lp\n");
  const passwd* user = getpwuid(getuid());
  const group* userGroup = getgrgid(getgid());
  if (!user || !userGroup) return {};
  return QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
      .arg(QString::fromLocal8Bit(user->pw_name), QString::fromLocal8Bit(userGroup->gr_name));
}

bool PrivateCupsQueue::WriteConfiguration() const {
  // The folders the scheduler and its programs write are open to lp; the
  // folders on the way to them let it pass.
  QFile::setPermissions(dir_.path(), kProgram);
  for (const char* sub : {"spool", "cache", "state", "log", "ppd", "out"}) {
    const QString folder = Path(QString::fromLatin1(sub));
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kOpenFolder)) return false;
  }
  const QString runAs = RunAs();
  // Every file the scheduler writes stays in the private folder: the
  // printcap too, and no log goes to the system's.
  return !runAs.isEmpty() && WriteBackend() &&
         WriteText(Path(QStringLiteral("cupsd.conf")),
                   QStringLiteral("Listen %1\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                       .arg(Path(QStringLiteral("cups.sock")))) &&
         WriteText(Path(QStringLiteral("cups-files.conf")),
                   QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                  "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                  "Printcap %1/printcap\nServerBin %1/bin\nDataDir /usr/share/cups\n")
                           .arg(dir_.path()) +
                       runAs);
}

bool PrivateCupsQueue::Start() {
  if (!dir_.isValid()) return error_ = QStringLiteral("no temporary folder"), false;
  if (!WriteConfiguration()) return error_ = QStringLiteral("cannot write the configuration"), false;
  const QString socket = Path(QStringLiteral("cups.sock"));
  scheduler_.setProcessChannelMode(QProcess::MergedChannels);
  scheduler_.start(SystemProgram(QStringLiteral("cupsd")),
                   {QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                    Path(QStringLiteral("cups-files.conf"))});
  if (!scheduler_.waitForStarted(-1)) return error_ = QStringLiteral("cupsd cannot run: ") + scheduler_.errorString(), false;
  const auto listeningOrStopped = [&] { return QFileInfo::exists(socket) || scheduler_.state() == QProcess::NotRunning; };
  const auto starting = [this] { return ProcessorTicks(scheduler_.processId()); };
  if (!WaitFor(listeningOrStopped, TWait("the scheduler's socket").Watching(starting).WithoutEvents()) ||
      !QFileInfo::exists(socket))
    return error_ = QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(scheduler_.readAll()), false;
  qputenv("CUPS_SERVER", socket.toLocal8Bit());
  SetCupsServer(socket.toLocal8Bit());
  QStringList driver{QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")};
  if (!description_.isEmpty()) {
    const QString file = Path(QStringLiteral("queue.ppd"));
    if (!WriteText(file, description_)) return error_ = QStringLiteral("cannot write the printer description"), false;
    driver = {QStringLiteral("-P"), file};
  }
  QString output;
  if (RunTool(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-p"), QueueName(), QStringLiteral("-v"),
                                                     QStringLiteral("velmora-pdf:/"), QStringLiteral("-E")} +
                                             driver,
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
  RunInCLocale(process);
  process.start(SystemProgram(program), arguments);
  if (!WaitForExit(process, program.toStdString())) return -1;
  if (output) *output = QString::fromLocal8Bit(process.readAll());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList PrivateCupsQueue::TakeOutputs(const QString& title) {
  const QStringList outputs{QStringLiteral("%1-job_*.pdf").arg(title)};
  // A fresh look at the folder each time: a QDir keeps what it read.
  const auto outputFolder = [this] { return QDir(Path(QStringLiteral("out"))); };
  QString pending;
  const auto idleWithOutputs = [&] {
    return RunTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QueueName()}, &pending) == 0 &&
           pending.trimmed().isEmpty() && !outputFolder().entryList(outputs, QDir::Files).isEmpty();
  };
  // The queue moves on while its pending jobs or the files it writes change.
  const auto queueState = [&] {
    QStringList written;
    for (const QFileInfo& file : outputFolder().entryInfoList(QDir::Files))
      written << file.fileName() + QLatin1Char(' ') + QString::number(file.size());
    return QVariantList{pending, written};
  };
  if (!WaitFor(idleWithOutputs, TWait("the queue's outputs of " + title.toStdString()).Watching(queueState).WithoutEvents()))
    return {};
  const QDir folder = outputFolder();
  QStringList found = folder.entryList(outputs, QDir::Files);
  static const QRegularExpression jobNumber(QStringLiteral("job_(\\d+)"));
  std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
    return jobNumber.match(a).captured(1).toInt() < jobNumber.match(b).captured(1).toInt();
  });
  for (QString& name : found) name = folder.filePath(name);
  return found;
}

QString PrivateCupsQueue::JobOptions(const QString& output) {
  QFile file(output.left(output.lastIndexOf(u'.')) + QStringLiteral(".options"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

int PrivateCupsQueue::JobCount() const {
  QString jobs;
  if (RunTool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), QueueName()},
              &jobs) != 0)
    return -1;
  return static_cast<int>(jobs.split(u'\n', Qt::SkipEmptyParts).size());
}
