// Identifier tables: the names a program shows for numbered constants
// ("crHandPoint" for -21), looked up both ways.
#pragma once

#include <QtCore/QString>
#include <span>

struct TIdentMapEntry {
  int Value;
  const char* Name;
};

// The first entry of the value; false when none has it.
bool IntToIdent(int value, QString& ident, std::span<const TIdentMapEntry> map);
// The entry of the name, without regard to case; false when none has it.
bool IdentToInt(const QString& ident, int& value, std::span<const TIdentMapEntry> map);
