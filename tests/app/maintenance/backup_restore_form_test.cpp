// The backup and restore dialog driven as a user would: a backup restored
// over a changed database gives the old rows back, foreign and broken files
// are refused with the live database untouched, failed copies are reported
// as failures, and the input checks stop before any file work.
#include "app_fixture.h"

#include "app/connection/database_claim.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/home/home_page.h"
#include "app/login/login_dialog.h"
#include "app/maintenance/backup_restore_form.h"
#include "app/maintenance/database_backup.h"
#include "app/main_window/main_window.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/services/file_dialogs.h"
#include "tests/support/as_other_user.h"
#include "tests/support/file_probes.h"
#include "tests/support/open_roads.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/unfinished_write.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QtMessageHandler>
#include <QtWidgets/QFileDialog>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <utility>

namespace {

// What the program writes to its log while a test runs, when set.
QStringList* restoreLog = nullptr;
void CaptureRestoreLog(QtMsgType, const QMessageLogContext&, const QString& line) {
  if (restoreLog) restoreLog->append(line);
}

const TDateTime kToday = EncodeDate(2026, 5, 18) + EncodeTime(10, 30, 0, 0);

class BackupRestoreForm : public AppFixture {
protected:
  ScopedClock clock{kToday};
  Tfrm_bfhf form{nullptr};

  void AddUnit(const QString& name) {
    data->gdzccon->Execute(QStringLiteral("insert into zd_jldw(mc) values(:mc)"), {{QStringLiteral("mc"), name}});
  }
  int Units() { return RowCount(QStringLiteral("select * from zd_jldw")); }

  void BackUpTo(const QString& folder) {
    form.PageControl1->SetActivePage(form.TabSheet1);
    form.bfpath->SetText(folder);
    form.btnstart->Click();
  }
  void RestoreFrom(const QString& file) {
    form.PageControl1->SetActivePage(form.TabSheet2);
    form.hffile->SetText(file);
    form.btnstart->Click();
  }
  QString Status() const { return form.StatusBar1->Panels()->Items(0)->Text(); }

