// Start-up connection: the configured file first, the data-source dialog
// when that fails.
#include "app/connection/database_connection.h"

#include "app/connection/connection_settings.h"
#include "app/connection/database_claim.h"
#include "app/connection/data_source_dialog.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "app/maintenance/database_backup.h"
#include "app/masterdata/goods_item.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/user_file.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace {

const QString kStartUpFailure = QStringLiteral("系统有误或数据库连接失败！");

struct TStartUpCheck {
  QString path;
  std::future<void> verdict;  // raises the check's failure
};

TStartUpCheck& StartUpCheck() {
  static TStartUpCheck check;
  return check;
}

// The quick check of the configured file at path: the one begun at the
// program's start when it was for that file (its verdict is taken once),
// else one run now.
void CheckConfiguredFile(const QString& path) {
  TStartUpCheck& early = StartUpCheck();
  if (early.verdict.valid() && early.path == path) return early.verdict.get();
  CheckApplicationDatabase(path, DatabasePassword(), TDatabaseCheck::Quick);
}

void OpenCheckedDatabase(TADOConnection* connection, const QString& path) {
  connection->SetConnectionString(ConnectionStringFor(path));
  connection->Open();
  TidyApplicationDatabase();
}

// errno of opening path with flags; 0 when it opens. Nothing is written,
// and nothing waits: a pipe in the file's place opens at once.
int OpenRefusal(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

bool IsRefusal(int errorNumber) { return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS; }

// Every change SQLite makes starts a journal beside the file: a file this
// user may not write, or one in a folder this user may not write, opens
// and fails at its first write, the program's saves all refused from then
// on. Both are refused before anything is made beside the file.
void RefuseUnwritableDatabase(const QString& path) {
  if (const int refusal = OpenRefusal(path, O_RDWR); IsRefusal(refusal))
    throw EDatabaseError(QStringLiteral("The database file may not be written: ") + path, QString(),
                         TDatabaseFailure::ReadOnly, refusal);
  const QString folder = DatabaseFolder(path);
  if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0 && IsRefusal(errno))
    throw EDatabaseError(QStringLiteral("The folder of the database file may not be written: ") + folder, QString(),
                         TDatabaseFailure::ReadOnlyFolder, errno);
}

// Why a file there cannot be read, by errno.
QString UnreadableCause(int errorNumber) {
  if (errorNumber == EACCES || errorNumber == EPERM) return QStringLiteral("没有读取权限");
  return QStringLiteral("系统错误（%1）").arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

bool IsFailure(const Exception& e, TDatabaseFailure failure) {
  const auto* error = dynamic_cast<const EDatabaseError*>(&e);
  return error && error->Failure() == failure;
}

// The failure of a database file shown as what it is, cause naming it. A
// file another program holds is sound and wants only time: its cause alone,
// and answers false, the start-up then ending without offering another
// file. Otherwise (damaged, unreadable, read-only, not ours, a full disk,
// settings that cannot be read) the start-up's sentence, with the cause,
// when there is one, on the next line; answers true: another file may be
// chosen.
bool ReportConnectionFailure(const Exception& e, const QString& cause) {
  const bool wantsTime = IsFailure(e, TDatabaseFailure::Busy);
  const QString shown = cause.isEmpty() ? kStartUpFailure : wantsTime ? cause : kStartUpFailure + u'\r' + cause;
  LogFailure(shown, e);
  dm->ShowMessageText(mkInformation, shown);
  return !wantsTime;
}

// The failure road, the failure shown with cause: the data-source dialog,
// whose connection runs onConnected. Answers whether another file was
// connected.
bool OfferAnotherFile(const Exception& e, const QString& cause, const std::function<void()>& onConnected) {
  dm->gdzccon->Close();  // nothing read from a refused file is shown
  WithdrawDatabaseClaim();
  if (!ReportConnectionFailure(e, cause) || !ShowConnectionDialog()) return false;
  try {
    onConnected();
    return true;
  } catch (const Exception& again) {
    ReportConnectionFailure(again, OpenedFileFailureCause(again, CurrentSession.dbpath));
    return false;
  }
}

}  // namespace

void OpenApplicationDatabase(TADOConnection* connection, const QString& path, TDatabaseCheck check) {
  connection->Close();
  CheckApplicationDatabase(path, DatabasePassword(), check);
  OpenCheckedDatabase(connection, path);
}

void TidyApplicationDatabase() {
  SqliteDatabase& database = dm->gdzccon->Database();
  RefuseUnwritableDatabase(database.FileName());
  ClaimDatabase(database.FileName());
  WriteAddedTables(database);
  // Left to the next start on a disk that takes no writes.
  WriteUnlessTheDiskRefuses(QStringLiteral("The start-up's indexes"), [&] { WriteStartUpIndexes(database); });
  WriteUnlessTheDiskRefuses(QStringLiteral("The removal of staged lines of gone holders"), DeleteAbandonedStagedLines);
  WriteUnlessTheDiskRefuses(QStringLiteral("The pinyin codes' mending"), DropNulFromPinyinCodes);
}

