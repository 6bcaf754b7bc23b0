// The program's one write road: a file is saved whole or the old one stays
// byte for byte, with no other file left beside it, and the failure names
// the file and its cause. Every save road of the runtime library goes
// through it.
#include "platform/rtl/file_save.h"

#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "tests/support/access_lists.h"
#include "tests/support/as_other_user.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/replaced_access.h"
#include "tests/support/save_roads.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool MakeLink(const QString& named, const QString& link) {
  return ::symlink(QFile::encodeName(named).constData(), QFile::encodeName(link).constData()) == 0;
}

const QByteArray kNewContents = QByteArray(64 * 1024, 'n');

// Two users of the machine other than the one the tests run as, for root.
constexpr uid_t kUserA = 4201;
constexpr uid_t kUserB = 4202;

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

// A file its access-control list shares stays shared as it was: the new
// file takes the replaced file's list, not the default list its folder
// gives a file made there; a file with its mode alone gets no list.
TEST_F(FileSaveTest, EveryRoadKeepsTheReplacedFilesAccessList) {
  const QString folderDefault = QStringLiteral("u::rwx,u:%1:rwx,g::r-x,m::rwx,o::r-x").arg(kUserB);
  const struct {
    const char* name;
    QString list;
    QString folderDefault;
  } cases[] = {
      {"named users and groups under a mask",
       QStringLiteral("u::rw-,u:%1:rw-,g::r--,g:%2:rw-,m::rw-,o::r--").arg(kUserA).arg(kUserB), QString()},
      {"a list in a folder with a default list", QStringLiteral("u::rw-,u:%1:r--,g::rw-,m::rw-,o::---").arg(kUserA),
       folderDefault},
      {"the mode alone in a folder with a default list", QStringLiteral("u::rw-,g::r--,o::r--"), folderDefault},
  };
  for (const auto& c : cases) {
    for (const TSaveRoad& road : kSaveRoads) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << road.name);
      if (!(c.folderDefault.isEmpty() || SetAccessList(folder_, c.folderDefault, ACL_TYPE_DEFAULT)) ||
          !SetAccessList(target_, c.list)) {
        if (errno == ENOTSUP) GTEST_SKIP() << "the file system of the temporary folder keeps no access-control lists";
        FAIL() << std::strerror(errno);
      }
      const QString before = AccessListText(target_);
      road.save(target_);
      EXPECT_TRUE(SavedBytesOf(target_).contains(kNewContents));
      EXPECT_EQ(AccessListText(target_), before);
    }
  }
}

