/*
 * Drives the dictionary window and the variables text window the way a user would, then compares
 * the dictionary they leave behind. In the fixture, Run opens a fresh form on the report, lets a
 * test act on it inside the modal call, and presses OK or Cancel. Changes reach the report on OK,
 * so the expectations on the dictionary come after Run returns. The last two tests cover the
 * plain-text form of the variable list, where the marking of categories and variables is the
 * reverse of the stored one.
 */
#include "platform/data/ado_query.h"
#include "platform/rtl/component.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/designer/dictionary_form.h"
#include "report/designer/variables_text_form.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/windows/combo_edit.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/report/report_test_support.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Entries = TbrNamedValues;

// A report whose owner holds two data sets over the items table: Items and Staff.
class DictionaryFormTest : public ::testing::Test {
protected:
  DictionaryFormTest() : db_(3), report_(&owner_) {
    ResetRunState();
    AddDataSet(db_.Query(), QStringLiteral("Items"));
    AddDataSet(db_.AddQuery(QStringLiteral("select id, name from items")), QStringLiteral("Staff"));
    RunState().CurrentReport = &report_;
  }
  // The queries come from db_ and are merely listed in owner_. Members are destroyed in reverse
  // order, owner_ before db_, so the queries are taken out first and owner_ has no hold on them
  // when it goes.
  ~DictionaryFormTest() override {
    for (TComponent* component : owned_) owner_.RemoveComponent(component);
    ResetRunState();
  }
  void AddDataSet(TADOQuery& query, const QString& name) {
    query.SetName(name);
    owner_.InsertComponent(&query);
    owned_.push_back(&query);
  }
  // Shows the window; drive acts on it, then presses OK or Cancel.
  void Run(const std::function<void(TbrDictForm&)>& drive, bool ok) {
    TbrDictForm form(nullptr);
    form.Report = &report_;
    // The sink calls this from within ShowModal, so drive works on a form that is already set up,
    // and the click afterwards ends the modal call.
    sink_.OnModal = [&](TCustomForm*) {
      drive(form);
      (ok ? form.OkBtn : form.CancelBtn)->Click();
    };
    form.ShowModal();
  }
  // Walks the tree's flat item list, so nodes at all levels are found, and returns the first exact
  // match or null. The match is on the full caption: once aliased, a node has to be asked for as
  // "Items {货品}".
  static TTreeNode* NodeNamed(TTreeView* tree, const QString& text) {
    for (int i = 0; i < tree->Items()->Count(); ++i)
      if (tree->Items()->Item(i)->Text() == text) return tree->Items()->Item(i);
    return nullptr;
  }
  // A failed ASSERT_NE leaves this helper but not the caller, so the drive function carries on
  // with the previous selection.
  static void Select(TTreeView* tree, const QString& text) {
    TTreeNode* node = NodeNamed(tree, text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    tree->SetSelected(node);
  }

  TTestDialogSink sink_;
  ItemsDatabase db_;
  TComponent owner_;
  std::vector<TComponent*> owned_;
  TbrReport report_;
};

TEST_F(DictionaryFormTest, VariablesAreMadeRenamedAndValuedOnTheCopyUntilOk) {
  Run([](TbrDictForm& form) {
        // An empty dictionary still shows one node, the placeholder "[无]", and a variable cannot
        // be added until a category exists.
        EXPECT_EQ(form.VarTree->Items()->Count(), 1);
        EXPECT_EQ(form.VarTree->Items()->Item(0)->Text(), QStringLiteral("[无]"));
        EXPECT_FALSE(form.ExprCB->Enabled());
        form.NewVariable();
        EXPECT_EQ(form.VarTree->Items()->Count(), 1) << "no variable before a category";
        form.NewCategory();
        form.NewVariable();
        EXPECT_TRUE(form.ExprCB->Enabled());
      },
      false);
  EXPECT_TRUE(report_.Dictionary.Variables.isEmpty()) << "Cancel leaves the dictionary alone";

  Run([](TbrDictForm& form) {
        form.NewCategory();  // Category1
        form.NewVariable();  // Variable1, last category: no value
        form.NewCategory();  // Category2
        Select(form.VarTree, QStringLiteral("Category1"));
        form.NewVariable();  // Variable2, before Category2: the value 0
        // A node may change the case of its own name, but a name that another node already has is
        // refused without regard to case: "VARIABLE1" clashes with "variable1", and "category1"
        // with "Category1".
        EXPECT_TRUE(form.RenameNode(NodeNamed(form.VarTree, QStringLiteral("Variable1")), QStringLiteral("variable1")));
        EXPECT_FALSE(form.RenameNode(NodeNamed(form.VarTree, QStringLiteral("Variable2")), QStringLiteral("VARIABLE1")));
        EXPECT_FALSE(form.RenameNode(NodeNamed(form.VarTree, QStringLiteral("Category2")), QStringLiteral("category1")));
        EXPECT_TRUE(form.RenameNode(NodeNamed(form.VarTree, QStringLiteral("Category2")), QStringLiteral("合计")));
      },
      true);
  // A leading space in the stored name marks a category, and the variables after it belong to it.
  // Variable2 was made with Category1 selected, so it sits before the second category although
  // that one was created earlier.
  const Entries expected = {{QStringLiteral(" Category1"), QString()},
                            {QStringLiteral("variable1"), QString()},
                            {QStringLiteral("Variable2"), QStringLiteral("0")},
                            {QStringLiteral(" 合计"), QString()}};
  EXPECT_EQ(report_.Dictionary.Variables, expected);
}

TEST_F(DictionaryFormTest, AValueIsAFieldASystemVariableOrAnExpression) {
  report_.Dictionary.Variables = {{QStringLiteral(" Goods"), QString()},
                                  {QStringLiteral("Name"), QString()},
                                  {QStringLiteral("Printed"), QString()},
                                  {QStringLiteral("Total"), QString()}};
  Run([](TbrDictForm& form) {
        Select(form.VarTree, QStringLiteral("Name"));
        // The source has to be chosen first: ValComboChange fills ValList with its entries, and
        // the IndexOf below searches that list.
        form.ValCombo->SetItemIndex(form.ValCombo->Items()->IndexOf(QStringLiteral("Items")));
        form.ValComboChange();
        form.ValList->SetItemIndex(form.ValList->Items()->IndexOf(QStringLiteral("name")));
        form.ValListClick();
        Select(form.VarTree, QStringLiteral("Printed"));
        // The last entry of the combo stands for the system variables, after the data sets.
        form.ValCombo->SetItemIndex(form.ValCombo->Items()->Count() - 1);
        form.ValComboChange();
        EXPECT_EQ(form.ValList->Items()->Count(), 9);
        form.ValList->SetItemIndex(form.ValList->Items()->IndexOf(QStringLiteral("日期")));
        form.ValListClick();
        Select(form.VarTree, QStringLiteral("Total"));
        // Ticking the box switches the variable to a free expression; leaving the edit stores its
        // text.
        form.ExprCB->SetChecked(true);
        form.ExprCBClick();
        form.ExprEdit->SetText(QStringLiteral("SUM([Items.\"qty\"])"));
        form.ExprEditExit();
        SaveWindowPicture(form, QStringLiteral("dictionary_variables"));
      },
      true);
  // The three kinds are stored differently: a field as the data set name and the quoted field
  // name, a system variable as its internal name (日期 becomes DATE), and an expression exactly as
  // typed.
  const Entries expected = {{QStringLiteral(" Goods"), QString()},
                            {QStringLiteral("Name"), QStringLiteral("Items.\"name\"")},
                            {QStringLiteral("Printed"), QStringLiteral("DATE")},
                            {QStringLiteral("Total"), QStringLiteral("SUM([Items.\"qty\"])")}};
  EXPECT_EQ(report_.Dictionary.Variables, expected);

  // Reopened, each value is shown as what it is.
  Run([](TbrDictForm& form) {
        Select(form.VarTree, QStringLiteral("Name"));
        EXPECT_EQ(form.ValCombo->Text(), QStringLiteral("Items"));
        EXPECT_EQ(form.ValList->Items()->Get(form.ValList->ItemIndex()), QStringLiteral("name"));
        EXPECT_FALSE(form.ExprCB->Checked());
        Select(form.VarTree, QStringLiteral("Printed"));
        EXPECT_EQ(form.ValList->Items()->Get(form.ValList->ItemIndex()), QStringLiteral("日期"));
        Select(form.VarTree, QStringLiteral("Total"));
        EXPECT_TRUE(form.ExprCB->Checked());
        EXPECT_EQ(form.ExprEdit->Text(), QStringLiteral("SUM([Items.\"qty\"])"));
        // A category carries no value, so the expression box is disabled for it.
        Select(form.VarTree, QStringLiteral("Goods"));
        EXPECT_FALSE(form.ExprCB->Enabled());
      },
      false);
}

TEST_F(DictionaryFormTest, FieldAliasesExclusionsAndMovesReachTheChoosers) {
  // An entry with an empty alias means two things: for a data set it is in use without an alias,
  // for a field such as Items.photo it is hidden. Items therefore starts in the tree, and Staff is
  // left in the list of unused tables.
  report_.Dictionary.Aliases = {{QStringLiteral("Items"), QString()}};
  Run([](TbrDictForm& form) {
        EXPECT_EQ(form.AllTablesLB->Items()->Count(), 1);
        EXPECT_EQ(form.AllTablesLB->Items()->Get(0), QStringLiteral("Staff"));
        TTreeNode* items = NodeNamed(form.FieldsTree, QStringLiteral("Items"));
        ASSERT_NE(items, nullptr);
        items->Expand(false);
        // The four fields are id, name, qty and photo.
        ASSERT_EQ(items->Count(), 4);
        // An alias for the data set and for one field; another field excluded and included again.
        form.FieldsTree->SetSelected(items);
        form.Edit1->SetText(QStringLiteral("货品"));
        // Setting Modified by hand stands in for the user's typing.
        form.Edit1->SetModified(true);
        // Moving the selection commits the pending alias to the node being left, so the same Items
        // node now carries the alias in its caption.
        Select(form.FieldsTree, QStringLiteral("name"));
        EXPECT_EQ(NodeNamed(form.FieldsTree, QStringLiteral("Items {货品}")), items);
        form.Edit1->SetText(QStringLiteral("名称"));
        form.Edit1->SetModified(true);
        Select(form.FieldsTree, QStringLiteral("qty"));
        // Ticked means excluded. Excluding qty and including it again must leave no entry for it,
        // as the expected list below shows.
        form.CB1->SetChecked(true);
        form.CB1Click();
        form.CB1->SetChecked(false);
        form.CB1Click();
        // An empty alias hides a field.
        Select(form.FieldsTree, QStringLiteral("photo"));
        form.Edit1->SetText(QString());
        form.Edit1->SetModified(true);
        // The selection stays on photo, so the alias is committed by a direct call; the empty text
        // then shows up as a ticked exclusion box.
        form.CommitAlias(form.FieldsTree, form.Edit1);
        EXPECT_TRUE(form.CB1->Checked());
        form.PageControl1->SetActivePageIndex(1);
        SaveWindowPicture(form, QStringLiteral("dictionary_aliases"));
      },
      true);
  const Entries expected = {{QStringLiteral("Items"), QStringLiteral("货品")},
                            {QStringLiteral("Items.name"), QStringLiteral("名称")},
                            {QStringLiteral("Items.photo"), QString()}};
  EXPECT_EQ(report_.Dictionary.Aliases, expected);
  // Staff was not moved into the tree, so the choosers offer just the aliased Items. Its fields
  // are asked for by that alias, with name shown as 名称 and photo missing.
  EXPECT_EQ(report_.DataDictionary().GetDataSetList(), QStringList{QStringLiteral("货品")});
  EXPECT_EQ(report_.DataDictionary().GetFieldList(QStringLiteral("货品")),
            (QStringList{QStringLiteral("id"), QStringLiteral("名称"), QStringLiteral("qty")}));

  // "<<" then ">>" brings every data set back without aliases.
  Run([](TbrDictForm& form) {
        form.RemoveAll(form.FieldsTree, form.AllTablesLB);
        EXPECT_EQ(form.AllTablesLB->Items()->Count(), 2);
        form.AddAll(form.FieldsTree, form.AllTablesLB);
        EXPECT_EQ(form.AllTablesLB->Items()->Count(), 0);
      },
      true);
  // The field entries for name and photo go away with their data set, so two bare entries remain
  // of the earlier three.
  const Entries bare = {{QStringLiteral("Staff"), QString()}, {QStringLiteral("Items"), QString()}};
  EXPECT_EQ(report_.Dictionary.Aliases, bare);
}

TEST_F(DictionaryFormTest, EditsSurviveTheTemplateAndTheDictionaryFile) {
  Run([](TbrDictForm& form) {
        form.NewCategory();
        form.NewVariable();
        form.AllTablesLB->SetSelected(form.AllTablesLB->Items()->IndexOf(QStringLiteral("Staff")), true);
        form.AddSelected(form.FieldsTree, form.AllTablesLB);
        Select(form.FieldsTree, QStringLiteral("Staff"));
        form.Edit1->SetText(QStringLiteral("职员"));
        form.Edit1->SetModified(true);
      },
      true);
  // A copy is kept as the reference for both round trips, the report template and the separate
  // dictionary file. One alias entry is expected because Staff alone was added.
  const TbrDictionarySection edited = report_.Dictionary;
  ASSERT_EQ(edited.Aliases.size(), 1);

  TMemoryStream stream;
  report_.SaveToStream(stream);
  TbrReport loaded;
  // The stream stands at its end after saving and must be rewound before it is read.
  stream.SetPosition(0);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(loaded.Dictionary, edited);

  // The directory and the file in it are removed when dir goes out of scope.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("goods.brd"));
  report_.DataDictionary().SaveToFile(file);
  TbrReport fromFile;
  fromFile.DataDictionary().LoadFromFile(file);
  EXPECT_EQ(fromFile.Dictionary, edited);
}

// The text marks the opposite of the stored form: an unindented line is a category, a line with
// one leading blank a variable. Values are looked up in the old list by name without regard to
// case, so " name" becomes "name" and keeps Items."name".
TEST(VariablesTextTest, LinesBecomeCategoriesAndVariablesKeepingKnownValues) {
  const Entries old = {{QStringLiteral(" Goods"), QString()}, {QStringLiteral("Name"), QStringLiteral("Items.\"name\"")}};
  struct LinesCase {
    QStringList lines;
    Entries expected;
  };
  // The second case drops blank lines and gives the unknown New an empty value. In the third, a
  // variable may stand before the first category, and " NAME" is left out because Name is already
  // there.
  const LinesCase cases[] = {
      {{QStringLiteral("Goods"), QStringLiteral(" name")},
       {{QStringLiteral(" Goods"), QString()}, {QStringLiteral("name"), QStringLiteral("Items.\"name\"")}}},
      {{QStringLiteral("  Goods"), QStringLiteral(""), QStringLiteral("   "), QStringLiteral(" New")},
       {{QStringLiteral(" Goods"), QString()}, {QStringLiteral("New"), QString()}}},
      {{QStringLiteral(" Name"), QStringLiteral("Other"), QStringLiteral(" NAME")},
       {{QStringLiteral("Name"), QStringLiteral("Items.\"name\"")}, {QStringLiteral(" Other"), QString()}}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(VariablesFromLines(c.lines, old), c.expected) << c.lines.join(u'|').toStdString();
}

TEST(VariablesTextTest, TheWindowShowsTheMarkingInvertedAndRewritesOnOk) {
  TTestDialogSink sink;
  Entries variables = {{QStringLiteral(" Goods"), QString()}, {QStringLiteral("Name"), QStringLiteral("x")}};
  TbrVaredForm form(nullptr);
  // The form works on the caller's list through this pointer, so variables must outlive the modal
  // call and is rewritten in place on OK.
  form.Variables = &variables;
  sink.OnModal = [&](TCustomForm*) {
    // Each line shown ends in a line break, the last one too, whereas the text set below may end
    // without one.
    EXPECT_EQ(form.M1->Lines()->Text(), QStringLiteral("Goods\r\n Name\r\n"));
    form.M1->Lines()->SetText(QStringLiteral("Goods\r\n Name\r\n Code"));
    SaveWindowPicture(form, QStringLiteral("variables_text"));
    form.OkBtn->Click();
  };
  form.ShowModal();
  // Name keeps its value "x" because it was known before; Code is new and starts empty.
  const Entries expected = {{QStringLiteral(" Goods"), QString()},
                            {QStringLiteral("Name"), QStringLiteral("x")},
                            {QStringLiteral("Code"), QString()}};
  EXPECT_EQ(variables, expected);
}

}  // namespace
