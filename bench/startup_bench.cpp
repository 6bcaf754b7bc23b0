// Start-up of the program (splash hold 0) against a trivial program that
// shows an empty Qt window (empty_window, built beside this one): up to the
// login window, and on through a login as admin up to the main window's first
// paint. A bare Qt dialog with the login window's controls in a CJK face
// (login_floor) shows what the toolkit alone takes of that. Each is run as a child process of this one, in alternating rounds;
// the time from starting the child to its window being shown is taken, and
// the medians, their ratios and the resident memory at the painted main
// window (median and range over the runs) are printed. Both are
// run on the new database and on one holding 20,000 goods and 100,000
// document lines.
// Targets: login window within 2x, painted main window within 2.5x of the
// empty window, on both databases, and within 1.3x and 1.7x of the bare
// login dialog (the medians of one run); the script engine's registration adds at
// most 10% to the start-up up to the login window (measured against the same
// start-up without it).
#include "app/connection/connection_settings.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/login/login_dialog.h"
#include "app/main_window/main_window.h"
#include "app/main_window/splash_form.h"
#include "platform/data/sqlite_connection.h"
#include "platform/ui/core/application.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/dialog_sink.h"
#include "script/libraries/script_startup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRuns = 21;
// A child's start-up on a busy machine takes seconds; only a stuck one
// reaches this.
constexpr int kChildLimitMs = 120000;

// Resident memory of this process in KB, from /proc/self/status.
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// "shown <resident KB>" on the standard output, then the child ends.
[[noreturn]] void ReportShownAndQuit() {
  std::printf("shown %ld\n", ResidentKb());
  std::fflush(stdout);
  std::_Exit(0);
}

// The login dialog is the first modal window of the start-up. Without a
// login the start-up is done once it is up; with one, admin logs in there.
class TStartUpSink : public TDialogSink {
public:
  explicit TStartUpSink(bool logIn) : logIn_(logIn) {}
  TModalResult MessageBox(const TMessageBoxCall& call) override {
    std::fprintf(stderr, "start-up failed: %s\n", qPrintable(call.Text));
    std::_Exit(1);
  }
  bool InputQuery(const QString&, const QString&, QString&) override { return false; }
  void WaitModal(TCustomForm* form) override {
    QCoreApplication::processEvents();
    auto* login = dynamic_cast<Tfrm_login*>(form);
    if (!logIn_ || !login) ReportShownAndQuit();
    login->edit1->SetText(QStringLiteral("admin"));
    login->Edit2->SetText(QString());
    login->btnok->Click();
  }

private:
  bool logIn_;
};

// Reports once the main window has finished its first paint.
class TFirstPaintFilter : public QObject {
public:
  explicit TFirstPaintFilter(QWidget* window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_)
      QTimer::singleShot(0, [] { ReportShownAndQuit(); });
    return false;
  }

private:
  QWidget* window_;
};

// Child: the program's own start-up, as app/main.cpp runs it; with logIn,
// through the login to the main window's first paint. Without scripts the
// script engine is not registered.
int RunProgramStartUp(int argc, char** argv, const QString& database, bool logIn, bool withScripts) {
  ScopedDefaultDatabasePath defaultPath(database);
  TStartUpSink sink(logIn);
  TDialogSinkScope scope(&sink);
  SetSplashCloseDelay(0);
  Application->Initialize(argc, argv);
  StartDatabaseCheck();
  if (withScripts) ScriptEngineInit();
  ShowSplash();
  dm = new Tdm(Application);
  Application->CreateForm(frm_main);
  if (logIn && !Application->Terminated()) {
    TFirstPaintFilter filter(frm_main->Handle());
    qApp->installEventFilter(&filter);
    Application->Run();
  }
  std::fprintf(stderr, "start-up ended without its window\n");
  return 1;
}

struct TChildRun {
  double ms = -1;  // from starting the child to its "shown" line; -1 on failure
  long residentKb = 0;
};

TChildRun TimeChild(const QString& program, const QStringList& arguments) {
  QProcess child;
  QElapsedTimer timer;
  timer.start();
  child.start(program, arguments);
  QByteArray output;
  while (!output.contains('\n') && child.waitForReadyRead(kChildLimitMs)) output += child.readAllStandardOutput();
  const double elapsed = timer.nsecsElapsed() / 1e6;
  child.waitForFinished(kChildLimitMs);
  if (output.startsWith("shown")) return {elapsed, output.mid(5).trimmed().toLong()};
  std::fprintf(stderr, "%s %s did not show its window\n", qPrintable(program), qPrintable(arguments.join(u' ')));
  std::fputs(child.readAllStandardError().constData(), stderr);
  return {};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Resident memory varies by a few MB from run to run: one figure alone
// cannot tell a change from that spread.
struct TSpread {
  double median, low, high;
};

TSpread SpreadOf(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {Median(values), *low, *high};
}

constexpr int kGoods = 20000;
constexpr int kDocuments = 10000;
constexpr int kLinesPerDocument = 10;

// Goods, stock-in and stock-out documents and their lines, each line a goods item.
void FillDatabase(const QString& path) {
  SqliteDatabase db;
  db.Open(path, DatabasePassword());
  db.BeginTrans();
  const QString numbers =
      QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) ");
  db.Execute(numbers.arg(kGoods) +
             QStringLiteral("insert into hpzl (hpbm, hplbmc, hpgg, pysm, jldw, ckrkj, xkcl, kcsx, kcxx) "
                            "select printf('HP%05d', x), '文具类别' || (x % 7), '办公用品规格' || x, "
                            "'BGYPGG' || x, '个', x % 50 + 0.5, x % 300, 200, 10 from n"));
  db.Execute(numbers.arg(kDocuments) +
             QStringLiteral("insert into ywdj (djbh, djlx, ywrq, zdry, gycs, sfjz) "
                            "select printf('RK%08d', x), iif(x % 2, 'i', 'e'), 46000 + x % 365, 'admin', "
                            "'供应商' || (x % 40), 1 from n"));
  db.Execute(numbers.arg(kDocuments * kLinesPerDocument) +
             QStringLiteral("insert into hpcrkdj (djbh, djlx, hpid, hplbmc, hpgg, jldw, sl, dj, je, ywrq) "
                            "select printf('RK%08d', (x - 1) / %1 + 1), iif((x - 1) / %1 % 2, 'e', 'i'), "
                            "(x * 7919) % %2 + 1, '文具类别', '办公用品规格', '个', x % 20 + 1, 2.5, "
                            "(x % 20 + 1) * 2.5, 46000 + x % 365 from n")
                 .arg(kLinesPerDocument)
                 .arg(kGoods));
  db.CommitTrans();
}

