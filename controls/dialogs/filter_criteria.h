// The criteria of the filter dialog and the texts they are read from: one
// criterion per field, the value syntax (pieces joined by the "or"/"and"
// words, the null word), and the two scans of a data set's SQL text the SQL
// builder needs: the tables after FROM and the place of the WHERE clause.
#pragma once

#include "platform/data/field.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

enum TdcFilterMatchType : std::uint8_t {
  fdMatchStart, fdMatchAny, fdMatchExact, fdMatchEnd, fdMatchRange, fdMatchNone
};

// One criterion as the user entered it.
struct TdcFieldInfo {
  QString FieldName;
  QString DisplayLabel;
  TdcFilterMatchType MatchType = fdMatchStart;
  QString FilterValue;
  QString MinValue;  // empty: no lower bound
  QString MaxValue;  // empty: no upper bound
  bool CaseSensitive = false;
  bool NonMatching = false;  // value match types only
};

// One field the user may search, with what the SQL builder writes for it.
struct TdcDBFieldInfo {
  QString FieldName;  // key, unique case-blind
  QString SQLFieldName;
  QString TableName;  // table or alias qualifying the column; empty: none
  TFieldType DataType = ftUnknown;
  QString DisplayLabel;
  int Size = 0;
};

// The words of the value syntax.
struct TdcFieldOperators {
  QString OrChar = QStringLiteral("or");
  QString AndChar = QStringLiteral("and");
  QString NullChar = QStringLiteral("null");
};

enum TdcValueOperator { voSingle, voOr, voAnd };

// A value text read by the value syntax. The operator is found from the
// second word on, so "or smith" is one value.
struct TdcFilterValue {
  TdcValueOperator Operator = voSingle;
  QStringList Pieces;
};
TdcFilterValue ParseFilterValue(const QString& text, const TdcFieldOperators& operators);
bool IsNullPiece(const QString& piece, const TdcFieldOperators& operators);

// A SelectedFields line: a field name, optionally ";" and a label.
inline QString SelectedFieldName(const QString& line) { return line.section(u';', 0, 0); }
inline QString SelectedFieldLabel(const QString& line) { return line.section(u';', 1); }

// A table after FROM with the name that qualifies its columns: its alias
// ("t a", "t as a"), else the table's own name.
struct TdcSQLTable {
  QString TableName;
  QString AliasName;
};
// The list after FROM while entries are followed by ",".
std::vector<TdcSQLTable> ScanFromTables(const QString& sql);
// Every table of the FROM clause, joined ones included.
std::vector<TdcSQLTable> FromClauseTables(const QString& sql);

// The SQL text with criteria added: after an existing WHERE condition, which
// is put in parentheses so that an OR inside it keeps its meaning, as "And"
// and the criteria; else as "Where" and the criteria before the first
// GROUP, HAVING, UNION, PLAN, ORDER or FOR, or at the end. Keywords inside
// parentheses or quotes are not clause keywords. No criteria: the text as is.
QString InsertWhereClause(const QString& sql, const QStringList& criteria);