  static QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

TEST_F(BackupRestoreForm, BackupFoldersTheDialogCreatesAreOwnerOnly) {
  BackUpTo(TempPath(QStringLiteral("backups/2026")));
  EXPECT_TRUE(QFileInfo::exists(TempPath(QStringLiteral("backups/2026/20260518.qvd"))));
  for (const char* folder : {"backups", "backups/2026"}) {
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(TempPath(QLatin1String(folder))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
}

TEST_F(BackupRestoreForm, RestoringABackupGivesTheOldRowsBack) {
  AddUnit(QStringLiteral("个"));
  const QString folder = TempPath(QStringLiteral("bak/2026/五月"));  // created with its parents
  BackUpTo(folder);
  const QString backup = folder + QStringLiteral("/20260518.qvd");
  EXPECT_EQ(Status(), QStringLiteral("数据备份完毕！"));
  EXPECT_TRUE(sink.Calls.empty());
  ASSERT_TRUE(IsApplicationDatabase(backup, QStringLiteral("tavilore")));
  EXPECT_TRUE(data->gdzccon->Connected());

  AddUnit(QStringLiteral("箱"));
  data->gdzccon->Execute(QStringLiteral("delete from qx_yh"));
  ASSERT_EQ(Units(), 2);

  sink.Answers = {mrNo};
  RestoreFrom(backup);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库恢复将刷新当前文件，是否继续？"));
  EXPECT_EQ(Units(), 2) << "No changes nothing";

  sink.Answers = {mrYes};
  RestoreFrom(backup);
  EXPECT_EQ(Status(), QStringLiteral("数据恢复完毕！"));
  ASSERT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(Units(), 1);
  EXPECT_EQ(Value(QStringLiteral("select mc from zd_jldw")).AsString(), QStringLiteral("个"));
  EXPECT_GT(RowCount(QStringLiteral("select * from qx_yh")), 0);

  RestoreFrom(TempPath(QStringLiteral("missing.qvd")));
  EXPECT_EQ(Status(), QString()) << "a refused restore leaves no earlier outcome in the status bar";
}

// A restore would leave a program running on the file with the replaced one:
// refused while another program has the file open, done once it ends.
TEST_F(BackupRestoreForm, ARestoreWaitsUntilNoOtherProgramHasTheFileOpen) {
  AddUnit(QStringLiteral("个"));
  const QString folder = TempPath(QStringLiteral("bak"));
  BackUpTo(folder);
  AddUnit(QStringLiteral("箱"));
  {
    const TDatabaseClaim otherProgram(DatabasePath());
    sink.Answers = {mrYes};
    RestoreFrom(folder + QStringLiteral("/20260518.qvd"));
    EXPECT_EQ(sink.LastText(), QStringLiteral("另一个程序正在使用该数据库，不能恢复！请先退出其他程序后再恢复。"));
    EXPECT_EQ(Status(), QString());
    EXPECT_TRUE(data->gdzccon->Connected());
    EXPECT_EQ(Units(), 2);
  }
  sink.Answers = {mrYes};
  RestoreFrom(folder + QStringLiteral("/20260518.qvd"));
  EXPECT_EQ(Status(), QStringLiteral("数据恢复完毕！"));
  EXPECT_EQ(Units(), 1);
}

// Another program writing while the backup runs. Holding the file
// exclusively, it makes the backup fail as busy, with no file left; holding
// the write lock only, the backup takes the committed rows. Either way the
// other program's commit stays in the live file.
TEST_F(BackupRestoreForm, ABackupBesideAnotherWriterIsWholeOrAbsentAndTheWriterKeepsItsCommit) {
  AddUnit(QStringLiteral("个"));
  const QString folder = TempPath(QStringLiteral("bak"));
  const QString backup = BackupFileName(folder, Date());
  struct TCase {
    QString begin;
    QString unit;
    bool backedUp;
  };
  const TCase cases[] = {{QStringLiteral("begin exclusive"), QStringLiteral("箱"), false},
                         {QStringLiteral("begin immediate"), QStringLiteral("盒"), true}};
  for (const TCase& c : cases) {
    sink.Calls.clear();
    const int units = Units();
    SqliteDatabase writer;
    writer.Open(DatabasePath(), DatabasePassword());
    writer.Execute(c.begin);
    writer.Execute(QStringLiteral("insert into zd_jldw(mc) values(:mc)"), {{QStringLiteral("mc"), c.unit}});
    BackUpTo(folder);
    writer.CommitTrans();
    writer.Close();
    EXPECT_EQ(Units(), units + 1) << c.begin.toStdString() << ": the other program's commit is kept";
    if (c.backedUp) {
      EXPECT_EQ(Status(), QStringLiteral("数据备份完毕！"));
      EXPECT_TRUE(IsApplicationDatabase(backup, DatabasePassword()));
      SqliteDatabase copy;
      copy.Open(backup, DatabasePassword());
      EXPECT_EQ(copy.Execute(QStringLiteral("delete from zd_jldw")), units) << "the committed rows only";
    } else {
      EXPECT_EQ(sink.LastText(),
                QStringLiteral("数据库备份出错，请稍候再试\r数据库正被其他程序使用，请稍后再试！"));
      EXPECT_EQ(Status(), QString());
      EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no file is left";
    }
  }
}

// A restore candidate is only read: one in WAL mode keeps its bytes and
// gets no files beside it.
TEST_F(BackupRestoreForm, ARestoreCandidateIsCheckedAsItStands) {
  const QString candidate = TempPath(QStringLiteral("wal.qvd"));
  ASSERT_TRUE(QFile::copy(DatabasePath(), candidate));
  {
    SqliteDatabase db;
    db.Open(candidate, DatabasePassword());
    db.Execute(QStringLiteral("pragma journal_mode=wal"));
  }
  const QByteArray bytes = Bytes(candidate);
  ASSERT_EQ(bytes.at(18), 2) << "a WAL-mode file";
  sink.Answers = {mrNo};
  RestoreFrom(candidate);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库恢复将刷新当前文件，是否继续？")) << "the candidate passed";
  EXPECT_EQ(Bytes(candidate), bytes);
  EXPECT_FALSE(QFileInfo::exists(candidate + QStringLiteral("-wal")));
  EXPECT_FALSE(QFileInfo::exists(candidate + QStringLiteral("-shm")));
}

// A candidate in WAL mode that a program left with committed rows in its
// log (its shared memory beside it, or gone), chosen by its path or
// through a link: the restore gives those rows, and the candidate and its
// log keep every byte.
TEST_F(BackupRestoreForm, ARestoreTakesTheCommittedRowsOfTheCandidatesLog) {
  const QString candidate = TempPath(QStringLiteral("wal.qvd"));
  const QString link = TempPath(QStringLiteral("链接/wal.qvd"));
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("链接"))));
  ASSERT_TRUE(QFile::link(candidate, link));
  const QString side = QDir(TempPath(QString())).canonicalPath() + QStringLiteral("/wal.qvd");  // SQLite's name
  for (const bool withSharedMemory : {true, false}) {
    for (const QString& name : {candidate, link}) {
      SCOPED_TRACE(testing::Message() << name.toStdString() << ", shared memory " << withSharedMemory);
      for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(side + QLatin1String(suffix));
      ASSERT_TRUE(QFile::copy(DatabasePath(), candidate));
      const std::optional<QByteArray> left = AnswerInChild([] { return true; }, [&] {
        auto* db = new SqliteDatabase;  // never closed: the log is not written back into the file
        db->Open(candidate, DatabasePassword());
        db->Execute(QStringLiteral("pragma journal_mode=wal; insert into zd_jldw(mc) values ('箱')"));
        return QByteArray("left");
      });
      ASSERT_EQ(left, QByteArray("left"));
      if (!withSharedMemory) {
        ASSERT_TRUE(QFile::remove(side + QStringLiteral("-shm")));
      }
      const QByteArray bytes = Bytes(candidate);
      const QByteArray log = Bytes(side + QStringLiteral("-wal"));
      ASSERT_FALSE(log.isEmpty());
      sink.Answers = {mrYes};
      RestoreFrom(name);
      EXPECT_EQ(Status(), QStringLiteral("数据恢复完毕！"));
      EXPECT_EQ(Value(QStringLiteral("select count(*) from zd_jldw where mc='箱'")).AsInteger(), 1);
      EXPECT_EQ(Bytes(candidate), bytes);
      EXPECT_EQ(Bytes(side + QStringLiteral("-wal")), log);
      data->gdzccon->Execute(QStringLiteral("delete from zd_jldw where mc='箱'"));
    }
  }
}

// A candidate whose own crash journal the user made read-only, chosen by
// its path or through a link: the box names the journal as the file that
// cannot be written, and the live database keeps every byte. Root's right
// to write any file is dropped meanwhile.
TEST_F(BackupRestoreForm, ACandidatesReadOnlyCrashJournalIsNamed) {
  const QString candidate = TempPath(QStringLiteral("20260518.qvd"));
  ASSERT_TRUE(QFile::copy(DatabasePath(), candidate));
  const QString link = TempPath(QStringLiteral("链接/20260518.qvd"));
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("链接"))));
  ASSERT_TRUE(QFile::link(candidate, link));
  ASSERT_TRUE(LeaveUnfinishedWrite(candidate, std::nullopt, QStringLiteral("delete from qx_yh")));
  const QString journal = QFileInfo(candidate).canonicalFilePath() + QStringLiteral("-journal");
  ASSERT_TRUE(QFile::setPermissions(journal, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QByteArray live = Bytes(DatabasePath());
  for (const QString& name : {candidate, link}) {
    SCOPED_TRACE(name.toStdString());
    sink.Calls.clear();
    sink.Answers = {mrYes};
    {
      const TScopedPermissionsBinding binding;
      RestoreFrom(name);
    }
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("文件“%1”无法写入：文件为只读").arg(journal));
    EXPECT_EQ(Bytes(DatabasePath()), live);
  }
}

