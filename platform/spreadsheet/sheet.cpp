/*
 * Builds the errors shared by the spreadsheet readers and holds sheets and cell texts to the
 * limits of sheet.h.
 */
#include "platform/spreadsheet/sheet.h"

#include "platform/rtl/user_file.h"

#include <exception>

void RaiseSpreadsheetError(const QString& path, const QString& reason) {
  throw ESpreadsheetError(path + QStringLiteral(": ") + reason);
}

void RaiseUnreadableFile(const TUserFile& file) {
  if (!file.Refused()) RaiseSpreadsheetError(file.Path(), QStringLiteral("the file cannot be opened"));
  try {
    throw EUserFileRefused(file.Path(), file.Failure());
  } catch (const EUserFileRefused& refused) {
    // Thrown inside the handler, so the refusal in hand is kept as the nested exception.
    std::throw_with_nested(ESpreadsheetError(file.Path() + QStringLiteral(": ") + refused.Message()));
  }
}

void CheckSheetSize(const QString& path, qint64 rows, qint64 columns) {
  // The side limits are tested first, so the product is at most 1048576 * 16384 = 2^34 and fits a
  // qint64.
  if (rows > kMaxSheetRows || columns > kMaxSheetColumns || rows * columns > kMaxSheetCells)
    RaiseSpreadsheetError(path, QStringLiteral("the sheet is too large (%1 rows, %2 columns)").arg(rows).arg(columns));
}

void CheckCellText(const QString& path, const QString& text) {
  if (text.size() > kMaxCellChars)
    RaiseSpreadsheetError(path, QStringLiteral("a cell holds more than %1 characters").arg(kMaxCellChars));
}
