// Low-level SQLite access for the data layer: one open database file with its
// password check, transactions and the Jet-dialect functions registered on it.
// The data sets and TADOConnection sit on top of this; nothing here knows them.
//
// Invariants:
//  1. A SqliteDatabase owns its sqlite3 handle. Close finalizes the statements
//     still alive on it; using such a statement afterwards raises EDatabaseError.
//  2. Every statement text passes through RewriteJetSql before SQLite sees it,
//     but for the statements that store a data set's rows, written in
//     SQLite's own text (TSqlDialect::Sqlite): the Jet rule that compares
//     text without case is the rule of the program's own statements, and a
//     key compared so would name other rows than the record's.
//  3. Dates are stored as REAL day counts from 1899-12-30 (TDateTime), so date
//     arithmetic and comparisons with numbers keep working in stored statements.
//     Booleans are INTEGER 1/0, what SQLite's own TRUE/FALSE give, rather than
//     -1: literals, parameters and schema defaults then agree,
//     and the only visible difference is the sign of sum() over a yes/no column.
//  4. A query kept open between calls is read to its end before the
//     connection changes data or begins or ends a transaction
//     (SqliteStatement::SetFinishBeforeWrite), so its rows are those the
//     database held when it started.
//  5. While writes are held (TWritesHeld), on every database the holding
//     thread writes to, a statement that may change data (invariant 6) and
//     BeginTrans raise EDatabaseError with the holder's reason before
//     anything runs: this is the one place every write passes. Reading,
//     CommitTrans and RollbackTrans go on.
//  6. A statement may change data when SQLite does not call it read-only or
//     it returns no columns (BEGIN, COMMIT), and "pragma optimize" does
//     (it writes its statistics, though SQLite calls it read-only); an
//     EXPLAIN and a pragma given no value (pragma journal_mode) only read. A statement that writes and
//     returns rows (INSERT ... RETURNING, pragma journal_mode=wal) writes at
//     its first step, which finishes the other open queries but never the
//     statement itself: every statement SQLite accepts runs or raises
//     EDatabaseError.
//  7. No write that would have joined a transaction SQLite rolled back by
//     itself, or a statement of the program's own rolled back (the text
//     rollback), goes through on its own: until the transaction's caller
//     ends it (CommitTrans, RollbackTrans), a statement that may change data
//     and BeginTrans raise TransactionRolledBackFailure before anything runs.
#pragma once

#include "platform/data/sqlite_statement.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

struct sqlite3;

class EDatabaseError;

class SqliteDatabase {
public:
  SqliteDatabase();
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Makes a new database file holding only the password record. An existing
  // file is refused (EDatabaseError), never overwritten.
  static void CreateDatabase(const QString& path, const QString& password);

  // How Open takes a file. AsItStands reads a file that is being examined
  // before it is used (a file a restore would take, the configured file
  // before its check's verdict): it holds what SQLite reads there, a
  // write-ahead log or a crash's journal beside it included, and nothing is
  // written to it or beside it. Where reading in place would write (a log
  // without its shared-memory file, a journal to play back), a private copy
  // of the file and its side files is read instead.
  enum class TAccess { ReadWrite, AsItStands };

  // Opens an existing file. Missing file, a file that is not a database, or a
  // password that differs from the stored one raise EDatabaseError. A database
  // without a stored password opens with any password.
  void Open(const QString& path, const QString& password, TAccess access = TAccess::ReadWrite);
  // A private in-memory database (tests, scratch work); no password.
  void OpenInMemory();
  void Close();
  bool IsOpen() const;
  const QString& FileName() const;
  // Whether the open file carries a password record (every database made
  // with a password does).
  bool HasPassword() const;

  // Runs one or more statements (Jet dialect unless told otherwise), binding
  // the parameters each one names; returns the rows changed by the last
  // statement (0 for queries and DDL).
  int Execute(const QString& sql);
  int Execute(const QString& sql, const TSqlParams& params, TSqlDialect dialect = TSqlDialect::Jet);

  // One level of transaction: a second BeginTrans raises EDatabaseError, so does
  // CommitTrans without one. RollbackTrans without one does nothing, because
  // SQLite may already have rolled back after a failed statement.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;
  // True once the transaction BeginTrans began was rolled back without
  // RollbackTrans: by SQLite itself after a failed statement (a full disk, a
  // conflict clause that rolls back) or by a statement run on the database
  // (the text rollback), until CommitTrans or RollbackTrans ends it:
  // meanwhile every write and BeginTrans is refused (invariant 7), and
  // CommitTrans raises TransactionRolledBackFailure of the statement's
  // failure, or saying which statement rolled it back.
  bool TransactionLost() const;
  // True once a statement run on the database (the text commit or end)
  // committed the transaction BeginTrans began, until CommitTrans, which
  // then has nothing left to commit, or RollbackTrans ends it.
  bool TransactionCommittedByStatement() const;

