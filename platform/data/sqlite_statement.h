// One prepared SQLite statement: Jet text rewritten and prepared, named
// parameters bound from Variants, rows stepped and read back as Variants, and
// the origin of each result column for the data sets that write rows back.
//
// Date parameters (the one conversion rule): a text value bound to a
// parameter that the statement compares with, assigns to, or inserts into a
// column declared DATE, TIME, DATETIME or TIMESTAMP is converted to the REAL
// day count when it reads fully as "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]" (or with
// "/" between the date parts). An empty text binds NULL; any other text raises
// EDatabaseError. The column is found in the statement's shape:
//   col <op> :p,  :p <op> col,  col [NOT] BETWEEN :p AND :q,  SET col = :p,
//   INSERT INTO t (c1, c2, ...) VALUES (:p1, :p2, ...)
// with <op> one of = <> != < > <= >=, and its declared type is looked up in
// the tables the statement names. Text bound anywhere else stays text.
//
// Other values bind by kind: Empty and Null as NULL, Boolean as 1/0, integer
// kinds as INTEGER, Single, Double, Currency and Date as REAL, a byte array
// (varArray of integers 0..255) as BLOB; an object raises EDatabaseError.
#pragma once

#include "platform/data/sql_values.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SqliteDatabase;
class Variant;

// Parameter values by name (without the colon; names match case-blind).
using TSqlParams = std::vector<std::pair<QString, Variant>>;

// What a statement text is written in: the Jet dialect of the program's own
// statements (rewritten, its comparisons of text without case), or SQLite's
// own, as the data sets write the statements that store their rows (a key
// compared by its column's own collation).
enum class TSqlDialect { Jet, Sqlite };

class SqliteStatement {
public:
  // Rewrites (Jet) and prepares the first statement of sql; text after it
  // other than blanks and semicolons raises EDatabaseError. With withRowId, a plain
  // single-table SELECT also fetches the table's rowid in a hidden column
  // (see HasRowId); when that cannot apply the statement is prepared as given.
  SqliteStatement(SqliteDatabase& database, const QString& sql, bool withRowId = false);
  // The same without a hidden rowid, sql in the dialect given: SQLite's own
  // text is prepared as it stands.
  SqliteStatement(SqliteDatabase& database, const QString& sql, TSqlDialect dialect);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  const QString& Sql() const;        // as given
  const QString& NativeSql() const;  // as prepared
  bool IsQuery() const;              // returns rows (a SELECT or PRAGMA with columns)
  // Changes data or the transaction state when run (invariant 6 of
  // sqlite_connection.h); a query may too (INSERT ... RETURNING).
  bool MayWrite() const;

  // Parameters
  QStringList ParamNames() const;  // distinct, without the colon, in order of appearance
  bool HasParam(const QString& name) const;
  bool IsDateParam(const QString& name) const;  // see the rule above
  void Bind(const QString& name, const Variant& value);  // unknown name raises
  void Bind(const TSqlParams& params);  // names the statement lacks are skipped
  void BindBlob(const QString& name, const QByteArray& data);
  void ClearBindings();

  // Execution. Step returns true while a row is available. Reset rewinds the
  // statement and keeps the bindings. Before the first step of a statement
  // that MayWrite, the other queries kept open on the connection are
  // finished (SetFinishBeforeWrite); while writes are held
  // (SqliteDatabase::TWritesHeld) it raises instead.
  bool Step();
  void Reset();
  // True once SQLite has prepared the statement again at a step, the
  // schema having changed since it was prepared (another program's change
  // included): its columns may be others than it gave before it ran.
  bool PreparedAgain() const;
  int Execute();  // runs to the end; rows changed (0 for queries and DDL)

  // Result columns (the hidden rowid column is not counted)
  int ColumnCount() const;
  QString ColumnName(int column) const;
  QString ColumnDeclaredType(int column) const;
  TSqlColumnKind ColumnKind(int column) const;
  QString ColumnTableName(int column) const;   // origin table; empty for expressions
  QString ColumnOriginName(int column) const;  // origin column; empty for expressions
  int ColumnIndex(const QString& name) const;  // case-blind; -1 when absent
  bool ColumnIsNull(int column) const;
  // Typed by ColumnKind: dates as varDate, booleans as varBoolean, currency as
  // varCurrency, NULL as Null; a blob as a byte array (varArray of varByte).
  Variant ColumnValue(int column) const;
  // The UTF-8 bytes of a text value that ColumnValue gives as a string, valid
  // until the next Step; none for other values and for any value of a date
  // column. Lets a reader copy text without building a QString.
  std::optional<QByteArrayView> ColumnText(int column) const;
  QByteArray ColumnBlob(int column) const;  // the stored bytes of any value

  // The one table that every column with an origin comes from, in one
  // database; empty when none or several.
  QString SourceTable() const;
  // The database SourceTable is in ("main", "temp" or an attached one's
  // name); empty when there is no source table.
  QString SourceDatabase() const;
  // True when SQLite's program reads SourceTable in one place: a table
  // read twice (joined with itself, again in a view or a subquery) gives
  // columns of the same origin from different rows. Asked of SQLite (the
  // cursors the program opens on the table and its indexes) unless the
  // statement plainly reads one table: a rowid read with a single SELECT.
  bool ReadsSourceOnce() const;
  // True when the rows carry SourceTable's rowid (prepared withRowId).
  bool HasRowId() const;
  qint64 RowId() const;  // of the current row

  // A query kept open between calls (a data set reading its rows on demand)
  // says here how to read it to the end. Its connection calls finish once,
  // before the first step of any statement that may change data and before a
  // transaction begins or ends: SQLite leaves undefined what an open query
  // sees of later changes made on its own connection.
  void SetFinishBeforeWrite(std::function<void()> finish);

private:
  friend class SqliteDatabase;
  SqliteStatement(SqliteDatabase& database, const QString& sql, TSqlDialect dialect, bool withRowId);
  // Prepares the first statement of SQLite text as it is; rest receives the
  // text after it. Without a statement (blanks, comments) nothing is prepared.
  SqliteStatement(SqliteDatabase& database, const QString& nativeSql, QString* rest);
  bool IsPrepared() const;
  void Invalidate();  // the database closed under us
  std::function<void()> TakeFinishBeforeWrite();

  struct Private;
  std::unique_ptr<Private> d;
};
