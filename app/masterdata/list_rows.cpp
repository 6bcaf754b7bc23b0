/*
 * Runs the use check and the delete inside one RunCheckedDelete call, so a refusal leaves the row
 * undeleted and reaches the caller.
 */
#include "app/masterdata/list_rows.h"

#include "app/data_module/checked_deletes.h"
#include "platform/data/data_set.h"

std::optional<QString> DeleteCurrentRow(TDataSet* rows, std::optional<TMasterRecord> record) {
  if (!rows->Active() || rows->IsEmpty()) return std::nullopt;
  std::optional<QString> refusal;
  RunCheckedDelete([&] {
    if (record) refusal = RecordInUse(*record, RowKeys(rows));
    if (!refusal) rows->Delete();
  });
  return refusal;
}
