// The sort-order combo over a real SQLite file: a table is taken and a query
// refused; the items name the searchable visible fields by label (all of
// them with ShowAllIndexes, the grid's columns when a grid decides); a pick
// orders the table; an order set elsewhere is selected quietly.
#include "controls/dialogs/key_combo.h"
#include "controls/grid/db_grid.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "tests/controls/lookup/lookup_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class KeyCombo : public SupplierDatabase {
protected:
  KeyCombo() {
    table_.SetConnection(&Connection());
    table_.SetTableName(QStringLiteral("gys"));
    table_.Open();
    table_.FieldByName(QStringLiteral("gysmc"))->SetDisplayLabel(QStringLiteral("供应商~名称"));
    table_.FieldByName(QStringLiteral("dj"))->SetVisible(false);
    tableSource_.SetDataSet(&table_);
    form_ = std::make_unique<TForm>(nullptr);
    combo_ = new TdcKeyCombo(form_.get());
    combo_->SetParent(form_.get());
    combo_->SetBounds(10, 10, 150, 21);
    form_->Show();
    QApplication::processEvents();
  }

  QString Items() const {
    QStringList items;
    for (int i = 0; i < combo_->Items()->Count(); ++i) items << combo_->Items()->Get(i);
    return items.join(u',');
  }
  QString FirstCode() {
    table_.First();
    return table_.FieldByName(QStringLiteral("gysbm"))->AsString();
  }

  TADOTable table_;
  TDataSource tableSource_;
  std::unique_ptr<TForm> form_;
  TdcKeyCombo* combo_ = nullptr;
};

TEST_F(KeyCombo, TakesATableAndRefusesAQuery) {
  TTestDialogSink sink;
  combo_->SetDataSource(&Suppliers());
  EXPECT_EQ(sink.LastText(), "DataSource must point to a dataset containing index information.");
  EXPECT_EQ(combo_->DataSource(), nullptr);
  EXPECT_TRUE(combo_->IsVirtualDataSet(&table_));
  EXPECT_FALSE(combo_->IsVirtualDataSet(&Query()));

  combo_->SetDataSource(&tableSource_);
  EXPECT_EQ(combo_->DataSource(), &tableSource_);
  EXPECT_EQ(sink.Calls.size(), 1u);

  tableSource_.SetDataSet(&Query());  // the source changes its data set afterwards
  combo_->SetItemIndex(0);
  EXPECT_EQ(sink.LastText(), "TdcKeyCombo: Virtual DataSet does not have index information available.");
}

TEST_F(KeyCombo, ItemsNameSearchableFieldsByLabel) {
  combo_->SetDataSource(&tableSource_);
  EXPECT_EQ(Items(), QStringLiteral("gysbm,供应商 名称")) << "hidden fields are left out";
  EXPECT_EQ(combo_->ItemIndex(), -1) << "no order yet";

  combo_->SetShowAllIndexes(true);
  EXPECT_EQ(Items(), QStringLiteral("gysbm,供应商 名称,dj"));

  TdcDBGrid grid(form_.get());
  TStringList columns;
  columns.Add(QStringLiteral("dj\t8\t单价"));
  grid.SetSelected(&columns);
  combo_->SetShowAllIndexes(false);
  combo_->RefreshItems(&grid);
  EXPECT_EQ(Items(), QStringLiteral("dj")) << "the grid's columns decide what is visible";
}

TEST_F(KeyCombo, PickOrdersTheTableAndOutsideOrdersAreSelectedQuietly) {
  combo_->SetDataSource(&tableSource_);
  combo_->SetItemIndex(1);
  EXPECT_EQ(table_.IndexFieldNames(), "gysmc");
  EXPECT_EQ(FirstCode(), "G05") << "the empty name comes first";
  EXPECT_EQ(combo_->Text(), QStringLiteral("供应商 名称"));

  table_.SetIndexFieldNames(QStringLiteral("GYSBM"));
  EXPECT_EQ(combo_->ItemIndex(), 0);
  EXPECT_EQ(table_.IndexFieldNames(), "GYSBM") << "selecting the order is no pick";
  EXPECT_EQ(Items(), QStringLiteral("gysbm,供应商 名称"));
}

}  // namespace
