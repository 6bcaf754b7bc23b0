/*
 * Looks up a caller's table in either direction by linear scan, so among equal entries the first
 * wins. On failure the output argument keeps its old value.
 */
#include "platform/rtl/ident_map.h"

bool IntToIdent(int value, QString& ident, std::span<const TIdentMapEntry> map) {
  for (const TIdentMapEntry& entry : map) {
    if (entry.Value == value) {
      ident = QString::fromLatin1(entry.Name);
      return true;
    }
  }
  return false;
}

bool IdentToInt(const QString& ident, int& value, std::span<const TIdentMapEntry> map) {
  for (const TIdentMapEntry& entry : map) {
    if (ident.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
      value = entry.Value;
      return true;
    }
  }
  return false;
}
