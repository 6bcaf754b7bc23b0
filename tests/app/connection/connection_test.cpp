// Start-up connection and the data-source dialog: the configured file, the
// fallback to the dialog on any failure, and what the dialog connects to
// and remembers.
#include "app_fixture.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/connection/database_claim.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/settings_store.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/status_bar.h"
#include "tests/support/failing_disk.h"
#include "tests/support/file_probes.h"
#include "tests/support/as_other_user.h"
#include "tests/support/open_roads.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/read_only_mount.h"
#include "tests/support/unfinished_write.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtMessageHandler>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList* connectionLog = nullptr;

void CaptureConnectionLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (connectionLog) *connectionLog << message;
}

class Connection : public AppFixture {
protected:
  void WriteSetting(const QString& name, const QString& value) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey(ApplicationRegistryKey(), true);
    registry.WriteString(name, value);
  }
  bool KeyExists() {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.KeyExists(ApplicationRegistryKey());
  }
  QString Setting(const QString& name) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    return registry.OpenKeyReadOnly(ApplicationRegistryKey()) ? registry.ReadString(name) : QString();
  }
  // A SQLite file that is not ours: one table, no password record.
  QString ForeignDatabase() { return Altered(QStringLiteral("foreign.qvd"), false, QStringLiteral("create table t(x)")); }
  // Our tables and rows with the password record dropped.
  QString DatabaseWithoutPassword() {
    return Altered(QStringLiteral("nopassword.qvd"), true, QStringLiteral("drop table velmora_meta"));
  }
  // A new database file, ours or an empty one, changed by one statement.
  QString Altered(const QString& name, bool ours, const QString& sql) {
    const QString path = TempPath(name);
    if (QFile::exists(path)) return path;
    if (ours)
      CreateApplicationDatabase(path);
    else
      SqliteDatabase::CreateDatabase(path, QString());
    SqliteDatabase db;
    db.Open(path, ours ? DatabasePassword() : QString());
    db.Execute(sql);
    return path;
  }
  QString GarbageFile() {
    const QString path = TempPath(QStringLiteral("garbage.qvd"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("not a database at all, just some bytes to read");
    return path;
  }
  // Answers the data-source dialog with `answer` when it shows.
  void OnDialog(std::function<void(Tfrm_ljsz*)> answer) {
    sink.OnModal = [answer](TCustomForm* form) {
      auto* dialog = dynamic_cast<Tfrm_ljsz*>(form);
      ASSERT_NE(dialog, nullptr);
      answer(dialog);
    };
  }
  // Start-up with a counter of onConnected calls.
  bool Connect() {
    return ConnectDatabase([this] { ++connectedCalls; });
  }
  // 连接设置 shown, the file at path chosen and 确定 clicked once: whether it connected.
  bool ChooseInDialog(const QString& path) {
    OnDialog([path](Tfrm_ljsz* dialog) {
      dialog->ydrdb->SetChecked(true);
      dialog->Edit1->SetText(path);
      dialog->btnok->Click();
    });
    return ShowConnectionDialog();
  }
  QString Status(Tfrm_ljsz* dialog) { return dialog->StatusBar1->Panels()->Items(0)->Text(); }
  // A symbolic link to path in a folder of its own.
  QString LinkTo(const QString& path) {
    const QString link = TempPath(QStringLiteral("链接/") + QFileInfo(path).fileName());
    EXPECT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    EXPECT_TRUE(QFile::link(path, link));
    return link;
  }
  // The start-up on path, with and without the early check, then 连接设置
  // choosing it: each refused, naming cause.
  void ExpectEveryConnectionRefused(const QString& path, const QString& cause) {
    for (const bool checkedEarly : {false, true}) {
      WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
      WriteSetting(QStringLiteral("datasource"), path);
      if (checkedEarly) StartDatabaseCheck();
      OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
      EXPECT_FALSE(Connect());
      EXPECT_EQ(sink.LastText(), startupFailure + u'\r' + cause) << "early " << checkedEarly;
    }
    EXPECT_FALSE(ChooseInDialog(path));
    EXPECT_EQ(sink.LastText(), QStringLiteral("连接失败\r") + cause);
    EXPECT_EQ(connectedCalls, 0);
  }

  int connectedCalls = 0;
  const QString startupFailure = QStringLiteral("系统有误或数据库连接失败！");
};

TEST_F(Connection, WithoutSettingsTheDefaultFileOpensAndNothingIsWritten) {
  CurrentSession.dbpath.clear();
  EXPECT_TRUE(Connect());
  EXPECT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(data->gdzccon->ConnectionParameter(QStringLiteral("Data Source")), DatabasePath());
  EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
  EXPECT_EQ(connectedCalls, 1);
  EXPECT_FALSE(KeyExists());
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(sink.ModalCount, 0);
}

TEST_F(Connection, ChosenFileIsOpenedWhenSeleSourceIsSet) {
  const QString other = TempPath(QStringLiteral("其它.qvd"));
  CreateApplicationDatabase(other);
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), other);
  EXPECT_TRUE(Connect());
  EXPECT_EQ(CurrentSession.dbpath, other);
  EXPECT_EQ(sink.ModalCount, 0);
}

