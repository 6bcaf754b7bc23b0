// Deleting the current row of a master-data list (goods, staff, a code
// list) after the window's question: one transaction, nothing without a
// current row. The goods and staff lists read their query again afterwards
// (Refresh); the code-list editor keeps its table as it is.
#pragma once

class TDataSet;

void DeleteCurrentRow(TDataSet* rows);
