// Spreadsheet cells as the import stages them: a cell read as the value of
// a staging column's kind (text, number or date), or refused with the reason.
#pragma once

#include "platform/data/sql_values.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <optional>

// Empty, null, or a text of blanks.
bool IsBlankCell(const Variant& cell);

// A cell as text: whole numbers without decimals (codes and telephone
// numbers are often typed as numbers), dates as yyyy-mm-dd.
QString CellText(const Variant& cell);

// The cell as a value of the column's kind (Null for a blank cell): numbers
// from number cells and from texts that read as numbers, dates from date
// cells, day numbers and date texts, text from anything (trimmed). Answers the reason
// (NotANumberReason, NotADateReason) when the cell does not read.
std::optional<QString> ToColumnValue(const Variant& cell, TSqlColumnKind kind, Variant& value);
