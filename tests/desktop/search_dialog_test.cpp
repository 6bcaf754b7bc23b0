// The search dialog as users open it, on an X server with a window manager:
// a button of a modal dialog opens it over two of the family's tables, keys
// typed on the X server's keyboard reach its incremental search, which moves
// the searched cursor, and Enter closes it with OK, moving the search table.
#include "controls/dialogs/incremental_search.h"
#include "controls/dialogs/lookup_dialog.h"
#include "controls/foundation/dc_table.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/modal_result.h"
#include "tests/support/qstring_printer.h"
#include "pointer.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Code(TDataSet& dataSet) { return dataSet.FieldByName(QStringLiteral("gysbm"))->AsString(); }

TEST(SearchDialogOnTheDesktop, KeysTypedIntoTheSearchMoveTheTableChosenWithEnter) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("stock.db"));
  SqliteDatabase::CreateDatabase(file, QString());
  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + file);
  connection.Open();
  connection.Execute(QStringLiteral("create table gys (gysbm TEXT(10) PRIMARY KEY, gysmc TEXT(40))"));
  connection.Execute(QStringLiteral(
      "insert into gys values ('G01', '华东文具'), ('G02', '北方纸业'), ('G03', '南方笔业'), ('G04', '西部办公')"));
  TdcTable searchTable;
  TdcTable shadow;
  for (TdcTable* table : {&searchTable, &shadow}) {
    table->SetConnection(&connection);
    table->SetTableName(QStringLiteral("gys"));
    table->Open();
  }

  auto owner = std::make_unique<TForm>(nullptr);
  owner->SetBounds(200, 150, 360, 200);
  TdcSearchDialog search(owner.get());
  search.SetSearchTable(&searchTable);
  search.SetShadowSearchTable(&shadow);
  // The dialog runs its own modal loop: it is driven from inside it.
  search.OnInitDialog = [&](TdcLookupDlg* form) {
    QTimer::singleShot(0, [&shadow, form] {
      if (!WaitFor([form] { return form->Handle()->isActiveWindow(); })) {
        ADD_FAILURE() << "the search dialog never became active";
        form->SetModalResult(mrCancel);
        return;
      }
      KeyboardKeys({QStringLiteral("G"), QStringLiteral("0"), QStringLiteral("3")});
      EXPECT_TRUE(WaitFor([&shadow] { return Code(shadow) == "G03"; })) << "the typed code was not searched";
      EXPECT_EQ(form->dcIncrementalSearch1->GetText(), "G03");
      SaveScreen(QStringLiteral("search-dialog"));
      KeyboardKeys({QStringLiteral("Return")});
    });
  };

  auto* open = new TButton(owner.get());
  open->SetParent(owner.get());
  open->SetBounds(20, 20, 120, 28);
  open->SetCaption(QStringLiteral("查找"));
  bool chosen = false;
  bool closed = false;
  open->OnClick = [&](TObject*) {
    chosen = search.Execute();
    closed = true;
  };
  QTimer::singleShot(0, [&] {
    if (WaitFor([&] { return owner->Handle()->isActiveWindow(); })) {
      PointerClick(CentreOf(open));
      EXPECT_TRUE(WaitFor([&] { return closed; }));
    } else {
      ADD_FAILURE() << "the owner never became active";
    }
    owner->SetModalResult(mrOk);
  });
  owner->ShowModal();

  EXPECT_TRUE(chosen);
  EXPECT_EQ(Code(searchTable), "G03");
}

}  // namespace
