// Backup, compaction and restore at the file level, over the data layer's
// SqliteDatabase and Qt's file classes.
#include "app/maintenance/database_backup.h"

#include "app/database/schema.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryFile>

#include <algorithm>

namespace {

// A unique name in the temporary folder that no file holds: compaction
// writes only into a destination that does not exist.
QString FreshTemporaryName() {
  QTemporaryFile probe(QDir::temp().filePath(QStringLiteral("~CPXXXXXX.qvd")));
  if (!probe.open()) return {};
  return probe.fileName();  // removed when probe goes
}

}  // namespace

QString BackupFileName(const QString& folder, TDateTime day) {
  const QString separator = folder.endsWith(u'/') ? QString() : QStringLiteral("/");
  return folder + separator + FormatDateTime(QStringLiteral("yyyymmdd"), day) + QStringLiteral(".qvd");
}

bool CopyFileOver(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  constexpr qint64 kChunk = 1 << 20;
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(kChunk);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return false;  // out discards its temporary
    if (out.write(chunk) != chunk.size()) return false;
  }
  return out.commit();
}

bool CompactLiveDatabase(const QString& databasePath, const QString& password) {
  const QString compacted = FreshTemporaryName();
  if (compacted.isEmpty()) return false;
  try {
    SqliteDatabase database;
    database.Open(databasePath, password);
    database.CompactTo(compacted);
  } catch (const Exception&) {
    QFile::remove(compacted);
    return false;
  }
  const bool copied = CopyFileOver(compacted, databasePath);
  QFile::remove(compacted);
  return copied;
}

bool IsApplicationDatabase(const QString& path, const QString& password, TDatabaseCheck check) {
  try {
    SqliteDatabase database;
    database.Open(path, password);
    if (!database.HasPassword()) return false;  // it would open with any password
    // The quick check of the configured file, at every start, reads each page
    // in place rather than copied; a file from outside, perhaps on removable
    // media, is read the ordinary way, where a read error is an error and not
    // a signal.
    if (check == TDatabaseCheck::Quick) database.Execute(QStringLiteral("pragma mmap_size=1073741824"));
    SqliteStatement pages(database, check == TDatabaseCheck::Full ? QStringLiteral("pragma integrity_check")
                                                                  : QStringLiteral("pragma quick_check"));
    if (!pages.Step() || pages.ColumnValue(0).AsString() != QLatin1String("ok")) return false;
    const QStringList tables = ApplicationTableNames();
    return std::all_of(tables.begin(), tables.end(), [&](const QString& table) { return database.TableExists(table); });
  } catch (const Exception&) {
    return false;
  }
}
