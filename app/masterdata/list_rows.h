// Deleting the current row of a master-data list (goods, staff, a code
// list) after the window's question: one transaction, nothing without a
// current row. A record other records name (record given) is checked in the
// same transaction and kept when it is in use. The goods and staff lists
// read their query again afterwards (Refresh); the code-list editor keeps
// its table as it is.
#pragma once

#include "app/masterdata/record_uses.h"

#include <QtCore/QString>
#include <optional>

class TDataSet;

// The refusal (RecordInUse) when the row is kept, else none.
std::optional<QString> DeleteCurrentRow(TDataSet* rows, std::optional<TMasterRecord> record = std::nullopt);
