// Quoting of values and names for generated statement text.
#include "platform/data/sql_quoting.h"

#include "platform/data/database_error.h"

QString QuoteSqlString(const QString& value) {
  QString doubled = value;
  doubled.replace(u'\'', QStringLiteral("''"));
  return u'\'' + doubled + u'\'';
}

QString LikeLiteral(const QString& text) {
  QString escaped = text;
  for (const char16_t special : {u'\\', u'%', u'_'}) escaped.replace(special, QStringLiteral("\\") + special);
  return escaped;
}

QString QuoteSqlIdentifier(const QString& name) {
  if (name.contains(u']')) throw EDatabaseError(QStringLiteral("Invalid name '%1'").arg(name));
  return u'[' + name + u']';
}
