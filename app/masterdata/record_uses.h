// Master-data records that other records name: goods items (document lines
// by hpid), suppliers (stock-in documents by name), staff (documents by
// name or staff number, user accounts by staff number), departments (their
// staff by code, stock-out documents by name), goods categories (goods
// and document lines by name), units (goods, document lines and categories'
// default unit by name) and staff positions (staff by name). Such a record
// is not deleted while anything names it: old documents and reports would
// lose what they name, and staff would move into the next department given
// the same code. A goods item is also kept while it has stock on hand.
#pragma once

#include "app/masterdata/masterdata_messages.h"
#include "platform/data/sqlite_statement.h"

#include <QtCore/QString>
#include <optional>

class TDataSet;

enum class TMasterRecord { Goods, Supplier, Staff, Department, Category, Unit, Position };

// Why the record may not be deleted: the message naming the first place
// that uses it, none when nothing does. keys holds the record's values by
// column name: hpid (goods), mc (supplier, category, unit, position), zg_no and zg_xm
// (staff), bm_no (a department, with its sub-departments).
std::optional<QString> RecordInUse(TMasterRecord record, const TSqlParams& keys);

// The values of the current row of rows by column name, texts trimmed.
TSqlParams RowKeys(TDataSet* rows);

// Names. Documents, goods and staff name suppliers, goods categories,
// units, departments, staff positions and staff by their text (ywdj, hpzl,
// hpcrkdj and the staged lines; staff name their department by code and
// name, their position by name). So within one kind a name belongs to one
// record: a new record or a rename onto a name another record of the kind
// bears (trimmed, letter case ignored) is refused and nothing is written,
// or a document would come to name the wrong one. Staff too: documents
// name their receiving person and operator by name alone. When a
// stored record's name changes, the new name is carried to every row that
// names the record, in the transaction of the rename: what a clerk fixing a
// typo expects, and no document or goods item is left naming a record that
// no longer exists. Rows that name the record by its text alone keep the old
// text while another record still bears it (they may name that one): in a
// database that already holds two records of one name, the one renamed to
// a free name leaves the documents to the other. A
// record's code (a department's bm_no, a staff member's zg_no) is never
// changed once stored: staff, user accounts and documents name it, and the
// windows never offer it for editing.
class TADOConnection;
struct TRowWrite;

// The name as a row of the table stores it (trimmed) in the column, compared
// trimmed and letter case ignored; none when no row bears it.
std::optional<QString> StoredName(TADOConnection* connection, const QString& table, const QString& column,
                                  const QString& name);
bool NameBorne(TADOConnection* connection, const QString& table, const QString& column, const QString& name);

// Why a number is refused where a goods item's price, limit or stock or a
// category's default limit is written (pieces: a limit or stock, which is
// whole; typedFraction: typed with a fraction the number dropped, see
// typed_number.h): AmountTooLarge or CountNotWhole; none to take it.
std::optional<TMasterDataMessage> CappedNumberRefusal(double number, bool pieces, bool typedFraction = false);
// The columns of such numbers among rows' fields, rows reading table, check
// a number typed into them (a grid's cell) as AfterRecordWrite does, naming
// the text as typed (typed_number.h).
void CheckCappedNumbersAsTyped(TDataSet* rows, const QString& table);

// The data module's AfterRowWrite: raises ERecordRefused (failure_report.h)
// when a goods item's price, limit or stock or a category's default limit
// written is beyond kLargestAmount, or such a limit or stock is not whole
// (amount_limit.h, naming field and value),
// when the row's new name is another record's (naming that one as stored) or
// the row names a unit, category, position or department its list lacks,
// EDatabaseError on a changed code. Otherwise stores the row's own name
// trimmed and the names it gives others as their lists spell them, and
// carries a renamed record's new name. A raise fails the write.
void AfterRecordWrite(TADOConnection* connection, const TRowWrite& write);