struct TFigures {
  double emptyMs, floorMs, loginMs, mainMs;
  TSpread memoryKb;
  double loginWithoutScriptsMs;
};

// Alternating rounds of the two Qt programs and the program's start-ups on database.
TFigures Measure(const QString& self, const QString& folder, const QString& database) {
  std::vector<double> empty, floor, loginWindow, mainWindow, memory, withoutScripts;
  for (int run = 0; run < kRuns; ++run) {
    const TChildRun runs[] = {TimeChild(folder + QStringLiteral("/empty_window"), {}),
                              TimeChild(self, {QStringLiteral("--program"), database}),
                              TimeChild(self, {QStringLiteral("--login"), database}),
                              TimeChild(self, {QStringLiteral("--program-without-scripts"), database}),
                              TimeChild(folder + QStringLiteral("/login_floor"), {})};
    for (const TChildRun& r : runs)
      if (r.ms < 0) std::exit(1);
    empty.push_back(runs[0].ms);
    loginWindow.push_back(runs[1].ms);
    mainWindow.push_back(runs[2].ms);
    memory.push_back(double(runs[2].residentKb));
    withoutScripts.push_back(runs[3].ms);
    floor.push_back(runs[4].ms);
  }
  return {Median(empty),      Median(floor),    Median(loginWindow),
          Median(mainWindow), SpreadOf(memory), Median(withoutScripts)};
}

void Print(const char* title, const TFigures& f) {
  std::printf("%s\n", title);
  std::printf("  empty Qt window shown:          %8.1f ms (median of %d)\n", f.emptyMs, kRuns);
  std::printf("  bare Qt login dialog shown:     %8.1f ms, ratio %.2fx (the toolkit's part of the login window)\n",
              f.floorMs, f.floorMs / f.emptyMs);
  std::printf("  start-up to login window:       %8.1f ms, ratio %.2fx (target: within 2x)\n", f.loginMs,
              f.loginMs / f.emptyMs);
  std::printf("  through login to main painted:  %8.1f ms, ratio %.2fx (target: within 2.5x)\n", f.mainMs,
              f.mainMs / f.emptyMs);
  std::printf("  login window against the floor: ratio %.2fx (target: within 1.3x)\n", f.loginMs / f.floorMs);
  std::printf("  main painted against the floor: ratio %.2fx (target: within 1.7x)\n", f.mainMs / f.floorMs);
  std::printf("  memory at main painted:         %8.1f MB resident (median; %.1f-%.1f MB over the runs)\n",
              f.memoryKb.median / 1024, f.memoryKb.low / 1024, f.memoryKb.high / 1024);
  std::printf("  login window without scripts:   %8.1f ms; the script registration adds %.1f%% (target: at most 10%%)\n",
              f.loginWithoutScriptsMs, 100 * (f.loginMs / f.loginWithoutScriptsMs - 1));
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const bool withoutScripts = mode == QLatin1String("--program-without-scripts");
  if ((mode == QLatin1String("--program") || mode == QLatin1String("--login") || withoutScripts) && argc > 2)
    return RunProgramStartUp(argc, argv, QString::fromLocal8Bit(argv[2]), mode == QLatin1String("--login"),
                             !withoutScripts);

  QCoreApplication parent(argc, argv);
  QTemporaryDir folder;
  const QString database = folder.filePath(QStringLiteral("gdzc.qvd"));
  CreateApplicationDatabase(database);
  // The children keep their settings in the temporary folder too.
  qputenv("VELMORA_CONFIG_DIR", folder.filePath(QStringLiteral("config")).toUtf8());
  const QString self = QString::fromLocal8Bit(argv[0]);
  const QString programs = QCoreApplication::applicationDirPath();

  const QString large = folder.filePath(QStringLiteral("large.qvd"));
  CreateApplicationDatabase(large);
  FillDatabase(large);
  Print("new database:", Measure(self, programs, database));
  Print("20,000 goods and 100,000 document lines:", Measure(self, programs, large));
  std::printf("splash hold of the program:       %8d ms, not in these figures (set to 0 here)\n", SplashCloseDelay());
  return 0;
}
