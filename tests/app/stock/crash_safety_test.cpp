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
  // A save commits about fifteen times (staging, numbering, the save itself),
  // each with its fsyncs: tens to hundreds of milliseconds a document.
  std::uniform_int_distribution<int> delay(1000, 300000);  // microseconds
  for (int kill = 0; kill < kKills; ++kill) {
    ASSERT_TRUE(SaveAndKill(path, kill, generator(), delay(generator))) << "the child ended by itself";
    ASSERT_EQ(StockIntegrityProblems(path).toStdString(), "") << "after kill " << kill;
  }
  EXPECT_GT(SavedDocumentCount(path), 0);  // the kills hit a working child
}

}  // namespace
