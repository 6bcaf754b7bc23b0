// Helper programs run with limits: what the caller learns of each way a
// child can end.
#include "platform/rtl/child_process.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TChildResult Shell(const QString& script, TChildLimits limits = {10s, 1 << 20}) {
  return RunChildProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, limits);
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

TEST(ChildProcess, ArgumentsReachTheChildUnchangedWithoutAShell) {
  const QString word = QStringLiteral("O'Brien \"办公\"; rm -rf / $HOME `id`");
  const TChildResult result = RunChildProcess(QStringLiteral("/bin/printf"), {QStringLiteral("%s"), word}, {10s, 1024});
  EXPECT_EQ(result.end, TChildResult::Exited);
  EXPECT_EQ(QString::fromUtf8(result.output), word);
}

TEST(ChildProcess, AMissingProgramRaises) {
  EXPECT_THROW(RunChildProcess(QStringLiteral("/nonexistent/velmora-helper"), {}, {10s, 1024}), Exception);
}

}  // namespace