TEST_F(Connection, FailureShowsTheMessageAndTheDialogWhichMayConnect) {
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));  // no datasource: an empty path
  CurrentSession.dbpath = QStringLiteral("/former/path.qvd");
  OnDialog([this](Tfrm_ljsz* dialog) {
    EXPECT_EQ(dialog->edit2->Text(), DatabasePath());
    EXPECT_EQ(dialog->Edit1->Text(), QStringLiteral("/former/path.qvd"));
    EXPECT_TRUE(dialog->ydrdb->Checked());
    dialog->bdrdb->SetChecked(true);
    dialog->btnok->Click();
  });
  EXPECT_TRUE(Connect());
  ASSERT_GE(sink.Calls.size(), 2u);
  EXPECT_EQ(sink.Calls[0].Text, startupFailure);
  EXPECT_EQ(sink.Calls[1].Text, QStringLiteral("连接成功！"));
  EXPECT_EQ(connectedCalls, 1);
  EXPECT_TRUE(DataSourceConnected);
  EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
  EXPECT_EQ(Setting(QStringLiteral("sele_source")), QStringLiteral("0"));
  EXPECT_EQ(Setting(QStringLiteral("datasource")), DatabasePath());
}

TEST_F(Connection, CancellingTheDialogEndsTheStartUp) {
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), ForeignDatabase());
  OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
  EXPECT_FALSE(Connect());
  EXPECT_EQ(sink.LastText(), startupFailure + QStringLiteral("\r所选文件不是本系统的数据库：") + ForeignDatabase());
  EXPECT_FALSE(data->gdzccon->Connected());
  EXPECT_EQ(connectedCalls, 0);
  EXPECT_EQ(Setting(QStringLiteral("datasource")), ForeignDatabase());  // nothing rewritten
}

// With and without the check begun at the program's start: the failure is
// reported before onConnected runs, naming the cause as 连接设置 does.
TEST_F(Connection, AFileThatIsNotOurDatabaseFailsAtStartUpNamingWhy) {
  const QString missing = TempPath(QStringLiteral("missing.qvd"));
  const QString empty = TempPath(QStringLiteral("empty.qvd"));
  ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
  const QString folder = TempPath(QStringLiteral("folder.qvd"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString notOurs = startupFailure + QStringLiteral("\r所选文件不是本系统的数据库：");
  const std::pair<QString, QString> cases[] = {
      {missing, startupFailure + QStringLiteral("\r数据库文件不存在：") + missing},
      {empty, notOurs + empty},
      {folder, startupFailure + QStringLiteral("\r所选路径是文件夹，不是数据库文件：") + folder},
      {ForeignDatabase(), notOurs + ForeignDatabase()},
      {DatabaseWithoutPassword(), notOurs + DatabaseWithoutPassword()},
      {GarbageFile(), notOurs + GarbageFile()},
  };
  for (const bool checkedEarly : {false, true}) {
    for (const auto& [path, message] : cases) {
      sink.Calls.clear();
      const int dialogs = sink.ModalCount;
      WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
      WriteSetting(QStringLiteral("datasource"), path);
      if (checkedEarly) StartDatabaseCheck();
      OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
      EXPECT_FALSE(Connect()) << path.toStdString() << " early " << checkedEarly;
      EXPECT_EQ(sink.LastText(), message);
      EXPECT_EQ(sink.ModalCount, dialogs + 1) << "the data-source dialog";
      EXPECT_FALSE(data->gdzccon->Connected());
      EXPECT_EQ(connectedCalls, 0);
    }
  }
}

// A pipe nobody writes, a link to /dev/zero or a socket in the database's
// place is named at once at the start-up and in 连接设置, never waited for.
TEST_F(Connection, ADatabaseThatIsAPipeADeviceOrASocketIsNamedAtOnce) {
  const QString path = TempPath(QStringLiteral("special.qvd"));
  for (const TSpecialFile& kind : {kPipeNobodyWrites, kLinkToDevZero, kSocket}) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(PutSpecialFile(kind, path));
    const QString cause = QStringLiteral("文件“%1”无法读取：%2").arg(path, QString::fromUtf8(kind.cause));
    const THangWatchdog watchdog(kind.name);
    WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("datasource"), path);
    StartDatabaseCheck();
    OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
    EXPECT_FALSE(Connect());
    EXPECT_EQ(sink.LastText(), startupFailure + u'\r' + cause);
    EXPECT_FALSE(ChooseInDialog(path));
    EXPECT_EQ(sink.LastText(), QStringLiteral("连接失败\r") + cause);
    EXPECT_EQ(connectedCalls, 0);
    RemoveSpecialFile(path);
  }
}

