// Files a second user puts beside a database in a folder every user may
// write (sticky, as shared folders are), under the names SQLite gives the
// journal, the log and its shared memory: none is read, the database keeps
// every byte, and the refusal names the file and its owner. What the
// database's own users leave there (a member of its group sharing it) is
// used as before. A database reached through a symbolic link is the file
// it names, its side files those beside that file, where SQLite keeps
// them.
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_file_check.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/variant.h"
#include "tests/support/access_lists.h"
#include "tests/support/as_other_user.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/unfinished_write.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kSharedPassword = QStringLiteral("tavilore");
const QString kOwnersUnit = QStringLiteral("华北文具");
const QString kOthersUnit = QStringLiteral("另一用户的单位");
constexpr uid_t kUnknownUser = 4203;  // in no account database

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PutBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);  // the same file, its mode and lists kept
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every name in folder, sorted.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString UnitsOf(SqliteDatabase& db) {
  SqliteStatement units(db, QStringLiteral("select group_concat(mc, '|') from zd_gys"));
  return units.Step() ? units.ColumnValue(0).AsString() : QString();
}

// Whether the kernel lets user write the file at path, asked in a child
// that root turns into that user with the groups the system's account
// database gives it; none where it could not be asked.
std::optional<bool> KernelLetsWrite(uid_t user, const QString& path) {
  const passwd* account = ::getpwuid(user);
  if (!account) return std::nullopt;
  const gid_t group = account->pw_gid;
  std::vector<gid_t> groups(256);
  int count = static_cast<int>(groups.size());
  if (::getgrouplist(account->pw_name, group, groups.data(), &count) < 0) return std::nullopt;
  groups.resize(static_cast<std::size_t>(count));
  const QByteArray file = QFile::encodeName(path);
  const std::optional<QByteArray> answer = AnswerInChild(
      [&] { return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0; },
      [&] { return QByteArray(::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0 ? "writes" : "denied"); });
  if (!answer) return std::nullopt;
  return *answer == "writes";
}

// The access of a database file, seen by a second user: its access-control
// list, or its mode where the list holds the three classes alone. In the
// list, %1 names that user, %2 that user's group, %3 a user and a group
// that user is not.
struct TListedDatabase {
  const char* name;
  const char* list;
  bool ownedByTheUser;   // else root's
  bool ofTheUsersGroup;  // else root's group
  bool letsWrite;        // what the kernel lets that user do
};
constexpr TListedDatabase kListedDatabases[] = {
    {"a named user without write in a group-writable file", "u::rw-,u:%1:r--,g::rw-,m::rw-,o::r--", false, true,
     false},
    {"the owning group without write, another user named with write", "u::rw-,u:%3:rw-,g::r--,m::rw-,o::r--", false,
     true, false},
    {"a named user without write in a world-writable file", "u::rw-,u:%1:r--,g::rw-,m::rw-,o::rw-", false, false,
     false},
    {"a mask without write over a named user's write", "u::rw-,u:%1:rw-,g::r--,m::r--,o::rw-", false, false, false},
    {"a mask without write over the user's group's write", "u::rw-,g::rw-,g:%2:rw-,m::r--,o::r--", false, true,
     false},
    {"a named group without write while other has write", "u::rw-,g::r--,g:%2:r--,m::rw-,o::rw-", false, false,
     false},
    {"the owning group without write while other has write", "u::rw-,u:%3:rw-,g::r--,m::rw-,o::rw-", false, true,
     false},
    {"mode 0646, the owning group without write while other has write", "u::rw-,g::r--,o::rw-", false, true, false},
    {"the owner entry without write, the owner named with write", "u::r--,u:%1:rw-,g::rw-,m::rw-,o::rw-", true, true,
     false},
    {"the owner entry without write, every other without", "u::r--,u:%3:r--,g::r--,m::r--,o::r--", true, true, false},
    {"mode 0444 of the user's file", "u::r--,g::r--,o::r--", true, true, false},
    {"a named user with write", "u::rw-,u:%1:rw-,g::r--,m::rw-,o::r--", false, false, true},
    {"a named group with write", "u::rw-,g::r--,g:%2:rw-,m::rw-,o::r--", false, false, true},
    {"the owning group with write beside a named group without", "u::rw-,g::rw-,g:%2:r--,m::rw-,o::r--", false, true,
     true},
    {"other with write, the user named nowhere", "u::rw-,u:%3:r--,g::r--,g:%3:r--,m::rw-,o::rw-", false, false, true},
    {"mode 0646, the user in neither the owner nor the group class", "u::rw-,g::r--,o::rw-", false, false, true},
    {"mode 0664, the user in the owning group", "u::rw-,g::rw-,o::r--", false, true, true},
    {"the owner entry with write, every other without", "u::rw-,u:%3:rw-,g::r--,m::r--,o::r--", true, false, true},
    {"mode 0644 of the user's file", "u::rw-,g::r--,o::r--", true, false, true},
};

