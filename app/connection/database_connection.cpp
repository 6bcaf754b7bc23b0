// Start-up connection: the configured file first, the data-source dialog
// when that fails.
#include "app/connection/database_connection.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "app/maintenance/database_backup.h"
#include "app/masterdata/goods_item.h"
#include "app/stock/stock_document_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/database_error.h"
#include "platform/rtl/exceptions.h"

#include <future>

namespace {

struct TStartUpCheck {
  QString path;
  std::future<bool> passed;
};

TStartUpCheck& StartUpCheck() {
  static TStartUpCheck check;
  return check;
}

// The verdict of the check StartDatabaseCheck began on path, else of one run now.
bool PassesStartUpCheck(const QString& path) {
  TStartUpCheck& early = StartUpCheck();
  if (early.passed.valid() && early.path == path) return early.passed.get();
  return IsApplicationDatabase(path, DatabasePassword(), TDatabaseCheck::Quick);
}

void OpenCheckedDatabase(TADOConnection* connection, const QString& path, bool passed) {
  if (!passed) throw EDatabaseError(QStringLiteral("'%1' is not a database of this application").arg(path));
  connection->SetConnectionString(ConnectionStringFor(path));
  connection->Open();
  TidyApplicationDatabase();
}

void ReportConnectionFailure() {
  dm->ShowMessageText(mkInformation, QStringLiteral("系统有误或数据库连接失败！"));
}

}  // namespace

void OpenApplicationDatabase(TADOConnection* connection, const QString& path, TDatabaseCheck check) {
  connection->Close();
  OpenCheckedDatabase(connection, path, IsApplicationDatabase(path, DatabasePassword(), check));
}

void TidyApplicationDatabase() {
  WriteStartUpIndexes(dm->gdzccon->Database());
  DeleteAbandonedStagedLines();
  DropNulFromPinyinCodes();
}

void StartDatabaseCheck() {
  TStartUpCheck& early = StartUpCheck();
  early.path = ConfiguredDatabasePath();
  early.passed = std::async(std::launch::async, [path = early.path] {
    return IsApplicationDatabase(path, DatabasePassword(), TDatabaseCheck::Quick);
  });
}

bool ConnectDatabase(const std::function<void()>& onConnected) {
  try {
    const QString path = ConfiguredDatabasePath();
    dm->gdzccon->Close();
    OpenCheckedDatabase(dm->gdzccon, path, PassesStartUpCheck(path));
    onConnected();
    CurrentSession.dbpath = path;
    return true;
  } catch (const Exception&) {
    ReportConnectionFailure();
  }
  if (!ShowConnectionDialog()) return false;
  try {
    onConnected();
    return true;
  } catch (const Exception&) {
    ReportConnectionFailure();
    return false;
  }
}
