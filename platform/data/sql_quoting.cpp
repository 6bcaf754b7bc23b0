// Quoting of values and names for generated statement text.
#include "platform/data/sql_quoting.h"

#include "platform/data/database_error.h"

QString QuoteSqlString(const QString& value) {
  QString doubled = value;
  doubled.replace(u'\'', QStringLiteral("''"));
  return u'\'' + doubled + u'\'';
}

QString QuoteSqlIdentifier(const QString& name) {
  if (name.contains(u']')) throw EDatabaseError(QStringLiteral("Invalid name '%1'").arg(name));
  return u'[' + name + u']';
}
