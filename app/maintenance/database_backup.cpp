// Backup and restore at the file level, over the data layer's SqliteDatabase
// and Qt's file classes.
#include "app/maintenance/database_backup.h"

#include "app/database/schema.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The copy could not be written where it goes: target, by errno.
[[noreturn]] void FailToWrite(const QString& target) { throw EFileWriteError(target, errno); }

// Who may read and write the copy once it is in place.
enum class TCopyAccess {
  OwnerOnly,          // a backup: the user's own file
  AsTheReplacedFile,  // a restore: the database its users shared, as they shared it
};

// Gives the copy open at fd the replaced file's permission bits, group and
// owner, so that every user who shared the database still opens it. The
// owner is kept where this user may give it (root); a group this user does
// not belong to cannot be given and is logged. With no file to replace, the
// copy stays its owner's only.
void TakeOverAccess(int fd, const QString& target) {
  struct stat replaced {};
  if (::stat(QFile::encodeName(target).constData(), &replaced) != 0) return;
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && ::fchown(fd, uid_t(-1), replaced.st_gid) != 0)
    qWarning().noquote() << QStringLiteral("Cannot give the copy replacing '%1' its group %2: %3")
                                .arg(target)
                                .arg(replaced.st_gid)
                                .arg(QString::fromLocal8Bit(std::strerror(errno)));
  if (::fchmod(fd, replaced.st_mode & 0777) != 0) FailToWrite(target);
}

// The compacted copy of database's committed data takes target's place once
// complete, with the access asked; on failure target stays as it was and no
// other file is left.
void WriteCompactedCopy(SqliteDatabase& database, const QString& target, TCopyAccess access) {
  // Made with its owner's rights only, beside target so that the rename
  // into place cannot fail half-way; removed unless renamed.
  QTemporaryFile partial(target + QStringLiteral(".XXXXXX"));
  if (!partial.open()) FailToWrite(target);
  database.CompactTo(partial.fileName());
  if (access == TCopyAccess::AsTheReplacedFile) TakeOverAccess(partial.handle(), target);
  if (::fsync(partial.handle()) != 0) FailToWrite(target);
  if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    FailToWrite(target);
  partial.setAutoRemove(false);
}

// CheckApplicationDatabase on the file at path, open in database.
void CheckOpenDatabase(SqliteDatabase& database, const QString& path, TDatabaseCheck check) {
  const auto refuse = [&](const QString& why, TDatabaseFailure failure = TDatabaseFailure::Other) {
    throw EDatabaseError(QStringLiteral("'%1' is not a database of this application: %2").arg(path, why), QString(),
                         failure);
  };
  if (!database.HasPassword()) refuse(QStringLiteral("no password record"));  // it would open with any password
  // The quick check of the configured file, at every start, reads each page
  // in place rather than copied; a file from outside, perhaps on removable
  // media, is read the ordinary way, where a read error is an error and not
  // a signal.
  if (check == TDatabaseCheck::Quick) database.Execute(QStringLiteral("pragma mmap_size=1073741824"));
  SqliteStatement pages(database, check == TDatabaseCheck::Full ? QStringLiteral("pragma integrity_check")
                                                                : QStringLiteral("pragma quick_check"));
  const QString verdict = pages.Step() ? pages.ColumnValue(0).AsString() : QString();
  if (verdict != QLatin1String("ok")) refuse(verdict, TDatabaseFailure::Damaged);
  for (const QString& table : IdentifyingTableNames())
    if (!database.TableExists(table)) refuse(QStringLiteral("no table ") + table);
}

}  // namespace

QString BackupFileName(const QString& folder, TDateTime day) {
  const QString separator = folder.endsWith(u'/') ? QString() : QStringLiteral("/");
  return folder + separator + FormatDateTime(QStringLiteral("yyyymmdd"), day) + QStringLiteral(".qvd");
}

void BackupDatabase(const QString& livePath, const QString& password, const QString& target) {
  SqliteDatabase database;
  database.Open(livePath, password);
  WriteCompactedCopy(database, target, TCopyAccess::OwnerOnly);
}

void RestoreDatabase(const QString& source, const QString& password, const QString& target) {
  SqliteDatabase database;
  database.Open(source, password, SqliteDatabase::TAccess::AsItStands);
  CheckOpenDatabase(database, source, TDatabaseCheck::Full);
  WriteCompactedCopy(database, target, TCopyAccess::AsTheReplacedFile);
}

void CheckApplicationDatabase(const QString& path, const QString& password, TDatabaseCheck check) {
  SqliteDatabase database;
  database.Open(path, password, SqliteDatabase::TAccess::AsItStands);
  CheckOpenDatabase(database, path, check);
}

bool IsApplicationDatabase(const QString& path, const QString& password, TDatabaseCheck check) {
  try {
    CheckApplicationDatabase(path, password, check);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
