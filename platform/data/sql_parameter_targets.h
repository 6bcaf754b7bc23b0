// Which column each parameter of a SQLite statement meets, read from the
// statement's shape; the statement class uses it for the date parameter rule
// written down in sqlite_statement.h, a detail data set (FindParamLinks) to
// find the columns that link its rows to its master's record.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

struct TSqlParamTarget {
  QString param;      // lower case, without the prefix character
  QString qualifier;  // table or alias written before the column; often empty
  QString column;
  // Compared bare with = or == ("mid = :id", not "mid = :id + 1" nor "not
  // mid = :id"): the column holds the parameter's value. Judged only by
  // FindParamLinks.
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
// and INSERT INTO t (c1, ...) VALUES (:p1, ...); <op> is = == <> != < > <= >=.
TSqlParamTargets FindParamTargets(const QString& sqliteSql);

// The same with each comparison's equality judged, and for a parameter met
// in none of those shapes, a target for each name of the condition that
// holds it (mid = coalesce(:id, 0), mid in (:id), mid is :id: "mid"), its
// equality false. A parameter's condition is the stretch around it between
// the nearest AND, OR, comma, clause word or bracket that holds a comparison
// or predicate; a stretch without one (a function's argument) gives way to
// the one around its brackets.
TSqlParamTargets FindParamLinks(const QString& sqliteSql);