// Another user's pipe, link to /dev/zero, socket or folder under the name
// of the journal or the log beside a sound database is named at once at
// the start-up, with and without the early check, and in 连接设置; the
// database itself is never blamed.
TEST_F(Connection, AFileBesideTheDatabaseThatIsNoRegularFileIsNamedAtOnce) {
  const QString path = TempPath(QStringLiteral("共享.qvd"));
  CreateApplicationDatabase(path);
  // SQLite names the files beside a database by its path, links resolved.
  const QString database = QFileInfo(path).canonicalFilePath();
  for (const QString& file : {database + QStringLiteral("-journal"), database + QStringLiteral("-wal")}) {
    for (const TSpecialFile& kind : {kPipeNobodyWrites, kLinkToDevZero, kSocket, kFolder}) {
      SCOPED_TRACE(file.toStdString() + ": " + kind.name);
      ASSERT_TRUE(PutSpecialFile(kind, file));
      const QString cause = QStringLiteral("文件“%1”无法读取：%2").arg(file, QString::fromUtf8(kind.cause));
      const THangWatchdog watchdog(kind.name);
      ExpectEveryConnectionRefused(path, cause);
      RemoveSpecialFile(file);
    }
  }
}

// Another user's journal or log, planted beside a sound database in a
// folder every user may write (world-writable or not), is named with its
// owner at the start-up, with and without the early check, and in 连接设置,
// the database named by its path or through a link (its side files stand
// beside the file the link names); the database keeps every byte.
TEST_F(Connection, AnotherUsersFileBesideTheDatabaseIsNamedWithItsOwner) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "a second user's files are planted by root acting as that user";
  const std::optional<TSecondUser> other = SecondUser();
  if (!other) GTEST_SKIP() << "the machine has no user 'nobody' to act as the second user";
  QTemporaryDir shared(QStringLiteral("/tmp/velmora-shared-XXXXXX"));  // every user reaches /tmp
  ASSERT_TRUE(shared.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString path = shared.filePath(QStringLiteral("共享.qvd"));
  CreateApplicationDatabase(path);
  const QString link = LinkTo(path);
  const QByteArray bytes = FileBytes(path);
  const QString database = QFileInfo(path).canonicalFilePath();
  for (const QString& file : {database + QStringLiteral("-journal"), database + QStringLiteral("-wal")}) {
    for (const mode_t mode : {0666, 0644}) {
      ASSERT_TRUE(PlantAsUser(other->uid, file, QByteArray(4096, 'x'), mode));
      const QString named =
          QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件").arg(file, other->name);
      for (const QString& name : {path, link}) {
        SCOPED_TRACE(testing::Message() << file.toStdString() << ", mode " << std::oct << mode << ", opened as "
                                        << name.toStdString());
        ExpectEveryConnectionRefused(name, named);
      }
      EXPECT_EQ(FileBytes(path), bytes);
      ASSERT_TRUE(QFile::remove(file));
    }
  }
}

// A database every user may write, in a sticky folder of another user's,
// where that user's write never finished: its journal would be played back
// and then stay, for only its owner may remove it there, every later open
// playing it back again. It is named with its owner and why it stays at the
// start-up, with and without the early check, and in 连接设置; the database
// and the journal keep every byte. Once that user opens the database, as
// the text advises, it opens.
TEST_F(Connection, AnotherUsersJournalThatWouldStayIsNamedWithWhyAndNothingIsPlayedBack) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "a second user's files are planted by root acting as that user";
  const std::optional<TSecondUser> other = SecondUser();
  if (!other) GTEST_SKIP() << "the machine has no user 'nobody' to act as the second user";
  QTemporaryDir shared(QStringLiteral("/tmp/velmora-shared-XXXXXX"));  // every user reaches /tmp
  ASSERT_TRUE(shared.isValid());
  const QByteArray folder = QFile::encodeName(shared.path());
  ASSERT_EQ(::chown(folder.constData(), other->uid, other->group), 0);
  ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
  const QString path = shared.filePath(QStringLiteral("共享.qvd"));
  CreateApplicationDatabase(path);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
  ASSERT_TRUE(LeaveUnfinishedWrite(path, other->uid));
  const QString journal = QFileInfo(path).canonicalFilePath() + QStringLiteral("-journal");
  const QByteArray bytes = FileBytes(path);
  const QByteArray journalBytes = FileBytes(journal);
  ASSERT_FALSE(journalBytes.isEmpty());
  {
    const TScopedPermissionsBinding binding;  // root, too, may not remove that user's file
    ExpectEveryConnectionRefused(
        path, QStringLiteral("文件“%1”属于用户 %2，所在文件夹只允许文件的所有者删除其中的文件，本用户使用后无法将其移走，"
                             "未使用：请用户 %2 打开一次该数据库，或请管理员决定如何处理该文件")
                  .arg(journal, other->name));
  }
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_EQ(FileBytes(journal), journalBytes);

  ASSERT_EQ(AnswerAsUser(other->uid, [&] {
              SqliteDatabase db;
              db.Open(path, DatabasePassword());
              return QByteArray("opened");
            }),
            QByteArray("opened"));
  EXPECT_FALSE(QFileInfo::exists(journal));
  const TScopedPermissionsBinding binding;
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), path);
  EXPECT_TRUE(Connect());
  EXPECT_EQ(CurrentSession.dbpath, path);
}