// A database with one row in a folder every user may write, and a link to
// it in another folder.
class SideFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(shared_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 01777), 0);
    path_ = shared_.filePath(QStringLiteral("gdzc.qvd"));
    SqliteDatabase::CreateDatabase(path_, kSharedPassword);
    SqliteDatabase db;
    db.Open(path_, kSharedPassword);
    db.Execute(QStringLiteral("create table zd_gys (mc TEXT); insert into zd_gys values ('%1')").arg(kOwnersUnit));
    // SQLite names the files beside a database by its path, links resolved.
    side_ = QFileInfo(path_).canonicalFilePath();
    ASSERT_TRUE(elsewhere_.isValid());
    link_ = elsewhere_.filePath(QStringLiteral("链接.qvd"));
    ASSERT_TRUE(QFile::link(path_, link_));
  }

  // The database opened by its own path and through a link to it.
  QStringList Names() const { return {path_, link_}; }

  // A hot journal of user's beside the database, left by that user's
  // program stopping in the middle of a change that reached the file.
  void LeaveHotJournalAs(uid_t user) {
    const QByteArray before = BytesOf(path_);
    ASSERT_TRUE(LeaveUnfinishedWrite(path_, user, QStringLiteral("update zd_gys set mc='%1'").arg(kOthersUnit)));
    struct stat journal {};
    ASSERT_EQ(::stat(QFile::encodeName(side_ + QStringLiteral("-journal")).constData(), &journal), 0);
    ASSERT_EQ(journal.st_uid, user);
    ASSERT_NE(BytesOf(path_), before) << "the change reached the file";
  }

  // The database's bytes in a copy of the second user's, changed to hold
  // its rows, and what the copy's journal held before that copy, with a
  // transaction's pages spilled into it, would have been played back
  // (suffix "-journal"), or its log after a commit ("-wal").
  QByteArray OthersSideFile(const char* suffix) {
    QTemporaryDir own;
    const QString copy = own.filePath(QStringLiteral("copy.qvd"));
    EXPECT_TRUE(QFile::copy(path_, copy));
    SqliteDatabase db;
    db.Open(copy, kSharedPassword);
    QByteArray bytes;
    if (QByteArrayView(suffix) == "-wal") {
      db.Execute(QStringLiteral("pragma journal_mode=wal"));
      db.Execute(QStringLiteral("update zd_gys set mc='%1'").arg(kOthersUnit));
      bytes = BytesOf(copy + QLatin1String(suffix));
    } else {
      db.Execute(QStringLiteral("update zd_gys set mc='%1'").arg(kOthersUnit));
      db.Execute(QStringLiteral("pragma cache_size=10"));  // the transaction spills pages into the file
      db.BeginTrans();
      for (int i = 0; i < 500; ++i) db.Execute(QStringLiteral("insert into zd_gys values (:m)"), {{"m", QString(200, u'x')}});
      bytes = BytesOf(copy + QLatin1String(suffix));
      db.RollbackTrans();
    }
    EXPECT_FALSE(bytes.isEmpty()) << suffix;
    return bytes;
  }

  QTemporaryDir shared_{QStringLiteral("/tmp/velmora-shared-XXXXXX")};  // every user reaches /tmp
  QTemporaryDir elsewhere_;
  QString path_;
  QString side_;
  QString link_;  // elsewhere, naming path_
};

