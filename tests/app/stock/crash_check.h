// Crash safety of the document save, shared by the crash test and the
// stress program: a child process saves documents one after another and is
// killed at a moment of the caller's choosing; the database is then checked.
// Plain functions (no test framework), so that bench/ can build them too.
#pragma once

#include <QtCore/QString>

// Creates the application database at path with goods whose stock on hand
// starts at the opening stock.
void PrepareCrashDatabase(const QString& path);

// How long a child takes to start and save the given number of stock
// documents (numbers of the given day) on the database at path, in
// microseconds; -1 when it fails.
int MicrosecondsToSave(const QString& path, int day, int documents);

// Forks a child that saves stock documents on the database at path (numbers
// of the given day), one after another, and kills it with SIGKILL
// delayMicroseconds after it has told of savesBefore documents saved.
// Answers false when the child ended by itself (it never should).
bool SaveAndKill(const QString& path, int day, unsigned seed, int savesBefore, int delayMicroseconds);

// What is wrong with the database after a kill, "" when nothing: SQLite's
// integrity check; a header without all its lines (each header's remark
// holds its line count); lines without their header; a goods item whose
// stock on hand differs from its opening stock + stock-in lines - stock-out lines.
QString StockIntegrityProblems(const QString& path);

// Saved documents in the database.
int SavedDocumentCount(const QString& path);