// A write that never finished left its journal beside a database in a
// folder this user may not write: it would be played back and then stay.
// Named with its owner and why it stays at the start-up, with and without
// the early check, and in 连接设置; the database and the journal keep every
// byte.
TEST_F(Connection, AJournalInAFolderTheUserMayNotWriteIsNamedWithWhyItStays) {
  const QString folder = TempPath(QStringLiteral("只读"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/gdzc.qvd");
  CreateApplicationDatabase(path);
  ASSERT_TRUE(LeaveUnfinishedWrite(path));
  const QString journal = QFileInfo(path).canonicalFilePath() + QStringLiteral("-journal");
  const QByteArray bytes = FileBytes(path);
  const QByteArray journalBytes = FileBytes(journal);
  ASSERT_FALSE(journalBytes.isEmpty());
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
  {
    const TScopedPermissionsBinding binding;  // root, too, may not write the folder
    ExpectEveryConnectionRefused(
        path, QStringLiteral("文件“%1”属于用户 %2，本用户不能在其所在文件夹中删除文件，使用后无法将其移走，"
                             "未使用：请能写入该文件夹的用户打开一次该数据库，或请管理员决定如何处理该文件")
                  .arg(journal, QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)));
  }
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_EQ(FileBytes(journal), journalBytes);
}

// A database its group shares (the file group-writable, in a folder every
// user may write), named by its path or through a link: the journal a
// member's program left when it stopped in the middle of a change is
// played back at the start-up, with and without the early check, and the
// program goes on with the database as its last commit left it.
TEST_F(Connection, AGroupMembersCrashJournalIsPlayedBackAtStartUp) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "a member's journal is left by root acting as that user";
  const std::optional<TSecondUser> other = SecondUser();
  if (!other) GTEST_SKIP() << "the machine has no user 'nobody' to act as the second user";
  if (other->group != other->uid) GTEST_SKIP() << "the second user's own group has another number than the user";
  QTemporaryDir shared(QStringLiteral("/tmp/velmora-shared-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
  const QString path = shared.filePath(QStringLiteral("共享.qvd"));
  CreateApplicationDatabase(path);
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, other->group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
  const QString link = LinkTo(path);
  const QString journal = QFileInfo(path).canonicalFilePath() + QStringLiteral("-journal");
  for (const QString& name : {path, link}) {
    for (const bool checkedEarly : {false, true}) {
      SCOPED_TRACE(testing::Message() << name.toStdString() << ", early " << checkedEarly);
      ASSERT_TRUE(LeaveUnfinishedWrite(path, other->uid, QStringLiteral("delete from qx_yh")));
      ASSERT_TRUE(QFileInfo::exists(journal));
      WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
      WriteSetting(QStringLiteral("datasource"), name);
      if (checkedEarly) StartDatabaseCheck();
      OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });  // offered only after a failure
      const int connected = connectedCalls;
      EXPECT_TRUE(Connect()) << sink.LastText().toStdString();
      EXPECT_EQ(connectedCalls, connected + 1);
      EXPECT_FALSE(QFileInfo::exists(journal));
      EXPECT_GT(RowCount(QStringLiteral("select * from qx_yh")), 0);
      dm->gdzccon->Close();
    }
  }
}

