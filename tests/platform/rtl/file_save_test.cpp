// The program's one write road: a file is saved whole or the old one stays
// byte for byte, with no other file left beside it, and the failure names
// the file and its cause. Every save road of the runtime library goes
// through it.
#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace {

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void PutBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t PermissionsOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool ChangeMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Larger than the file size limit of the full-disk case, so that it fails
// after the first bytes have gone to the disk.
const QByteArray kNewContents = QByteArray(64 * 1024, 'n');

struct SaveRoad {
  const char* name;
  std::function<void(const QString&)> save;
};

const SaveRoad kSaveRoads[] = {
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

// The failure a save raised, or nullptr when it raised none.
std::unique_ptr<EFileWriteError> FailureOf(const std::function<void()>& save) {
  try {
    save();
  } catch (const EFileWriteError& e) {
    return std::make_unique<EFileWriteError>(e);
  }
  return nullptr;
}

class FileSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkdir(folder_));
    target_ = folder_ + QStringLiteral("/入库单.brf");
    PutBytes(target_, kOldContents);
  }
  void TearDown() override { ChangeMode(folder_, 0755); }

  const QByteArray kOldContents = QByteArray("old report, kept byte for byte");
  QTemporaryDir dir_;
  QString folder_;
  QString target_;
};

TEST_F(FileSaveTest, EveryRoadReplacesTheFileWholeKeepingItsMode) {
  ASSERT_TRUE(ChangeMode(target_, 0640));
  for (const SaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    road.save(target_);
    EXPECT_TRUE(BytesOf(target_).contains(kNewContents));
    EXPECT_EQ(PermissionsOf(target_), 0640u);
    EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
  }
}

TEST_F(FileSaveTest, AFullDiskKeepsTheOldFile) {
  for (const SaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    std::unique_ptr<EFileWriteError> failure;
    {
      const TScopedFileSizeLimit limit(4096);
      ASSERT_TRUE(limit.Limited());
      failure = FailureOf([&] { road.save(target_); });
    }
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->Path(), target_);
    EXPECT_EQ(FileWriteFailureText(target_, failure->ErrorNumber()),
              QStringLiteral("文件“%1”无法写入：文件超出了允许的大小").arg(target_));
    EXPECT_EQ(BytesOf(target_), kOldContents);
    EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
  }
}

// Root may write a 0444 file, but the user who made it read-only meant it
// for root as well.
TEST_F(FileSaveTest, AReadOnlyFileIsRefusedAlsoForRoot) {
  ASSERT_TRUE(ChangeMode(target_, 0444));
  for (const SaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    const std::unique_ptr<EFileWriteError> failure = FailureOf([&] { road.save(target_); });
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(FileWriteFailureText(target_, failure->ErrorNumber()),
              QStringLiteral("文件“%1”无法写入：文件为只读").arg(target_));
    EXPECT_EQ(BytesOf(target_), kOldContents);
    EXPECT_EQ(PermissionsOf(target_), 0444u);
    EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
  }
  EXPECT_TRUE(IsReadOnlyFile(target_));
}

// Root may write anywhere: its rights over permissions are set aside.
TEST_F(FileSaveTest, AFolderWithoutPermissionKeepsTheOldFile) {
  ASSERT_TRUE(ChangeMode(folder_, 0555));
  for (const SaveRoad& road : kSaveRoads) {
    SCOPED_TRACE(road.name);
    QString text;
    {
      const TScopedPermissionsBinding binding;  // the words too are what the user sees
      const std::unique_ptr<EFileWriteError> failure = FailureOf([&] { road.save(target_); });
      ASSERT_NE(failure, nullptr);
      text = FileWriteFailureText(failure->Path(), failure->ErrorNumber());
    }
    EXPECT_EQ(text, QStringLiteral("文件“%1”无法写入：没有在文件夹“%2”中写入文件的权限").arg(target_, folder_));
    EXPECT_EQ(BytesOf(target_), kOldContents);
    EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
  }
}

TEST_F(FileSaveTest, NothingIsMadeWhereTheFolderIsMissingOrTheNameIsAFolder) {
  const QString missing = folder_ + QStringLiteral("/missing/a.brf");
  const std::unique_ptr<EFileWriteError> missingFailure = FailureOf([&] { SaveFileWhole(missing, kNewContents); });
  ASSERT_NE(missingFailure, nullptr);
  EXPECT_EQ(FileWriteFailureText(missing, missingFailure->ErrorNumber()),
            QStringLiteral("文件“%1”无法写入：文件夹“%2”不存在").arg(missing, folder_ + QStringLiteral("/missing")));

  const std::unique_ptr<EFileWriteError> folderFailure = FailureOf([&] { SaveFileWhole(folder_, kNewContents); });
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
  EXPECT_EQ(BytesOf(target_), kOldContents);
  EXPECT_EQ(EntriesOf(folder_), QStringList{QStringLiteral("入库单.brf")});
}

TEST_F(FileSaveTest, ALibraryWritingByNameIsCommittedWhole) {
  {
    TFileReplacement replacement(target_);
    PutBytes(replacement.TemporaryPath(), kNewContents);  // as a library that opens the name itself
    EXPECT_EQ(BytesOf(target_), kOldContents);
    replacement.Commit();
  }
  EXPECT_EQ(BytesOf(target_), kNewContents);
  {
    TFileReplacement abandoned(target_);
    PutBytes(abandoned.TemporaryPath(), "never committed");
  }
  EXPECT_EQ(BytesOf(target_), kNewContents);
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