// A shared file saved by its owner, by a user its list names or by a member
// of its group, on the roads of settings, templates and exports: exactly
// those who could read and write it can after, its owner and group as they
// were, as the kernel answers each of five users. The owner's save replaces
// it; another's, whose new file could not be the owner's and the owner's
// group's, is refused before anything is written, naming the owner, the
// file as it was and nothing left beside it.
TEST(FileSaveSharedFile, WhoeverSavesItExactlyThoseWhoSharedItShareIt) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "saves by three users are not tried: becoming another user needs root";
  const std::vector<TSaveRoad> roads = {
      {"settings", [](const QString& path) { SaveFileWhole(path, kNewContents, TNewFileAccess::OwnerOnly); }},
      kSaveRoads[2],  // templates and other documents, by a stream
      {"exports, written by name",
       [](const QString& path) {
         TFileReplacement file(path);
         QFile byName(file.TemporaryPath());
         if (!byName.open(QIODevice::WriteOnly) || byName.write(kNewContents) != kNewContents.size())
           throw std::runtime_error("not written by name");
         byName.close();
         file.Commit();
       }},
  };
  const QByteArray old("shared, kept byte for byte");
  for (const TSaveRoad& road : roads) {
    for (const TSaverCase& c : SaverCases()) {
      SCOPED_TRACE(testing::Message() << road.name << ", " << c.file->name << ", saved by " << c.saver->role);
      const TSharedFolder folder;
      ASSERT_TRUE(folder.IsValid());
      const QString path = folder.FilePath(QStringLiteral("共享.ini"));
      ASSERT_TRUE(PutSavedBytes(path, old));
      if (!TSharedFolder::Share(path, *c.file)) {
        if (errno == ENOTSUP) GTEST_SKIP() << "the file system of /tmp keeps no access-control lists";
        FAIL() << std::strerror(errno);
      }
      const QString before = AccessOfEveryUser(path);
      const std::optional<QByteArray> answer = AnswerAs(*c.saver, [&] {
        const std::unique_ptr<EFileWriteError> failure = FileWriteFailureOf([&] { road.save(path); });
        return failure ? FileWriteFailureText(failure->Path(), failure->ErrorNumber()).toUtf8() : QByteArray("saved");
      });
      const bool owner = c.saver == &kFileOwner;
      EXPECT_EQ(answer, owner ? QByteArray("saved")
                              : QStringLiteral("文件“%1”无法写入：文件属于用户 %2（组 %2），本用户保存的新文件无法保留这一所有者和组，"
                                               "能读写该文件的用户会改变，因此未替换")
                                    .arg(path)
                                    .arg(kFileOwner.uid)
                                    .toUtf8());
      const QByteArray after = SavedBytesOf(path);
      EXPECT_TRUE(owner ? after.contains(kNewContents) : after == old);
      EXPECT_EQ(AccessOfEveryUser(path), before);
      EXPECT_EQ(EntriesOf(QFileInfo(path).path()), QStringList{QStringLiteral("共享.ini")});
    }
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
  {
    // A library that replaces the file by name leaves one the save neither
    // synced nor locked: refused, the target kept.
    TFileReplacement replaced(target_);
    const QString temporary = replaced.TemporaryPath();
    ASSERT_TRUE(PutSavedBytes(temporary + QStringLiteral(".new"), "replaced by name"));
    ASSERT_TRUE(QFile::remove(temporary) && QFile::rename(temporary + QStringLiteral(".new"), temporary));
    EXPECT_THROW(replaced.Commit(), EFileWriteError);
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

// A chain of links, relative and absolute, to a file in another folder; a
// link to a missing file; a chain that does not end. A second hard link of
// the file keeps the old contents: the rename gives the name a new file.
TEST_F(FileSaveTest, ASaveThroughLinksReplacesTheFileTheyNameAndKeepsThem) {
  const QString shared = dir_.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(shared));
  const QString named = shared + QStringLiteral("/入库单.brf");
  ASSERT_TRUE(PutSavedBytes(named, kOldContents) && ChangeMode(named, 0640));
  ASSERT_EQ(::link(QFile::encodeName(named).constData(), QFile::encodeName(shared + QStringLiteral("/hard.brf")).constData()),
            0);
  const QString first = folder_ + QStringLiteral("/first.brf");
  ASSERT_TRUE(MakeLink(QStringLiteral("second.brf"), first));
  ASSERT_TRUE(MakeLink(named, folder_ + QStringLiteral("/second.brf")));
  const QString dangling = folder_ + QStringLiteral("/新.brf");
  ASSERT_TRUE(MakeLink(QStringLiteral("../shared/新.brf"), dangling));
  const QString looping = folder_ + QStringLiteral("/loop.brf");
  ASSERT_TRUE(MakeLink(QStringLiteral("loop.brf"), looping));

  SaveFileWhole(first, kNewContents);
  EXPECT_EQ(SavedBytesOf(named), kNewContents);
  EXPECT_EQ(PermissionsOf(named), 0640u);
  EXPECT_EQ(SavedBytesOf(shared + QStringLiteral("/hard.brf")), kOldContents);
  SaveFileWhole(dangling, kNewContents);
  EXPECT_EQ(SavedBytesOf(shared + QStringLiteral("/新.brf")), kNewContents);
  const std::unique_ptr<EFileWriteError> loop = FileWriteFailureOf([&] { SaveFileWhole(looping, kNewContents); });
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->ErrorNumber(), ELOOP);

  // A refusal names the link the user chose and the folder the save went to.
  ASSERT_TRUE(ChangeMode(shared, 0555));
  {
    const TScopedPermissionsBinding binding;
    const std::unique_ptr<EFileWriteError> refused = FileWriteFailureOf([&] { SaveFileWhole(first, "refused"); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(FileWriteFailureText(refused->Path(), refused->ErrorNumber()),
              QStringLiteral("文件“%1”无法写入：没有在文件夹“%2”中写入文件的权限").arg(first, shared));
  }
  ASSERT_TRUE(ChangeMode(shared, 0755));
  EXPECT_EQ(SavedBytesOf(named), kNewContents);
  for (const QString& link : {first, folder_ + QStringLiteral("/second.brf"), dangling, looping})
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
  EXPECT_EQ(EntriesOf(folder_), (QStringList{QStringLiteral("first.brf"), QStringLiteral("loop.brf"),
                                             QStringLiteral("second.brf"), QStringLiteral("入库单.brf"),
                                             QStringLiteral("新.brf")}));
  EXPECT_EQ(EntriesOf(shared), (QStringList{QStringLiteral("hard.brf"), QStringLiteral("入库单.brf"), QStringLiteral("新.brf")}));
}

// A temporary file's fixed names, as a save tries them: `stem`, the
// target's path with its name cut where the names would pass the folder's
// limit, then the mark and a number.
QStringList FixedTemporaryNames(const QString& stem) {
  QStringList names;
  for (int number = 1; number <= 8; ++number) names << stem + QStringLiteral(".velmora-save-temp0%1").arg(number);
  return names;
}

// Whether a temporary file's name is none of the fixed ones but `stem` and
// letters drawn at random: one that nobody can take in advance.
bool IsRandomTemporaryName(const QString& stem, const QString& temporary) {
  static const QRegularExpression letters(QStringLiteral("^\\.velmora-save-[0-9A-Za-z]{12}$"));
  return temporary.startsWith(stem) && letters.match(temporary.mid(stem.size())).hasMatch() &&
         !FixedTemporaryNames(stem).contains(temporary);
}

// Names of saved files, and how many of their first characters the
// temporary names keep. A Chinese character takes three bytes of a name:
// the long names fit the usual limit of 255 bytes, the temporary names with
// "-journal" beside them would not, and their cut falls inside a character.
struct TTargetName {
  QString name;
  int fixedStem;   // characters kept in the fixed temporary names
  int randomStem;  // in the random ones
};

const TTargetName kTargetNames[] = {
    {QStringLiteral("入库单.brf"), 7, 7},
    {QString(76, QChar(0x8D27)) + QStringLiteral(".xls"), 75, 73},  // 货, 232 bytes
    {QString(83, QChar(0x5355)) + QStringLiteral(".xls"), 75, 73},  // 单, 253 bytes
};

QString StemOf(const QString& folder, const TTargetName& target, int characters) {
  return folder + u'/' + target.name.left(characters);
}

QStringList SortedTargetNames() {
  QStringList names;
  for (const TTargetName& t : kTargetNames) names << t.name;
  names.sort();
  return names;
}

// The long names' cut above is stated for the usual limit of a name.
bool HasUsualNameLimit(const QString& folder) {
  return ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX) == 255;
}
constexpr char kUnusualNameLimit[] = "this disk does not limit a name to 255 bytes: the cut of long names is not checked";

// Saves of one file running at once each hold a temporary name of their
// own; one more than there are names still goes through, under a name
// drawn at random, and leaves the running ones theirs.
TEST_F(FileSaveTest, ASaveBesideAsManyRunningSavesAsThereAreNamesGoesThroughUnderARandomName) {
  if (!HasUsualNameLimit(folder_)) GTEST_SKIP() << kUnusualNameLimit;
  for (const TTargetName& t : kTargetNames) {
    SCOPED_TRACE(t.name.toStdString());
    const QString target = folder_ + u'/' + t.name;
    std::vector<std::unique_ptr<TFileReplacement>> running;
    QStringList held;
    for (int i = 0; i < 8; ++i) {
      running.push_back(std::make_unique<TFileReplacement>(target));
      held << running.back()->TemporaryPath();
    }
    EXPECT_EQ(held, FixedTemporaryNames(StemOf(folder_, t, t.fixedStem)));
    {
      TFileReplacement ninth(target);
      EXPECT_TRUE(IsRandomTemporaryName(StemOf(folder_, t, t.randomStem), ninth.TemporaryPath()))
          << ninth.TemporaryPath().toStdString();
      ninth.Write(kNewContents);
      ninth.Commit();
    }
    EXPECT_EQ(SavedBytesOf(target), kNewContents);
    for (const QString& name : held) EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
    running.clear();
  }
  EXPECT_EQ(EntriesOf(folder_), SortedTargetNames());
}

// A temporary file a killed save left, that its owner may write but not
// read, goes at the next save all the same: removing it needs only the
// folder's permission. Root gives up its rights over file modes meanwhile.
// A long name's save finds it under the cut name.
TEST_F(FileSaveTest, AStaleTemporaryFileItsOwnerMayNotReadGoes) {
  if (!HasUsualNameLimit(folder_)) GTEST_SKIP() << kUnusualNameLimit;
  for (const TTargetName& t : kTargetNames) {
    SCOPED_TRACE(t.name.toStdString());
    const QString target = folder_ + u'/' + t.name;
    const QString stale = FixedTemporaryNames(StemOf(folder_, t, t.fixedStem)).front();
    ASSERT_TRUE(PutSavedBytes(stale, "left by a kill") && ChangeMode(stale, 0200));
    {
      const TScopedPermissionsBinding binding;
      SaveFileWhole(target, kNewContents);
    }
    EXPECT_EQ(SavedBytesOf(target), kNewContents);
    EXPECT_FALSE(QFile::exists(stale));
  }
  EXPECT_EQ(EntriesOf(folder_), SortedTargetNames());
}

// Two users of the machine, A saving, B having planted links for A in
// folders both may write: A's save follows a link only where the kernel
// would follow it for A, and refuses another without writing anything.
TEST_F(FileSaveTest, ASaveFollowsAnotherUsersLinkOnlyWhereTheKernelWould) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "links of another user are not tried: becoming two users needs root";
  const auto makeFolder = [](const QString& folder, mode_t mode, uid_t owner) {
    return QDir().mkdir(folder) && ChangeMode(folder, mode) &&
           ::chown(QFile::encodeName(folder).constData(), owner, owner) == 0;
  };
  const QString home = dir_.filePath(QStringLiteral("home"));
  const QString shared = dir_.filePath(QStringLiteral("tmp"));         // as /tmp: root's, sticky, anyone writes
  const QString bShared = dir_.filePath(QStringLiteral("b-tmp"));      // sticky, anyone writes, B's own
  const QString bFolder = dir_.filePath(QStringLiteral("b-reports"));  // B's, only B writes
  ASSERT_TRUE(ChangeMode(dir_.path(), 0755));
  ASSERT_TRUE(makeFolder(home, 0755, kUserA) && makeFolder(shared, 01777, 0) && makeFolder(bShared, 01777, kUserB) &&
              makeFolder(bFolder, 0755, kUserB));
  const QString notes = home + QStringLiteral("/notes.txt");
  const QByteArray notesBytes("A's notes");
  ASSERT_TRUE(PutSavedBytes(notes, notesBytes) && ::chown(QFile::encodeName(notes).constData(), kUserA, kUserA) == 0);

  struct TLink {
    QString path;
    QString named;
    uid_t owner;
  };
  const struct {
    const char* what;
    std::vector<TLink> chain;  // the first is the path A saves to
    QString refusedLink;       // empty: the save goes to the chain's end
  } cases[] = {
      {"B's link in a shared folder", {{shared + QStringLiteral("/report.xlsx"), notes, kUserB}},
       shared + QStringLiteral("/report.xlsx")},
      {"B's link later in A's chain",
       {{shared + QStringLiteral("/chain.xlsx"), shared + QStringLiteral("/planted.xlsx"), kUserA},
        {shared + QStringLiteral("/planted.xlsx"), notes, kUserB}},
       shared + QStringLiteral("/planted.xlsx")},
      {"A's own link in a shared folder", {{shared + QStringLiteral("/own.xlsx"), home + QStringLiteral("/own.xlsx"), kUserA}}, {}},
      {"the shared folder's owner's link",
       {{bShared + QStringLiteral("/report.xlsx"), home + QStringLiteral("/owner.xlsx"), kUserB}}, {}},
      {"B's link in B's own folder",
       {{bFolder + QStringLiteral("/report.xlsx"), home + QStringLiteral("/b.xlsx"), kUserB}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const TLink& link : c.chain)
      ASSERT_EQ(AnswerAsUser(link.owner, [&] { return QByteArray(MakeLink(link.named, link.path) ? "made" : "refused"); }),
                QByteArray("made"));
    const QStringList before = EntriesOf(home) + EntriesOf(shared);
    const QString chosen = c.chain.front().path;
    const std::optional<QByteArray> failure = AnswerAsUser(kUserA, [&] {
      const std::unique_ptr<EFileWriteError> refused = FileWriteFailureOf([&] { SaveFileWhole(chosen, kNewContents); });
      return refused ? FileWriteFailureText(refused->Path(), refused->ErrorNumber()).toUtf8() : QByteArray();
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(SavedBytesOf(notes), notesBytes);
    for (const TLink& link : c.chain) EXPECT_TRUE(QFileInfo(link.path).isSymLink());
    if (c.refusedLink.isEmpty()) {
      EXPECT_EQ(*failure, QByteArray());
      EXPECT_EQ(SavedBytesOf(c.chain.back().named), kNewContents);
      continue;
    }
    const QFileInfo refused(c.refusedLink);
    EXPECT_EQ(QString::fromUtf8(*failure), QStringLiteral("文件“%1”无法写入：共享文件夹“%2”中的链接“%3”属于其他用户")
                                               .arg(chosen, refused.path(), refused.fileName()));
    EXPECT_EQ(EntriesOf(home) + EntriesOf(shared), before) << "something was written";
  }
}

// B holds every fixed temporary name of A's file, in a folder both may
// write: one as /tmp (sticky, anyone writes) and one of B's that A's group
// may write. What B put there (files, a folder, links to A's files and to
// nothing, a file or link under a journal's name alone) is passed over and
// stays; A's save goes through under a name drawn at random, which fits
// the folder also beside a long name.
TEST_F(FileSaveTest, TemporaryNamesAnotherUserHoldsArePassedOver) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "names held by another user are not tried: becoming two users needs root";
  if (!HasUsualNameLimit(dir_.path())) GTEST_SKIP() << kUnusualNameLimit;
  const auto makeFolder = [](const QString& folder, mode_t mode, uid_t owner, gid_t group) {
    return QDir().mkdir(folder) && ChangeMode(folder, mode) &&
           ::chown(QFile::encodeName(folder).constData(), owner, group) == 0;
  };
  const auto makeAsOwn = [](const QString& file, const QByteArray& bytes, uid_t user) {
    return PutSavedBytes(file, bytes) && ::chown(QFile::encodeName(file).constData(), user, user) == 0;
  };
  ASSERT_TRUE(ChangeMode(dir_.path(), 0755));
  const QString home = dir_.filePath(QStringLiteral("home"));
  const QString notes = home + QStringLiteral("/notes.txt");
  ASSERT_TRUE(makeFolder(home, 0755, kUserA, kUserA) && makeAsOwn(notes, "A's notes", kUserA));
  const struct {
    const char* what;
    QString folder;
    mode_t mode;
    uid_t owner;
    gid_t group;
  } folders[] = {
      {"a sticky folder anyone may write", dir_.filePath(QStringLiteral("tmp")), 01777, 0, 0},
      {"B's folder A's group may write", dir_.filePath(QStringLiteral("group")), 0775, kUserB, kUserA},
  };
  for (const auto& f : folders) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(makeFolder(f.folder, f.mode, f.owner, f.group));
    for (const TTargetName& t : kTargetNames) {
      SCOPED_TRACE(t.name.toStdString());
      const QString target = f.folder + u'/' + t.name;
      ASSERT_TRUE(makeAsOwn(target, kOldContents, kUserA));
      const QStringList names = FixedTemporaryNames(StemOf(f.folder, t, t.fixedStem));
      const QString journal = QStringLiteral("-journal");
      ASSERT_EQ(AnswerAsUser(kUserB, [&] {
                  const bool made = PutSavedBytes(names[0], "B's") && MakeLink(notes, names[1]) &&
                                    QDir().mkdir(names[2]) && MakeLink(QStringLiteral("missing"), names[3]) &&
                                    PutSavedBytes(names[4] + journal, "B's") && MakeLink(notes, names[5] + journal) &&
                                    PutSavedBytes(names[6], "B's") && MakeLink(target, names[7]);
                  return QByteArray(made ? "made" : "refused");
                }),
                QByteArray("made"));
      const QStringList before = EntriesOf(f.folder);

      const std::optional<QByteArray> temporary = AnswerAsUser(kUserA, [&] {
        TFileReplacement replacement(target);
        const QByteArray name = QFile::encodeName(replacement.TemporaryPath());
        replacement.Write(kNewContents);
        replacement.Commit();
        return name;
      });
      ASSERT_TRUE(temporary.has_value()) << "the save failed";
      EXPECT_TRUE(IsRandomTemporaryName(StemOf(f.folder, t, t.randomStem), QFile::decodeName(*temporary)))
          << temporary->toStdString();
      EXPECT_EQ(SavedBytesOf(target), kNewContents);
      EXPECT_EQ(SavedBytesOf(notes), "A's notes");
      EXPECT_EQ(EntriesOf(f.folder), before);
      for (const QString& file : {names[0], names[4] + journal, names[6]}) EXPECT_EQ(SavedBytesOf(file), "B's");
      for (const QString& link : {names[1], names[3], names[5] + journal, names[7]})
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
      EXPECT_TRUE(QFileInfo(names[2]).isDir());
    }
  }
}

// Another process's save of the same file, stopped after its contents are
// written and after a library writing by name made its journal beside
// them: while it lives both stay beside the target; once it is killed the
// next save removes them. A file of the same look that is not a temporary
// file of this road for this target, or that is not this user's own
// regular file (a folder, a link), stays.
TEST_F(FileSaveTest, ATemporaryFileOfASaveKilledMidwayGoesAtTheNextSaveAndALiveOneStays) {
  const QStringList others = {QStringLiteral("入库单.brf.Ab12Cd"), QStringLiteral("入库单.brf.velmora-save-Ab12C"),
                              QStringLiteral("入库单.brf.velmora-save-temp04.bak"),
                              QStringLiteral("出库单.brf.velmora-save-temp04"),
                              QStringLiteral("入库单.brf.velmora-save-backup"),
                              QStringLiteral("入库单.brf.velmora-save-temp1"),
                              QStringLiteral("入库单.brf.velmora-save-temp09"),
                              QStringLiteral("入库单.brf.velmora-save-temp01-journal")};
  for (const QString& other : others) ASSERT_TRUE(PutSavedBytes(folder_ + u'/' + other, "the user's own"));
  const QString folderOfTheForm = folder_ + QStringLiteral("/入库单.brf.velmora-save-temp01");
  const QString linkOfTheForm = folder_ + QStringLiteral("/入库单.brf.velmora-save-temp02");
  ASSERT_TRUE(QDir().mkdir(folderOfTheForm) && MakeLink(target_, linkOfTheForm));
  QStringList kept = others;
  kept << QStringLiteral("入库单.brf") << QFileInfo(folderOfTheForm).fileName() << QFileInfo(linkOfTheForm).fileName();
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t saver = ::fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    ::close(told[0]);
    try {
      TFileReplacement replacement(target_);
      replacement.Write(kNewContents);
      const QByteArray temporary = QFile::encodeName(replacement.TemporaryPath());
      if (!PutSavedBytes(replacement.TemporaryPath() + QStringLiteral("-journal"), "journal") ||
          ::write(told[1], temporary.constData(), temporary.size()) != temporary.size())
        ::_exit(1);
      ::close(told[1]);
      for (;;) ::pause();  // killed here, midway
    } catch (...) {
      ::_exit(2);
    }
  }
  ::close(told[1]);
  QByteArray temporary;
  char buffer[4096];
  for (ssize_t got; (got = ::read(told[0], buffer, sizeof buffer)) > 0;) temporary.append(buffer, got);
  ::close(told[0]);
  const QString temporaryPath = QFile::decodeName(temporary);
  EXPECT_TRUE(QFileInfo(temporaryPath).fileName().startsWith(QStringLiteral("入库单.brf.velmora-save-")))
      << temporaryPath.toStdString();

  SaveFileWhole(target_, "saved beside a live save");
  EXPECT_TRUE(QFile::exists(temporaryPath)) << "a live save's file was removed";
  EXPECT_TRUE(QFile::exists(temporaryPath + QStringLiteral("-journal"))) << "a live save's journal was removed";
  ::kill(saver, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(saver, &status, 0), saver);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(SavedBytesOf(temporaryPath), kNewContents) << "the killed save left its file";

  SaveFileWhole(target_, "saved after the kill");
  EXPECT_EQ(SavedBytesOf(target_), "saved after the kill");
  kept.sort();
  EXPECT_EQ(EntriesOf(folder_), kept);
}

// A file under a temporary name of the target that another user owns is no
// temporary file of this user's: a save leaves it.
TEST_F(FileSaveTest, AnotherUsersFileUnderATemporaryNameStays) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "another user's file is not tried: giving a file to another user needs root";
  const QString anotherUsers = folder_ + QStringLiteral("/入库单.brf.velmora-save-temp03");
  ASSERT_TRUE(PutSavedBytes(anotherUsers, "another user's") &&
              ::chown(QFile::encodeName(anotherUsers).constData(), kUserB, kUserB) == 0);
  SaveFileWhole(target_, kNewContents);
  EXPECT_EQ(SavedBytesOf(target_), kNewContents);
  EXPECT_EQ(SavedBytesOf(anotherUsers), "another user's");
}

}  // namespace
