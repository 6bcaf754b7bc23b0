// Opening the application's database at start-up, through the data module's
// connection `dm->gdzccon`.
#pragma once

#include "app/connection/database_claim.h"
#include "app/maintenance/database_backup.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

class Exception;
class TADOConnection;
class TDataSet;

// Opens connection on the database file at path once the file proves to be
// a database of this application (CheckApplicationDatabase); raises
// EDatabaseError otherwise, the connection staying closed. Once open, the
// database is tidied (TidyApplicationDatabase).
void OpenApplicationDatabase(TADOConnection* connection, const QString& path, TDatabaseCheck check);

// What every opening of the application database runs: a file this user
// may not write, or one in a folder this user may not write (SQLite could
// make no journal there), is refused (EDatabaseError, read-only or
// read-only folder) before anything is made beside it; the program claims
// the file (ClaimDatabase), the tables and indexes added after the first
// release are made where missing (WriteAddedTables, WriteStartUpIndexes),
// the staged document lines no running program holds go
// (DeleteAbandonedStagedLines), and the pinyin codes lose stray NUL
// characters (DropNulFromPinyinCodes). The last three are left to the next
// start on a disk that takes no writes (WriteUnlessTheDiskRefuses); the
// rest, which the program cannot do without, raises.
void TidyApplicationDatabase();

// The program's database as it stands while connection tries another file:
// the file open, the data sets open on it and the program's claim. Unless
// Keep() is called, GoBack (or the end of the trial) reopens that file and
// those data sets and gives the claim back, so a file refused at any step
// leaves the program where it was.
class TDatabaseTrial {
public:
  explicit TDatabaseTrial(TADOConnection* connection);
  ~TDatabaseTrial();
  TDatabaseTrial(const TDatabaseTrial&) = delete;
  TDatabaseTrial& operator=(const TDatabaseTrial&) = delete;

  // The file open as the trial began; empty when none was.
  const QString& FormerPath() const { return former_; }
  void Keep();
  void GoBack();

private:
  TADOConnection* connection_;
  QString former_;
  std::vector<TDataSet*> open_;
  TClaimTrial claim_;
  bool ended_ = false;
};

// Starts the quick check of the configured database file on a worker
// thread, so that its reading of every page runs while the splash shows and
// the windows are made; ConnectDatabase takes its verdict. Call once the
// application object exists, before anything opens that file: the check
// uses Qt, and Qt takes the first thread that uses it as its main thread.
// Without an application it starts nothing and raises EInvalidOperation.
void StartDatabaseCheck();

// Connects to the configured database file (connection_settings.h) once its
// quick check has passed (the one StartDatabaseCheck began, when it is for
// that file), then runs onConnected (the main window rebuilds its function
// table and closes the splash there) and records the path in
// CurrentSession.dbpath: nothing is written to the file and nothing read
// from it is shown before the check's verdict. Any failure, onConnected's
// included, is reported by its cause: another program holding the file
// ends the start-up (answers false); a settings file that holds the choice
// but cannot be read (named with its cause, never taken for the default
// file), a damaged file (named), an unreadable or read-only one, one the
// check finds missing, a folder or not ours (ConnectionFailureCause), or a
// full disk ("系统有误或数据库连接失败！" with the cause on the next line)
// leads to the data-source dialog, whose connection runs onConnected again.
// Answers false when there is no database: the program then ends.
bool ConnectDatabase(const std::function<void()>& onConnected);

// The failure road of ConnectDatabase, also for a failure of the file at
// path found after its start-up check (damage the quick check cannot see,
// met at the login): the message (OpenedFileFailureCause), then, unless
// another program holds the file, the data-source dialog, whose connection
// runs onConnected. Answers whether another file was connected.
bool ConnectAfterFailure(const Exception& e, const QString& path, const std::function<void()>& onConnected);

// "数据库文件无法读取（没有读取权限）：<path>" when this user may not read
// the file at path or the folders above it (another errno named as a
// system error); empty when it can be read or is missing.
QString UnreadableFileCause(const QString& path);

// Why the database file at path failed once the check had found it ours,
// as 连接设置 names it: a read-only file by its path
// ("数据库文件为只读，不能写入数据：…"), any other cause as DatabaseFailureText
// gives it (a damaged file, a folder that may not be written, a full disk,
// another program holding it); none for another failure.
QString OpenedFileFailureCause(const Exception& e, const QString& path);

// Why the database file at path could not be connected, named with the
// path: it is missing ("数据库文件不存在：…"), unreadable
// (UnreadableFileCause), a folder
// ("所选路径是文件夹，不是数据库文件：…"), no database of this system
// ("所选文件不是本系统的数据库：…", no SQLite file at all or one the
// check refused), or OpenedFileFailureCause. None for an empty path, which
// names no file.
QString ConnectionFailureCause(const Exception& e, const QString& path);