// The same, with a second user of the machine to plant files as.
class SideFileOwner : public SideFiles {
protected:
  void SetUp() override {
    if (!CanActAsOtherUsers()) GTEST_SKIP() << "a second user's files are planted by root acting as that user";
    const std::optional<TSecondUser> second = SecondUser();
    if (!second) GTEST_SKIP() << "the machine has no user 'nobody' to act as the second user";
    other_ = second->uid;
    otherGroup_ = second->group;
    otherName_ = second->name;
    SideFiles::SetUp();
  }

  // The words refusing a write on the database by user, opening it to be
  // used; "written" where it was not refused.
  std::optional<QByteArray> RefusalOfAWriteAs(uid_t user) {
    return AnswerAsUser(user, [this] {
      try {
        SqliteDatabase db;
        db.Open(path_, kSharedPassword);
        db.Execute(QStringLiteral("insert into zd_gys values ('x')"));
      } catch (const EDatabaseError& e) {
        return e.RefusedFileText().toUtf8();
      }
      return QByteArray("written");
    });
  }

  uid_t other_ = 0;
  gid_t otherGroup_ = 0;
  QString otherName_;
};

// The same, on a file system that keeps access-control lists, for a
// database with a list or with its mode alone.
class ListedDatabase : public SideFileOwner {
protected:
  void SetUp() override {
    SideFileOwner::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!SetAccessList(path_, QStringLiteral("u::rw-,g::r--,o::r--"))) {
      if (errno == ENOTSUP) GTEST_SKIP() << "the file system of /tmp keeps no access-control lists";
      FAIL() << "no list set: " << std::strerror(errno);
    }
  }

  // The database file owned and listed as listed says.
  bool List(const TListedDatabase& listed) {
    return ::chown(QFile::encodeName(path_).constData(), listed.ownedByTheUser ? other_ : 0,
                   listed.ofTheUsersGroup ? otherGroup_ : 0) == 0 &&
           SetAccessList(path_, QString::fromLatin1(listed.list)
                                    .replace(QLatin1String("%1"), QString::number(other_))
                                    .replace(QLatin1String("%2"), QString::number(otherGroup_))
                                    .replace(QLatin1String("%3"), QString::number(kUnknownUser)));
  }
};

// Another user's hot journal or log with frames, made on a copy of the
// database that holds that user's rows, and an empty journal or shared
// memory of theirs (world-writable or not; of a user the machine knows or
// not): opened to be used and written, or as it stands, by its path or
// through a link, the database refuses it before reading a byte of it,
// naming it and its owner; the database and the file keep every byte,
// nothing new stands beside them (SQLite makes a log before it opens the
// shared memory), and once the file is gone the owner's rows read.
TEST_F(SideFileOwner, AnotherUsersFileBesideTheDatabaseIsRefusedAndNamed) {
  const QByteArray journal = OthersSideFile("-journal");
  const QByteArray log = OthersSideFile("-wal");
  const struct {
    const char* name;
    const char* suffix;
    QByteArray bytes;
    bool logMode;  // the database in WAL mode
  } kinds[] = {
      {"a hot journal", "-journal", journal, false},
      {"a log with frames", "-wal", log, false},
      {"an empty journal", "-journal", {}, false},
      {"an empty shared memory", "-shm", {}, true},
  };
  const struct {
    uid_t owner;
    mode_t mode;
  } planters[] = {{other_, 0666}, {other_, 0644}, {kUnknownUser, 0666}};
  for (const auto& kind : kinds) {
    if (kind.logMode) {
      SqliteDatabase db;
      db.Open(path_, kSharedPassword);
      db.Execute(QStringLiteral("pragma journal_mode=wal"));
    }
    const QByteArray database = BytesOf(path_);
    const QString file = side_ + QLatin1String(kind.suffix);
    for (const auto& planter : planters) {
      SCOPED_TRACE(testing::Message() << kind.name << ", owner " << planter.owner << ", mode " << std::oct
                                      << planter.mode);
      ASSERT_TRUE(PlantAsUser(planter.owner, file, kind.bytes, planter.mode));
      const QString owner = planter.owner == other_ ? otherName_ : QString::number(planter.owner);
      const QString named =
          QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件").arg(file, owner);
      for (const auto& [name, access] : {std::pair{path_, SqliteDatabase::TAccess::ReadWrite},
                                         std::pair{path_, SqliteDatabase::TAccess::AsItStands},
                                         std::pair{link_, SqliteDatabase::TAccess::ReadWrite},
                                         std::pair{link_, SqliteDatabase::TAccess::AsItStands}}) {
        SCOPED_TRACE(testing::Message() << (name == link_ ? "through a link, " : "") << static_cast<int>(access));
        SqliteDatabase db;
        try {
          db.Open(name, kSharedPassword, access);
          // As it stands, the file is read without what stands beside it;
          // an empty journal is none until a write wants one.
          EXPECT_EQ(UnitsOf(db), kOwnersUnit);
          if (access == SqliteDatabase::TAccess::ReadWrite) {
            db.Execute(QStringLiteral("insert into zd_gys values ('x')"));
            ADD_FAILURE() << "written in spite of another user's file";
          }
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.RefusedFileText(), named);
          EXPECT_EQ(e.RefusedFile(), file);
        }
      }
      EXPECT_EQ(BytesOf(path_), database) << "the database keeps every byte";
      EXPECT_EQ(BytesOf(file), kind.bytes) << "the file beside it too";
      EXPECT_EQ(EntriesOf(shared_.path()), (QStringList{QFileInfo(path_).fileName(), QFileInfo(file).fileName()}))
          << "nothing new beside the database";
      ASSERT_TRUE(QFile::remove(file));
    }
    SqliteDatabase db;
    db.Open(path_, kSharedPassword);
    EXPECT_EQ(UnitsOf(db), kOwnersUnit);
  }
}

