// Which column each parameter of a SQLite statement meets, read from the
// statement's shape; the statement class uses it for the date parameter rule
// written down in sqlite_statement.h, a detail data set (FindParamLinks) to
// find the columns that take its master's new key.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

struct TSqlParamTarget {
  QString param;      // lower case, without the prefix character
  QString qualifier;  // table or alias written before the column; often empty
  QString column;
  // Compared with = or == to the parameter alone, collations aside, in a
  // condition the statement's own WHERE joins by AND alone ("mid = :id",
  // "(d.mid = :id) and x = 1"; not "mid = :id + 1", "not (mid = :id)",
  // "mid = :id or x = 1", nor one in a subquery): every row read holds the
  // parameter's value in the column. Judged only by FindParamLinks.
  bool equality = false;
};

struct TSqlParamTargets {
  QStringList tables;               // tables named after FROM, JOIN, UPDATE and INTO
  QHash<QString, QString> aliases;  // lower-case alias -> table
  std::vector<TSqlParamTarget> targets;

  // The tables a target's column may belong to.
  QStringList TablesOf(const TSqlParamTarget& target) const;
};

// Recognises  col <op> :p,  :p <op> col,  col [NOT] BETWEEN :p AND :q,
// and INSERT INTO t (c1, ...) VALUES (:p1, ...); <op> is = == <> != < > <= >=,
// col is [[schema.]table.]name, and collations may follow col and :p.
TSqlParamTargets FindParamTargets(const QString& sqliteSql);

// The same with each comparison's equality judged.
TSqlParamTargets FindParamLinks(const QString& sqliteSql);
