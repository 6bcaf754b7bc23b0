// Backup and restore at the file level, over the data layer's SqliteDatabase
// and the program's write road.
#include "app/maintenance/database_backup.h"

#include "app/database/schema.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/format.h"
#include "platform/rtl/user_file.h"
#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>

namespace {

// database's committed data takes target's place whole, or target stays as
// it was, and exactly those who could read and write target can read and
// write it after: as a compacted copy by the program's write road, or,
// where that road cannot give the new file target's owner and group (this
// user is named in its list or a member of its group), written over target
// itself in one transaction of its own (SqliteDatabase::CopyOver), not
// compacted. A target holding no database cannot be written so: it is
// refused as the write road refuses it, naming its owner. A copy the disk
// does not take is named by target, the file the user chose.
void WriteCopy(SqliteDatabase& database, const QString& target, TNewFileAccess access) {
  const bool renamed = ReplacementKeepsOwner(target);
  try {
    if (renamed) {
      TFileReplacement partial(target, access);
      database.CompactTo(partial.TemporaryPath());
      partial.Commit();
    } else {
      RefuseReadOnlyFile(target);
      database.CopyOver(target);
    }
  } catch (const EDatabaseError& e) {
    if (const int refusal = e.DiskRefusal()) throw EFileWriteError(target, refusal);
    if (!renamed && e.Failure() == TDatabaseFailure::Damaged) throw EFileWriteError(target, EPERM);
    throw;
  }
}

[[noreturn]] void RefuseFile(const QString& path, const QString& why,
                             TDatabaseFailure failure = TDatabaseFailure::Other) {
  throw EDatabaseError(QStringLiteral("'%1' is not a database of this application: %2").arg(path, why), QString(),
                       failure);
}

// Opens the file at path as it stands, for a check. A file that can be read
// and holds no SQLite database at all (a text, an empty file) is refused as
// not ours, where SQLite would call it damaged.
void OpenToCheck(SqliteDatabase& database, const QString& path, const QString& password) {
  const QFileInfo file(path);
  if (file.isFile() && file.isReadable() && !HasDatabaseHeader(path)) RefuseFile(path, QStringLiteral("no SQLite file"));
  database.Open(path, password, SqliteDatabase::TAccess::AsItStands);
}

// CheckApplicationDatabase on the file at path, open in database.
void CheckOpenDatabase(SqliteDatabase& database, const QString& path, TDatabaseCheck check) {
  if (!database.HasPassword()) RefuseFile(path, QStringLiteral("no password record"));  // it would open with any password
  // The quick check of the configured file, at every start, reads each page
  // in place rather than copied; a file from outside, perhaps on removable
  // media, is read the ordinary way, where a read error is an error and not
  // a signal.
  if (check == TDatabaseCheck::Quick) database.Execute(QStringLiteral("pragma mmap_size=1073741824"));
  SqliteStatement pages(database, check == TDatabaseCheck::Full ? QStringLiteral("pragma integrity_check")
                                                                : QStringLiteral("pragma quick_check"));
  const QString verdict = pages.Step() ? pages.ColumnValue(0).AsString() : QString();
  if (verdict != QLatin1String("ok")) RefuseFile(path, verdict, TDatabaseFailure::Damaged);
  for (const QString& table : IdentifyingTableNames())
    if (!database.TableExists(table)) RefuseFile(path, QStringLiteral("no table ") + table);
}

// A journal beside the file to be replaced holds the way back of a write
// to that file, which never finished: played back into the file it
// belongs to before the copy takes its place, never into the copy. One
// SQLite may not use (another user's, sqlite_file_check.h) is raised, the
// file then not replaced. The file itself may be damaged or no database at
// all: it is replaced all the same.
void SettleSideFilesOf(const QString& target, const QString& password) {
  if (!QFileInfo::exists(target)) return;
  SqliteDatabase replaced;
  try {
    replaced.Open(target, password);
  } catch (const EDatabaseError& e) {
    if (!e.RefusedFile().isEmpty() && e.RefusedFile() != target) throw;
  }
}

}  // namespace

QString BackupFileName(const QString& folder, TDateTime day) {
  const QString separator = folder.endsWith(u'/') ? QString() : QStringLiteral("/");
  return folder + separator + FormatDateTime(QStringLiteral("yyyymmdd"), day) + QStringLiteral(".qvd");
}

void BackupDatabase(const QString& livePath, const QString& password, const QString& target) {
  SqliteDatabase database;
  database.Open(livePath, password);
  WriteCopy(database, target, TNewFileAccess::OwnerOnly);
}

void RestoreDatabase(const QString& source, const QString& password, const QString& target) {
  SqliteDatabase database;
  OpenToCheck(database, source, password);
  CheckOpenDatabase(database, source, TDatabaseCheck::Full);
  SettleSideFilesOf(target, password);
  WriteCopy(database, target, TNewFileAccess::AsTheUserMakesFiles);
}

void CheckApplicationDatabase(const QString& path, const QString& password, TDatabaseCheck check) {
  SqliteDatabase database;
  OpenToCheck(database, path, password);
  CheckOpenDatabase(database, path, check);
}

bool HasDatabaseHeader(const QString& path) {
  static const QByteArray header("SQLite format 3", 16);  // with its closing NUL
  return UserFileHead(path, header.size()) == header;  // a pipe named here is not waited for
}

bool IsApplicationDatabase(const QString& path, const QString& password, TDatabaseCheck check) {
  try {
    CheckApplicationDatabase(path, password, check);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
