#include "app/masterdata/list_rows.h"

#include "app/data_module/transaction.h"
#include "platform/data/data_set.h"

void DeleteCurrentRow(TDataSet* rows) {
  if (!rows->Active() || rows->IsEmpty()) return;
  RunInTransaction([rows] { rows->Delete(); });
}
