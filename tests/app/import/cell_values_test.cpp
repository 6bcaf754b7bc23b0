// Sheet cells read as the values of the staging columns' kinds.
#include "app/import/cell_values.h"
#include "platform/rtl/date_time.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Checks how ToColumnValue turns a sheet cell into a number, a date or a text, or refuses it with
// a reason. Each row of the table holds a cell, the wanted kind and either the expected value as
// text or the expected reason. The loop converts every cell, compares the reason first and then,
// for accepted cells, the value.
Variant T(const char* text) { return Variant(QString::fromUtf8(text)); }

TEST(CellValues, ReadAsTheColumnsKindOrRefusedWithTheReason) {
  struct TCase {
    Variant cell;
    TSqlColumnKind kind;
    // A null pointer marks a refused cell, whose value is not compared.
    const char* value;  // the value's text; "" for Null
    const char* reason;
  };
  // A plain number is accepted for a date column, but a date is refused for a number column. A
  // long phone number must become text with all its digits, without exponent or decimals.
  const TCase cases[] = {
      {Variant(), TSqlColumnKind::Float, "", nullptr},
      {T("   "), TSqlColumnKind::Date, "", nullptr},
      {Variant(25.5), TSqlColumnKind::Float, "25.5", nullptr},
      {T(" 1.25 "), TSqlColumnKind::Float, "1.25", nullptr},
      {T("12元"), TSqlColumnKind::Float, nullptr, "不是数字"},
      {T("inf"), TSqlColumnKind::Float, nullptr, "不是数字"},
      {Variant::FromDate(EncodeDate(2026, 1, 2)), TSqlColumnKind::Float, nullptr, "不是数字"},
      {T("1990-03-07"), TSqlColumnKind::Date, "1990-03-07", nullptr},
      {Variant(EncodeDate(1990, 3, 7)), TSqlColumnKind::Date, "1990-03-07", nullptr},
      {T("明天"), TSqlColumnKind::Date, nullptr, "不是日期"},
      {Variant(1e300), TSqlColumnKind::Date, nullptr, "不是日期"},
      {Variant(13800138000.0), TSqlColumnKind::Text, "13800138000", nullptr},
      {Variant(2.5), TSqlColumnKind::Text, "2.5", nullptr},
      {Variant::FromDate(EncodeDate(1990, 3, 7)), TSqlColumnKind::Text, "1990-03-07", nullptr},
      {T("O'Brien \"张\""), TSqlColumnKind::Text, "O'Brien \"张\"", nullptr},
  };
  for (const TCase& c : cases) {
    Variant value;
    const std::optional<QString> reason = ToColumnValue(c.cell, c.kind, value);
    SCOPED_TRACE(VarToStr(c.cell).toStdString());
    // No reason and an empty one both read as "", so accepted cells compare equal here.
    EXPECT_EQ(reason.value_or(QString()), QString::fromUtf8(c.reason ? c.reason : ""));
    if (!c.value) continue;
    // A date is put together from its parts, with 3 and 7 padded to 03 and 07, so the check does
    // not depend on how VarToStr writes dates.
    const QString text = value.Type() == varDate ? QStringLiteral("%1-%2-%3")
                                                       .arg(YearOf(value.AsDateTime()))
                                                       .arg(MonthOf(value.AsDateTime()), 2, 10, QLatin1Char('0'))
                                                       .arg(DayOf(value.AsDateTime()), 2, 10, QLatin1Char('0'))
                                                 : VarToStr(value);
    EXPECT_EQ(text, QString::fromUtf8(c.value));
  }
}

}  // namespace