TEST_F(BackupRestoreForm, ASecondBackupOfTheDayAsksBeforeReplacingTheFirst) {
  const QString folder = TempPath(QStringLiteral("bak/"));
  BackUpTo(folder);
  const QString backup = folder + QStringLiteral("20260518.qvd");
  const QByteArray first = Bytes(backup);
  AddUnit(QStringLiteral("个"));

  sink.Answers = {mrNo};
  BackUpTo(folder);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("该备份文件已存在，是否覆盖？"));
  EXPECT_EQ(Bytes(backup), first);

  sink.Answers = {mrYes};
  BackUpTo(folder);
  EXPECT_EQ(Status(), QStringLiteral("数据备份完毕！"));
  EXPECT_NE(Bytes(backup), first);
}

TEST_F(BackupRestoreForm, RefusesDamagedFilesAndFilesThatAreNotOurDatabases) {
  AddUnit(QStringLiteral("个"));
  QByteArray broken = Bytes(DatabasePath());
  for (qsizetype i = broken.size() / 2; i < broken.size(); i += 5) broken[i] = char(0x5A);
  const QString corrupt = TempPath(QStringLiteral("corrupt.qvd"));
  Write(corrupt, broken);
  const QString text = TempPath(QStringLiteral("text.qvd"));
  Write(text, "不是数据库的文件");
  const QString foreign = TempPath(QStringLiteral("foreign.qvd"));
  SqliteDatabase::CreateDatabase(foreign, QString());
  {
    SqliteDatabase db;
    db.Open(foreign, QString());
    db.Execute(QStringLiteral("create table zd_jldw(mc text)"));
  }

  const QString truncated = TempPath(QStringLiteral("truncated.qvd"));
  Write(truncated, Bytes(DatabasePath()).first(Bytes(DatabasePath()).size() / 2));

  const QByteArray live = Bytes(DatabasePath());
  const QString damaged = QStringLiteral("数据库文件已损坏：");
  const QString notOurs = QStringLiteral("所选文件不是本系统的数据库，请重新选择！\r所选文件：");
  const std::pair<QString, QString> refusals[] = {
      {corrupt, damaged + corrupt},
      {truncated, damaged + truncated},
      {text, notOurs + text},  // no database at all, not a damaged one
      {foreign, notOurs + foreign},
  };
  QStringList log;
  restoreLog = &log;
  const QtMessageHandler previous = qInstallMessageHandler(CaptureRestoreLog);
  for (const auto& [file, message] : refusals) {
    sink.Calls.clear();
    log.clear();
    RestoreFrom(file);
    ASSERT_EQ(sink.Calls.size(), 1u) << file.toStdString();
    EXPECT_EQ(sink.Calls[0].Text, message);
    EXPECT_EQ(log.size(), 1) << file.toStdString();
    EXPECT_TRUE(log.join(u'\n').contains(file)) << "the refusal is logged with its file";
    EXPECT_EQ(Bytes(DatabasePath()), live) << file.toStdString();
    EXPECT_TRUE(data->gdzccon->Connected());
  }
  qInstallMessageHandler(previous);
  restoreLog = nullptr;
  EXPECT_EQ(Units(), 1);
}

