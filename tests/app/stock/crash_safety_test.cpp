// A child process saving documents is killed at random moments; after each
// kill the database is whole and the stock on hand in step with the lines.
#include "crash_check.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace {

constexpr int kKills = 30;
constexpr int kMeasuredDay = kKills;  // the kills use the days before it

TEST(CrashSafety, KilledSavesLeaveEveryDocumentWholeAndTheStockInStep) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("gdzc.qvd"));
  PrepareCrashDatabase(path);
  // A save commits about fifteen times (staging, numbering, the save itself),
  // each with its fsyncs: from milliseconds to seconds a document, by disk.
  // The kills are spread over a child's start and its first three saves as
  // this disk takes them, so that most fall inside a save and some after one.
  const int span = MicrosecondsToSave(path, kMeasuredDay, 3);
  ASSERT_GT(span, 0) << "the child cannot save";
  const int measured = SavedDocumentCount(path);
  std::mt19937 generator(20261212);
  std::uniform_int_distribution<int> delay(1000, std::max(span, 2000));  // microseconds
  for (int kill = 0; kill < kKills; ++kill) {
    ASSERT_TRUE(SaveAndKill(path, kill, generator(), delay(generator))) << "the child ended by itself";
    ASSERT_EQ(StockIntegrityProblems(path).toStdString(), "") << "after kill " << kill;
  }
  EXPECT_GT(SavedDocumentCount(path), measured);  // the kills hit a working child
}

}  // namespace
