// Opening the application's database at start-up, through the data module's
// connection `dm->gdzccon`.
#pragma once

#include <QtCore/QString>

#include <functional>

class TADOConnection;

// Opens connection on the database file at path once the file proves to be
// a database of this application (the check restore makes); raises
// EDatabaseError otherwise, the connection staying closed. Once open, the
// database is tidied (TidyApplicationDatabase).
void OpenApplicationDatabase(TADOConnection* connection, const QString& path);

// What every opening of the application database runs: the staged document
// lines no open stock window holds go (DeleteAbandonedStagedLines), and the
// pinyin codes lose stray NUL characters (DropNulFromPinyinCodes).
void TidyApplicationDatabase();

// Connects to the configured database file (connection_settings.h), then runs
// onConnected (the main window rebuilds its function table and closes the
// splash there) and records the path in CurrentSession.dbpath. Any failure,
// onConnected's included, shows "系统有误或数据库连接失败！" and the
// data-source dialog; when that connects, onConnected runs again. Answers
// false when there is no database: the program then ends.
bool ConnectDatabase(const std::function<void()>& onConnected);