TDatabaseTrial::TDatabaseTrial(TADOConnection* connection) : connection_(connection) {
  if (!connection->Connected()) return;
  former_ = connection->Database().FileName();
  for (int i = 0; i < connection->DataSetCount(); ++i)
    if (TDataSet* dataSet = connection->DataSets(i); dataSet->Active()) open_.push_back(dataSet);
}

// Reached by an exception on its way out, too: a failure to go back is
// logged, never thrown over it.
TDatabaseTrial::~TDatabaseTrial() {
  try {
    GoBack();
  } catch (const Exception& e) {
    LogFailure(QStringLiteral("数据源未能恢复：") + former_, e);
  }
}

void TDatabaseTrial::Keep() {
  ended_ = true;
  claim_.Keep();
}

void TDatabaseTrial::GoBack() {
  if (ended_) return;
  ended_ = true;
  connection_->Close();
  claim_.GoBack();
  if (former_.isEmpty()) return;
  connection_->SetConnectionString(ConnectionStringFor(former_));
  connection_->Open();
  for (int i = 0; i < connection_->DataSetCount(); ++i)
    if (TDataSet* dataSet = connection_->DataSets(i); std::ranges::find(open_, dataSet) != open_.end())
      dataSet->Open();
}

// Started before the application object, the worker would make its own
// thread Qt's main thread and the program could not be quit: that order is
// refused loudly, never passed over.
void StartDatabaseCheck() {
  if (!QCoreApplication::instance())
    throw EInvalidOperation(QStringLiteral("The database check starts only once the application object exists"));
  TStartUpCheck& early = StartUpCheck();
  early.path = ConfiguredDatabasePath();
  early.verdict = std::async(std::launch::async, [path = early.path] {
    CheckApplicationDatabase(path, DatabasePassword(), TDatabaseCheck::Quick);
  });
}

// A pipe, a device or a socket in the file's place is named as the road
// that opens files others name words it (user_file.h).
QString UnreadableFileCause(const QString& path) {
  const TUserFile file(path, UserFileLimit::Database);
  const int refusal = file.Failure();
  if (refusal == 0 || refusal == ENOENT || refusal == ENOTDIR || refusal == EISDIR) return QString();
  if (file.Refused()) return file.FailureText();
  return QStringLiteral("数据库文件无法读取（%1）：").arg(UnreadableCause(refusal)) + path;
}

QString OpenedFileFailureCause(const Exception& e, const QString& path) {
  if (IsFailure(e, TDatabaseFailure::ReadOnly)) return QStringLiteral("数据库文件为只读，不能写入数据：") + path;
  return DatabaseFailureText(e, path);
}

QString ConnectionFailureCause(const Exception& e, const QString& path) {
  if (path.isEmpty()) return QString();
  if (const QString unreadable = UnreadableFileCause(path); !unreadable.isEmpty()) return unreadable;
  if (!QFileInfo::exists(path)) return QStringLiteral("数据库文件不存在：") + path;
  if (QFileInfo(path).isDir()) return QStringLiteral("所选路径是文件夹，不是数据库文件：") + path;
  // A file beside the database that SQLite was refused is named whatever
  // the database's own header says.
  const auto* error = dynamic_cast<const EDatabaseError*>(&e);
  const bool refusedBeside = error && !error->RefusedFile().isEmpty();
  const bool named = IsFailure(e, TDatabaseFailure::ReadOnly) || refusedBeside || HasDatabaseHeader(path);
  const QString cause = named ? OpenedFileFailureCause(e, path) : QString();
  return cause.isEmpty() ? QStringLiteral("所选文件不是本系统的数据库：") + path : cause;
}

bool ConnectAfterFailure(const Exception& e, const QString& path, const std::function<void()>& onConnected) {
  return OfferAnotherFile(e, OpenedFileFailureCause(e, path), onConnected);
}

// Only the check speaks of the file itself: a failure after it passed is
// no cause to call the file missing or not ours. A choice that cannot be
// read is no choice of the default file.
bool ConnectDatabase(const std::function<void()>& onConnected) {
  if (const QString unreadable = DataSourceSettingsFailure(); !unreadable.isEmpty())
    return OfferAnotherFile(Exception(QStringLiteral("The data-source settings cannot be read")), unreadable,
                            onConnected);
  const QString path = ConfiguredDatabasePath();
  try {
    dm->gdzccon->Close();
    CheckConfiguredFile(path);
  } catch (const Exception& e) {
    return OfferAnotherFile(e, ConnectionFailureCause(e, path), onConnected);
  }
  try {
    OpenCheckedDatabase(dm->gdzccon, path);
    onConnected();
  } catch (const Exception& e) {
    return ConnectAfterFailure(e, path, onConnected);
  }
  CurrentSession.dbpath = path;
  return true;
}
