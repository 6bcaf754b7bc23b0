// Writing a workbook of one sheet as an .xlsx file through libxlsxwriter:
// the column titles in row 1, one row per record from row 2, each column with
// its width and number format. Texts stay texts, numbers numbers, booleans
// booleans and dates dates (shown through the column's format).
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <vector>

struct TSheetColumn {
  QString title{};
  double width = 0;          // in characters; 0 keeps the default width
  QString numberFormat{};    // Excel format code ("@" text, "0.00", "yyyy-mm-dd"); empty: general
};

// The date format of a date cell whose column has no format of its own.
inline constexpr const char* kDefaultDateFormat = "yyyy-mm-dd";

// Writes the file, replacing an existing one only once the new file is
// complete. Raises EFileWriteError when the file cannot be written (its
// folder missing or not writable, a full disk), ESpreadsheetError when a
// value does not fit the format (a text longer than kMaxCellChars, more rows
// or columns than a sheet holds); nothing is then left at path. Every row
// has at most columns.size() cells.
void WriteXlsx(const QString& path, const std::vector<TSheetColumn>& columns,
               const std::vector<std::vector<Variant>>& rows);