// A database its group shares (the file and the folder writable by the
// group), or one whose access-control list lets another user or a group
// write it (set on the file, or the folder's default list that a file made
// there takes): the journal a member's program left when it stopped in the
// middle of a change is played back by another's, by the database's path
// or through a link, to be used or as it stands (what a check or a restore
// reads), whose rows are then those of the last commit, the file's bytes
// as they were before it.
TEST_F(SideFileOwner, AMembersCrashJournalIsPlayedBack) {
  if (otherGroup_ != other_) GTEST_SKIP() << "the second user's own group has another number than the user";
  const QByteArray file = QFile::encodeName(path_);
  const struct {
    const char* name;
    std::function<bool()> share;
  } shares[] = {
      {"the group", [&] { return ::chown(file.constData(), 0, otherGroup_) == 0 && ::chmod(file.constData(), 0660) == 0; }},
      {"a list naming the user",
       [&] { return SetAccessList(path_, QStringLiteral("u::rw-,u:%1:rw-,g::r--,m::rw-,o::r--").arg(other_)); }},
      {"a list naming the user's group",
       [&] { return SetAccessList(path_, QStringLiteral("u::rw-,g::r--,g:%1:rw-,m::rw-,o::r--").arg(otherGroup_)); }},
      // The database made anew in the folder takes the list, and so does the journal.
      {"a default list of the folder naming the user",
       [&] {
         const QByteArray bytes = BytesOf(path_);
         return SetAccessList(shared_.path(), QStringLiteral("u::rwx,u:%1:rw-,g::r-x,m::rwx,o::r-x").arg(other_),
                              ACL_TYPE_DEFAULT) &&
                QFile::remove(path_) && PutBytes(path_, bytes);
       }},
  };
  const QByteArray before = BytesOf(path_);
  for (const auto& share : shares) {
    for (const QString& name : Names()) {
      for (const auto access : {SqliteDatabase::TAccess::ReadWrite, SqliteDatabase::TAccess::AsItStands}) {
        SCOPED_TRACE(testing::Message() << share.name << (name == link_ ? ", through a link, " : ", ")
                                        << static_cast<int>(access));
        ASSERT_EQ(::chown(file.constData(), 0, 0), 0);
        if (!SetAccessList(path_, QStringLiteral("u::rw-,g::r--,o::r--"))) {
          ASSERT_EQ(::chmod(file.constData(), 0644), 0);
        }
        if (!share.share()) {
          if (errno == ENOTSUP) GTEST_SKIP() << "the file system of /tmp keeps no access-control lists";
          FAIL() << "the database not shared: " << std::strerror(errno);
        }
        LeaveHotJournalAs(other_);
        SqliteDatabase db;
        try {
          db.Open(name, kSharedPassword, access);
          EXPECT_EQ(UnitsOf(db), kOwnersUnit);
        } catch (const EDatabaseError& e) {
          ADD_FAILURE() << e.Message().toStdString();
        }
        db.Close();
        if (access == SqliteDatabase::TAccess::ReadWrite) {
          EXPECT_FALSE(QFileInfo::exists(side_ + QStringLiteral("-journal")));
          EXPECT_EQ(BytesOf(path_), before);
        }
        QFile::remove(side_ + QStringLiteral("-journal"));
        ASSERT_TRUE(PutBytes(path_, before));
      }
    }
  }
}

