// Opening the application's database at start-up, through the data module's
// connection `dm->gdzccon`.
#pragma once

#include <functional>

// Connects to the configured database file (connection_settings.h), then runs
// onConnected (the main window rebuilds its function table and closes the
// splash there) and records the path in CurrentSession.dbpath. Any failure,
// onConnected's included, shows "系统有误或数据库连接失败！" and the
// data-source dialog; when that connects, onConnected runs again. Answers
// false when there is no database: the program then ends.
bool ConnectDatabase(const std::function<void()>& onConnected);
