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
  // Each kill comes after the child has told of none, one or two documents
  // saved, within the time a child takes to start and save one on this disk,
  // so that most fall inside a save and some after one. However the disk or
  // the machine's load moves the moments, the kills after a told save find
  // documents saved.
  const int span = MicrosecondsToSave(path, kMeasuredDay, 1);
  ASSERT_GT(span, 0) << "the child cannot save";
  const int measured = SavedDocumentCount(path);
  std::mt19937 generator(20261212);
  std::uniform_int_distribution<int> savesBefore(0, 2);
  std::uniform_int_distribution<int> delay(0, std::max(span, 1000));  // microseconds
  for (int kill = 0; kill < kKills; ++kill) {
    const unsigned seed = generator();
    const int saves = savesBefore(generator);
    ASSERT_TRUE(SaveAndKill(path, kill, seed, saves, delay(generator))) << "the child ended by itself";
    ASSERT_EQ(StockIntegrityProblems(path).toStdString(), "") << "after kill " << kill;
  }
  EXPECT_GT(SavedDocumentCount(path), measured);  // the saves told of stayed
}

}  // namespace
