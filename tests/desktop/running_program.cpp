/*
 * Runs the program as a child process and reaches its windows only through xdotool commands.
 * Output() drains the child's pipe, echoes what it read and appends it to output_, and the checks
 * for a lost main thread and for the last line printed search that kept text. A window wait polls
 * those checks along with the active window, and the id it returns is what a click, or the next
 * wait as its previous window, takes.
 */
#include "running_program.h"

#include "pointer.h"
#include "tests/support/c_locale_tool.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QList>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// One xdotool command's output, trimmed; empty when it failed.
QString Xdotool(const QStringList& arguments) {
  QProcess tool;
  RunInCLocale(tool);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!WaitForExit(tool, "xdotool") || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}  // namespace

TRunningProgram::~TRunningProgram() { Stop(); }

void TRunningProgram::Start(const QString& path, const QProcessEnvironment& environment,
                            const QStringList& arguments) {
  // The old run has to be over before output_ is emptied and process_ is used again, since a
  // QProcess does not start a second program while one is running.
  Stop();
  output_.clear();
  // Error output joins standard output in one stream, so the last line reported for a dead program
  // can come from either.
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setProcessEnvironment(environment);
  process_.start(path, arguments);
  ASSERT_TRUE(process_.waitForStarted(-1)) << path.toStdString();
}

void TRunningProgram::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  WaitForExit(process_, "the killed program's end");
}

QString TRunningProgram::AwaitActiveWindow(const QString& caption, const QString& previous) {
  QString id;
  // Why no window can come, as the wait saw it: a wait that gave up says
  // only that it gave up, whatever happened after.
  std::string gone;
  const auto activeOrGone = [&] {
    if (Ended())
      gone = "the program " + HowItEnded();
    else if (LostQtMainThread())
      gone = "Qt took another thread than the application's as its main thread";
    // True ends the wait although no window came; gone, no longer empty, tells this case from
    // success below.
    if (!gone.empty()) return true;
    id = Xdotool({QStringLiteral("getactivewindow")});
    // Right after a click the old window may still be active, so its id is refused even if its
    // name fits too.
    return !id.isEmpty() && id != previous && Xdotool({QStringLiteral("getwindowname"), id}).startsWith(caption);
  };
  // Starting, the program spends processor time or prints.
  const auto progress = [this] { return QVariantList{ProcessorTicks(process_.processId()), Output().size()}; };
  if (!WaitFor(activeOrGone, TWait("the active window " + caption.toStdString()).Watching(progress).WithoutEvents()))
    return QString();
  if (gone.empty()) return id;
  ADD_FAILURE() << "no active window named " << caption.toStdString() << "; " << gone;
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

void TRunningProgram::ExpectCleanExit() {
  WaitForExit(process_, "the program's end");
  // Reads what was printed up to the end, so that it is echoed and kept after a clean exit as
  // well.
  Output();
  ASSERT_EQ(process_.state(), QProcess::NotRunning) << "the program did not end";
  EXPECT_TRUE(process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0)
      << "the program " << HowItEnded();
}

// Without events the process's end is seen only when asked for; asking
// also reads what it printed.
bool TRunningProgram::Ended() {
  return process_.state() == QProcess::NotRunning || process_.waitForFinished(0);
}

std::string TRunningProgram::HowItEnded() {
  std::string how = process_.exitStatus() == QProcess::CrashExit
                        ? "was killed by signal " + std::to_string(process_.exitCode())  // Qt keeps the signal there
                        : "ended with exit status " + std::to_string(process_.exitCode());
  // Splitting an empty text still gives one empty part, so last() has an element to return, and a
  // program that printed nothing just gets no last line in the message.
  const QList<QByteArray> lines = Output().trimmed().split('\n');
  if (!lines.last().isEmpty()) how += ", its last line: " + lines.last().trimmed().toStdString();
  return how;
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