// A file beside the database is used only when its owner could write the
// database as the kernel decides, by the file's access-control list or by
// its mode alike: the database's owner by the owner class; else an entry
// naming that user decides alone, under the mask; else the group class,
// the owning group's entry and those of that user's groups, one letting
// write under the mask, a member none lets refused whatever other lets;
// else the other entry. Each verdict is the kernel's own for that user
// (asked in a child that becomes the user).
TEST_F(ListedDatabase, TheListOrTheModeDecidesAsTheKernelDoes) {
  struct stat sideFile {};
  sideFile.st_uid = other_;
  for (const TListedDatabase& listed : kListedDatabases) {
    SCOPED_TRACE(listed.name);
    ASSERT_TRUE(List(listed)) << std::strerror(errno);
    EXPECT_EQ(!ForeignSideFileOwner(sideFile, QFile::encodeName(path_).constData()), listed.letsWrite);
    EXPECT_EQ(KernelLetsWrite(other_, path_), listed.letsWrite) << "the kernel";
  }
}

// Another user's crash journal, made on a copy that holds that user's rows,
// beside a database with an access-control list or its mode alone: opened
// to be used by the database's path, or as it stands through a link, it is
// played back where the list or the mode lets that user write the
// database, and its rows read; else it is refused, named with its owner,
// the database and the journal keeping every byte.
TEST_F(ListedDatabase, AnotherUsersJournalIsPlayedBackOnlyWhereThatUserMayWrite) {
  const QByteArray journalBytes = OthersSideFile("-journal");
  const QString journal = side_ + QStringLiteral("-journal");
  const QString named =
      QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件").arg(journal, otherName_);
  const QByteArray before = BytesOf(path_);
  for (const TListedDatabase& listed : kListedDatabases) {
    for (const auto& [name, access] : {std::pair{path_, SqliteDatabase::TAccess::ReadWrite},
                                       std::pair{link_, SqliteDatabase::TAccess::AsItStands}}) {
      SCOPED_TRACE(testing::Message() << listed.name << (name == link_ ? ", through a link as it stands" : ""));
      ASSERT_TRUE(List(listed)) << std::strerror(errno);
      ASSERT_TRUE(PlantAsUser(other_, journal, journalBytes, 0644));
      SqliteDatabase db;
      try {
        db.Open(name, kSharedPassword, access);
        EXPECT_TRUE(listed.letsWrite) << "played back";
        EXPECT_EQ(UnitsOf(db), kOthersUnit);
      } catch (const EDatabaseError& e) {
        EXPECT_FALSE(listed.letsWrite) << e.Message().toStdString();
        EXPECT_EQ(e.RefusedFileText(), named);
        EXPECT_EQ(BytesOf(path_), before);
        EXPECT_EQ(BytesOf(journal), journalBytes);
      }
      db.Close();
      QFile::remove(journal);
      ASSERT_TRUE(PutBytes(path_, before));
    }
  }
}

