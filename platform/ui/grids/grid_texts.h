// The messages and user texts of the platform's grids, kept in one table,
// the exception a grid raises for an operation it cannot do, and the one a
// data grid raises for a cell text its field cannot read.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

class EInvalidGridOperation : public Exception {
public:
  using Exception::Exception;
};

// Text typed into a data grid's number or date cell that the field cannot
// read. The text stays in the cell for the user to correct; the message
// names the column by its title.
class EInvalidCellText : public EConvertError {
public:
  EInvalidCellText(const QString& column, const QString& text, bool isDate);
  const QString& Column() const { return column_; }
  const QString& Text() const { return text_; }
  bool IsDate() const { return isDate_; }

private:
  QString column_;
  QString text_;
  bool isDate_;
};

enum TGridText {
  gtIndexOutOfRange,       // a column or row number beyond the grid
  gtFixedColTooBig,        // FixedCols not below ColCount
  gtFixedRowTooBig,        // FixedRows not below RowCount
  gtGridTooLarge,          // a count the grid cannot hold
  gtTooManyColumns,        // a data grid asked for more columns than it shows
  gtDeleteRecordQuestion,  // Ctrl+Delete in a data grid
  gtDeleteMultipleRecordsQuestion,
  gtInvalidColumnIndex,    // a column index beyond the column list
  gtCannotInsertOrDelete,  // a string grid's column or row view asked to grow or shrink
  gtListIndexOutOfBounds,  // %1: an index beyond the chosen records
  gtInvalidCellText,       // %1 the column's title, %2 the text
};

QString GridText(TGridText text);