// The user's own journal of a change that stopped half-way, made
// read-only, is named as the file SQLite cannot write, not the database, at
// the start-up, with and without the early check, and in 连接设置, by the
// database's path or through a link. Root's right to write any file is
// dropped meanwhile.
TEST_F(Connection, AReadOnlyCrashJournalIsNamed) {
  const QString path = TempPath(QStringLiteral("共享.qvd"));
  CreateApplicationDatabase(path);
  const QString link = LinkTo(path);
  ASSERT_TRUE(LeaveUnfinishedWrite(path, std::nullopt, QStringLiteral("delete from qx_yh")));
  const QString journal = QFileInfo(path).canonicalFilePath() + QStringLiteral("-journal");
  ASSERT_TRUE(QFile::setPermissions(journal, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray bytes = FileBytes(path);
  for (const QString& name : {path, link}) {
    SCOPED_TRACE(name.toStdString());
    const TScopedPermissionsBinding binding;
    ExpectEveryConnectionRefused(name, QStringLiteral("文件“%1”无法写入：文件为只读").arg(journal));
  }
  EXPECT_EQ(FileBytes(path), bytes);
}

// A database the user may not read, the file itself or a folder above it,
// is named as such, not as a file of another kind. Root reads any file: its
// right to is dropped for the start-up, which then meets the file as any
// other user does.
TEST_F(Connection, AFileTheUserMayNotReadIsNamedSoAtStartUp) {
  const QString unreadable = TempPath(QStringLiteral("unreadable.qvd"));
  CreateApplicationDatabase(unreadable);
  ASSERT_TRUE(QFile::setPermissions(unreadable, QFile::WriteOwner));
  const QString closed = TempPath(QStringLiteral("closed"));
  const QString inClosed = closed + QStringLiteral("/gdzc.qvd");
  ASSERT_TRUE(QDir().mkpath(closed));
  CreateApplicationDatabase(inClosed);
  ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner));
  for (const QString& path : {unreadable, inClosed}) {
    for (const bool checkedEarly : {false, true}) {
      WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
      WriteSetting(QStringLiteral("datasource"), path);
      OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
      {
        const TScopedPermissionsBinding binding;
        if (checkedEarly) StartDatabaseCheck();
        EXPECT_FALSE(Connect()) << path.toStdString() << " early " << checkedEarly;
      }
      EXPECT_EQ(sink.LastText(), startupFailure + QStringLiteral("\r数据库文件无法读取（没有读取权限）：") + path);
      EXPECT_EQ(connectedCalls, 0);
    }
  }
  QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The check begun at the program's start gives its verdict before anything
// is written to the file or read from it is shown: a file whose users page
// is damaged (the login would list its users) is named as damaged and left
// as it was, the data-source dialog following; a sound one is written to
// (its start-up indexes) once the verdict is in.
TEST_F(Connection, TheEarlyVerdictComesBeforeAnyWriteOrRead) {
  const QString damaged = Altered(QStringLiteral("damaged.qvd"), true,
                                  QStringLiteral("delete from qx_sygn"));  // a file never opened by the program
  DamageTablePage(damaged, QStringLiteral("qx_yh"));
  const QByteArray bytes = FileBytes(damaged);
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), damaged);
  StartDatabaseCheck();
  OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
  EXPECT_FALSE(Connect());
  EXPECT_EQ(connectedCalls, 0) << "the function table is not written";
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, startupFailure + QStringLiteral("\r数据库文件已损坏：") + damaged);
  EXPECT_EQ(sink.ModalCount, 1);
  EXPECT_FALSE(data->gdzccon->Connected());
  EXPECT_EQ(FileBytes(damaged), bytes);

  const QString indexes = QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                         "('hpzl_understock','hpcrkdj_ywrq')");
  const QString older = Altered(QStringLiteral("older.qvd"), true,
                                QStringLiteral("drop index hpzl_understock; drop index hpcrkdj_ywrq"));
  WriteSetting(QStringLiteral("datasource"), older);
  StartDatabaseCheck();
  EXPECT_TRUE(Connect());
  EXPECT_EQ(Value(indexes).AsInteger(), 2);
  EXPECT_EQ(CurrentSession.dbpath, older);
}

// A healthy file another program holds is no connection failure: the
// start-up says so and ends, without sending the user to another file.
TEST_F(Connection, AFileAnotherProgramHoldsEndsTheStartUpWithThatReason) {
  SqliteDatabase other;
  other.Open(DatabasePath(), DatabasePassword());
  other.Execute(QStringLiteral("begin exclusive"));
  StartDatabaseCheck();
  EXPECT_FALSE(Connect());
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库正被其他程序使用，请稍后再试！"));
  EXPECT_EQ(sink.ModalCount, 0);
  EXPECT_EQ(connectedCalls, 0);
}

// The early verdict belongs to the file it was given for: settings changed
// since then send the start-up to the file they name, checked there.
TEST_F(Connection, AnEarlyCheckOfAnotherFileIsNotTaken) {
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), GarbageFile());
  StartDatabaseCheck();
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("0"));
  EXPECT_TRUE(Connect());
  EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
  EXPECT_EQ(sink.ModalCount, 0);
  StartDatabaseCheck();  // a good file's early verdict opens it too
  EXPECT_TRUE(Connect());
  EXPECT_EQ(connectedCalls, 2);
}

// A file written before the start-up's indexes existed gets them when opened.
TEST_F(Connection, AnOlderFileGetsTheStartUpIndexesWhenOpened) {
  const QString older = Altered(QStringLiteral("older.qvd"), true,
                                QStringLiteral("drop index hpzl_understock; drop index hpcrkdj_ywrq"));
  const QString indexes = QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                         "('hpzl_understock','hpcrkdj_ywrq')");
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), older);
  EXPECT_TRUE(Connect());
  EXPECT_EQ(CurrentSession.dbpath, older);
  EXPECT_EQ(Value(indexes).AsInteger(), 2);
}

