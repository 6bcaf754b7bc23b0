// Values between SQLite and the runtime: what a declared column type means,
// and the one date text form the data layer reads in statements and parameters.
#pragma once

#include "platform/rtl/date_time.h"

#include <QtCore/QString>

// The value family a declared column type stands for. SQLite keeps any value
// in any column; the declared type decides how a stored value reads back.
enum class TSqlColumnKind {
  Unknown,  // no declared type (expressions): the stored value's own type
  Integer,
  Float,
  Currency,
  Boolean,  // INTEGER 1/0
  Date,     // REAL day count, whole days
  Time,     // REAL fraction of a day
  DateTime, // REAL day count with fraction
  Text,
  Blob,
};

// BOOL/BIT/YESNO/LOGICAL -> Boolean; DATETIME/TIMESTAMP -> DateTime; DATE;
// TIME; CURRENCY/MONEY -> Currency; then SQLite's affinity rules: INT ->
// Integer, CHAR/CLOB/TEXT/MEMO -> Text, BLOB/OLE/IMAGE -> Blob, anything else
// (REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL) -> Float. Empty -> Unknown.
TSqlColumnKind ColumnKindOfDeclaredType(const QString& declaredType);
bool IsDateTimeKind(TSqlColumnKind kind);  // Date, Time or DateTime

// Reads "yyyy-m-d", "yyyy/m/d", each optionally followed by a blank (or "T")
// and "h:n", "h:n:s" or "h:n:s.zzz". Leading and trailing blanks are allowed;
// anything else fails. Locale-free on purpose: statement text must mean the
// same on every desktop.
bool TryParseSqlDateText(const QString& text, TDateTime& value);
