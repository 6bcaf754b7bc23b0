// Copies the main menu into qx_sygn through the data module's query sygn.
#include "app/rights/function_table.h"

#include "app/data_module/data_module.h"
#include "app/data_module/transaction.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/menus.h"

#include <QtCore/QScopeGuard>

#include <vector>

std::vector<TMenuFunction> MenuFunctions(TMainMenu* menu) {
  std::vector<TMenuFunction> rows;
  TMenuItem* top = menu->Items();
  for (int i = 0; i < top->Count(); ++i) {
    TMenuItem* group = top->Items(i);
    for (int j = 0; j < group->Count(); ++j) {
      TMenuItem* item = group->Items(j);
      if (item->IsLine()) continue;
      const QString code = QStringLiteral("%1-%2").arg(i).arg(j);
      if (item->Count() == 0) {
        rows.push_back({i, code, item->Caption()});
        continue;
      }
      for (int k = 0; k < item->Count(); ++k) {
        if (!item->Items(k)->IsLine())
          rows.push_back({i, code + QStringLiteral("-%1").arg(k), item->Items(k)->Caption()});
      }
    }
  }
  return rows;
}

namespace {

TField* Field(TDataSet* table, const char* name) { return table->FieldByName(QLatin1String(name)); }

// Row n of the table is function n - 1, in the order the rows were
// written; a table in another order is simply written again.
bool TableHolds(TADOQuery* table, const std::vector<TMenuFunction>& rows) {
  std::size_t n = 0;
  for (table->First(); !table->Eof(); table->Next(), ++n) {
    if (n == rows.size() || Field(table, "gnid")->AsInteger() != static_cast<int>(n + 1) ||
        Field(table, "dm")->AsString() != rows[n].code || Field(table, "gn")->AsString() != rows[n].caption)
      return false;
  }
  return n == rows.size();
}

void WriteRows(TADOQuery* table, const std::vector<TMenuFunction>& rows) {
  int gnid = 0;
  for (const TMenuFunction& row : rows) {
    table->Append();
    Field(table, "gnid")->SetAsInteger(++gnid);
    Field(table, "dm")->SetAsString(row.code);
    Field(table, "gn")->SetAsString(row.caption);
    table->Post();
  }
}

}  // namespace

void RebuildFunctionTable(TMainMenu* menu) {
  const std::vector<TMenuFunction> rows = MenuFunctions(menu);
  TADOQuery* table = dm->sygn;
  table->Close();
  table->Open();
  // Most starts find the table as the menu gives it: no write, no commit.
  const bool current = TableHolds(table, rows);
  table->Close();
  if (current) return;
  RunInTransaction([&] {
    SetQuerySql(dm->cxtmp, QStringLiteral("delete * from qx_sygn "));
    dm->cxtmp->ExecSQL();
    table->Open();
    // Closed on both roads, so that a failed write leaves no open cursor.
    const auto closeTable = qScopeGuard([&] { table->Close(); });
    WriteRows(table, rows);
  });
}
