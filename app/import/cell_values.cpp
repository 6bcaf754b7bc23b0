/*
 * Turns a cell's Variant into text, or into the number or date a staging column takes.
 * ToColumnValue settles blank cells as Null first and then picks ReadNumber, ReadDate or CellText
 * by the column's kind, so the two readers meet only cells with content. A cell that does not read
 * is an answer with its reason, and value is then still Null.
 */
#include "app/import/cell_values.h"

#include "app/masterdata/masterdata_messages.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QDate>
#include <cmath>

namespace {

// Day numbers of 0001-01-01 and of the day after 9999-12-31.
constexpr double kFirstDay = -693593;
// An exclusive bound: 2958465.75, six in the evening of the last day, still passes.
constexpr double kPastLastDay = 2958466;

bool ReadNumber(const Variant& cell, Variant& value) {
  if (VarIsStr(cell)) {
    double number = 0;
    const QString text = Trim(cell.AsString());
    bool ok = TryStrToFloat(text, number);
    if (!ok) number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return false;
    value = Variant(number);
    return true;
  }
  if (cell.Type() == varDate) return false;
  value = Variant(cell.AsDouble());
  return true;
}

bool ReadDate(const Variant& cell, Variant& value) {
  if (VarIsStr(cell)) {
    const QString text = Trim(cell.AsString());
    TDateTime date = 0;
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid()) date = EncodeDate(iso.year(), iso.month(), iso.day());
    else if (!TryStrToDate(text, date)) return false;
    value = Variant::FromDate(date);
    return true;
  }
  if (cell.Type() == varBoolean) return false;
  const double day = cell.AsDouble();
  // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
  if (!(day >= kFirstDay && day < kPastLastDay)) return false;
  value = Variant::FromDate(day);
  return true;
}

}  // namespace

bool IsBlankCell(const Variant& value) {
  return VarIsEmpty(value) || VarIsNull(value) || (VarIsStr(value) && Trim(value.AsString()).isEmpty());
}

QString CellText(const Variant& cell) {
  switch (cell.Type()) {
    case varEmpty:
    case varNull: return QString();
    case varString: return cell.AsString();
    case varDate: return FormatDateTime(QStringLiteral("yyyy-mm-dd"), cell.AsDateTime());
    case varBoolean: return cell.AsString();
    default: {
      const double number = cell.AsDouble();
      if (std::floor(number) == number && std::fabs(number) < 1e15) return QString::number(static_cast<qint64>(number));
      // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3.
      return QString::number(number, 'g', 15);
    }
  }
}

std::optional<QString> ToColumnValue(const Variant& cell, TSqlColumnKind kind, Variant& value) {
  value = Variant::Null();
  if (IsBlankCell(cell)) return std::nullopt;
  switch (kind) {
    case TSqlColumnKind::Integer:
    case TSqlColumnKind::Float:
    case TSqlColumnKind::Currency:
      return ReadNumber(cell, value) ? std::nullopt : std::optional<QString>(NotANumberReason());
    case TSqlColumnKind::Date:
    case TSqlColumnKind::DateTime:
      return ReadDate(cell, value) ? std::nullopt : std::optional<QString>(NotADateReason());
    default: value = Variant(Trim(CellText(cell))); return std::nullopt;
  }
}
