// Opening the application's database at start-up, through the data module's
// connection `dm->gdzccon`.
#pragma once

#include "app/maintenance/database_backup.h"

#include <QtCore/QString>

#include <functional>

class TADOConnection;

// Opens connection on the database file at path once the file proves to be
// a database of this application (database_backup.h); raises
// EDatabaseError otherwise, the connection staying closed. Once open, the
// database is tidied (TidyApplicationDatabase).
void OpenApplicationDatabase(TADOConnection* connection, const QString& path, TDatabaseCheck check);

// What every opening of the application database runs: the indexes the
// start-up reads use are made where missing (WriteStartUpIndexes), the staged document
// lines no open stock window holds go (DeleteAbandonedStagedLines), and the
// pinyin codes lose stray NUL characters (DropNulFromPinyinCodes).
void TidyApplicationDatabase();

// Starts the quick check of the configured database file on a worker
// thread, so that its reading of every page runs while the fonts load, the
// splash and then the login window show. When the settings still name that
// file, ConnectDatabase opens it without waiting and SettleStartUpCheck
// takes the verdict when the login is submitted. Call at the program's
// start, before anything writes that file.
void StartDatabaseCheck();

// Connects to the configured database file (connection_settings.h; the
// quick check at each start, its verdict left to SettleStartUpCheck when
// StartDatabaseCheck began it; the full one for a file chosen in the
// data-source dialog), then runs
// onConnected (the main window rebuilds its function table and closes the
// splash there) and records the path in CurrentSession.dbpath. Any failure,
// onConnected's included, shows "系统有误或数据库连接失败！" and the
// data-source dialog; when that connects, onConnected runs again. Answers
// false when there is no database: the program then ends.
bool ConnectDatabase(const std::function<void()>& onConnected);

// Takes the verdict of the early check on the file ConnectDatabase opened
// before it ended; nothing to do otherwise, or once taken. A sound file is
// tidied (TidyApplicationDatabase); a damaged one is closed before any
// window shows its data and takes the failure road: the message, then the
// data-source dialog, whose connection runs onConnected again. Answers false
// when no database is left: the program then ends.
bool SettleStartUpCheck();
