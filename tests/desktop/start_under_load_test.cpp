// The program itself started again and again while busy loops load every
// core, as on a busy machine: first starts (an empty settings folder, so the
// default database beside the program) and a start with its settings
// present. Each run logs in as admin, quits by Alt+F4 and "y" (是), and must
// end with status 0, and Qt must never say the application was made off its
// main thread: a worker that used Qt before the application object existed
// would have taken that place, and the program could not be quit. Beside
// three loops a core a worker that did so won about one first start in
// three, so eight first starts miss such a fault about once in 25 runs of
// the suite; each start holds the splash for seconds, which bounds the runs.
#include "app_fixture.h"
#include "pointer.h"
#include "running_program.h"

#include "app/connection/connection_settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <atomic>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFirstStarts = 8;
constexpr int kStartsWithSettings = 1;
constexpr int kLoopsPerCore = 3;

// Busy loops on every core this process may run on, while it lives.
class TBusyLoops {
public:
  explicit TBusyLoops(int perCore) {
    cpu_set_t cores;
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    for (int i = 0; i < count * perCore; ++i)
      loops_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~TBusyLoops() {
    stop_ = true;
    for (std::thread& loop : loops_) loop.join();
  }
  TBusyLoops(const TBusyLoops&) = delete;
  TBusyLoops& operator=(const TBusyLoops&) = delete;

private:
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> loops_;
};

class StartUnderLoad : public AppFixture {
protected:
  // The program in a folder of the test's own, the fixture's database beside
  // it as the default one: what a run writes there stays in the test's folder.
  StartUnderLoad() {
    QDir().mkpath(TempPath(QStringLiteral("program")));
    program_ = TempPath(QStringLiteral("program/velmora"));
    const QString built = QStringLiteral(VELMORA_PROGRAM);
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program_).constData()) != 0)
      QFile::copy(built, program_);
    QFile::copy(DatabasePath(), TempPath(QStringLiteral("program/gdzc.qvd")));
  }

  // One start: admin logs in, Alt+F4 on the main window, "y" to 是否退出系统？
  // A program Qt took another thread of as its main thread is given up at
  // once: it would never end.
  void StartLogInAndQuit(const QProcessEnvironment& environment) {
    running_.Start(program_, environment);
    const QString mainWindow = running_.LogIn();
    ASSERT_FALSE(running_.LostQtMainThread()) << "Qt took a worker as its main thread";
    ASSERT_FALSE(mainWindow.isEmpty());
    KeyboardKeys({QStringLiteral("alt+F4")});
    running_.AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), mainWindow);
    KeyboardKeys({QStringLiteral("y")});
    running_.ExpectCleanExit();
    EXPECT_FALSE(running_.LostQtMainThread()) << "Qt took a worker as its main thread";
  }

private:
  QString program_;
  TRunningProgram running_;
};

TEST_F(StartUnderLoad, EveryStartAnswersAndQuitsOnABusyMachine) {
  WriteDataSourceSetting(DatabasePath(), QStringLiteral("0"));
  const TBusyLoops loops(kLoopsPerCore);
  for (int run = 0; run < kFirstStarts && !HasFailure(); ++run) {
    SCOPED_TRACE(testing::Message() << "first start " << run + 1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString settings = TempPath(QStringLiteral("first-start-%1").arg(run));
    ASSERT_TRUE(QDir().mkpath(settings));
    environment.insert(QStringLiteral("VELMORA_CONFIG_DIR"), settings);
    StartLogInAndQuit(environment);
  }
  for (int run = 0; run < kStartsWithSettings && !HasFailure(); ++run) {
    SCOPED_TRACE(testing::Message() << "start with settings " << run + 1);
    StartLogInAndQuit(QProcessEnvironment::systemEnvironment());
  }
}

}  // namespace
