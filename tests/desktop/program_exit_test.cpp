// The program itself, started on a copy of the fixture's database on an X
// server with a window manager and quit the ways a user quits it: each road
// ends with exit status 0, whatever windows the program made on the way.
#include "app_fixture.h"
#include "pointer.h"
#include "running_program.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/settings_store.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Public: the roads of the table below drive it.
class ProgramExit : public AppFixture {
public:
  ProgramExit() {
    // Below its lower limit: a row of 库存预警.
    data->gdzccon->Execute(QStringLiteral(
        "insert into hpzl (hpgg, pysm, hplbmc, xkcl, kcsx, kcxx, sftx) values ('A4纸', 'AZ', '纸品', 5, 100, 10, true)"));
  }

  // What the program starts on.
  enum class TStart { Database, MissingDatabase, SettingsLinkLoop };

  // The program on the fixture's database, on a file that is not there, or
  // with machine.ini a link that loops.
  void Start(TStart start) {
    const QString settings = SettingsFilePath(QStringLiteral("machine.ini"));
    QFile::remove(settings);
    WriteDataSourceSetting(start == TStart::MissingDatabase ? TempPath(QStringLiteral("missing.qvd")) : DatabasePath(),
                           QStringLiteral("1"));
    if (start == TStart::SettingsLinkLoop) {
      ASSERT_TRUE(QFile::remove(settings));
      ASSERT_EQ(::symlink(QFile::encodeName(settings).constData(), QFile::encodeName(settings).constData()), 0);
    }
    program.Start(QStringLiteral(VELMORA_PROGRAM), QProcessEnvironment::systemEnvironment());
  }

  // An item of the main menu: the first menu opened with a click, then keys.
  static void ChooseFromMenu(const QString& mainWindow, const QStringList& keys) {
    TRunningProgram::ClickIn(mainWindow, 24, 10);
    KeyboardKeys(keys + QStringList{QStringLiteral("Return")});
  }

  // 系统管理 → 系统退出 (its last item), and 是 in the question.
  void QuitFromMenu(const QString& mainWindow) {
    ChooseFromMenu(mainWindow, {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                                QStringLiteral("Up")});
    program.AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), mainWindow);
    KeyboardKeys({QStringLiteral("Return")});
  }

  // 报表统计 → 库存预警 (last but one), 打印: the report's progress window,
  // then its preview; Escape closes the preview, 退出 the window.
  void PreviewStockAlerts(const QString& mainWindow) {
    ChooseFromMenu(mainWindow, {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Up"),
                                QStringLiteral("Up")});
    const QString alerts = program.AwaitActiveWindow(QStringLiteral("库存预警"), mainWindow);
    TRunningProgram::ClickIn(alerts, 585, 420);
    program.AwaitActiveWindow(QStringLiteral("预览"), alerts);
    KeyboardKeys({QStringLiteral("Escape")});
    TRunningProgram::ClickIn(program.AwaitActiveWindow(QStringLiteral("库存预警")), 669, 420);
    program.AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), alerts);
  }

  // Whether the side bar (系统导航) of the main window shows more than its
  // teal background below its title: the groups and buttons of the
  // functions. An empty bar is teal all through.
  static bool SideBarShowsFunctions(const QString& mainWindow) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(mainWindow.toULongLong()).toImage();
    const QColor teal(0, 128, 128);
    // The title is the first teal row at the bar's left (its caption is centred).
    int top = 0;
    while (top < shot.height() && shot.pixelColor(8, top) != teal) ++top;
    top += 30;  // past the title's 22 rows
    int shown = 0;
    for (int y = top; y < shot.height() - 40; ++y)  // above the status bar
      for (int x = 8; x < 120; ++x) shown += shot.pixelColor(x, y) != teal;
    return shown > 2000;  // a group's header alone is wider and taller than that
  }

  TRunningProgram program;
};