TEST_F(Connection, FailureAfterConnectingTakesTheDialogRoadToo) {
  int calls = 0;
  OnDialog([](Tfrm_ljsz* dialog) { dialog->btnok->Click(); });
  EXPECT_TRUE(ConnectDatabase([&] {
    if (++calls == 1) throw EDatabaseError(QStringLiteral("function table"));
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(sink.Calls.front().Text, startupFailure);
}

TEST_F(Connection, DialogRefusesEmptyAndBadPathsAndKeepsItsSettings) {
  struct TCase {
    QString path;
    QString message;
  };
  const QString other = TempPath(QStringLiteral("other.qvd"));
  CreateApplicationDatabase(other);
  const QString folder = TempPath(QStringLiteral("folder.qvd"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString damaged = Altered(QStringLiteral("damaged.qvd"), true, QStringLiteral("delete from qx_sygn"));
  DamageTablePage(damaged, QStringLiteral("qx_yh"));
  const QString missing = TempPath(QStringLiteral("missing.qvd"));
  const QString notOurs = QStringLiteral("连接失败\r所选文件不是本系统的数据库：");
  const TCase cases[] = {
      {QStringLiteral("   "), QStringLiteral("请检查录入项目！")},
      {missing, QStringLiteral("连接失败\r数据库文件不存在：") + missing},
      {folder, QStringLiteral("连接失败\r所选路径是文件夹，不是数据库文件：") + folder},
      {GarbageFile(), notOurs + GarbageFile()},
      {ForeignDatabase(), notOurs + ForeignDatabase()},
      {DatabaseWithoutPassword(), notOurs + DatabaseWithoutPassword()},
      {damaged, QStringLiteral("连接失败\r数据库文件已损坏：") + damaged},
      {QStringLiteral(" ") + other + QStringLiteral(" "), QStringLiteral("连接成功！")},
  };
  for (const auto& c : cases) {
    sink.Calls.clear();
    OnDialog([&](Tfrm_ljsz* dialog) {
      dialog->ydrdb->SetChecked(true);
      dialog->Edit1->SetText(c.path);
      dialog->btnok->Click();
      const bool connected = c.message == QStringLiteral("连接成功！");
      EXPECT_EQ(dialog->ModalResult() != mrNone, connected) << c.path.toStdString();
      if (c.message.startsWith(QStringLiteral("连接失败"))) {
        EXPECT_EQ(Status(dialog), QStringLiteral("连接失败，请重新设置数据源！"));
      }
    });
    EXPECT_EQ(ShowConnectionDialog(), c.message == QStringLiteral("连接成功！")) << c.path.toStdString();
    EXPECT_EQ(sink.LastText(), c.message) << c.path.toStdString();
  }
  EXPECT_EQ(CurrentSession.dbpath, other);
  EXPECT_EQ(Setting(QStringLiteral("sele_source")), QStringLiteral("1"));
  EXPECT_EQ(Setting(QStringLiteral("datasource")), other);
}

// A machine.ini that is a link to a file that several computers share:
// 连接设置 writes the shared file and the link stays.
TEST_F(Connection, TheDialogWritesTheSharedFileASettingsLinkNames) {
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("0"));
  const QString link = SettingsFilePath(QStringLiteral("machine.ini"));
  const QString shared = TempPath(QStringLiteral("共享的machine.ini"));
  ASSERT_TRUE(QFile::rename(link, shared));
  ASSERT_EQ(::symlink(QFile::encodeName(shared).constData(), QFile::encodeName(link).constData()), 0);
  const QString other = TempPath(QStringLiteral("other.qvd"));
  CreateApplicationDatabase(other);
  EXPECT_TRUE(ChooseInDialog(other));
  EXPECT_EQ(sink.LastText(), QStringLiteral("连接成功！"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(FileBytes(shared).contains(QFile::encodeName(other))) << FileBytes(shared).toStdString();
  EXPECT_EQ(Setting(QStringLiteral("datasource")), other);
}

// machine.ini as a link into a dotfiles folder: to a file not made yet,
// 连接设置 makes it and the link stays; through links that loop, the choice
// is refused naming the loop, and the program stays on its file.
TEST_F(Connection, TheDialogThroughASettingsLinkMakesTheFileItNamesAndRefusesALoop) {
  struct TCase {
    QString target;
    QString chosen;
    QString message;
  };
  const QString link = SettingsFilePath(QStringLiteral("machine.ini"));
  const QString dotfiles = TempPath(QStringLiteral("dotfiles"));
  ASSERT_TRUE(QDir().mkpath(dotfiles));
  const QString other = TempPath(QStringLiteral("other.qvd"));
  CreateApplicationDatabase(other);
  const TCase cases[] = {
      {dotfiles + QStringLiteral("/machine.ini"), other, QStringLiteral("连接成功！")},
      {link, DatabasePath(),
       QStringLiteral("数据源设置未能保存，数据源未更换！\r文件“%1”无法写入：符号链接构成循环，不指向任何文件").arg(link)},
  };
  for (const TCase& c : cases) {
    QFile::remove(link);
    ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(link).constData()), 0);
    OnDialog([&](Tfrm_ljsz* dialog) {
      dialog->ydrdb->SetChecked(true);
      dialog->Edit1->SetText(c.chosen);
      dialog->btnok->Click();
      if (dialog->ModalResult() == mrNone) dialog->btncancel->Click();
    });
    EXPECT_EQ(ShowConnectionDialog(), c.chosen == other) << c.target.toStdString();
    EXPECT_EQ(sink.LastText(), c.message);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(data->gdzccon->Database().FileName(), other) << "the file chosen, or the one the program had";
  }
  EXPECT_TRUE(FileBytes(dotfiles + QStringLiteral("/machine.ini")).contains(QFile::encodeName(other)));
  EXPECT_EQ(QDir(QFileInfo(link).absolutePath()).entryList({QStringLiteral("machine.ini*")}, QDir::AllEntries | QDir::System),
            QStringList{QStringLiteral("machine.ini")});
}

// A settings file written by hand, its values without their type marks:
// the start-up reads them as missing and opens the default file, and the
// log names the file and the key.
TEST_F(Connection, UntypedSettingsReadAsMissingAtStartUp) {
  WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
  WriteSetting(QStringLiteral("datasource"), ForeignDatabase());
  const QString file = SettingsFilePath(QStringLiteral("machine.ini"));
  QByteArray text = FileBytes(file);
  ASSERT_TRUE(text.contains("sele_source=s:1"));
  text.replace("=s:", "=");
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
  written.write(text);
  written.close();

  QStringList log;
  connectionLog = &log;
  const QtMessageHandler previous = qInstallMessageHandler(CaptureConnectionLog);
  StartDatabaseCheck();
  const bool connected = Connect();
  qInstallMessageHandler(previous);
  connectionLog = nullptr;
  EXPECT_TRUE(connected);
  EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
  EXPECT_EQ(sink.ModalCount, 0);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_TRUE(log.join(u'\n').contains(file) && log.join(u'\n').contains(QStringLiteral("sele_source")))
      << log.join(u'\n').toStdString();
}

// 连接设置 from the file the program works on (A) to a read-only copy (B):
// refused, and the program stays on A as it was, with its claim (the
// holder its staged lines name), its settings and the data its windows
// show; B gets nothing beside it. A file it may write is then taken, and
// the claim goes with it.
TEST_F(Connection, ARefusedFileLeavesTheProgramOnItsFile) {
  WriteDataSourceSetting(DatabasePath(), QStringLiteral("0"));
  ClaimDatabase(DatabasePath());
  const qint64 holder = ProgramHolder();
  ASSERT_NE(holder, 0);
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc) values('纸张')"));
  const QString copy = TempPath(QStringLiteral("只读副本.qvd"));
  ASSERT_TRUE(QFile::copy(DatabasePath(), copy));
  {
    SqliteDatabase db;
    db.Open(copy, DatabasePassword());
    db.Execute(QStringLiteral("insert into zd_hplb(mc) values('文具')"));
  }
  ASSERT_TRUE(ChangeMode(copy, 0444));
  const QByteArray copyBytes = FileBytes(copy);
  const QByteArray settings = FileBytes(SettingsFilePath(QStringLiteral("machine.ini")));
  data->hplb->Open();
  const int categories = data->hplb->RecordCount();

  OnDialog([&](Tfrm_ljsz* dialog) {
    dialog->ydrdb->SetChecked(true);
    dialog->Edit1->SetText(copy);
    {
      const TScopedPermissionsBinding binding;
      dialog->btnok->Click();
    }
    EXPECT_EQ(Status(dialog), QStringLiteral("连接失败，请重新设置数据源！"));
    dialog->btncancel->Click();
  });
  EXPECT_FALSE(ShowConnectionDialog());
  EXPECT_EQ(sink.LastText(), QStringLiteral("连接失败\r数据库文件为只读，不能写入数据：") + copy);
  ASSERT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(data->gdzccon->Database().FileName(), DatabasePath());
  EXPECT_EQ(ProgramHolder(), holder);
  EXPECT_TRUE(HolderAlive(DatabasePath(), holder));
  EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".holders")));
  EXPECT_EQ(FileBytes(copy), copyBytes);
  EXPECT_EQ(FileBytes(SettingsFilePath(QStringLiteral("machine.ini"))), settings);
  ASSERT_TRUE(data->hplb->Active()) << "the data shown stays";
  EXPECT_EQ(data->hplb->RecordCount(), categories);

  ASSERT_TRUE(ChangeMode(copy, 0644));
  EXPECT_TRUE(ChooseInDialog(copy));
  EXPECT_EQ(data->gdzccon->Database().FileName(), copy);
  EXPECT_FALSE(HolderAlive(DatabasePath(), holder));
  EXPECT_TRUE(HolderAlive(copy, ProgramHolder()));
}

