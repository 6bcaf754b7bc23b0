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
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QFileInfo>

#include <future>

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

// The failure of the file at path shown as what it is: a cause the
// database names (held by another program, read-only, a full disk,
// damaged) alone; otherwise the start-up's sentence with the cause, when
// there is one, on the next line. A file another program holds, or a full
// disk, is sound and wants only time: answers false, the start-up then
// ends without offering another file. Otherwise (damaged, read-only, not
// ours) answers true: another file may be chosen.
bool ReportConnectionFailure(const Exception& e, const QString& path, const QString& cause) {
  const QString named = DatabaseFailureText(e, path);
  const QString shown = !named.isEmpty() && cause == named ? named
                        : cause.isEmpty()                  ? kStartUpFailure
                                                           : kStartUpFailure + u'\r' + cause;
  LogFailure(shown, e);
  dm->ShowMessageText(mkInformation, shown);
  const auto* error = dynamic_cast<const EDatabaseError*>(&e);
  return !error || (error->Failure() != TDatabaseFailure::Busy && error->Failure() != TDatabaseFailure::DiskFull);
}

// The failure road, the failure shown with cause: the data-source dialog,
// whose connection runs onConnected. Answers whether another file was
// connected.
bool OfferAnotherFile(const Exception& e, const QString& path, const QString& cause,
                      const std::function<void()>& onConnected) {
  dm->gdzccon->Close();  // nothing read from a refused file is shown
  if (!ReportConnectionFailure(e, path, cause) || !ShowConnectionDialog()) return false;
  try {
    onConnected();
    return true;
  } catch (const Exception& again) {
    ReportConnectionFailure(again, CurrentSession.dbpath, DatabaseFailureText(again, CurrentSession.dbpath));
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
  ClaimDatabase(database.FileName());
  WriteAddedTables(database);
  WriteStartUpIndexes(database);
  DeleteAbandonedStagedLines();
  DropNulFromPinyinCodes();
}

void StartDatabaseCheck() {
  TStartUpCheck& early = StartUpCheck();
  early.path = ConfiguredDatabasePath();
  early.verdict = std::async(std::launch::async, [path = early.path] {
    CheckApplicationDatabase(path, DatabasePassword(), TDatabaseCheck::Quick);
  });
}

QString ConnectionFailureCause(const Exception& e, const QString& path) {
  if (path.isEmpty()) return QString();
  const QFileInfo file(path);
  if (!file.exists()) return QStringLiteral("数据库文件不存在：") + path;
  if (file.isDir()) return QStringLiteral("所选路径是文件夹，不是数据库文件：") + path;
  const QString cause = HasDatabaseHeader(path) ? DatabaseFailureText(e, path) : QString();
  return cause.isEmpty() ? QStringLiteral("所选文件不是本系统的数据库：") + path : cause;
}

bool ConnectAfterFailure(const Exception& e, const QString& path, const std::function<void()>& onConnected) {
  return OfferAnotherFile(e, path, DatabaseFailureText(e, path), onConnected);
}

// Only the check speaks of the file itself: a failure after it passed is
// no cause to call the file missing or not ours.
bool ConnectDatabase(const std::function<void()>& onConnected) {
  const QString path = ConfiguredDatabasePath();
  try {
    dm->gdzccon->Close();
    CheckConfiguredFile(path);
  } catch (const Exception& e) {
    return OfferAnotherFile(e, path, ConnectionFailureCause(e, path), onConnected);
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
