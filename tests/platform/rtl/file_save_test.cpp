// The program's one write road: a file is saved whole or the old one stays
// byte for byte, with no other file left beside it, and the failure names
// the file and its cause. Every save road of the runtime library goes
// through it.
#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/save_roads.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {

const QByteArray kNewContents = QByteArray(64 * 1024, 'n');

const std::vector<TSaveRoad> kSaveRoads = {
    {"SaveFileWhole", [](const QString& path) { SaveFileWhole(path, kNewContents); }},
    {"TMemoryStream::SaveToFile",
     [](const QString& path) {
       TBytesStream stream(kNewContents);
       stream.SaveToFile(path);
     }},
    {"TStrings::SaveToFile",
     [](const QString& path) {
       TStringList lines;
       lines.SetText(QString::fromLatin1(kNewContents));
       lines.SaveToFile(path);
     }},
};

class FileSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkdir(folder_));
    target_ = folder_ + QStringLiteral("/入库单.brf");
    ASSERT_TRUE(PutSavedBytes(target_, kOldContents));
  }
  void TearDown() override { ChangeMode(folder_, 0755); }

  const QByteArray kOldContents = QByteArray("old report, kept byte for byte");
  QTemporaryDir dir_;
  QString folder_;
  QString target_;
};

TEST_F(FileSaveTest, EveryRoadReplacesTheFileWholeKeepingItsMode) {
  ASSERT_TRUE(ChangeMode(target_, 0640));
  for (const TSaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    road.save(target_);
    EXPECT_TRUE(SavedBytesOf(target_).contains(kNewContents));
    EXPECT_EQ(PermissionsOf(target_), 0640u);
    EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
  }
}

TEST(FileSaveRoads, AFullDiskAReadOnlyFileOrAFolderWithoutPermissionKeepTheOldFile) {
  ExpectEveryRoadSavesWholeOrKeepsTheOldFile(kSaveRoads);
}

TEST_F(FileSaveTest, NothingIsMadeWhereTheFolderIsMissingOrTheNameIsAFolder) {
  const QString missing = folder_ + QStringLiteral("/missing/a.brf");
  const std::unique_ptr<EFileWriteError> missingFailure =
      FileWriteFailureOf([&] { SaveFileWhole(missing, kNewContents); });
  ASSERT_NE(missingFailure, nullptr);
  EXPECT_EQ(FileWriteFailureText(missing, missingFailure->ErrorNumber()),
            QStringLiteral("文件“%1”无法写入：文件夹“%2”不存在").arg(missing, folder_ + QStringLiteral("/missing")));

  const std::unique_ptr<EFileWriteError> folderFailure =
      FileWriteFailureOf([&] { SaveFileWhole(folder_, kNewContents); });
  ASSERT_NE(folderFailure, nullptr);
  EXPECT_EQ(FileWriteFailureText(folder_, folderFailure->ErrorNumber()),
            QStringLiteral("文件“%1”无法写入：已有同名的文件夹").arg(folder_));
  EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
}

TEST_F(FileSaveTest, AFailureWhileWritingTheContentsWritesNothing) {
  EXPECT_THROW(SaveStreamWhole(target_,
                               [](TStream& stream) {
                                 stream.WriteBuffer("half", 4);
                                 throw std::runtime_error("the report could not be formed");
                               }),
               std::runtime_error);
  EXPECT_EQ(SavedBytesOf(target_), kOldContents);
  EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
}

TEST_F(FileSaveTest, ALibraryWritingByNameIsCommittedWhole) {
  {
    TFileReplacement replacement(target_);
    ASSERT_TRUE(PutSavedBytes(replacement.TemporaryPath(), kNewContents));  // as a library that opens the name itself
    EXPECT_EQ(SavedBytesOf(target_), kOldContents);
    replacement.Commit();
  }
  EXPECT_EQ(SavedBytesOf(target_), kNewContents);
  {
    TFileReplacement abandoned(target_);
    ASSERT_TRUE(PutSavedBytes(abandoned.TemporaryPath(), "never committed"));
  }
  EXPECT_EQ(SavedBytesOf(target_), kNewContents);
  EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
}

TEST_F(FileSaveTest, ANewFileGetsTheAccessAsked) {
  const mode_t mask = ::umask(022);
  const QString shared = folder_ + QStringLiteral("/shared.xlsx");
  const QString own = folder_ + QStringLiteral("/own.qvd");
  SaveFileWhole(shared, kNewContents);
  SaveFileWhole(own, kNewContents, TNewFileAccess::OwnerOnly);
  ::umask(mask);
  EXPECT_EQ(PermissionsOf(shared), 0644u);
  EXPECT_EQ(PermissionsOf(own), 0600u);
}

}  // namespace
