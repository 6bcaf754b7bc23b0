#include "running_program.h"

#include "pointer.h"
#include "tests/support/c_locale_tool.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Start-up under the sanitizers, or on a busy machine, takes many seconds.
constexpr int kWaitMs = 60000;

// One xdotool command's output, trimmed; empty when it failed.
QString Xdotool(const QStringList& arguments) {
  QProcess tool;
  RunInCLocale(tool);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}  // namespace

TRunningProgram::~TRunningProgram() { Stop(); }

void TRunningProgram::Start(const QString& path, const QProcessEnvironment& environment) {
  Stop();
  output_.clear();
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setProcessEnvironment(environment);
  process_.start(path, QStringList());
  ASSERT_TRUE(process_.waitForStarted(kWaitMs)) << path.toStdString();
}

void TRunningProgram::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(kWaitMs);
}

QString TRunningProgram::AwaitActiveWindow(const QString& caption, const QString& previous) {
  QDeadlineTimer deadline(kWaitMs);
  while (!deadline.hasExpired() && process_.state() == QProcess::Running && !LostQtMainThread()) {
    const QString id = Xdotool({QStringLiteral("getactivewindow")});
    if (!id.isEmpty() && id != previous && Xdotool({QStringLiteral("getwindowname"), id}).startsWith(caption))
      return id;
    QThread::msleep(100);
  }
  ADD_FAILURE() << "no active window named " << caption.toStdString();
  return QString();
}

QString TRunningProgram::LogIn() {
  const QString login = AwaitActiveWindow(QStringLiteral("系统登录"));
  if (login.isEmpty()) return QString();
  ClickIn(login, 133, 124);
  return AwaitActiveWindow(QStringLiteral("Velmora办公用品管理系统"), login);
}

void TRunningProgram::ClickIn(const QString& window, int x, int y) {
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
           QStringLiteral("click"), QStringLiteral("1")});
  InputTaken();
}

// One wait may end early when this test program is stopped and let run
// again (a busy machine): the end is waited for until the time is up.
void TRunningProgram::ExpectCleanExit() {
  const QDeadlineTimer deadline(kWaitMs);
  while (process_.state() != QProcess::NotRunning && !deadline.hasExpired()) process_.waitForFinished(100);
  Output();
  ASSERT_EQ(process_.state(), QProcess::NotRunning) << "the program did not end";
  EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process_.exitCode(), 0);
}

bool TRunningProgram::LostQtMainThread() {
  return Output().contains("QApplication was not created in the main() thread");
}

const QByteArray& TRunningProgram::Output() {
  const QByteArray more = process_.readAll();
  std::cerr.write(more.constData(), more.size());
  output_ += more;
  return output_;
}
