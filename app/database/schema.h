// The application's database: every table with its columns and keys, and the
// seed rows a new database starts with. Used by the build tool that writes the
// default database file and by tests that need a fresh one.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class SqliteDatabase;

// The password every database file of the application carries.
QString DatabasePassword();
// Name of the default database file in the program's folder.
QString DefaultDatabaseFileName();

// The application's tables in creation order.
QStringList ApplicationTableNames();
// The tables every database of the application has had from the first
// release on: what tells a file of ours. Later tables are made where missing
// (WriteAddedTables).
QStringList IdentifyingTableNames();

// Creates the tables and writes the seed rows into an open, empty database,
// inside the caller's transaction (if any).
void WriteApplicationSchema(SqliteDatabase& db);

// Creates the tables added after the first release where missing (a file
// written before they existed gets them at its first opening).
void WriteAddedTables(SqliteDatabase& db);

// Creates the indexes the start-up's reads and the name lookups use where they are missing (a
// file written before they existed gets them at its first opening).
void WriteStartUpIndexes(SqliteDatabase& db);

// Creates a new database file with the password, all tables and the seed rows
// in one transaction. An existing file is refused (EDatabaseError) and left as
// it is; a failure half-way removes the new file.
void CreateApplicationDatabase(const QString& path);