  // Tables and views in name order (case-blind); SQLite's own tables only
  // with systemTables. The password record is never listed.
  QStringList TableNames(bool systemTables = false) const;
  bool TableExists(const QString& table) const;
  // Declared type of table.column as written in the schema; empty when there
  // is no such column.
  QString ColumnDeclaredType(const QString& table, const QString& column) const;

  // What a table's schema declares that a data set needs to write its rows
  // back: its columns in order (generated ones included), whether it has no
  // rowid, and how its rowid is named, as SQLite answers it.
  struct TTableColumn {
    QString name;
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;
    bool rowId = false;      // the key that is the rowid under a name of its own
    bool generated = false;  // GENERATED ALWAYS AS: SQLite computes it, nothing writes it
  };
  struct TTableSchema {
    std::vector<TTableColumn> columns;  // none for a table the database lacks
    bool withoutRowId = false;
    // A name that reads the rowid: rowid, _rowid_ or oid where no column
    // (generated ones included) takes it, else the key that is the rowid;
    // empty when there is none.
    QString rowIdName;
    // SQLite computes values of a row as it is written: generated columns,
    // or triggers on the table (its database's, or temp ones).
    bool computesValues = false;
  };
  // The schema of table in database ("main", "temp" or an attached one's
  // name), asked of SQLite once per version of that database's schema
  // (PRAGMA schema_version, read from the file: another program's change
  // is seen) and per file: an attached database's file is named by its
  // path, device, inode and birth, so that another file attached under the
  // same name at the same version is asked again. A database without a
  // file of its own besides main and temp (an attached in-memory one), or
  // whose file no longer stands under its path, is asked every time. Only
  // what was learnt outside a transaction is kept: a version the
  // transaction's own schema change had may come again, rolled back, with
  // another schema.
  std::shared_ptr<const TTableSchema> TableSchema(const QString& database, const QString& table);

  qint64 LastInsertRowId() const;

  // Holds this thread's writes on every database while it lives
  // (invariant 5); holds may nest, the outermost one's reason is given.
  class TWritesHeld {
  public:
    explicit TWritesHeld(const QString& reason);
    ~TWritesHeld();
    TWritesHeld(const TWritesHeld&) = delete;
    TWritesHeld& operator=(const TWritesHeld&) = delete;
  };

  // Counts the rows of one table (in database, "main", "temp" or an attached
  // one's name) that the statements run on this database delete while it
  // lives: also those SQLite deletes for the table's own rules (ON CONFLICT
  // REPLACE, a trigger), which no count of changed rows includes. One at a
  // time on a database.
  class TDeletedRows {
  public:
    // schema and table in UTF-8.
    TDeletedRows(SqliteDatabase& database, QByteArray schema, QByteArray table);
    ~TDeletedRows();
    TDeletedRows(const TDeletedRows&) = delete;
    TDeletedRows& operator=(const TDeletedRows&) = delete;
    int Count() const { return count_; }

  private:
    struct Hook;
    sqlite3* db_;
    QByteArray schema_;
    QByteArray table_;
    int count_ = 0;
  };

  // Writes a compacted copy of the database (password record included), as
  // its last committed transaction left it, to a new or empty file; a file
  // with content is refused. Its journal is kept in memory
  // (TJournalInMemory): nothing is written beside the file.
  void CompactTo(const QString& path);

  // Writes the database's committed contents over the database file at
  // path in one transaction of that file's, under its own journal (SQLite's
  // backup): the file keeps its inode, owner, group, access-control list and
  // links, and another program reads it whole before or after. Raises
  // EDatabaseError where path holds no database, or the copy fails (path then
  // as it was).
  void CopyOver(const QString& path);

  sqlite3* Handle() const;  // null while closed

private:
  friend class SqliteStatement;
  void Attach(SqliteStatement* statement);
  void Detach(SqliteStatement* statement);
  // Invariant 4; each open query but stepping is finished once, in no
  // particular order.
  void FinishOpenQueries(const SqliteStatement* stepping = nullptr);
  // Invariants 5, 7 and 4, before a statement that may change data
  // (stepping) or a BeginTrans.
  void BeforeChange(const SqliteStatement* stepping = nullptr);
  // After a statement failed: keeps why SQLite ended the transaction, if it did.
  void NoteFailure(const EDatabaseError& failure);
  // After a transaction statement ran (statement is its text): keeps how
  // it ended the transaction BeginTrans began, if it did (SQLite says
  // whether a transaction stands, and by its commit hook whether it was
  // committed).
  void NoteTransactionStatement(const QString& statement);
  EDatabaseError LostTransactionFailure() const;

  struct Private;
  std::unique_ptr<Private> d;
};
