// The tests' own wait (tests/support/progress_wait), checked in the
// program of the lowest layer: it ends at once when its condition holds,
// keeps waiting while its progress moves, and gives up only once the
// progress has stood still for its period, and then fails the test.
#include "tests/support/progress_wait.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <algorithm>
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

// Past the program's own time limit a wait gives up at once, moving or
// not, naming what it waited for, before ctest's TIMEOUT ends the program
// with no word of it.
TEST(ProgressWait, AWaitGivesUpOnceTheProgramsTimeLimitIsSpent) {
  const TScopedEnvironmentVariable limit("VELMORA_TEST_TIME_LIMIT", "0");
  ASSERT_TRUE(TestTimeLeft().has_value());
  EXPECT_LE(TestTimeLeft()->count(), 0);
  EXPECT_NONFATAL_FAILURE(WaitFor([] { return false; }, TWait("a condition never met").WithoutEvents().StuckAfter(10s)),
                          "s, when the test program's own time limit (VELMORA_TEST_TIME_LIMIT=0 s) was spent");
  // Progress that moves (for 50 looks) gets no more time.
  int looks = 0;
  bool met = true;
  const auto moving = [&looks] { return std::min(++looks, 50); };
  EXPECT_NONFATAL_FAILURE(
      met = WaitFor([] { return false; }, TWait("a moving count").Watching(moving).WithoutEvents().StuckAfter(10s)),
      "Gave up waiting for a moving count");
  EXPECT_FALSE(met);
  EXPECT_LT(looks, 3);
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
