// Backup and restore at the file level, over the data layer's SqliteDatabase
// and the program's write road.
#include "app/maintenance/database_backup.h"

#include "app/database/schema.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"

namespace {

// The compacted copy of database's committed data takes target's place by
// the program's write road: whole, or target left as it was.
void WriteCompactedCopy(SqliteDatabase& database, const QString& target, TNewFileAccess access) {
  TFileReplacement partial(target, access);
  database.CompactTo(partial.TemporaryPath());
  partial.Commit();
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
  WriteCompactedCopy(database, target, TNewFileAccess::OwnerOnly);
}

void RestoreDatabase(const QString& source, const QString& password, const QString& target) {
  SqliteDatabase database;
  database.Open(source, password, SqliteDatabase::TAccess::AsItStands);
  CheckOpenDatabase(database, source, TDatabaseCheck::Full);
  WriteCompactedCopy(database, target, TNewFileAccess::AsTheUserMakesFiles);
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
