// File work behind backup, compaction and restore of the application's
// database: naming the daily backup, copying a file into place without ever
// leaving a half-written target, compacting a closed database file, and
// telling a database of ours from any other file. The connection is the
// caller's business: every routine here expects the file to be closed.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>

// The backup of a day in folder: folder + yyyymmdd + ".qvd", with a '/'
// between them unless folder already ends with one.
QString BackupFileName(const QString& folder, TDateTime day);

// Copies source to target through a temporary file beside target that is
// renamed into place once complete; on any failure target stays as it was.
// False when the copy failed.
bool CopyFileOver(const QString& source, const QString& target);

// Compacts the database file in place: a compacted copy goes to a "~CP" file
// of the temporary folder, then over the file. Raises nothing; false on any
// failure, the file then being unchanged.
bool CompactLiveDatabase(const QString& databasePath, const QString& password);

// How closely a file's pages are checked. A file from outside (a restore, a
// file chosen in the connection settings) gets the full check, which also
// matches every index to its table; the configured file at each start gets
// the quick one, whose cost grows less with the data.
enum class TDatabaseCheck { Quick, Full };

// True when path holds a database of this application: it carries the
// password record and opens with the password, passes SQLite's integrity
// check of the given kind and has every application table.
bool IsApplicationDatabase(const QString& path, const QString& password,
                           TDatabaseCheck check = TDatabaseCheck::Full);