// The main window behind the dialog shows the restored database as soon as
// the restore is done: its unit in the title, its figures and newest
// reminder on the home page.
TEST_F(BackupRestoreForm, TheMainWindowShowsTheRestoredDatabaseAtOnce) {
  const std::unique_ptr<Tfrm_main> main(new Tfrm_main(nullptr));
  frm_main = main.get();
  const std::shared_ptr<void> forget(nullptr, [](void*) { frm_main = nullptr; });
  data->gdzccon->Execute(QStringLiteral("insert into reminder(remind,rmdate) values('盘点文具',46000)"));
  const QString folder = TempPath(QStringLiteral("bak"));
  BackUpTo(folder);
  data->gdzccon->Execute(QStringLiteral("insert into reminder(remind,rmdate) values('订购纸张',46001)"));
  data->gdzccon->Execute(QStringLiteral("insert into ywdj(djbh,djlx,sfjz) values('RK20260518001','i',0)"));
  data->gdzccon->Execute(QStringLiteral("update sys_info set host='华东文具'"));
  ApplySystemInfo(main.get());
  RefreshHomeStatistics();
  ShowLatestReminder();
  ASSERT_EQ(main->Caption(), ProductTitle() + QStringLiteral(" - 华东文具"));
  ASSERT_EQ(main->txtips->Caption(), QStringLiteral("温馨提醒：订购纸张"));
  ASSERT_EQ(main->wjzdj->Caption(), QStringLiteral("累计未结账入库单据：1  未结账出库单据：0"));

  sink.Answers = {mrYes};
  RestoreFrom(BackupFileName(folder, Date()));
  EXPECT_EQ(Status(), QStringLiteral("数据恢复完毕！"));
  EXPECT_EQ(main->Caption(), ProductTitle() + QStringLiteral(" - 示范单位"));
  EXPECT_EQ(main->txtips->Caption(), QStringLiteral("温馨提醒：盘点文具"));
  EXPECT_EQ(main->wjzdj->Caption(), QStringLiteral("累计未结账入库单据：0  未结账出库单据：0"));
}

