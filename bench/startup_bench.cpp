// Start-up of the program up to its login window (splash wait 0) against a
// trivial program that shows an empty Qt window (empty_window, built beside
// this one). Each is run as a child process of this one, several times; the time from starting the child to
// its window being shown is taken, and the medians and their ratio printed.
// Target: within 2x of the empty window.
#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/main_window/main_window.h"
#include "app/main_window/splash_form.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRuns = 21;
const char kShown[] = "shown\n";

[[noreturn]] void ReportShownAndQuit() {
  std::fputs(kShown, stdout);
  std::fflush(stdout);
  std::_Exit(0);
}

// The login dialog is the first modal window of the start-up: once it is
// up, the start-up is done.
class TLoginShownSink : public TDialogSink {
public:
  TModalResult MessageBox(const TMessageBoxCall& call) override {
    std::fprintf(stderr, "start-up failed: %s\n", qPrintable(call.Text));
    std::_Exit(1);
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
  void WaitModal(TCustomForm*) override {
    QCoreApplication::processEvents();
    ReportShownAndQuit();
  }
};

// Child: the program's own start-up, as app/main.cpp runs it.
int RunProgramStartUp(int argc, char** argv, const QString& database) {
  ScopedDefaultDatabasePath defaultPath(database);
  TLoginShownSink sink;
  TDialogSinkScope scope(&sink);
  SetSplashCloseDelay(0);
  Application->Initialize(argc, argv);
  ShowSplash();
  dm = new Tdm(Application);
  Application->CreateForm(frm_main);
  std::fprintf(stderr, "start-up ended without a login window\n");
  return 1;
}

// Milliseconds from starting the child to its "shown" line; -1 on failure.
double TimeChild(const QString& program, const QStringList& arguments) {
  QProcess child;
  QElapsedTimer timer;
  timer.start();
  child.start(program, arguments);
  QByteArray output;
  while (!output.contains('\n') && child.waitForReadyRead(30000)) output += child.readAllStandardOutput();
  const double elapsed = timer.nsecsElapsed() / 1e6;
  child.waitForFinished(30000);
  if (output.startsWith("shown")) return elapsed;
  std::fputs(child.readAllStandardError().constData(), stderr);
  return -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (mode == QLatin1String("--program") && argc > 2) return RunProgramStartUp(argc, argv, QString::fromLocal8Bit(argv[2]));

  QCoreApplication parent(argc, argv);
  QTemporaryDir folder;
  const QString database = folder.filePath(QStringLiteral("gdzc.qvd"));
  CreateApplicationDatabase(database);
  // The children keep their settings in the temporary folder too.
  qputenv("VELMORA_CONFIG_DIR", folder.filePath(QStringLiteral("config")).toUtf8());
  const QString self = QString::fromLocal8Bit(argv[0]);
  const QString emptyWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/empty_window");

  std::vector<double> empty, program;
  for (int run = 0; run < kRuns; ++run) {
    empty.push_back(TimeChild(emptyWindow, {}));
    program.push_back(TimeChild(self, {QStringLiteral("--program"), database}));
    if (empty.back() < 0 || program.back() < 0) {
      std::fprintf(stderr, "a child did not show its window\n");
      return 1;
    }
  }
  const double emptyMs = Median(empty), programMs = Median(program);
  std::printf("empty Qt window shown:      %8.1f ms (median of %d)\n", emptyMs, kRuns);
  std::printf("start-up to login window:   %8.1f ms (median of %d)\n", programMs, kRuns);
  std::printf("ratio: %.2fx (target: within 2x)\n", programMs / emptyMs);
  return 0;
}
