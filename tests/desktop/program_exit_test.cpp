// The program itself, started on a copy of the fixture's database on an X
// server with a window manager and quit the ways a user quits it: each road
// ends with exit status 0, whatever windows the program made on the way.
#include "app_fixture.h"
#include "pointer.h"
#include "running_program.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Public: the roads of the table below drive it.
class ProgramExit : public AppFixture {
public:
  ProgramExit() {
    // Below its lower limit: a row of 库存预警.
    data->gdzccon->Execute(QStringLiteral(
        "insert into hpzl (hpgg, pysm, hplbmc, xkcl, kcsx, kcxx, sftx) values ('A4纸', 'AZ', '纸品', 5, 100, 10, true)"));
  }

  // The program on the database at path (the data-source choice points there).
  void Start(const QString& path) {
    WriteDataSourceSetting(path, QStringLiteral("1"));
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

  TRunningProgram program;
};

TEST_F(ProgramExit, EveryRoadOutEndsWithStatusZero) {
  struct Road {
    const char* name;
    bool missingDatabase;
    std::function<void(ProgramExit&)> steps;
  };
  const Road roads[] = {
      {"系统退出 after the login", false, [](ProgramExit& t) { t.QuitFromMenu(t.program.LogIn()); }},
      {"系统退出 after a report's preview", false,
       [](ProgramExit& t) {
         const QString mainWindow = t.program.LogIn();
         t.PreviewStockAlerts(mainWindow);
         t.QuitFromMenu(mainWindow);
       }},
      {"退出 on the login window", false,
       [](ProgramExit& t) { TRunningProgram::ClickIn(t.program.AwaitActiveWindow(QStringLiteral("系统登录")), 227, 124); }},
      {"取消 in the data-source dialog", true,
       [](ProgramExit& t) {
         t.program.AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"));  // the failure's message
         KeyboardKeys({QStringLiteral("Return")});
         TRunningProgram::ClickIn(t.program.AwaitActiveWindow(QStringLiteral("数据源连接设置")), 355, 128);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Start(road.missingDatabase ? TempPath(QStringLiteral("missing.qvd")) : DatabasePath());
    road.steps(*this);
    program.ExpectCleanExit();
  }
}

}  // namespace
