// The file work of backup and restore: daily backup names, restores that
// never leave a half-written target, backups keeping every row, and telling
// our databases from other files without changing them.
#include "app/database/schema.h"
#include "app/maintenance/database_backup.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/variant.h"
#include "tests/support/access_lists.h"
#include "tests/support/as_other_user.h"
#include "tests/support/failing_disk.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/replaced_access.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <functional>
#include <cstring>
#include <gtest/gtest.h>
#include <ios>
#include <optional>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>


namespace {

class DatabaseBackupTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    live_ = Path(QStringLiteral("gdzc.qvd"));
    CreateApplicationDatabase(live_);
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  static void Execute(const QString& path, const QString& sql, const QString& password = DatabasePassword()) {
    SqliteDatabase db;
    db.Open(path, password);
    db.Execute(sql);
  }

  static int Count(const QString& path, const QString& table) {
    SqliteDatabase db;
    db.Open(path, DatabasePassword());
    SqliteStatement st(db, QStringLiteral("select count(*) from ") + table);
    st.Step();
    return st.ColumnValue(0).AsString().toInt();
  }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The umask 077 while it lives.
  struct TStrictUmask {
    TStrictUmask() : before(::umask(077)) {}
    ~TStrictUmask() { ::umask(before); }
    const mode_t before;
  };

  // A database of mode 0664 at target (another user's, of that user's
  // group, when one is given) restored over under a strict umask: the
  // file's status before and after, which must be another file of the same
  // mode.
  void RestoreOverSharedFile(const QString& target, std::optional<uid_t> anotherUser, struct stat& before,
                             struct stat& after) {
    const QByteArray name = QFile::encodeName(target);
    CreateApplicationDatabase(target);
    ASSERT_EQ(::chmod(name.constData(), 0664), 0);
    if (anotherUser) {
      ASSERT_EQ(::chown(name.constData(), *anotherUser, *anotherUser), 0);
    }
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    {
      const TStrictUmask strict;
      RestoreDatabase(live_, DatabasePassword(), target);
    }
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0664u) << "mode " << std::oct << (after.st_mode & 07777);
  }

  QTemporaryDir dir_;
  QString live_;
};

TEST_F(DatabaseBackupTest, BackupNameIsTheDayInTheFolder) {
  const TDateTime day = EncodeDate(2026, 3, 7) + EncodeTime(23, 59, 0, 0);
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("/data/bak/"), QStringLiteral("/data/bak/20260307.qvd")},
      {QStringLiteral("/data/bak"), QStringLiteral("/data/bak/20260307.qvd")},
      {QStringLiteral("/"), QStringLiteral("/20260307.qvd")},
  };
  for (const auto& [folder, expected] : cases) EXPECT_EQ(BackupFileName(folder, day), expected) << folder.toStdString();
}

TEST_F(DatabaseBackupTest, RestoreReplacesTheTargetOrLeavesItWhole) {
  Execute(live_, QStringLiteral("insert into zd_jldw(mc) values('个')"));
  const QString target = Path(QStringLiteral("target.qvd"));
  WriteFile(target, "old content");
  RestoreDatabase(live_, DatabasePassword(), target);
  EXPECT_EQ(Count(target, QStringLiteral("zd_jldw")), 1);

  WriteFile(target, "old content");
  EXPECT_THROW(RestoreDatabase(Path(QStringLiteral("missing.qvd")), DatabasePassword(), target), EDatabaseError);
  EXPECT_EQ(ReadFile(target), QByteArray("old content"));
  const QString folder = Path(QStringLiteral("20260307.qvd"));
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_THROW(RestoreDatabase(live_, DatabasePassword(), folder), EFileWriteError) << "a folder holds the name";
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left behind";
}

// A restore takes the replaced file's place for every user who shared it:
// its permission bits and group stay, whatever the restoring user's umask;
// a restore with no file to replace is the user's own.
TEST_F(DatabaseBackupTest, ARestoreKeepsTheReplacedFilesModeAndGroup) {
  struct stat before {}, after {};
  ASSERT_NO_FATAL_FAILURE(RestoreOverSharedFile(Path(QStringLiteral("shared.qvd")), std::nullopt, before, after));
  EXPECT_EQ(after.st_gid, before.st_gid);
  const QString fresh = Path(QStringLiteral("fresh.qvd"));
  {
    const TStrictUmask strict;
    RestoreDatabase(live_, DatabasePassword(), fresh);
  }
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0600u);
}

