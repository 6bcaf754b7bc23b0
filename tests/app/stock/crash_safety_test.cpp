// A child process saving documents is killed at random moments; after each
// kill the database is whole and the stock on hand in step with the lines.
#include "crash_check.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr int kKills = 30;

TEST(CrashSafety, KilledSavesLeaveEveryDocumentWholeAndTheStockInStep) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("gdzc.qvd"));
  PrepareCrashDatabase(path);
  std::mt19937 generator(20261212);
  std::uniform_int_distribution<int> delay(2000, 60000);  // microseconds
  for (int kill = 0; kill < kKills; ++kill) {
    ASSERT_TRUE(SaveAndKill(path, kill, generator(), delay(generator))) << "the child ended by itself";
    ASSERT_EQ(StockIntegrityProblems(path).toStdString(), "") << "after kill " << kill;
  }
  EXPECT_GT(SavedDocumentCount(path), kKills);  // the kills hit a working child
}

}  // namespace
