// Declared column types and the data layer's date text form.
#include "platform/data/sql_values.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringView>

TSqlColumnKind ColumnKindOfDeclaredType(const QString& declaredType) {
  const QString t = declaredType.trimmed().toUpper();
  if (t.isEmpty()) return TSqlColumnKind::Unknown;
  // UTF-16 parts: Latin-1 ones would be converted at every search, and the
  // type of each parameter's column is judged as each statement is prepared.
  const auto has = [&t](QStringView part) { return t.contains(part); };
  const auto starts = [&t](QStringView word) { return t.startsWith(word); };
  if (has(u"BOOL") || starts(u"BIT") || has(u"YESNO") || has(u"LOGICAL")) return TSqlColumnKind::Boolean;
  if (has(u"DATETIME") || has(u"TIMESTAMP")) return TSqlColumnKind::DateTime;
  if (has(u"DATE")) return TSqlColumnKind::Date;
  if (has(u"TIME")) return TSqlColumnKind::Time;
  if (has(u"CURRENCY") || has(u"MONEY")) return TSqlColumnKind::Currency;
  // SQLite's own affinity order.
  if (has(u"INT")) return TSqlColumnKind::Integer;
  if (has(u"CHAR") || has(u"CLOB") || has(u"TEXT") || has(u"MEMO")) return TSqlColumnKind::Text;
  if (has(u"BLOB") || has(u"OLE") || has(u"IMAGE") || has(u"BINARY")) return TSqlColumnKind::Blob;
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
