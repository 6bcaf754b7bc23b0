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

#include <future>

namespace {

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

// The failure of the file at path shown as what it is. A file another
// program holds, or a full disk, is sound and wants only time: answers
// false, the start-up then ends without offering another file. Otherwise
// (damaged, read-only, not ours) answers true: another file may be chosen.
bool ReportConnectionFailure(const Exception& e, const QString& path) {
  InformCause(e, path, QStringLiteral("系统有误或数据库连接失败！"));
  const auto* error = dynamic_cast<const EDatabaseError*>(&e);
  return !error || (error->Failure() != TDatabaseFailure::Busy && error->Failure() != TDatabaseFailure::DiskFull);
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

bool ConnectAfterFailure(const Exception& e, const QString& path, const std::function<void()>& onConnected) {
  dm->gdzccon->Close();  // nothing read from a refused file is shown
  if (!ReportConnectionFailure(e, path) || !ShowConnectionDialog()) return false;
  try {
    onConnected();
    return true;
  } catch (const Exception& again) {
    ReportConnectionFailure(again, CurrentSession.dbpath);
    return false;
  }
}

bool ConnectDatabase(const std::function<void()>& onConnected) {
  const QString path = ConfiguredDatabasePath();
  try {
    dm->gdzccon->Close();
    CheckConfiguredFile(path);
    OpenCheckedDatabase(dm->gdzccon, path);
    onConnected();
    CurrentSession.dbpath = path;
    return true;
  } catch (const Exception& e) {
    return ConnectAfterFailure(e, path, onConnected);
  }
}
