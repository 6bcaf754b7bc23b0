// The program itself, started on a copy of the fixture's database on an X
// server with a window manager and quit the ways a user quits it: each road
// ends with exit status 0, whatever windows the program made on the way.
#include "app_fixture.h"
#include "pointer.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"
#include "tests/support/c_locale_tool.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Start-up under the sanitizers takes many seconds.
constexpr int kWaitMs = 60000;

// One xdotool command's output, trimmed; empty when it failed.
QString Xdotool(const QStringList& arguments) {
  QProcess tool;
  RunInCLocale(tool);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Public: the roads of the table below drive it.
class ProgramExit : public AppFixture {
public:
  ProgramExit() {
    // Below its lower limit: a row of 库存预警.
    data->gdzccon->Execute(QStringLiteral(
        "insert into hpzl (hpgg, pysm, hplbmc, xkcl, kcsx, kcxx, sftx) values ('A4纸', 'AZ', '纸品', 5, 100, 10, true)"));
  }
  ~ProgramExit() override { Stop(); }

  // Ends a program a failed road left running.
  void Stop() {
    if (program_.state() == QProcess::NotRunning) return;
    program_.kill();
    program_.waitForFinished(kWaitMs);
  }

  // The program on the database at path (the data-source choice points there).
  void Start(const QString& path) {
    Stop();
    WriteDataSourceSetting(path, QStringLiteral("1"));
    program_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program_.start(QStringLiteral(VELMORA_PROGRAM));
    ASSERT_TRUE(program_.waitForStarted(kWaitMs));
  }

  // Waits for the active window to be a new one whose name starts with
  // caption; its id, empty after the wait.
  QString AwaitActiveWindow(const QString& caption, const QString& previous = QString()) {
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired() && program_.state() == QProcess::Running) {
      const QString id = Xdotool({QStringLiteral("getactivewindow")});
      if (!id.isEmpty() && id != previous &&
          Xdotool({QStringLiteral("getwindowname"), id}).startsWith(caption))
        return id;
      QThread::msleep(100);
    }
    ADD_FAILURE() << "no active window named " << caption.toStdString();
    return QString();
  }

  // A click at a point of the window's client area, passed on by the window
  // manager before the next input is sent: keys would overtake a press it holds.
  static void ClickIn(const QString& window, int x, int y) {
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
    InputTaken();
  }

  // The login window's 确定 with the first user (admin, no password); the
  // main window's id.
  QString LogIn() {
    const QString login = AwaitActiveWindow(QStringLiteral("系统登录"));
    ClickIn(login, 133, 124);
    return AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), login);
  }

  // An item of the main menu: the first menu opened with a click, then keys.
  static void ChooseFromMenu(const QString& mainWindow, const QStringList& keys) {
    ClickIn(mainWindow, 24, 10);
    KeyboardKeys(keys + QStringList{QStringLiteral("Return")});
  }

  // 系统管理 → 系统退出 (its last item), and 是 in the question.
  void QuitFromMenu(const QString& mainWindow) {
    ChooseFromMenu(mainWindow, {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                                QStringLiteral("Up")});
    AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), mainWindow);
    KeyboardKeys({QStringLiteral("Return")});
  }

  // 报表统计 → 库存预警 (last but one), 打印: the report's progress window,
  // then its preview; Escape closes the preview, 退出 the window.
  void PreviewStockAlerts(const QString& mainWindow) {
    ChooseFromMenu(mainWindow, {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Up"),
                                QStringLiteral("Up")});
    const QString alerts = AwaitActiveWindow(QStringLiteral("库存预警"), mainWindow);
    ClickIn(alerts, 585, 420);
    AwaitActiveWindow(QStringLiteral("预览"), alerts);
    KeyboardKeys({QStringLiteral("Escape")});
    ClickIn(AwaitActiveWindow(QStringLiteral("库存预警")), 669, 420);
    AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), alerts);
  }

  // One wait may end early when this test program is stopped and let run
  // again (a busy machine): the end is waited for until the time is up.
  void ExpectCleanExit() {
    const QDeadlineTimer deadline(kWaitMs);
    while (program_.state() != QProcess::NotRunning && !deadline.hasExpired()) program_.waitForFinished(100);
    ASSERT_EQ(program_.state(), QProcess::NotRunning) << "the program did not end";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
  }

private:
  QProcess program_;
};

TEST_F(ProgramExit, EveryRoadOutEndsWithStatusZero) {
  struct Road {
    const char* name;
    bool missingDatabase;
    std::function<void(ProgramExit&)> steps;
  };
  const Road roads[] = {
      {"系统退出 after the login", false, [](ProgramExit& t) { t.QuitFromMenu(t.LogIn()); }},
      {"系统退出 after a report's preview", false,
       [](ProgramExit& t) {
         const QString mainWindow = t.LogIn();
         t.PreviewStockAlerts(mainWindow);
         t.QuitFromMenu(mainWindow);
       }},
      {"退出 on the login window", false,
       [](ProgramExit& t) { ClickIn(t.AwaitActiveWindow(QStringLiteral("系统登录")), 227, 124); }},
      {"取消 in the data-source dialog", true,
       [](ProgramExit& t) {
         t.AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"));  // the failure's message
         KeyboardKeys({QStringLiteral("Return")});
         ClickIn(t.AwaitActiveWindow(QStringLiteral("数据源连接设置")), 355, 128);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Start(road.missingDatabase ? TempPath(QStringLiteral("missing.qvd")) : DatabasePath());
    road.steps(*this);
    ExpectCleanExit();
  }
}

}  // namespace