TEST_F(BackupRestoreForm, AFailedCopyIsReportedAndTheConnectionReopened) {
  const QString folder = TempPath(QStringLiteral("bak"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/20260518.qvd")));  // a folder holds the backup's name
  sink.Answers = {mrYes};
  BackUpTo(folder);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库备份出错，请稍候再试\r文件“%1”无法写入：已有同名的文件夹")
                                 .arg(BackupFileName(folder, Date())));
  EXPECT_NE(Status(), QStringLiteral("数据备份完毕！"));
  EXPECT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(Units(), 0);
}

// /proc takes no new files, from the superuser either, so this runs in CI.
TEST_F(BackupRestoreForm, BackupIntoAReadOnlyFolderFails) {
  const QString folder = QStringLiteral("/proc");
  ASSERT_TRUE(QFileInfo(folder).isDir());
  BackUpTo(folder);
  // The cause differs for the superuser, whom no folder's mode refuses.
  EXPECT_TRUE(sink.LastText().startsWith(QStringLiteral("数据库备份出错，请稍候再试\r文件“%1”无法写入：")
                                             .arg(BackupFileName(folder, Date()))))
      << sink.LastText().toStdString();
  EXPECT_FALSE(QFileInfo::exists(BackupFileName(folder, Date())));
  EXPECT_TRUE(data->gdzccon->Connected());
}

TEST_F(BackupRestoreForm, PickersFillTheEdits) {
  const QString folder = TempPath(QStringLiteral("备份"));
  ASSERT_TRUE(QDir().mkpath(folder));
  sink.OnModal = [&](TCustomForm* shown) {
    auto* picker = dynamic_cast<TFileDialogForm*>(shown);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Caption(), QStringLiteral("请选择备份路径"));
    picker->FileDialog()->setDirectory(folder);
    EXPECT_TRUE(picker->Accept());
  };
  form.btnpath->Click();
  EXPECT_EQ(form.bfpath->Text(), folder);

  sink.OnModal = [&](TCustomForm* shown) {
    auto* files = dynamic_cast<TFileDialogForm*>(shown);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->FileDialog()->nameFilters().size(), 1);
    files->FileDialog()->selectFile(DatabasePath());
    EXPECT_TRUE(files->Accept());
  };
  form.btnfile->Click();
  EXPECT_EQ(form.hffile->Text(), DatabasePath());
}