// 连接设置 to a file of an older version whose table of staged lines'
// holders a full disk refuses: the claim made beside it goes with the
// attempt, its folder too, and the program stays on its file with its claim.
TEST_F(Connection, AFailedAttemptLeavesNoHoldersFolderBesideTheFileTried) {
  WriteDataSourceSetting(DatabasePath(), QStringLiteral("0"));
  ClaimDatabase(DatabasePath());
  const qint64 holder = ProgramHolder();
  const QString older =
      Altered(QStringLiteral("older.qvd"), true, QStringLiteral("drop table hpcrkdj_tmp_holder"));
  TFailingDisk disk;
  int refusedWrites = 0;
  OnDialog([&](Tfrm_ljsz* dialog) {
    dialog->ydrdb->SetChecked(true);
    dialog->Edit1->SetText(older);
    disk.Fill();
    dialog->btnok->Click();
    refusedWrites = disk.Writes();
    disk.Free();
    dialog->btncancel->Click();
  });
  EXPECT_FALSE(ShowConnectionDialog());
  EXPECT_EQ(sink.LastText(), QStringLiteral("连接失败\r磁盘空间已满，数据不能写入！"));
  EXPECT_GT(refusedWrites, 0);
  EXPECT_FALSE(QFileInfo::exists(older + QStringLiteral(".holders")));
  ASSERT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(data->gdzccon->Database().FileName(), DatabasePath());
  EXPECT_EQ(ProgramHolder(), holder);
  EXPECT_TRUE(HolderAlive(DatabasePath(), holder));
}

