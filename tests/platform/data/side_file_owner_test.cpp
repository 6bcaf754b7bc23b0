// Files a second user puts beside a database in a folder every user may
// write (sticky, as shared folders are), under the names SQLite gives the
// journal, the log and its shared memory: none is read, the database keeps
// every byte, and the refusal names the file and its owner. What the
// database's own users leave there (a member of its group sharing it) is
// used as before.
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/variant.h"
#include "tests/support/as_other_user.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSharedPassword = QStringLiteral("tavilore");
const QString kOwnersUnit = QStringLiteral("华北文具");
const QString kOthersUnit = QStringLiteral("另一用户的单位");
constexpr uid_t kUnknownUser = 4203;  // in no account database

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString UnitsOf(SqliteDatabase& db) {
  SqliteStatement units(db, QStringLiteral("select group_concat(mc, '|') from zd_gys"));
  return units.Step() ? units.ColumnValue(0).AsString() : QString();
}

class SideFileOwner : public ::testing::Test {
protected:
  void SetUp() override {
    if (!CanActAsOtherUsers()) GTEST_SKIP() << "a second user's files are planted by root acting as that user";
    const std::optional<TSecondUser> second = SecondUser();
    if (!second) GTEST_SKIP() << "the machine has no user 'nobody' to act as the second user";
    other_ = second->uid;
    otherGroup_ = second->group;
    otherName_ = second->name;
    ASSERT_TRUE(shared_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 01777), 0);
    path_ = shared_.filePath(QStringLiteral("gdzc.qvd"));
    SqliteDatabase::CreateDatabase(path_, kSharedPassword);
    SqliteDatabase db;
    db.Open(path_, kSharedPassword);
    db.Execute(QStringLiteral("create table zd_gys (mc TEXT); insert into zd_gys values ('%1')").arg(kOwnersUnit));
    // SQLite names the files beside a database by its path, links resolved.
    side_ = QFileInfo(path_).canonicalFilePath();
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
  QString path_;
  QString side_;
  uid_t other_ = 0;
  gid_t otherGroup_ = 0;
  QString otherName_;
};

// Another user's hot journal or log with frames, made on a copy of the
// database that holds that user's rows, and an empty journal or shared
// memory of theirs (world-writable or not; of a user the machine knows or
// not): opened to be used and written, or as it stands, the database
// refuses it before reading a byte of it, naming it and its owner; the database and the
// file keep every byte, and once the file is gone the owner's rows read.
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
          QStringLiteral("文件“%1”属于用户 %2，不是数据库文件的所有者，未使用：请其所有者或管理员移走该文件").arg(file, owner);
      for (const auto access : {SqliteDatabase::TAccess::ReadWrite, SqliteDatabase::TAccess::AsItStands}) {
        SqliteDatabase db;
        try {
          db.Open(path_, kSharedPassword, access);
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
      ASSERT_TRUE(QFile::remove(file));
    }
    SqliteDatabase db;
    db.Open(path_, kSharedPassword);
    EXPECT_EQ(UnitsOf(db), kOwnersUnit);
  }
}

// A database its group shares (the file and the folder writable by the
// group): the journal a member's program left when it stopped in the
// middle of a change is played back by another's, whose rows are then
// those of the last commit, the file's bytes as they were before it.
TEST_F(SideFileOwner, AGroupMembersCrashJournalIsPlayedBack) {
  if (otherGroup_ != other_) GTEST_SKIP() << "the second user's own group has another number than the user";
  const QByteArray file = QFile::encodeName(path_);
  ASSERT_EQ(::chown(file.constData(), 0, otherGroup_), 0);
  ASSERT_EQ(::chmod(file.constData(), 0660), 0);
  const QByteArray before = BytesOf(path_);
  const std::optional<QByteArray> stopped = AnswerAsUser(other_, [this] {
    auto* db = new SqliteDatabase;  // never closed: the program stops with its change under way
    db->Open(path_, kSharedPassword);
    db->Execute(QStringLiteral("pragma cache_size=10"));
    db->BeginTrans();
    db->Execute(QStringLiteral("update zd_gys set mc='%1'").arg(kOthersUnit));
    for (int i = 0; i < 500; ++i) db->Execute(QStringLiteral("insert into zd_gys values (:m)"), {{"m", QString(200, u'x')}});
    return QByteArray("stopped");
  });
  ASSERT_EQ(stopped, QByteArray("stopped"));
  struct stat journal {};
  ASSERT_EQ(::stat(QFile::encodeName(side_ + QStringLiteral("-journal")).constData(), &journal), 0);
  ASSERT_EQ(journal.st_uid, other_);
  ASSERT_NE(BytesOf(path_), before) << "the change reached the file";

  SqliteDatabase db;
  db.Open(path_, kSharedPassword);
  EXPECT_EQ(UnitsOf(db), kOwnersUnit);
  db.Close();
  EXPECT_FALSE(QFileInfo::exists(side_ + QStringLiteral("-journal")));
  EXPECT_EQ(BytesOf(path_), before);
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
    const std::optional<QByteArray> named = AnswerAsUser(kUnknownUser, [this] {
      try {
        SqliteDatabase db;
        db.Open(path_, kSharedPassword);
        db.Execute(QStringLiteral("insert into zd_gys values ('x')"));
      } catch (const EDatabaseError& e) {
        return e.RefusedFileText().toUtf8();
      }
      return QByteArray("written");
    });
    EXPECT_EQ(named, QStringLiteral("文件“%1”无法写入：文件为只读").arg(file).toUtf8());
    EXPECT_EQ(BytesOf(path_), database);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(side_ + QLatin1String(suffix));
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