// A database anyone may write, and beside it an empty journal, or an empty
// shared memory of a WAL-mode file, that its maker (a user allowed to serve
// it) left read-only: the write of a third user, who may not write that
// file, is refused naming the file, not the database.
TEST_F(SideFileOwner, AFileBesideTheDatabaseThatMayNotBeWrittenIsNamed) {
  ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0666), 0);
  const struct {
    const char* suffix;
    bool logMode;
  } cases[] = {{"-journal", false}, {"-shm", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    if (c.logMode) {
      SqliteDatabase db;
      db.Open(path_, kSharedPassword);
      db.Execute(QStringLiteral("pragma journal_mode=wal"));
    }
    const QString file = side_ + QLatin1String(c.suffix);
    ASSERT_TRUE(PlantAsUser(other_, file, {}, 0644));
    const QByteArray database = BytesOf(path_);
    const std::optional<QByteArray> named = RefusalOfAWriteAs(kUnknownUser);
    EXPECT_EQ(named, QStringLiteral("文件“%1”无法写入：文件为只读").arg(file).toUtf8());
    EXPECT_EQ(BytesOf(path_), database);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(side_ + QLatin1String(suffix));
  }
}

// A shared memory beside a database in WAL mode that SQLite may not use,
// by any rule: no regular file (a folder, a pipe, a link), another user's
// who may not write the database, or one the opening user may not write
// (another user's at 0644 beside a database both may write, the user's own
// at 0444). A write is refused naming it, and nothing new stands beside
// the database: SQLite makes the log before it opens the shared memory.
TEST_F(SideFileOwner, ARefusedSharedMemoryLeavesNothingNewBesideTheDatabase) {
  {
    SqliteDatabase db;
    db.Open(path_, kSharedPassword);
    db.Execute(QStringLiteral("pragma journal_mode=wal"));
  }
  const QString shm = side_ + QStringLiteral("-shm");
  const QByteArray name = QFile::encodeName(shm);
  const uid_t self = ::geteuid();
  const struct {
    const char* name;
    mode_t databaseMode;
    uid_t opener;
    std::function<bool()> make;
  } cases[] = {
      {"a folder", 0644, self, [&] { return ::mkdir(name.constData(), 0777) == 0; }},
      {"a pipe", 0644, self, [&] { return ::mkfifo(name.constData(), 0666) == 0; }},
      {"a link", 0644, self, [&] { return ::symlink("/tmp/missing", name.constData()) == 0; }},
      {"another user's who may not write the database", 0644, self,
       [&] { return PlantAsUser(other_, shm, {}, 0666); }},
      {"another user's at 0644", 0666, kUnknownUser, [&] { return PlantAsUser(other_, shm, {}, 0644); }},
      {"the user's own at 0444", 0666, kUnknownUser, [&] { return PlantAsUser(kUnknownUser, shm, {}, 0444); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), c.databaseMode), 0);
    ASSERT_TRUE(c.make()) << std::strerror(errno);
    const QByteArray database = BytesOf(path_);
    const QByteArray refused = RefusalOfAWriteAs(c.opener).value_or("no answer");
    EXPECT_TRUE(refused.startsWith(QStringLiteral("文件“%1”").arg(shm).toUtf8())) << refused.toStdString();
    EXPECT_EQ(BytesOf(path_), database);
    EXPECT_EQ(EntriesOf(shared_.path()), (QStringList{QFileInfo(path_).fileName(), QFileInfo(shm).fileName()}))
        << "nothing new beside the database";
    if (!QFile::remove(shm)) ASSERT_TRUE(QDir().rmdir(shm));
    for (const char* suffix : {"-journal", "-wal"}) QFile::remove(side_ + QLatin1String(suffix));
  }
}