TEST_F(ProgramExit, EveryRoadOutEndsWithStatusZero) {
  struct Road {
    const char* name;
    TStart start;
    std::function<void(ProgramExit&)> steps;
  };
  // The start-up's message, Return, 取消 in the data-source dialog.
  const auto cancelDataSource = [](ProgramExit& t) {
    t.program.AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"));
    KeyboardKeys({QStringLiteral("Return")});
    TRunningProgram::ClickIn(t.program.AwaitActiveWindow(QStringLiteral("数据源连接设置")), 355, 128);
  };
  const Road roads[] = {
      {"系统退出 after the login", TStart::Database, [](ProgramExit& t) { t.QuitFromMenu(t.program.LogIn()); }},
      {"系统退出 after a report's preview", TStart::Database,
       [](ProgramExit& t) {
         const QString mainWindow = t.program.LogIn();
         t.PreviewStockAlerts(mainWindow);
         t.QuitFromMenu(mainWindow);
       }},
      {"退出 on the login window", TStart::Database,
       [](ProgramExit& t) { TRunningProgram::ClickIn(t.program.AwaitActiveWindow(QStringLiteral("系统登录")), 227, 124); }},
      {"取消 in the data-source dialog", TStart::MissingDatabase, cancelDataSource},
      {"取消 in the data-source dialog after settings that cannot be read", TStart::SettingsLinkLoop, cancelDataSource},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Start(road.start);
    road.steps(*this);
    program.ExpectCleanExit();
  }
}

// A start on a full disk: what the start-up writes that the next start
// writes as well (the staged lines of a program gone without closing its
// window, an index, a pinyin code it mends, the function table of a new
// file) and the login's line of the log are left and logged, and the user
// logs in, finds the functions in the side bar and reads the stock. The
// disk is a small file system filled by the test, mounted in a user and
// mount namespace made for the program: it goes with the program however
// the test ends.
TEST_F(ProgramExit, AStartOnAFullDiskShowsTheStock) {
  QProcess probe;
  probe.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                          QStringLiteral("--mount"), QStringLiteral("true")});
  if (!WaitForExit(probe, "unshare") || probe.exitCode() != 0)
    GTEST_SKIP() << "no user and mount namespace to mount a small file system in: "
                 << probe.readAllStandardError().trimmed().toStdString();
  for (const char* sql :
       {"insert into hpcrkdj_tmp_holder (djlx, djbh, holder) values ('R', 'R20261216001', 424242)",
        "insert into hpcrkdj_tmp (djbh, djlx, hpid, sl) values ('R20261216001', 'R', 1, 2)",
        "drop index hpzl_understock", "update hpzl set pysm = 'A' || char(0) || 'Z'"})
    data->gdzccon->Execute(QString::fromUtf8(sql));
  const QString disk = TempPath(QStringLiteral("full-disk"));
  ASSERT_TRUE(QDir().mkpath(disk));
  WriteDataSourceSetting(disk + QStringLiteral("/gdzc.qvd"), QStringLiteral("1"));
  // Filled up to its last byte once the database is copied onto it.
  const QString onAFullDisk = QStringLiteral(
      "mount -t tmpfs -o size=4m tmpfs \"$1\" && cp \"$2\" \"$1/gdzc.qvd\" || exit 1\n"
      "cat /dev/zero >\"$1/filler\" 2>/dev/null\n"
      "exec \"$3\"");
  program.Start(QStringLiteral("unshare"), QProcessEnvironment::systemEnvironment(),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                 QStringLiteral("sh"), QStringLiteral("-c"), onAFullDisk, QStringLiteral("sh"), disk, DatabasePath(),
                 QStringLiteral(VELMORA_PROGRAM)});
  const QString mainWindow = program.LogIn();
  ASSERT_FALSE(mainWindow.isEmpty()) << "no main window";
  EXPECT_TRUE(WaitFor([&] { return SideBarShowsFunctions(mainWindow); }, TWait("the side bar's functions")));
  PreviewStockAlerts(mainWindow);
  QuitFromMenu(mainWindow);
  program.ExpectCleanExit();
  for (const char* left : {"The start-up's indexes", "The removal of staged lines of gone holders",
                           "The pinyin codes' mending", "The function table", "The login of admin"})
    EXPECT_TRUE(program.Output().contains(QByteArray(left))) << left << " not tried, or not left";
}

}  // namespace