// A database its access-control list shares, in a folder whose default
// list would give a new file other users, is restored shared exactly as
// before: the restored file's list reads back equal.
TEST_F(DatabaseBackupTest, ARestoreKeepsTheReplacedFilesAccessList) {
  const QString target = Path(QStringLiteral("shared.qvd"));
  CreateApplicationDatabase(target);
  if (!SetAccessList(dir_.path(), QStringLiteral("u::rwx,u:4202:rwx,g::r-x,m::rwx,o::---"), ACL_TYPE_DEFAULT) ||
      !SetAccessList(target, QStringLiteral("u::rw-,u:4201:rw-,g::r--,g:4203:rw-,m::rw-,o::r--"))) {
    if (errno == ENOTSUP) GTEST_SKIP() << "the file system of the temporary folder keeps no access-control lists";
    FAIL() << std::strerror(errno);
  }
  const QString before = AccessListText(target);
  Execute(live_, QStringLiteral("insert into zd_jldw(mc) values('个')"));
  {
    const TStrictUmask strict;
    RestoreDatabase(live_, DatabasePassword(), target);
  }
  EXPECT_EQ(Count(target, QStringLiteral("zd_jldw")), Count(live_, QStringLiteral("zd_jldw"))) << "not replaced";
  EXPECT_EQ(AccessListText(target), before);
}

// Another user's file stays that user's, of that user's group.
TEST_F(DatabaseBackupTest, ARestoreKeepsAnotherUsersFileTheirs) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "another user's file is not tried: giving a file to another user needs root";
  struct stat before {}, after {};
  ASSERT_NO_FATAL_FAILURE(RestoreOverSharedFile(Path(QStringLiteral("shared.qvd")), 65534, before, after));
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
}

// 恢复 and 备份 over a backup, by the database's owner, a user its list
// names or a member of its group, over a database shared by a list or by
// its mode alone: the database is replaced, and exactly those who could
// read and write it can after, its owner and group as they were, as the
// kernel answers each of five users; nothing is left beside it.
TEST_F(DatabaseBackupTest, ADatabaseReplacedByAnyOfItsUsersStaysSharedAsItWas) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "replaces by three users are not tried: becoming another user needs root";
  Execute(live_, QStringLiteral("insert into zd_jldw(mc) values('个')"));
  const struct {
    const char* name;
    std::function<void(const QString& source, const QString& target)> replace;
  } roads[] = {
      {"恢复", [](const QString& source, const QString& target) { RestoreDatabase(source, DatabasePassword(), target); }},
      {"备份 over a backup",
       [](const QString& source, const QString& target) { BackupDatabase(source, DatabasePassword(), target); }},
  };
  for (const auto& road : roads) {
    for (const TSaverCase& c : SaverCases()) {
      SCOPED_TRACE(testing::Message() << road.name << ", " << c.file->name << ", by " << c.saver->role);
      const TSharedFolder folder;
      ASSERT_TRUE(folder.IsValid());
      const QString source = folder.FilePath(QStringLiteral("20260307.qvd"));
      const QString target = folder.FilePath(QStringLiteral("gdzc.qvd"));
      ASSERT_TRUE(QFile::copy(live_, source));
      ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);  // every user reads the backup
      CreateApplicationDatabase(target);
      if (!TSharedFolder::Share(target, *c.file)) {
        if (errno == ENOTSUP) GTEST_SKIP() << "the file system of /tmp keeps no access-control lists";
        FAIL() << std::strerror(errno);
      }
      const QString before = AccessOfEveryUser(target);
      const std::optional<QByteArray> answer = AnswerAs(*c.saver, [&] {
        try {
          road.replace(source, target);
        } catch (const Exception& e) {
          return e.Message().toUtf8();
        }
        return QByteArray("replaced");
      });
      EXPECT_EQ(QString::fromUtf8(answer.value_or("no answer")), QStringLiteral("replaced"));
      EXPECT_EQ(Count(target, QStringLiteral("zd_jldw")), 1);
      EXPECT_EQ(AccessOfEveryUser(target), before);
      EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                (QStringList{QStringLiteral("20260307.qvd"), QStringLiteral("gdzc.qvd")}));
    }
  }
}