// Files its name would make a side file of another user's database: a
// database named "n1-wal" (a member's, shared with the group) beside a
// file "n1" its owner may not write, with a crash journal of its own, opens
// and is written, by its path or through a link, to be used or as it
// stands: a file opened as a database is judged as one.
TEST_F(SideFileOwner, ADatabaseNamedLikeASideFileOpensAsADatabase) {
  const QString n1 = shared_.filePath(QStringLiteral("n1"));
  ASSERT_TRUE(PutBytes(n1, "the user's own file"));
  const QString named = shared_.filePath(QStringLiteral("n1-wal"));
  ASSERT_TRUE(QFile::rename(path_, named));
  const QByteArray file = QFile::encodeName(named);
  ASSERT_EQ(::chown(file.constData(), other_, otherGroup_), 0);
  ASSERT_EQ(::chmod(file.constData(), 0664), 0);
  path_ = named;
  side_ = QFileInfo(named).canonicalFilePath();
  ASSERT_TRUE(QFile::remove(link_));
  ASSERT_TRUE(QFile::link(path_, link_));
  for (const QString& name : Names()) {
    for (const auto access : {SqliteDatabase::TAccess::AsItStands, SqliteDatabase::TAccess::ReadWrite}) {
      SCOPED_TRACE(testing::Message() << (name == link_ ? "through a link, " : "") << static_cast<int>(access));
      const QByteArray before = BytesOf(path_);
      LeaveHotJournalAs(other_);
      SqliteDatabase db;
      db.Open(name, kSharedPassword, access);
      EXPECT_EQ(UnitsOf(db), kOwnersUnit);
      if (access == SqliteDatabase::TAccess::ReadWrite) db.Execute(QStringLiteral("update zd_gys set mc=mc"));
      db.Close();
      QFile::remove(side_ + QStringLiteral("-journal"));
      ASSERT_TRUE(PutBytes(path_, before));
    }
  }
}

// A transaction over two databases (one attached) names a super-journal
// after the main one, "-mj" and nine characters; a program stopped before
// it was removed leaves it, and the journals naming it, beside the files.
// The next open plays the main journal back and reads the super-journal to
// remove it once no journal names it: the user's own is removed; another
// user's is refused, named with its owner, neither read nor removed
// (removing it would tell that user's databases their transaction was done).
TEST_F(SideFileOwner, ASuperJournalIsJudgedByItsOwner) {
  const QString attached = shared_.filePath(QStringLiteral("附加.qvd"));
  for (const uid_t owner : {::geteuid(), other_}) {
    SCOPED_TRACE(testing::Message() << "owner " << owner);
    QFile::remove(attached);
    SqliteDatabase::CreateDatabase(attached, kSharedPassword);
    const std::optional<QByteArray> stopped = AnswerInChild([] { return true; }, [&] {
      sqlite3_vfs* files = sqlite3_vfs_find("unix");
      // The program stops where SQLite would remove the super-journal.
      files->xSetSystemCall(files, "unlink",
                            reinterpret_cast<sqlite3_syscall_ptr>(+[](const char*) -> int { ::_exit(0); }));
      SqliteDatabase db;
      db.Open(path_, kSharedPassword);
      const QByteArray statements = QStringLiteral("attach database '%1' as other; begin; update zd_gys set mc='%2'; "
                                                   "create table other.zd_gys (mc TEXT); commit")
                                        .arg(attached, kOthersUnit)
                                        .toUtf8();
      sqlite3_exec(db.Handle(), statements.constData(), nullptr, nullptr, nullptr);
      return QByteArray("committed");
    });
    ASSERT_EQ(stopped, QByteArray()) << "stopped at the super-journal's removal";
    const QStringList found =
        QDir(shared_.path()).entryList({QFileInfo(side_).fileName() + QStringLiteral("-mj*")}, QDir::Files);
    ASSERT_EQ(found.size(), 1);
    const QString superJournal = QFileInfo(side_).absolutePath() + u'/' + found.front();
    EXPECT_EQ(superJournal.size(), side_.size() + 12) << superJournal.toStdString();
    ASSERT_TRUE(QFile::remove(attached + QStringLiteral("-journal")));  // only the main journal names it now
    ASSERT_EQ(::chown(QFile::encodeName(superJournal).constData(), owner, owner), 0);
    const QByteArray bytes = BytesOf(superJournal);

    SqliteDatabase db;
    if (owner == other_) {
      try {
        db.Open(link_, kSharedPassword);
        ADD_FAILURE() << "opened in spite of another user's super-journal";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.RefusedFileText(), QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用："
                                                      "请该用户打开一次数据库，或请管理员决定如何处理该文件")
                                           .arg(superJournal, otherName_));
      }
      EXPECT_EQ(BytesOf(superJournal), bytes);
    } else {
      db.Open(link_, kSharedPassword);
      EXPECT_EQ(UnitsOf(db), kOwnersUnit);
      db.Close();
      EXPECT_FALSE(QFileInfo::exists(side_ + QStringLiteral("-journal")));
      EXPECT_FALSE(QFileInfo::exists(superJournal));
    }
    QFile::remove(superJournal);
  }
}