// A backup the user may not read, the file itself or a folder above it, is
// named as such, not as a file of another kind or a missing one.
TEST_F(BackupRestoreForm, ABackupTheUserMayNotReadIsNamedSo) {
  const QString folder = TempPath(QStringLiteral("bak"));
  BackUpTo(folder);
  const QString unreadable = BackupFileName(folder, Date());
  const QString closed = TempPath(QStringLiteral("closed"));
  const QString inClosed = closed + QStringLiteral("/20260518.qvd");
  ASSERT_TRUE(QDir().mkpath(closed));
  ASSERT_TRUE(QFile::copy(unreadable, inClosed));
  ASSERT_TRUE(ChangeMode(unreadable, 0200));
  ASSERT_TRUE(ChangeMode(closed, 0600));
  const QByteArray live = Bytes(DatabasePath());
  for (const QString& file : {unreadable, inClosed}) {
    sink.Calls.clear();
    sink.Answers = {mrYes};
    {
      const TScopedPermissionsBinding binding;
      RestoreFrom(file);
    }
    ASSERT_EQ(sink.Calls.size(), 1u) << file.toStdString();
    EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("数据库文件无法读取（没有读取权限）：") + file);
  }
  ChangeMode(closed, 0700);
  EXPECT_EQ(Bytes(DatabasePath()), live);
}

// A backup chosen where a pipe nobody writes, a link to /dev/zero or a
// socket stands is named at once in one box; the live file stays.
TEST_F(BackupRestoreForm, ABackupThatIsAPipeADeviceOrASocketIsNamedAtOnce) {
  const QString file = TempPath(QStringLiteral("20260518.qvd"));
  const QByteArray live = Bytes(DatabasePath());
  for (const TSpecialFile& kind : {kPipeNobodyWrites, kLinkToDevZero, kSocket}) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(PutSpecialFile(kind, file));
    sink.Calls.clear();
    sink.Answers = {mrYes};
    {
      const THangWatchdog watchdog(kind.name);
      RestoreFrom(file);
    }
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("文件“%1”无法读取：%2").arg(file, QString::fromUtf8(kind.cause)));
    RemoveSpecialFile(file);
  }
  EXPECT_EQ(Bytes(DatabasePath()), live);
}

// Another user's journal, planted in a folder every user may write beside
// the backup chosen or, after the login, beside the live database, is named
// with its owner in one box; the live database keeps every byte.
TEST_F(BackupRestoreForm, AnotherUsersJournalBesideEitherFileIsNamedWithItsOwner) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << "a second user's files are planted by root acting as that user";
  const std::optional<TSecondUser> other = SecondUser();
  if (!other) GTEST_SKIP() << "the machine has no user 'nobody' to act as the second user";
  const auto named = [&](const QString& file) {
    return QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件").arg(file, other->name);
  };
  // The test's own folder, removed with everything in it once the test ends.
  ASSERT_EQ(::chmod(QFile::encodeName(TempPath(QString())).constData(), 01777), 0);
  const QString backup = TempPath(QStringLiteral("20260518.qvd"));
  ASSERT_TRUE(QFile::copy(DatabasePath(), backup));
  const QByteArray live = Bytes(DatabasePath());
  const QString backupJournal = QFileInfo(backup).canonicalFilePath() + QStringLiteral("-journal");
  ASSERT_TRUE(PlantAsUser(other->uid, backupJournal, QByteArray(4096, 'x'), 0666));
  const QString link = TempPath(QStringLiteral("链接/20260518.qvd"));  // its side files are the backup's
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("链接"))));
  ASSERT_TRUE(QFile::link(backup, link));
  for (const QString& name : {backup, link}) {
    SCOPED_TRACE(name.toStdString());
    sink.Calls.clear();
    sink.Answers = {mrYes};
    RestoreFrom(name);
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, named(backupJournal));
    EXPECT_EQ(Bytes(DatabasePath()), live);
  }

  const QString liveJournal = QFileInfo(DatabasePath()).canonicalFilePath() + QStringLiteral("-journal");
  ASSERT_TRUE(PlantAsUser(other->uid, liveJournal, QByteArray(4096, 'x'), 0666));
  sink.Calls.clear();
  BackUpTo(TempPath(QStringLiteral("backups")));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("数据库备份出错，请稍候再试\r") + named(liveJournal));
  EXPECT_EQ(Bytes(DatabasePath()), live);
  ASSERT_TRUE(QFile::remove(liveJournal));
}

