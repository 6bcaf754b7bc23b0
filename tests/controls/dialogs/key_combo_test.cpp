// The sort-order combo over a real SQLite file: a table is taken and a query
// refused; the items name the searchable visible fields by label (all of
// them with ShowAllIndexes, the grid's columns when a grid decides); a pick
// orders the table; an order set elsewhere is selected quietly. Over index
// definitions the items name the indexes' first fields or the indexes, and a
// pick chooses the index in three passes.
#include "controls/dialogs/key_combo.h"
#include "controls/grid/db_grid.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "tests/controls/lookup/lookup_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Exercises a sort-order combo from both sides: a pick must reach the data set, and an order set
// on the data set must show in the combo. The base fixture opens table_ on gys and shows a form
// with the combo, but leaves the data source unset, so a test first attaches one and then picks
// through SetItemIndex. The derived fixture brings its own combo with a scripted index list and
// runs it over a query whose IndexName merely stores a string. Picks made there are read back as
// names, while a table's picks can also be checked by row order.
class KeyCombo : public SupplierDatabase {
protected:
  KeyCombo() {
    table_.SetConnection(&Connection());
    table_.SetTableName(QStringLiteral("gys"));
    table_.Open();
    // The tilde turns into a space in the item text, so the tests expect the label with a blank
    // there.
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
  // Moves the cursor to the first record, so the code returned tells which row the current order
  // puts on top.
  QString FirstCode() {
    table_.First();
    return table_.FieldByName(QStringLiteral("gysbm"))->AsString();
  }

  // Members are destroyed in reverse order: the form goes before the source and the table that its
  // combo refers to.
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

  // The check made on attaching does not cover this later switch to a query, so the pick below has
  // to check again.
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
  // The entry holds field name, width and title, split by tabs. The item still reads dj, not the
  // title, and appears although the field itself is hidden.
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

  // The upper case matters: item 0 must match gysbm whatever the case, and a pick made by mistake
  // would write the name back in lower case.
  table_.SetIndexFieldNames(QStringLiteral("GYSBM"));
  EXPECT_EQ(combo_->ItemIndex(), 0);
  EXPECT_EQ(table_.IndexFieldNames(), "GYSBM") << "selecting the order is no pick";
  EXPECT_EQ(Items(), QStringLiteral("gysbm,供应商 名称"));
}

// A query answering IndexName by published name, as an indexed table does.
class IndexedQuery : public TADOQuery {
public:
  using TADOQuery::TADOQuery;
  QString IndexName() const { return indexName_; }
  void SetIndexName(const QString& value) { indexName_ = value; }

private:
  QString indexName_;
};

// Initialising this constant runs the registration before main starts the tests, so the combo can
// reach IndexName by its published name.
const bool indexed_query_registered = [] {
  RegisterClassInfo<IndexedQuery, TADOQuery>(QStringLiteral("TIndexedTestQuery"))
      .Property(QStringLiteral("IndexName"), &IndexedQuery::IndexName, &IndexedQuery::SetIndexName);
  return true;
}();

// A key combo that knows the indexes of the supplier table.
class IndexedKeyCombo : public TdcKeyCombo {
public:
  using TdcKeyCombo::TdcKeyCombo;
  std::vector<TdcIndexDescription> indexes;

protected:
  // Answers with the scripted list for whatever data set is passed, so a test can change the list
  // and fill the items again.
  bool GetIndexDescriptions(TDataSet*, std::vector<TdcIndexDescription>& out) const override {
    out = indexes;
    return true;
  }
};

// The base constructor has already put its own combo on the form, and the combo_ declared here
// hides that one. Items() in the base still reads the base's combo, so these tests read the item
// list directly.
class IndexKeyCombo : public KeyCombo {
protected:
  IndexKeyCombo() {
    indexed_.SetConnection(&Connection());
    indexed_.SQL()->SetText(QStringLiteral("select gysbm, gysmc, dj from gys"));
    indexed_.Open();
    indexedSource_.SetDataSet(&indexed_);
    combo_ = new IndexedKeyCombo(form_.get());
    combo_->SetParent(form_.get());
    combo_->indexes = {{"", "gysbm", false, false},
                       {"ByNamePrice", "gysmc;dj", false, false},
                       {"ByName", "GYSMC", false, false},
                       {"ByPriceDesc", "dj", true, false}};
  }