// A shared file that holds no database cannot be written over in place: a
// restore by a user its list names is refused naming its owner, the file
// as it was.
TEST_F(DatabaseBackupTest, ARestoreByAnotherUserOverAFileHoldingNoDatabaseIsRefused) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "a restore by another user is not tried: becoming another user needs root";
  const TSharedFolder folder;
  ASSERT_TRUE(folder.IsValid());
  const QString source = folder.FilePath(QStringLiteral("20260307.qvd"));
  const QString target = folder.FilePath(QStringLiteral("gdzc.qvd"));
  ASSERT_TRUE(QFile::copy(live_, source));
  ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);
  WriteFile(target, "no database");
  if (!TSharedFolder::Share(target, kSharedFiles[0])) {
    if (errno == ENOTSUP) GTEST_SKIP() << "the file system of /tmp keeps no access-control lists";
    FAIL() << std::strerror(errno);
  }
  const std::optional<QByteArray> answer = AnswerAs(kNamedUser, [&] {
    try {
      RestoreDatabase(source, DatabasePassword(), target);
    } catch (const EFileWriteError& e) {
      return FileWriteFailureText(e.Path(), e.ErrorNumber()).toUtf8();
    }
    return QByteArray("replaced");
  });
  EXPECT_EQ(QString::fromUtf8(answer.value_or("no answer")),
            QStringLiteral("文件“%1”无法写入：文件属于用户 %2（组 %2），本用户保存的新文件无法保留这一所有者和组，"
                           "能读写该文件的用户会改变，因此未替换")
                .arg(target)
                .arg(kFileOwner.uid));
  EXPECT_EQ(ReadFile(target), QByteArray("no database"));
}

// The backup is a compacted copy with every row and the password, readable
// by its owner only; a failed one leaves the day's earlier backup as it was
// and no file beside it.
TEST_F(DatabaseBackupTest, BackupIsACompactedPrivateCopyOrNothing) {
  Execute(live_, QStringLiteral("insert into zd_jldw(mc) values('个'); insert into zd_jldw(mc) values('箱');"
                                "create table filler(x); insert into filler select zeroblob(200000);"
                                "drop table filler"));
  const QByteArray liveBytes = ReadFile(live_);
  const QString target = Path(QStringLiteral("bak.qvd"));
  BackupDatabase(live_, DatabasePassword(), target);
  EXPECT_LT(QFileInfo(target).size(), liveBytes.size());
  EXPECT_EQ(ReadFile(live_), liveBytes) << "the live file is only read";
  EXPECT_EQ(Count(target, QStringLiteral("zd_jldw")), 2);
  EXPECT_TRUE(IsApplicationDatabase(target, DatabasePassword()));
  EXPECT_FALSE(IsApplicationDatabase(target, QStringLiteral("wrong")));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  const QByteArray first = ReadFile(target);
  EXPECT_THROW(BackupDatabase(Path(QStringLiteral("missing.qvd")), DatabasePassword(), target), EDatabaseError);
  EXPECT_EQ(ReadFile(target), first);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2) << "no partial file is left behind";
}

// A disk that refuses the copy's writes or syncs, with each refusal a disk
// makes: backup and restore alike raise the write road's failure naming the
// file the user chose and the refusal, and leave it as it was with nothing
// beside it.
TEST_F(DatabaseBackupTest, ACopyTheDiskRefusesNamesTheTargetAndTheRefusal) {
  const QString target = Path(QStringLiteral("20261215.qvd"));
  WriteFile(target, "the earlier copy");
  const struct {
    const char* name;
    void (*copy)(const QString&, const QString&, const QString&);
  } roads[] = {{"backup", BackupDatabase}, {"restore", RestoreDatabase}};
  TFailingDisk disk;
  for (const auto& road : roads)
    for (const int refusal : {ENOSPC, EDQUOT, EFBIG, EROFS})
      for (const TFailingDisk::TCall call : {TFailingDisk::TCall::Write, TFailingDisk::TCall::Sync}) {
        SCOPED_TRACE(std::string(road.name) + ", " + std::strerror(refusal) + (call == TFailingDisk::TCall::Sync ? " at a sync" : ""));
        disk.Refuse(refusal, call);
        try {
          road.copy(live_, DatabasePassword(), target);
          ADD_FAILURE() << "copied";
        } catch (const EFileWriteError& e) {
          EXPECT_EQ(e.Path(), target);
          EXPECT_EQ(e.ErrorNumber(), refusal);
        }
        EXPECT_GT(disk.Writes(), 0);
        disk.Free();
        EXPECT_EQ(ReadFile(target), QByteArray("the earlier copy"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2) << "nothing left beside it";
      }
}

// A backup ended midway, as a program is ended while it writes (here by the
// limit on a file's size, whose signal ends the process), leaves its
// partial copy and nothing more (the copy's journal is kept in memory); the
// next backup removes it, so that however many are ended the day's backup
// is left alone beside the live file.
TEST_F(DatabaseBackupTest, WhatBackupsEndedMidwayLeftGoesWithTheNextBackup) {
  Execute(live_, QStringLiteral("create table filler(x); with recursive n(i) as (select 1 union all select i + 1 "
                                "from n where i < 10) insert into filler select zeroblob(100000) from n"));
  const QString target = Path(QStringLiteral("20261215.qvd"));
  constexpr int kEnded = 3;
  for (int ended = 0; ended < kEnded; ++ended) {
    const pid_t backup = ::fork();
    ASSERT_GE(backup, 0);
    if (backup == 0) {
      rlimit limit {};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 64 * 1024;
      const rlimit noCore {0, 0};
      if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
      ::signal(SIGXFSZ, SIG_DFL);
      BackupDatabase(live_, DatabasePassword(), target);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(backup, &status, 0), backup);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the backup was not ended midway";
    const QStringList left = QDir(dir_.path()).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_EQ(left.filter(QStringLiteral(".velmora-save-temp01")).size(), 1) << left.join(u' ').toStdString();
  }

  BackupDatabase(live_, DatabasePassword(), target);
  EXPECT_TRUE(IsApplicationDatabase(target, DatabasePassword()));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), (QStringList{QStringLiteral("20261215.qvd"), QStringLiteral("gdzc.qvd")}));
}

