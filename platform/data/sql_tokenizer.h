// Splits SQL text into tokens so that rewriting and analysis never touch the
// inside of string literals, quoted names or comments.
#pragma once

#include <QtCore/QString>
#include <vector>

enum class TSqlFlavor {
  Jet,     // "..." is a string literal, #...# a date literal
  Sqlite,  // "..." is a quoted name
};

enum class TSqlTokenKind {
  Space,
  Comment,
  Word,        // identifier or keyword
  QuotedName,  // [name], `name`, and "name" in the SQLite flavour
  String,      // 'text', and "text" in the Jet flavour
  Number,
  Parameter,   // :name, @name, $name, ?, ?NNN
  DateLiteral, // #...# (Jet flavour)
  Symbol,      // operators and punctuation; <> <= >= != == || << >> are one token
};

struct TSqlToken {
  TSqlTokenKind kind;
  QString text;  // exactly as in the source, quotes included

  bool IsSignificant() const { return kind != TSqlTokenKind::Space && kind != TSqlTokenKind::Comment; }
  bool IsWord(const char* lowerWord) const;     // a Word of that text, case-blind
  bool IsSymbol(const char* symbol) const;
};

// Concatenating the texts of the tokens gives sql back unchanged. An
// unterminated literal runs to the end of the text (SQLite reports it).
std::vector<TSqlToken> TokenizeSql(const QString& sql, TSqlFlavor flavor);

// The name inside a quoted name or the text of a string literal, with its
// doubled quotes undone; a Word comes back as it is.
QString UnquoteSqlToken(const TSqlToken& token);

// True when each result row of the SELECT is one row of its table: no
// grouping, aggregate, DISTINCT or compound part at the top level. Only such
// rows can be written back through their rowid.
bool SelectsTableRows(const std::vector<TSqlToken>& tokens);
