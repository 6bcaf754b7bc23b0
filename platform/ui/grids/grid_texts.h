// The messages and user texts of the platform's grids, kept in one table,
// and the exception a grid raises for an operation it cannot do.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QString>

class EInvalidGridOperation : public Exception {
public:
  using Exception::Exception;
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
};

QString GridText(TGridText text);
