// Copies the main menu into qx_sygn through the data module's query sygn.
#include "app/rights/function_table.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/menus.h"

namespace {

void AddFunctionRow(TADOQuery* table, int& count, const QString& code, const QString& caption) {
  table->Append();
  table->FieldByName(QStringLiteral("gnid"))->SetAsInteger(++count);
  table->FieldByName(QStringLiteral("dm"))->SetAsString(code);
  table->FieldByName(QStringLiteral("gn"))->SetAsString(caption);
  table->Post();
}

void CopyMenu(TMainMenu* menu, TADOQuery* table) {
  int count = 0;
  TMenuItem* top = menu->Items();
  for (int i = 0; i < top->Count(); ++i) {
    TMenuItem* group = top->Items(i);
    for (int j = 0; j < group->Count(); ++j) {
      TMenuItem* item = group->Items(j);
      if (item->IsLine()) continue;
      const QString code = QStringLiteral("%1-%2").arg(i).arg(j);
      if (item->Count() == 0) {
        AddFunctionRow(table, count, code, item->Caption());
        continue;
      }
      for (int k = 0; k < item->Count(); ++k) {
        if (!item->Items(k)->IsLine())
          AddFunctionRow(table, count, code + QStringLiteral("-%1").arg(k), item->Items(k)->Caption());
      }
    }
  }
}

}  // namespace

void RebuildFunctionTable(TMainMenu* menu) {
  TADOConnection* connection = dm->gdzccon;
  connection->BeginTrans();
  try {
    SetQuerySql(dm->cxtmp, QStringLiteral("delete * from qx_sygn "));
    dm->cxtmp->ExecSQL();
    dm->sygn->Close();  // rows read before the delete are stale
    dm->sygn->Open();
    CopyMenu(menu, dm->sygn);
    dm->sygn->Close();
    connection->CommitTrans();
  } catch (const Exception&) {
    dm->sygn->Close();
    connection->RollbackTrans();
    throw;
  }
}
