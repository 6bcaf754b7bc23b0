// Declared column types and the data layer's date text form.
#include "platform/data/sql_values.h"

#include <QtCore/QRegularExpression>

TSqlColumnKind ColumnKindOfDeclaredType(const QString& declaredType) {
  const QString t = declaredType.trimmed().toUpper();
  if (t.isEmpty()) return TSqlColumnKind::Unknown;
  const auto has = [&t](const char* part) { return t.contains(QLatin1String(part)); };
  const auto starts = [&t](const char* word) { return t.startsWith(QLatin1String(word)); };
  if (has("BOOL") || starts("BIT") || has("YESNO") || has("LOGICAL")) return TSqlColumnKind::Boolean;
  if (has("DATETIME") || has("TIMESTAMP")) return TSqlColumnKind::DateTime;
  if (has("DATE")) return TSqlColumnKind::Date;
  if (has("TIME")) return TSqlColumnKind::Time;
  if (has("CURRENCY") || has("MONEY")) return TSqlColumnKind::Currency;
  // SQLite's own affinity order.
  if (has("INT")) return TSqlColumnKind::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT") || has("MEMO")) return TSqlColumnKind::Text;
  if (has("BLOB") || has("OLE") || has("IMAGE") || has("BINARY")) return TSqlColumnKind::Blob;
  return TSqlColumnKind::Float;
}

bool IsDateTimeKind(TSqlColumnKind kind) {
  return kind == TSqlColumnKind::Date || kind == TSqlColumnKind::Time || kind == TSqlColumnKind::DateTime;
}

bool TryParseSqlDateText(const QString& text, TDateTime& value) {
  static const QRegularExpression form(QStringLiteral(
      R"(^\s*(\d{4})([-/])(\d{1,2})\2(\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  const auto part = [&m](int i) { return m.captured(i).toInt(); };
  QString msec = m.captured(8);
  msec = msec.leftJustified(3, u'0');
  return TryEncodeDateTime(part(1), part(3), part(4), part(5), part(6), part(7), msec.toInt(), value);
}