// A journal beside the live file holds the way back of a write to that
// file: a write of the user's own that never finished is played back into
// it before the backup takes its place, never into the restored file.
TEST_F(BackupRestoreForm, AJournalBesideTheLiveFileIsNeverPlayedIntoTheRestoredOne) {
  AddUnit(QStringLiteral("个"));
  BackUpTo(TempPath(QStringLiteral("bak")));
  const QString backup = BackupFileName(TempPath(QStringLiteral("bak")), Date());
  AddUnit(QStringLiteral("箱"));
  data->gdzccon->Close();
  ASSERT_TRUE(LeaveUnfinishedWrite(DatabasePath(), std::nullopt, "delete from zd_jldw"));
  const QString journal = QFileInfo(DatabasePath()).canonicalFilePath() + QStringLiteral("-journal");
  ASSERT_TRUE(QFileInfo::exists(journal));
  sink.Answers = {mrYes};
  RestoreFrom(backup);
  EXPECT_EQ(Status(), QStringLiteral("数据恢复完毕！"));
  ASSERT_TRUE(data->gdzccon->Connected());
  EXPECT_EQ(Value(QStringLiteral("pragma integrity_check")).AsString(), QStringLiteral("ok"));
  EXPECT_EQ(Value(QStringLiteral("select group_concat(mc) from zd_jldw")).AsString(), QStringLiteral("个"));
  EXPECT_FALSE(QFileInfo::exists(journal));
}

// A restore refused beside the live file leaves it as it was, and its box
// says so; one whose file was replaced and then could not be opened says
// with what it was replaced, and does not ask to try again.
TEST_F(BackupRestoreForm, TheBoxOfAFailedRestoreSaysWhetherTheLiveFileWasReplacedAndWithWhat) {
  AddUnit(QStringLiteral("个"));
  BackUpTo(TempPath(QStringLiteral("bak")));
  const QString backup = BackupFileName(TempPath(QStringLiteral("bak")), Date());
  const QString live = DatabasePath();
  const QString journal = QFileInfo(live).canonicalFilePath() + QStringLiteral("-journal");
  const QString notReplaced = QStringLiteral("数据库恢复出错，请稍候再试\r数据库文件未替换：") + live + u'\r';

  const std::optional<TSecondUser> other = CanActAsOtherUsers() ? SecondUser() : std::nullopt;
  if (other) {
    SCOPED_TRACE("a journal SQLite may not use beside the live file");
    const QByteArray folder = QFile::encodeName(TempPath(QString()));
    ASSERT_EQ(::chown(folder.constData(), other->uid, other->group), 0);
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    const struct {
      const char* name;
      mode_t mode;  // the live file's
      QString cause;
    } refusals[] = {
        {"another user's", 0644,
         QStringLiteral("文件“%1”属于用户 %2，该用户不能写入数据库文件，未使用：请该用户打开一次数据库，或请管理员决定如何处理该文件")},
        {"another user's that would stay", 0666,
         QStringLiteral("文件“%1”属于用户 %2，所在文件夹只允许文件的所有者删除其中的文件，本用户使用后无法将其移走，"
                        "未使用：请用户 %2 打开一次该数据库，或请管理员决定如何处理该文件")},
    };
    for (const auto& refusal : refusals) {
      SCOPED_TRACE(refusal.name);
      ASSERT_EQ(::chmod(QFile::encodeName(live).constData(), 0666), 0);
      data->gdzccon->Close();
      ASSERT_TRUE(LeaveUnfinishedWrite(live, other->uid));
      ASSERT_EQ(::chmod(QFile::encodeName(live).constData(), refusal.mode), 0);
      const QByteArray bytes = Bytes(live);
      const QString cause = refusal.cause.arg(journal, other->name);
      {
        const TScopedPermissionsBinding binding;  // root, too, may not remove that user's file
        sink.Calls.clear();
        sink.Answers = {mrYes};
        RestoreFrom(backup);
        EXPECT_EQ(sink.LastText(), notReplaced + cause);
        EXPECT_EQ(Status(), QString());
        sink.Calls.clear();
        BackUpTo(TempPath(QStringLiteral("bak2")));
        EXPECT_EQ(sink.LastText(), QStringLiteral("数据库备份出错，请稍候再试\r") + cause);
      }
      EXPECT_EQ(Bytes(live), bytes);
      ASSERT_TRUE(QFile::remove(journal));
      ASSERT_TRUE(QFile::remove(live));  // the unfinished write's part goes with its journal
      ASSERT_TRUE(QFile::copy(backup, live));
      data->gdzccon->Open();
    }
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
  }

  SCOPED_TRACE("a restored file that cannot be opened");
  // Opening mends pinyin codes holding a NUL; this file's trigger refuses it.
  {
    SqliteDatabase refusing;
    refusing.Open(backup, DatabasePassword());
    refusing.Execute(QStringLiteral(
        "insert into zd_hplb(mc,mrdw) values('文具','个');"
        "insert into hpzl(hplbmc,hpgg,pysm,jldw,xkcl) values('文具','铅笔','Q'||char(0)||'B','个',10);"
        "create trigger refuse_mending before update on hpzl begin select raise(abort, 'refused'); end"));
  }
  sink.Calls.clear();
  sink.Answers = {mrYes};
  RestoreFrom(backup);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据库文件“%1”已替换为“%2”中的数据，但替换后无法打开").arg(live, backup));
  EXPECT_EQ(Status(), QString());
  SqliteDatabase restored;
  restored.Open(live, DatabasePassword());
  SqliteStatement trigger(restored, QStringLiteral("select count(*) from sqlite_master where name='refuse_mending'"));
  ASSERT_TRUE(trigger.Step());
  EXPECT_EQ(trigger.ColumnValue(0).AsInteger(), 1) << "the backup's schema";
  if (!other) GTEST_SKIP() << "a journal SQLite may not use beside the live file: a second user's is made by root acting as 'nobody'";
}

