// The text table of the platform's grids.
#include "platform/ui/grids/grid_texts.h"

#include "platform/rtl/echoed_value.h"

// Texts are looked up by a switch over the enum, and placeholders come back unfilled, so the
// caller supplies the arguments. EInvalidCellText does this for its own message and keeps the
// column, text and date flag for whoever catches it.
QString GridText(TGridText text) {
  switch (text) {
    case gtIndexOutOfRange: return QStringLiteral("Grid index out of range");
    case gtFixedColTooBig: return QStringLiteral("Fixed column count must be less than column count");
    case gtFixedRowTooBig: return QStringLiteral("Fixed row count must be less than row count");
    case gtGridTooLarge: return QStringLiteral("Grid too large for operation");
    case gtTooManyColumns: return QStringLiteral("Grid requested to display more than 256 columns");
    case gtDeleteRecordQuestion: return QStringLiteral("Delete record?");
    case gtDeleteMultipleRecordsQuestion: return QStringLiteral("Delete all selected records?");
    case gtInvalidColumnIndex: return QStringLiteral("Invalid column index");
    case gtCannotInsertOrDelete: return QStringLiteral("Cannot insert or delete rows from grid");
    case gtListIndexOutOfBounds: return QStringLiteral("List index out of bounds (%1)");
    case gtInvalidCellText: return QStringLiteral("'%2' is not a valid value for column '%1'");
  }
  // Reached only by a value outside the cases above.
  return QString();
}

// Both arguments go into one arg call, so a "%1" typed by the user is not taken for a placeholder.
// The message shows the text through EchoedValue, while text_ keeps it as typed.
EInvalidCellText::EInvalidCellText(const QString& column, const QString& text, bool isDate)
    : EConvertError(GridText(gtInvalidCellText).arg(column, EchoedValue(text))), column_(column), text_(text), isDate_(isDate) {}
