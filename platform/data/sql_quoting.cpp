// Quoting of values and names for generated statement text.
#include "platform/data/sql_quoting.h"

#include "platform/data/database_error.h"

namespace {

// text between two quote characters, each one within it doubled.
QString QuotedText(const QString& text, QChar quote) {
  QString doubled = text;
  doubled.replace(quote, QString(2, quote));
  return quote + doubled + quote;
}

}  // namespace

QString QuoteSqlString(const QString& value) { return QuotedText(value, u'\''); }

QString LikeLiteral(const QString& text) {
  QString escaped = text;
  for (const char16_t special : {u'\\', u'%', u'_'}) escaped.replace(special, QStringLiteral("\\") + special);
  return escaped;
}

QString QuoteSqlIdentifier(const QString& name) {
  if (name.contains(u']')) throw EDatabaseError(QStringLiteral("Invalid name '%1'").arg(name));
  return u'[' + name + u']';
}

QString QuoteSqliteIdentifier(const QString& name) {
  return name.contains(u']') ? QuotedText(name, u'"') : QuoteSqlIdentifier(name);
}
