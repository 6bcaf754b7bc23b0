// Helper programs run with limits: what the caller learns of each way a
// child can end.
#include "platform/rtl/child_process.h"

#include "platform/rtl/exceptions.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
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

// The process number a child's shell wrote to the file, once written whole.
QByteArray WrittenNumber(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  return text.endsWith('\n') ? text.trimmed() : QByteArray();
}

// The shell's script with the file it writes a process number to as $0.
TChildResult ShellWritingTo(const QString& file, const QString& script, TChildLimits limits,
                            const TChildWaiting& waiting) {
  return RunChildProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, file}, limits, {}, waiting);
}

TEST(ChildProcess, AChildPastItsLimitIsKilledWithWhatItStarted) {
  // The background sleep holds the output open after the shell is killed.
  // The caller holds the child until the shell has started it, so that the
  // limit, however late a busy machine lets the shell run, finds it started.
  QTemporaryDir folder;
  const QString started = folder.filePath(QStringLiteral("started"));
  const TChildResult result =
      ShellWritingTo(started, QStringLiteral("sleep 30 & echo $! >\"$0\"; wait"), {300ms, 1024},
                     [&started] {
                       return WaitFor([&started] { return !WrittenNumber(started).isEmpty(); },
                                      TWait("the shell's note of its child").WithoutEvents());
                     });
  ASSERT_EQ(result.end, TChildResult::TimedOut);
  const QByteArray grandchild = WrittenNumber(started);
  ASSERT_FALSE(grandchild.isEmpty());
  EXPECT_TRUE(WaitFor([&grandchild] { return ProcessEnded(grandchild.toLongLong()); },
                      TWait("the killed child's end").WithoutEvents()))
      << "process " << grandchild.constData() << " still runs";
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
  static const char bytes[] = "\xD7\xCD\xC6\x9A picture\0bytes";
  const QByteArray input(bytes, sizeof bytes - 1);  // the NUL inside is part of the input
  const TChildResult result =
      Shell(QStringLiteral("cat; echo; readlink /proc/$$/fd/0"), {10s, 1024}, input);
  ASSERT_EQ(result.end, TChildResult::Exited);
  const qsizetype lineEnd = result.output.lastIndexOf('\n', result.output.size() - 2);
  EXPECT_EQ(result.output.left(lineEnd), input);
  EXPECT_TRUE(result.output.mid(lineEnd + 1).startsWith("/memfd:")) << result.output.mid(lineEnd + 1).constData();
}

// The caller is asked again and again while the child works; when it gives
// up, the child is ended at once. It gives up once the child has told its
// number, however late a busy machine lets the child run.
TEST(ChildProcess, AWaitingCallerMayGiveTheChildUp) {
  QTemporaryDir folder;
  const QString started = folder.filePath(QStringLiteral("started"));
  int asked = 0;
  int givenUpAt = 0;
  const TChildResult result =
      ShellWritingTo(started, QStringLiteral("echo $$ >\"$0\"; exec sleep 30"), {10s, 1024}, [&] {
        const bool keepWaiting = ++asked < 10 || WrittenNumber(started).isEmpty();
        if (!keepWaiting) givenUpAt = asked;
        return keepWaiting;
      });
  EXPECT_EQ(result.end, TChildResult::GivenUp);
  EXPECT_GE(givenUpAt, 10);
  EXPECT_EQ(asked, givenUpAt) << "asked again after giving up";
  const QByteArray child = WrittenNumber(started);
  ASSERT_FALSE(child.isEmpty());
  EXPECT_TRUE(ProcessEnded(child.toLongLong()));
}

TEST(ChildProcess, AMissingProgramRaises) {
  EXPECT_THROW(RunChildProcess(QStringLiteral("/nonexistent/velmora-helper"), {}, {10s, 1024}), Exception);
}

}  // namespace
