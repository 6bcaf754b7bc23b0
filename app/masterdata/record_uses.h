// Master-data records that other records name: goods items (document lines
// by hpid), suppliers (stock-in documents by name), staff (documents by
// name or staff number, user accounts by staff number), departments (their
// staff by code, stock-out documents by name) and goods categories (goods
// and document lines by name). Such a record is not deleted while anything names
// it: old documents and reports would lose what they name, and staff would
// move into the next department given the same code.
#pragma once

#include "platform/data/sqlite_statement.h"

#include <QtCore/QString>
#include <optional>

class TDataSet;

enum class TMasterRecord { Goods, Supplier, Staff, Department, Category };

// Why the record may not be deleted: the message naming the first place
// that uses it, none when nothing does. keys holds the record's values by
// column name: hpid (goods), mc (supplier, category), zg_no and zg_xm
// (staff), bm_no (a department, with its sub-departments).
std::optional<QString> RecordInUse(TMasterRecord record, const TSqlParams& keys);

// The values of the current row of rows by column name, texts trimmed.
TSqlParams RowKeys(TDataSet* rows);
