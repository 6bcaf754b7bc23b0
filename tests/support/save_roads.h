// The save roads of a layer by condition: onto a full disk, over a file the
// user made read-only (0444), into a folder the user may not write and onto
// a read-only disk, a save keeps the old file byte for byte, leaves no other
// file beside it and raises EFileWriteError naming the file and the cause.
// Through a symbolic link it saves the file the link names, keeping the link.
#pragma once

#include "platform/rtl/file_write_failure.h"
#include "tests/support/file_probes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/read_only_mount.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct TSaveRoad {
  const char* name;
  std::function<void(const QString& path)> save;
};

// The failure a save raised, or nullptr when it raised none.
inline std::unique_ptr<EFileWriteError> FileWriteFailureOf(const std::function<void()>& save) {
  try {
    save();
  } catch (const EFileWriteError& e) {
    return std::make_unique<EFileWriteError>(e);
  }
  return nullptr;
}

// A link to a file in another folder and a link to a missing one: the save
// writes the file named, creating the missing one, and the links stay.
inline void ExpectTheRoadSavesWhereLinksPoint(const TSaveRoad& road, const QString& root, const QByteArray& old) {
  const QString links = root + QStringLiteral("/links");
  const QString shared = root + QStringLiteral("/shared");
  ASSERT_TRUE(QDir().mkdir(links) && QDir().mkdir(shared));
  ASSERT_TRUE(PutSavedBytes(shared + QStringLiteral("/入库单.sav"), old));
  // The file that exists, then the one that does not.
  for (const QString& name : {QStringLiteral("入库单.sav"), QStringLiteral("新.sav")}) {
    SCOPED_TRACE(name.toStdString());
    const QString link = links + u'/' + name;
    ASSERT_EQ(::symlink(QFile::encodeName(QStringLiteral("../shared/") + name).constData(),
                        QFile::encodeName(link).constData()),
              0);
    road.save(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QByteArray saved = SavedBytesOf(shared + u'/' + name);
    EXPECT_GT(saved.size(), 1);
    EXPECT_NE(saved, old);
  }
  EXPECT_EQ(EntriesOf(links), (QStringList{QStringLiteral("入库单.sav"), QStringLiteral("新.sav")}));
  EXPECT_EQ(EntriesOf(shared), (QStringList{QStringLiteral("入库单.sav"), QStringLiteral("新.sav")}));
}

// Over a file and as a new file on a read-only disk, which only root can
// make here (a bind mount): for another user the case is not tried, and the
// test reports itself skipped once its other cases are checked.
inline void ExpectTheRoadNamesAReadOnlyDisk(const TSaveRoad& road, const QString& folder, const QString& target,
                                            const QByteArray& old) {
  ASSERT_TRUE(PutSavedBytes(target, old));
  const QStringList entries = EntriesOf(folder);
  const TScopedReadOnlyMount disk(folder);
  if (!disk.Mounted()) GTEST_SKIP() << "a read-only disk is not tried: a bind mount needs root";
  for (const QString& path : {target, folder + QStringLiteral("/新.sav")}) {
    SCOPED_TRACE(path.toStdString());
    const std::unique_ptr<EFileWriteError> failure = FileWriteFailureOf([&] { road.save(path); });
    ASSERT_NE(failure, nullptr) << "the save said nothing";
    EXPECT_EQ(failure->Path(), path);
    EXPECT_EQ(FileWriteFailureText(failure->Path(), failure->ErrorNumber()),
              QStringLiteral("文件“%1”无法写入：文件所在的磁盘为只读").arg(path));
  }
  EXPECT_EQ(SavedBytesOf(target), old);
  EXPECT_EQ(EntriesOf(folder), entries);
}

// Each road first saves a new file, which must take more than the full
// disk's room (half of what the road writes, so that the failure comes
// after bytes have gone to the disk), then meets every condition over an
// older file. Permissions bind root too (TScopedPermissionsBinding): the
// words are the ones a normal user reads.
inline void ExpectEveryRoadSavesWholeOrKeepsTheOldFile(const std::vector<TSaveRoad>& roads) {
  const QByteArray old("old contents, kept byte for byte");
  const QString fileName = QStringLiteral("入库单.sav");
  struct Condition {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
    bool fullDisk;
    QString cause;
  };
  for (const TSaveRoad& road : roads) {
    SCOPED_TRACE(road.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("saves"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + u'/' + fileName;
    road.save(target);
    const qint64 size = QFile(target).size();
    ASSERT_GT(size, 1) << "the road saves a file";
    EXPECT_EQ(EntriesOf(folder), QStringList{fileName});
    const Condition conditions[] = {
        {"full disk", 0644, 0755, true, QStringLiteral("文件超出了允许的大小")},
        {"read-only file", 0444, 0755, false, QStringLiteral("文件为只读")},
        {"folder without permission", 0644, 0555, false,
         QStringLiteral("没有在文件夹“%1”中写入文件的权限").arg(folder)},
    };
    for (const Condition& condition : conditions) {
      SCOPED_TRACE(condition.name);
      ASSERT_TRUE(PutSavedBytes(target, old));
      ASSERT_TRUE(ChangeMode(target, condition.fileMode));
      ASSERT_TRUE(ChangeMode(folder, condition.folderMode));
      std::unique_ptr<EFileWriteError> failure;
      QString text;
      {
        std::optional<TScopedFileSizeLimit> limit;
        if (condition.fullDisk) {
          limit.emplace(static_cast<rlim_t>(size / 2));
          ASSERT_TRUE(limit->Limited());
        }
        const TScopedPermissionsBinding binding;
        failure = FileWriteFailureOf([&] { road.save(target); });
        if (failure) text = FileWriteFailureText(failure->Path(), failure->ErrorNumber());
      }
      ASSERT_TRUE(ChangeMode(folder, 0755));
      ASSERT_NE(failure, nullptr) << "the save said nothing";
      EXPECT_EQ(failure->Path(), target);
      EXPECT_EQ(text, QStringLiteral("文件“%1”无法写入：%2").arg(target, condition.cause));
      EXPECT_EQ(SavedBytesOf(target), old);
      EXPECT_EQ(PermissionsOf(target), condition.fileMode);
      EXPECT_EQ(EntriesOf(folder), QStringList{fileName});
      ASSERT_TRUE(ChangeMode(target, 0644));
    }
    ExpectTheRoadNamesAReadOnlyDisk(road, folder, target, old);
    ExpectTheRoadSavesWhereLinksPoint(road, dir.path(), old);
  }
}