  IndexedQuery indexed_;
  TDataSource indexedSource_;
  IndexedKeyCombo* combo_ = nullptr;
};

TEST_F(IndexKeyCombo, IndexesAreListedByFirstFieldOrByName) {
  combo_->SetDataSource(&indexedSource_);
  // Four indexes give three items: ByNamePrice and ByName both start with the name field, whose
  // case does not count. CommaText quotes the last item because it contains spaces.
  EXPECT_EQ(combo_->Items()->CommaText(), "gysbm,gysmc,\"dj - Desc\"") << "one item per first field";
  EXPECT_EQ(combo_->Text(), "gysbm") << "the unnamed primary index is the order without IndexName";
  // This setter just stores the string and notifies nobody, hence the explicit refresh before the
  // text is read.
  indexed_.SetIndexName(QStringLiteral("ByPriceDesc"));
  combo_->RefreshItems();
  EXPECT_EQ(combo_->Text(), "dj - Desc");

  combo_->SetPrimaryKeyName(QStringLiteral("主键"));
  combo_->SetShowAllIndexes(true);
  EXPECT_EQ(combo_->Items()->CommaText(), "主键,ByNamePrice,ByName,ByPriceDesc");
  EXPECT_EQ(combo_->Text(), "ByPriceDesc");
  combo_->SetItemIndex(0);
  EXPECT_EQ(indexed_.IndexName(), "") << "the primary key's item clears IndexName";
  combo_->SetItemIndex(2);
  EXPECT_EQ(indexed_.IndexName(), "ByName");
}

TEST_F(IndexKeyCombo, PickPrefersCaseBlindThenSingleFieldIndexes) {
  struct Case {
    bool pairIgnoresCase;
    const char* chosen;
  };
  for (const Case c : {Case{false, "ByName"}, Case{true, "ByNamePrice"}}) {
    // Entry 1 is ByNamePrice. While it respects case, the single-field ByName wins the gysmc item;
    // once it ignores case, it wins in spite of its second field.
    combo_->indexes[1].CaseInsensitive = c.pairIgnoresCase;
    combo_->SetDataSource(&indexedSource_);
    combo_->SetItemIndex(1);
    EXPECT_EQ(indexed_.IndexName(), c.chosen);
    combo_->SetItemIndex(2);
    EXPECT_EQ(indexed_.IndexName(), "ByPriceDesc") << "a descending index answers its own item";
  }
}

// Over a table the indexes come from its schema: the unnamed primary key,
// a case-blind name index, a descending price index.
TEST_F(KeyCombo, OverATableTheIndexesOfItsSchemaAreTheItems) {
  Connection().Execute(QStringLiteral("create index ix_name on gys (gysmc collate nocase)"));
  Connection().Execute(QStringLiteral("create index ix_price on gys (dj desc)"));
  TTable indexed(nullptr);
  indexed.SetConnection(&Connection());
  indexed.SetTableName(QStringLiteral("gys"));
  indexed.Open();
  TDataSource source;
  source.SetDataSet(&indexed);
  combo_->SetDataSource(&source);
  EXPECT_EQ(Items(), "gysbm,gysmc,dj - Desc");
  combo_->SetItemIndex(2);
  EXPECT_EQ(indexed.IndexName(), "ix_price");
  combo_->SetItemIndex(0);
  EXPECT_EQ(indexed.IndexName(), "") << "the primary key is the order without a name";
  // The source and the table are locals that die before the fixture's combo, so the combo has to
  // let go of them here.
  combo_->SetDataSource(nullptr);
}

}  // namespace