TEST_F(BackupRestoreForm, InputChecksStopBeforeAnyFileWork) {
  struct TCase {
    bool backup;
    QString input;
    QString message;
  };
  const TCase cases[] = {
      {true, QStringLiteral("  "), QStringLiteral("请选择备份路径！")},
      {true, DatabasePath() + QStringLiteral("/bak"),
       QStringLiteral("路径创建失败，请检查！\r文件“%1”无法写入：“%2”是文件，不是文件夹")
           .arg(BackupFileName(DatabasePath() + QStringLiteral("/bak"), Date()), DatabasePath())},
      {false, QString(), QStringLiteral("请选择恢复数据库文件！")},
      {false, DatabasePath(), QStringLiteral("正是当前数据库，请重新选择！")},
      {false, TempPath(QStringLiteral("missing.qvd")),
       QStringLiteral("恢复文件不存在，请检查！\r所选文件：") + TempPath(QStringLiteral("missing.qvd"))},
      {false, TempPath(QStringLiteral("folder.qvd")),
       QStringLiteral("所选路径是文件夹，不是数据库文件，请重新选择！\r所选路径：") + TempPath(QStringLiteral("folder.qvd"))},
  };
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("folder.qvd"))));
  const QByteArray live = Bytes(DatabasePath());
  for (const TCase& c : cases) {
    sink.Calls.clear();
    c.backup ? BackUpTo(c.input) : RestoreFrom(c.input);
    ASSERT_EQ(sink.Calls.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(sink.Calls[0].Text, c.message);
    EXPECT_EQ(sink.Calls[0].Caption, ProductTitle());
  }
  EXPECT_EQ(Bytes(DatabasePath()), live);
  EXPECT_TRUE(Status().isEmpty());
}

}  // namespace
