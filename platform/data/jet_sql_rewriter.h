// The Jet dialect the application's statements are written in, turned into
// SQLite text. Only text outside string literals and quoted names changes;
// functions SQLite lacks are registered on each connection (sql_functions.h).
#pragma once

#include <QtCore/QString>

// Rewrites one statement text (or several separated by semicolons):
//   "abc" (a Jet string literal)     -> 'abc' (inner quotes escaped)
//   [name]                           -> "name"
//   #2024-01-02#, #1/2/2024 10:30#   -> the REAL day count, in parentheses when negative
//   delete * from t                  -> delete from t
//   select top n ...                 -> select ... limit n (per SELECT level,
//                                       before the comments that end it)
//   a & b                            -> a || b (NULL makes the result NULL)
//   left( right( isnull(             -> registered velmora_left/velmora_right/velmora_isnull
//   bare now                         -> now()
// Everything else (true/false, iif, trim, like with %, :name parameters)
// is native SQLite or a registered function and passes through unchanged.
// Raises EDatabaseError, rather than change what the statement means, for
// two literals written together ("a"'b'), TOP n PERCENT, TOP in a part of a
// UNION, INTERSECT or EXCEPT, and a rewrite that would start a comment.
QString RewriteJetSql(const QString& jetSql);
