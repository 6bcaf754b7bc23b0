// File work behind backup and restore of the application's database: naming
// the daily backup, writing a backup from the live file while it is in use,
// restoring what a backup holds without ever leaving a half-written target,
// and telling a database of ours from any other file.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>

// The backup of a day in folder: folder + yyyymmdd + ".qvd", with a '/'
// between them unless folder already ends with one.
QString BackupFileName(const QString& folder, TDateTime day);

// Writes a compacted copy of the database at livePath to target, as its
// committed transactions left it, through a connection of its own: another
// program's open write transaction stays out of the copy and can still
// commit, and the live file is only read. The copy is readable by its owner
// only and takes target's place once complete. Raises EDatabaseError on
// failure (a file held exclusively by another program fails as busy), or
// EFileWriteError naming target when the copy cannot be written there (its
// folder missing or not writable, a full disk, a read-only target), target
// then unchanged and no other file left.
void BackupDatabase(const QString& livePath, const QString& password, const QString& target);

// Writes to target what the database file at source holds as SQLite reads
// it (a write-ahead log beside it included), once it proves a database of
// this application by the full check; source is read as it stands
// (SqliteDatabase::TAccess::AsItStands) and never changed. The copy is
// compacted and takes target's place once complete, with the replaced
// file's owner, group, permission bits and access-control list, so a
// database users share stays shared; a copy with no file to replace is
// readable by its owner only. Where this user could not give a new file
// target's owner and group (ReplacementKeepsOwner), the copy is written
// over target in place in one transaction (SqliteDatabase::CopyOver), as
// for a backup over another user's backup file. A journal beside target is played back into
// the file it belongs to first, never into the copy. Raises EDatabaseError
// otherwise (a failed check as CheckApplicationDatabase does, a file beside
// target SQLite may not use, naming it), or EFileWriteError as
// BackupDatabase does, target then unchanged.
void RestoreDatabase(const QString& source, const QString& password, const QString& target);

// How closely a file's pages are checked. A file from outside (a restore, a
// file chosen in the connection settings) gets the full check, which also
// matches every index to its table; the configured file at each start gets
// the quick one, whose cost grows less with the data.
enum class TDatabaseCheck { Quick, Full };

// Raises EDatabaseError unless path holds a database of this application: it
// carries the password record and opens with the password, passes SQLite's
// integrity check of the given kind and has every identifying table. The
// file is read as it stands (SqliteDatabase::TAccess::AsItStands: its log or
// a crash's journal included, nothing written to it or beside it). A file
// failing the integrity check raises as TDatabaseFailure::Damaged; a file
// that holds no SQLite database at all (HasDatabaseHeader) as Other, being
// no database of ours rather than a damaged one.
void CheckApplicationDatabase(const QString& path, const QString& password,
                              TDatabaseCheck check = TDatabaseCheck::Full);
// True when the file at path starts as every SQLite file does; a file that
// does not (a text, an empty file) holds no database at all.
bool HasDatabaseHeader(const QString& path);

// CheckApplicationDatabase as a yes or no.
bool IsApplicationDatabase(const QString& path, const QString& password,
                           TDatabaseCheck check = TDatabaseCheck::Full);