// The user's own journal of a change that stopped half-way, made read-only:
// read as it stands (its private copy keeps the mode), by the database's
// path or through a link, the open is refused naming the journal as a
// write is, not the database. Root's right to write any file is dropped.
TEST_F(SideFiles, AReadOnlyCrashJournalOfTheUsersOwnIsNamed) {
  LeaveHotJournalAs(::geteuid());
  const QString journal = side_ + QStringLiteral("-journal");
  ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0444), 0);
  const QByteArray database = BytesOf(path_);
  for (const QString& name : Names()) {
    for (const auto access : {SqliteDatabase::TAccess::AsItStands, SqliteDatabase::TAccess::ReadWrite}) {
      SCOPED_TRACE(testing::Message() << (name == link_ ? "through a link, " : "") << static_cast<int>(access));
      const TScopedPermissionsBinding binding;
      SqliteDatabase db;
      try {
        db.Open(name, kSharedPassword, access);
        ADD_FAILURE() << "read without its journal";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.RefusedFileText(), QStringLiteral("文件“%1”无法写入：文件为只读").arg(journal));
      }
    }
  }
  EXPECT_EQ(BytesOf(path_), database);
}

// A WAL-mode database a program left with committed frames in its log (its
// shared memory beside it, or gone) is read as it stands with those frames,
// by its path and through a link, and nothing beside it changes.
TEST(SideFilesThroughALink, ALogsCommittedFramesAreRead) {
  QTemporaryDir folder;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
  const QString path = folder.filePath(QStringLiteral("gdzc.qvd"));
  const QString link = elsewhere.filePath(QStringLiteral("链接.qvd"));
  ASSERT_TRUE(QFile::link(path, link));
  const QString side = QDir(folder.path()).canonicalPath() + QStringLiteral("/gdzc.qvd");  // SQLite's name
  const QString log = side + QStringLiteral("-wal");
  for (const bool withSharedMemory : {true, false}) {
    QFile::remove(path);
    SqliteDatabase::CreateDatabase(path, kSharedPassword);
    const std::optional<QByteArray> left = AnswerInChild([] { return true; }, [&] {
      auto* db = new SqliteDatabase;  // never closed: the log is not written back into the file
      db->Open(path, kSharedPassword);
      db->Execute(QStringLiteral("pragma journal_mode=wal; create table zd_gys (mc TEXT); "
                                 "insert into zd_gys values ('%1')")
                      .arg(kOwnersUnit));
      return QByteArray("left");
    });
    ASSERT_EQ(left, QByteArray("left"));
    if (!withSharedMemory) {
      ASSERT_TRUE(QFile::remove(side + QStringLiteral("-shm")));
    }
    const QByteArray frames = BytesOf(log);
    ASSERT_FALSE(frames.isEmpty());
    for (const QString& name : {path, link}) {
      SCOPED_TRACE(testing::Message() << (name == link ? "through a link" : "by its path") << ", shared memory "
                                      << withSharedMemory);
      SqliteDatabase db;
      db.Open(name, kSharedPassword, SqliteDatabase::TAccess::AsItStands);
      EXPECT_EQ(UnitsOf(db), kOwnersUnit);
      db.Close();
      EXPECT_EQ(BytesOf(log), frames);
    }
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(side + QLatin1String(suffix));
  }
}

// A program started with its input closed opens its database: SQLite keeps
// the first descriptors free by opening /dev/null into them.
TEST(SideFileDevices, AProgramStartedWithoutInputOpensItsDatabase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("gdzc.qvd"));
  SqliteDatabase::CreateDatabase(path, kSharedPassword);
  const std::optional<QByteArray> answer = AnswerInChild([] { return ::close(0) == 0; }, [&] {
    try {
      SqliteDatabase db;
      db.Open(path, kSharedPassword);
      db.Execute(QStringLiteral("create table zd_gys (mc TEXT); insert into zd_gys values ('%1')").arg(kOwnersUnit));
      return UnitsOf(db).toUtf8();
    } catch (const EDatabaseError& e) {
      return e.Message().toUtf8();
    }
  });
  EXPECT_EQ(answer, kOwnersUnit.toUtf8());
}

}  // namespace
