// Quoting for the rare statement text that must hold a value or a generated
// name. Values typed by users go through parameters everywhere else.
#pragma once

#include <QtCore/QString>

// 'text' with inner single quotes doubled: it's -> 'it''s'. The same in the
// Jet dialect and in SQLite.
QString QuoteSqlString(const QString& value);
// [name]: a quoted name in the Jet dialect and in SQLite alike, so reserved
// words (add) work in generated statements whichever way they are run. A
// name holding ']' cannot be written so and raises EDatabaseError.
QString QuoteSqlIdentifier(const QString& name);
// Any name, in text of SQLite's own dialect (an attached database's name, a
// table or column a data set writes): [name], or "name" with inner double
// quotes doubled where the name holds ']'.
QString QuoteSqliteIdentifier(const QString& name);
// text as a LIKE pattern that matches it literally: %, _ and the escape
// character \ preceded by \. Statements using it say "like :p escape '\'".
QString LikeLiteral(const QString& text);
