// Spreadsheets as the program exchanges them: one sheet is a rectangle of
// cells, each an rtl Variant (empty, text, number, boolean or date). Readers
// and the writer of this folder share this shape and its error.
//
// Invariants:
//  1. Every row of TSheet::rows holds exactly columnCount cells.
//  2. A reader checks a sheet's size against the limits below before it
//     allocates the rectangle, so a hostile file cannot make it allocate
//     more than kMaxSheetCells cells.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <vector>

class TUserFile;

// Failures to read or write a spreadsheet file; the message names the file
// and the reason in English.
class ESpreadsheetError : public Exception {
public:
  using Exception::Exception;
};

// The format's own bounds, and the largest rectangle the program accepts.
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;
inline constexpr qint64 kMaxSheetCells = 4'000'000;
inline constexpr int kMaxCellChars = 32767;

struct TSheet {
  QString name{};
  int columnCount = 0;
  std::vector<std::vector<Variant>> rows{};  // invariant 1
};

// Raises ESpreadsheetError unless a rows x columns rectangle is within the
// limits (invariant 2).
void CheckSheetSize(const QString& path, qint64 rows, qint64 columns);
// Raises ESpreadsheetError when a cell's text is longer than kMaxCellChars.
void CheckCellText(const QString& path, const QString& text);
// "<path>: <reason>", the message of every spreadsheet error.
[[noreturn]] void RaiseSpreadsheetError(const QString& path, const QString& reason);
// For a file user_file.h did not open: its refusal in the users' words,
// nested (UserFileRefusalIn), or "the file cannot be opened".
[[noreturn]] void RaiseUnreadableFile(const TUserFile& file);