// In a folder anyone may write (sticky, as /tmp), another user's links
// under the names of a backup's journals, to the user's live database and
// to nothing, neither stop the user's backup there nor are followed; they
// stay.
TEST_F(DatabaseBackupTest, AnotherUsersLinksUnderJournalNamesDoNotStopTheBackup) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "links of another user are not tried: becoming two users needs root";
  constexpr uid_t kUser = 4201;
  constexpr uid_t kOtherUser = 4202;
  const QString shared = Path(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  ASSERT_EQ(::chown(QFile::encodeName(live_).constData(), kUser, kUser), 0);
  const QString target = shared + QStringLiteral("/20261215.qvd");
  const QStringList journals = {target + QStringLiteral(".velmora-save-temp01-journal"),
                                target + QStringLiteral(".velmora-save-temp02-journal")};
  ASSERT_EQ(AnswerAsUser(kOtherUser, [&] {
              const bool made = QFile::link(live_, journals[0]) && QFile::link(Path(QStringLiteral("missing")), journals[1]);
              return QByteArray(made ? "made" : "refused");
            }),
            QByteArray("made"));
  const QByteArray liveBytes = ReadFile(live_);

  const std::optional<QByteArray> failure = AnswerAsUser(kUser, [&] {
    try {
      BackupDatabase(live_, DatabasePassword(), target);
    } catch (const Exception& e) {
      return e.Message().toUtf8();
    }
    return QByteArray();
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(QString::fromUtf8(*failure), QString());
  EXPECT_TRUE(IsApplicationDatabase(target, DatabasePassword()));
  EXPECT_EQ(ReadFile(live_), liveBytes);
  for (const QString& journal : journals) EXPECT_TRUE(QFileInfo(journal).isSymLink()) << journal.toStdString();
  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(DatabaseBackupTest, OnlyOurDatabasesAreTakenForRestore) {
  EXPECT_TRUE(IsApplicationDatabase(live_, DatabasePassword()));

  const QString corrupt = Path(QStringLiteral("corrupt.qvd"));
  QByteArray bytes = ReadFile(live_);
  for (qsizetype i = bytes.size() / 2; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
  WriteFile(corrupt, bytes);

  const QString text = Path(QStringLiteral("notes.qvd"));
  WriteFile(text, "这不是数据库");
  const QString empty = Path(QStringLiteral("empty.qvd"));
  WriteFile(empty, {});

  const QString foreign = Path(QStringLiteral("foreign.qvd"));
  SqliteDatabase::CreateDatabase(foreign, QString());
  Execute(foreign, QStringLiteral("create table hpzl(x)"));

  const QString otherPassword = Path(QStringLiteral("other.qvd"));
  SqliteDatabase::CreateDatabase(otherPassword, QStringLiteral("secret"));

  // Our tables without the password record would open with any password.
  const QString withoutPassword = Path(QStringLiteral("nopassword.qvd"));
  ASSERT_TRUE(QFile::copy(live_, withoutPassword));
  Execute(withoutPassword, QStringLiteral("drop table velmora_meta"));

  const QString refused[] = {corrupt,       text,           empty, foreign, otherPassword, withoutPassword,
                             Path(QStringLiteral("missing.qvd"))};
  for (const QString& path : refused)
    EXPECT_FALSE(IsApplicationDatabase(path, DatabasePassword())) << path.toStdString();
}

}  // namespace
