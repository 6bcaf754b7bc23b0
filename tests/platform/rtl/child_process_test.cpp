// Helper programs run with limits: what the caller learns of each way a
// child can end.
#include "platform/rtl/child_process.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TChildResult Shell(const QString& script, TChildLimits limits = {10s, 1 << 20}, const QByteArray& input = {}) {
  return RunChildProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, limits, input);
}

TEST(ChildProcess, ReportsHowTheChildEnded) {
  struct Case {
    const char* script;
    TChildLimits limits;
    TChildResult::TEnd end;
    int exitCode;
    QByteArray output;
  };
  const Case cases[] = {
      {"printf '张三\\0x'", {10s, 1024}, TChildResult::Exited, 0, QByteArray("张三\0x", 8)},
      {"printf partial; exit 3", {10s, 1024}, TChildResult::Exited, 3, "partial"},
      {"read line; echo \"[$line]\"", {10s, 1024}, TChildResult::Exited, 0, "[]\n"},  // input is closed
      {"kill -SEGV $$", {10s, 1024}, TChildResult::Crashed, 0, ""},
      {"exec sleep 30", {200ms, 1024}, TChildResult::TimedOut, 0, ""},
      {"exec >&-; sleep 30", {200ms, 1024}, TChildResult::TimedOut, 0, ""},  // output closed, still running
      {"exec yes", {10s, 4096}, TChildResult::TooMuchOutput, 0, ""},
  };
  for (const Case& c : cases) {
    const TChildResult result = Shell(QString::fromUtf8(c.script), c.limits);
    EXPECT_EQ(result.end, c.end) << c.script;
    EXPECT_EQ(result.exitCode, c.exitCode) << c.script;
    if (c.end == TChildResult::Exited) {
      EXPECT_EQ(result.output, c.output) << c.script;
    }
  }
}

// A process that is gone, or dead and waiting for its parent to collect it.
bool ProcessEnded(const QByteArray& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

TEST(ChildProcess, AChildPastItsLimitIsKilledWithWhatItStarted) {
  // The background sleep holds the output open after the shell is killed.
  const TChildResult result = Shell(QStringLiteral("sleep 30 & echo $!; wait"), {300ms, 1024});
  ASSERT_EQ(result.end, TChildResult::TimedOut);
  const QByteArray grandchild = result.output.trimmed();
  ASSERT_FALSE(grandchild.isEmpty());
  QElapsedTimer waited;
  waited.start();
  while (!ProcessEnded(grandchild) && waited.elapsed() < 5000) QThread::msleep(10);
  EXPECT_TRUE(ProcessEnded(grandchild)) << "process " << grandchild.constData() << " still runs";
}

TEST(ChildProcess, ArgumentsReachTheChildUnchangedWithoutAShell) {
  const QString word = QStringLiteral("O'Brien \"办公\"; rm -rf / $HOME `id`");
  const TChildResult result = RunChildProcess(QStringLiteral("/bin/printf"), {QStringLiteral("%s"), word}, {10s, 1024});
  EXPECT_EQ(result.end, TChildResult::Exited);
  EXPECT_EQ(QString::fromUtf8(result.output), word);
}

// The input lies in memory only: no file holds it, so nothing is left
// whichever side dies.
TEST(ChildProcess, TheInputReachesTheChildFromMemory) {
  const QByteArray input("\xD7\xCD\xC6\x9A picture\0bytes", 20);
  const TChildResult result =
      Shell(QStringLiteral("cat; echo; readlink /proc/$$/fd/0"), {10s, 1024}, input);
  ASSERT_EQ(result.end, TChildResult::Exited);
  const qsizetype lineEnd = result.output.lastIndexOf('\n', result.output.size() - 2);
  EXPECT_EQ(result.output.left(lineEnd), input);
  EXPECT_TRUE(result.output.mid(lineEnd + 1).startsWith("/memfd:")) << result.output.mid(lineEnd + 1).constData();
}

// The caller is asked again and again while the child works; when it gives
// up, the child is ended at once.
TEST(ChildProcess, AWaitingCallerMayGiveTheChildUp) {
  int asked = 0;
  const TChildResult result = RunChildProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$; exec sleep 30")},
                                              {10s, 1024}, {}, [&asked] { return ++asked < 10; });
  EXPECT_EQ(result.end, TChildResult::GivenUp);
  EXPECT_EQ(asked, 10);
  const QByteArray child = result.output.trimmed();
  ASSERT_FALSE(child.isEmpty());
  EXPECT_TRUE(ProcessEnded(child));
}

TEST(ChildProcess, AMissingProgramRaises) {
  EXPECT_THROW(RunChildProcess(QStringLiteral("/nonexistent/velmora-helper"), {}, {10s, 1024}), Exception);
}

}  // namespace
