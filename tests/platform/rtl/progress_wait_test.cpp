// The tests' own wait (tests/support/progress_wait), checked in the
// program of the lowest layer: it ends at once when its condition holds,
// keeps waiting while its progress moves, and gives up only once the
// progress has stood still for its period, and then fails the test.
#include "tests/support/progress_wait.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <chrono>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ProgressWait, AConditionThatHoldsEndsTheWaitWithoutALookAtProgress) {
  int looks = 0;
  EXPECT_TRUE(WaitFor([] { return true; }, TWait("a met condition").Watching([&looks] { return ++looks; })));
  EXPECT_EQ(looks, 0);
}

TEST(ProgressWait, MovingProgressKeepsTheWaitGoingPastItsStillPeriod) {
  int looks = 0;
  const auto moving = [&looks] { return ++looks; };
  EXPECT_TRUE(WaitFor([&looks] { return looks >= 8; },
                      TWait("eight looks").Watching(moving).WithoutEvents().StuckAfter(1ms)));
}

TEST(ProgressWait, ProgressThatStandsStillEndsTheWaitUnmetAndFailsTheTest) {
  int looks = 0;
  bool met = true;
  const auto never = [&looks] {
    ++looks;
    return false;
  };
  EXPECT_NONFATAL_FAILURE(
      met = WaitFor(never, TWait("a condition never met").Watching([] { return 7; }).WithoutEvents().StuckAfter(50ms)),
      "Gave up waiting for a condition never met: no progress for 0.05 s");
  EXPECT_FALSE(met);
  EXPECT_GT(looks, 1);
}

TEST(ProgressWait, AProcessIsWaitedForUntilItsEnd) {
  QProcess process;
  process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2; echo done")});
  ASSERT_TRUE(process.waitForStarted(-1));
  const qint64 pid = process.processId();
  EXPECT_GE(ProcessorTicks(pid), 0);
  ASSERT_TRUE(WaitForExit(process, "a short shell"));
  EXPECT_EQ(process.readAll(), "done\n");
  EXPECT_TRUE(ProcessEnded(pid));
  EXPECT_EQ(ProcessorTicks(pid), -1);
}

}  // namespace
