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
#include <utility>

namespace {

struct TStartUpCheck {
  QString path;
  std::future<bool> passed;
  // Set while the file is open and its verdict not yet taken (SettleStartUpCheck).
  std::function<void()> onConnected;
};

TStartUpCheck& StartUpCheck() {
  static TStartUpCheck check;
  return check;
}

bool EarlyCheckRuns(const QString& path) {
  const TStartUpCheck& early = StartUpCheck();
  return early.passed.valid() && early.path == path;
}

void RefuseUnlessPassed(const QString& path, bool passed) {
  if (!passed) throw EDatabaseError(QStringLiteral("'%1' is not a database of this application").arg(path));
}

void OpenCheckedDatabase(TADOConnection* connection, const QString& path, bool passed) {
  RefuseUnlessPassed(path, passed);
  connection->SetConnectionString(ConnectionStringFor(path));
  connection->Open();
  TidyApplicationDatabase();
}

// The configured file opened before its early check ends: nothing is written
// to it until SettleStartUpCheck has the verdict.
void OpenBeforeTheVerdict(const QString& path, const std::function<void()>& onConnected) {
  dm->gdzccon->SetConnectionString(ConnectionStringFor(path));
  dm->gdzccon->Open();
  StartUpCheck().onConnected = onConnected;
}

void ReportConnectionFailure() {
  dm->ShowMessageText(mkInformation, QStringLiteral("系统有误或数据库连接失败！"));
}

// The failure road: the message, then the data-source dialog, whose
// connection runs onConnected.
bool ConnectThroughDialog(const std::function<void()>& onConnected) {
  ReportConnectionFailure();
  if (!ShowConnectionDialog()) return false;
  try {
    onConnected();
    return true;
  } catch (const Exception&) {
    ReportConnectionFailure();
    return false;
  }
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
    StartUpCheck().onConnected = nullptr;
    if (EarlyCheckRuns(path))
      OpenBeforeTheVerdict(path, onConnected);
    else
      OpenCheckedDatabase(dm->gdzccon, path, IsApplicationDatabase(path, DatabasePassword(), TDatabaseCheck::Quick));
    onConnected();
    CurrentSession.dbpath = path;
    return true;
  } catch (const Exception&) {
    StartUpCheck().onConnected = nullptr;
  }
  return ConnectThroughDialog(onConnected);
}

bool SettleStartUpCheck() {
  TStartUpCheck& early = StartUpCheck();
  if (!early.onConnected) return true;
  const std::function<void()> onConnected = std::exchange(early.onConnected, nullptr);
  try {
    RefuseUnlessPassed(early.path, early.passed.get());
    TidyApplicationDatabase();
    return true;
  } catch (const Exception&) {
    dm->gdzccon->Close();
  }
  return ConnectThroughDialog(onConnected);
}
