// The file layer (SQLite VFS) every connection opens its files through:
// the one that is SQLite's default when the database is opened (a test's
// failing disk included), each file watched (watched_writes.h), except
// that while a TJournalInMemory lives, the
// rollback journal of its database file is kept in memory, never beside
// the file. A compacted copy goes into a new file that is thrown away on
// any failure, so its journal protects nothing; beside the file its name
// could be held by what another user put there (a link in a shared
// folder), and SQLite would then refuse the copy or remove that user's link.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The name of the file layer for a database opened now.
const char* FileLayerForNewDatabase();

class TJournalInMemory {
public:
  explicit TJournalInMemory(const QString& databaseFile);
  ~TJournalInMemory();
  TJournalInMemory(const TJournalInMemory&) = delete;
  TJournalInMemory& operator=(const TJournalInMemory&) = delete;

private:
  QByteArray previous_;  // the file whose journal was kept in memory before
};