// The start-up reports failures with no database open: naming their cause
// must not raise in turn, which from the program's handler of escaping
// failures would end the program.
TEST_F(Connection, AFailureReportedWithNoDatabaseOpenIsShownNotRaisedAgain) {
  data->gdzccon->Close();
  EXPECT_NO_THROW(ReportUnhandledException(nullptr, EDatabaseError(QStringLiteral("The connection is not open"))));
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库操作出错，本次操作未完成！"));
}

// A check reads without writing: a file that can take no write, read-only,
// on a read-only disk or in a folder this user may not write (SQLite makes
// its journal there), is refused at the start-up naming it as 连接设置 does,
// keeps every byte and gets no claim beside it. A read-only disk is a bind
// mount, which only root can make: for another user that case is not tried.
TEST_F(Connection, AFileThatCannotBeWrittenIsRefusedAtStartUpAndGetsNothingBesideIt) {
  struct TCase {
    QString path;
    mode_t fileMode;
    mode_t folderMode;  // 0: as it is
    bool readOnlyDisk;
    QString cause;
  };
  const QString readOnlyFolder = TempPath(QStringLiteral("只读文件夹"));
  const QString inReadOnlyFolder = readOnlyFolder + QStringLiteral("/gdzc.qvd");
  const QString readOnlyDisk = TempPath(QStringLiteral("只读磁盘"));
  const QString onReadOnlyDisk = readOnlyDisk + QStringLiteral("/gdzc.qvd");
  ASSERT_TRUE(QDir().mkpath(readOnlyFolder) && QDir().mkpath(readOnlyDisk));
  const QString readOnly = TempPath(QStringLiteral("readonly.qvd"));
  const QString fileReadOnly = QStringLiteral("数据库文件为只读，不能写入数据：");
  const TCase cases[] = {
      {readOnly, 0444, 0, false, fileReadOnly + readOnly},
      {onReadOnlyDisk, 0644, 0, true, fileReadOnly + onReadOnlyDisk},
      {inReadOnlyFolder, 0644, 0555, false, QStringLiteral("数据库所在文件夹为只读，不能写入数据：") + readOnlyFolder},
  };
  bool readOnlyDiskTried = true;
  for (const TCase& c : cases) {
    const QString folder = QFileInfo(c.path).absolutePath();
    const mode_t folderMode = PermissionsOf(folder);
    CreateApplicationDatabase(c.path);
    ASSERT_TRUE(ChangeMode(c.path, c.fileMode));
    if (c.folderMode != 0) {
      ASSERT_TRUE(ChangeMode(folder, c.folderMode));
    }
    std::optional<TScopedReadOnlyMount> disk;
    if (c.readOnlyDisk && !disk.emplace(folder).Mounted()) {
      readOnlyDiskTried = false;
      continue;
    }
    const QByteArray bytes = FileBytes(c.path);
    WriteSetting(QStringLiteral("sele_source"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("datasource"), c.path);
    sink.Calls.clear();
    sink.ModalCount = 0;
    connectedCalls = 0;
    OnDialog([](Tfrm_ljsz* dialog) { dialog->btncancel->Click(); });
    {
      const TScopedPermissionsBinding binding;
      StartDatabaseCheck();
      EXPECT_FALSE(Connect()) << c.path.toStdString();
    }
    disk.reset();
    ASSERT_TRUE(ChangeMode(folder, folderMode));
    EXPECT_EQ(sink.LastText(), startupFailure + u'\r' + c.cause);
    EXPECT_EQ(sink.ModalCount, 1) << "the data-source dialog";
    EXPECT_EQ(connectedCalls, 0);
    EXPECT_FALSE(QFileInfo::exists(c.path + QStringLiteral(".holders"))) << c.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.path + QStringLiteral("-journal"))) << c.path.toStdString();
    EXPECT_EQ(FileBytes(c.path), bytes) << c.path.toStdString();
  }
  if (!readOnlyDiskTried) GTEST_SKIP() << "a database on a read-only disk is not tried: a bind mount needs root";
}

TEST_F(Connection, DialogReportsAMissingDefaultFile) {
  ScopedDefaultDatabasePath missing(TempPath(QStringLiteral("missing.qvd")));
  OnDialog([this](Tfrm_ljsz* dialog) {
    EXPECT_EQ(dialog->edit2->Text(), QString());
    EXPECT_EQ(Status(dialog), QStringLiteral("本地数据源丢失，请与系统管理员确认！"));
    EXPECT_TRUE(dialog->bdrdb->Checked());
    dialog->btnok->Click();
    EXPECT_EQ(Status(dialog), QStringLiteral("连接失败，请重新设置数据源！"));
  });
  EXPECT_FALSE(ShowConnectionDialog());
  ASSERT_TRUE(data->gdzccon->Connected()) << "a refused file leaves the program on the file it had";
  EXPECT_EQ(data->gdzccon->Database().FileName(), DatabasePath());
  EXPECT_FALSE(KeyExists());
}

}  // namespace
