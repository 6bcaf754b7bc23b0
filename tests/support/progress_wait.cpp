#include "progress_wait.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QVariantList>
#include <QtCore/QtGlobal>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Between looks without events the pause doubles up to this: a wait that is
// soon over stays short, a long one does not keep a busy machine busier.
constexpr int kLongestPauseMs = 100;

void LetTimePass(const TWait& how, int& pauseMs) {
  if (how.PumpsEvents()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
    return;
  }
  QThread::msleep(static_cast<unsigned long>(pauseMs));
  pauseMs = std::min(pauseMs * 2, kLongestPauseMs);
}

// The fields of a process's status after its name (which may hold spaces);
// none when it is gone.
QList<QByteArray> ProcessStatus(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  const qsizetype nameEnd = line.lastIndexOf(')');
  return nameEnd < 0 ? QList<QByteArray>() : line.mid(nameEnd + 2).split(' ');
}

const auto kProgramStart = std::chrono::steady_clock::now();

bool TimeLimitSpent() {
  const std::optional<std::chrono::milliseconds> left = TestTimeLeft();
  return left && left->count() <= 0;
}

// A wait that gives up fails its test: what it waited for never came, and
// a caller that goes on without it must not pass.
void ReportStuck(const TWait& how, const TCallPlace& where, std::chrono::milliseconds still) {
  std::ostringstream text;  // seconds as a person reads them, not to the last digit a double holds
  text << "Gave up waiting for " << (how.What().empty() ? std::string("the condition") : how.What()) << ": "
       << (how.Progress() ? "no progress" : "the condition unchanged") << " for "
       << std::chrono::duration<double>(still).count() << " s";
  if (still < how.Stuck())
    text << ", when the test program's own time limit (VELMORA_TEST_TIME_LIMIT="
         << qEnvironmentVariable("VELMORA_TEST_TIME_LIMIT").toStdString() << " s) was spent";
  ADD_FAILURE_AT(where.file, static_cast<int>(where.line)) << text.str();
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, const TWait& how, TCallPlace where) {
  if (done()) return true;
  QVariant progress = how.Progress() ? how.Progress()() : QVariant();
  QElapsedTimer still;
  still.start();
  int pauseMs = 1;
  for (;;) {
    LetTimePass(how, pauseMs);
    if (done()) return true;
    if (how.Progress()) {
      QVariant now = how.Progress()();
      if (now != progress) {
        progress = std::move(now);
        still.restart();
      }
    }
    if (still.elapsed() >= how.Stuck().count() || TimeLimitSpent()) {
      ReportStuck(how, where, std::min(how.Stuck(), std::chrono::milliseconds(still.elapsed())));
      return false;
    }
  }
}

std::optional<std::chrono::milliseconds> TestTimeLeft() {
  bool given = false;
  const int seconds = qEnvironmentVariableIntValue("VELMORA_TEST_TIME_LIMIT", &given);
  if (!given) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(kProgramStart + std::chrono::seconds(seconds) -
                                                               std::chrono::steady_clock::now());
}

bool WaitForExit(QProcess& process, const std::string& what, TCallPlace where) {
  const auto ended = [&process] { return process.state() == QProcess::NotRunning || process.waitForFinished(20); };
  const auto working = [&process] { return QVariantList{ProcessorTicks(process.processId()), process.bytesAvailable()}; };
  return WaitFor(ended, TWait(what).Watching(working).WithoutEvents(), where);
}

qint64 ProcessorTicks(qint64 pid) {
  // The state first, then user and system time at 11 and 12, the
  // children's at 13 and 14.
  const QList<QByteArray> fields = ProcessStatus(pid);
  if (fields.size() < 15) return -1;
  qint64 ticks = 0;
  for (int i = 11; i <= 14; ++i) ticks += fields[i].toLongLong();
  return ticks;
}

bool ProcessEnded(qint64 pid) {
  const QList<QByteArray> fields = ProcessStatus(pid);
  return fields.isEmpty() || fields.first() == "Z";
}
