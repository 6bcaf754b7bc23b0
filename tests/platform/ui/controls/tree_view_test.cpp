// TTreeView: building, walking and deleting nodes; selection with OnChanging.
#include "controls_fixture.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/tree_view.h"

#include <QtWidgets/QTreeWidget>

namespace {

// Builds the same five-node tree before each test and checks that the node objects and the Qt tree
// widget behind them agree. SetUp goes through the nodes collection, and the tests read the result
// back through node links and indexes or through the widget's items. Edits and expansion start
// from the node side, selection from either side, and both ways have to end in the same state. The
// event handlers capture test locals by reference, to record what was reported or to refuse a
// step.
class StdCtrlTreeView : public ControlsFixture {
protected:
  TTreeView* tree = Make<TTreeView>();
  TTreeNodes* nodes = tree->Items();
  TTreeNode* root = nullptr;
  TTreeNode* office = nullptr;
  TTreeNode* sales = nullptr;
  TTreeNode* store = nullptr;

  // 总部 (办公室, 销售部 (门店)), 仓库
  void SetUp() override {
    root = nodes->Add(nullptr, QStringLiteral("总部"));
    office = nodes->AddChild(root, QStringLiteral("办公室"));
    sales = nodes->AddChild(root, QStringLiteral("销售部"));
    nodes->AddChild(sales, QStringLiteral("门店"));
    // Add takes a sibling where AddChild takes a parent, so passing root puts this node beside it
    // on the top level.
    store = nodes->Add(root, QStringLiteral("仓库"));
  }

  QStringList Walk() const {
    QStringList texts;
    for (TTreeNode* n = nodes->GetFirstNode(); n; n = n->GetNext()) texts << n->Text();
    return texts;
  }
  // The cast is unchecked and holds only while the tree's handle is a QTreeWidget.
  QTreeWidget* Widget() { return static_cast<QTreeWidget*>(tree->Handle()); }
};

TEST_F(StdCtrlTreeView, NodesWalkDepthFirst) {
  EXPECT_EQ(Walk(), QStringList({"总部", "办公室", "销售部", "门店", "仓库"}));
  EXPECT_EQ(nodes->Count(), 5);
  // Indexes run depth first over the whole tree from 0, so the grandchild is 3 and the second
  // top-level node 4. Levels count from 0 too, which makes a grandchild level 2.
  EXPECT_EQ(nodes->Item(3)->Text(), QStringLiteral("门店"));
  EXPECT_EQ(nodes->Item(3)->Level(), 2);
  EXPECT_EQ(nodes->Item(3)->Parent(), sales);
  EXPECT_EQ(sales->AbsoluteIndex(), 2);
  EXPECT_EQ(root->Count(), 2);
  EXPECT_EQ(store->GetPrev(), nodes->Item(3));
  EXPECT_EQ(office->GetNextSibling(), sales);
  EXPECT_THROW(nodes->Item(5), EListError);
}

TEST_F(StdCtrlTreeView, WidgetItemsFollowTheNodes) {
  EXPECT_EQ(Widget()->topLevelItemCount(), 2);
  nodes->Insert(store, QStringLiteral("车队"));
  nodes->AddChildFirst(root, QStringLiteral("经理室"))->SetData(this);
  EXPECT_EQ(Widget()->topLevelItem(1)->text(0), QStringLiteral("车队"));
  EXPECT_EQ(Widget()->topLevelItem(0)->child(0)->text(0), QStringLiteral("经理室"));
  EXPECT_EQ(root->Item(0)->Data(), this);
  sales->SetText(QStringLiteral("营销部"));
  // The node put in front moved office to 1 and sales to 2.
  EXPECT_EQ(Widget()->topLevelItem(0)->child(2)->text(0), QStringLiteral("营销部"));
}

TEST_F(StdCtrlTreeView, DeletingANodeDeletesItsChildrenAndMovesTheSelection) {
  std::vector<QString> deleted;
  tree->OnDeletion = [&](TObject*, TTreeNode* n) { deleted.push_back(n->Text()); };
  tree->SetSelected(nodes->Item(3));
  sales->Delete();
  // The child is reported before its parent, and both still have their text when the handler reads
  // it.
  EXPECT_EQ(deleted, (std::vector<QString>{QStringLiteral("门店"), QStringLiteral("销售部")}));
  EXPECT_EQ(nodes->Count(), 3);
  // The selected node went with its parent; the selection lands on the deleted parent's previous
  // sibling.
  EXPECT_EQ(tree->Selected(), office);
  EXPECT_EQ(Widget()->topLevelItem(0)->childCount(), 1);
  nodes->Clear();
  EXPECT_EQ(nodes->Count(), 0);
  EXPECT_EQ(nodes->GetFirstNode(), nullptr);
  EXPECT_EQ(Widget()->topLevelItemCount(), 0);
}

TEST_F(StdCtrlTreeView, OnChangingMayRefuseASelection) {
  std::vector<QString> changes;
  tree->OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n ? n->Text() : QString()); };
  tree->OnChanging = [&](TObject*, TTreeNode* n, bool& allow) { allow = n != store; };
  tree->SetSelected(office);
  store->SetSelected(true);
  EXPECT_EQ(tree->Selected(), office);
  // The user's pick goes the same way.
  Widget()->setCurrentItem(Widget()->topLevelItem(1));
  EXPECT_EQ(tree->Selected(), office);
  // A refusal must also put the widget's current item back, or the screen would show a node that
  // is not selected.
  EXPECT_EQ(Widget()->currentItem()->text(0), QStringLiteral("办公室"));
  Widget()->setCurrentItem(Widget()->topLevelItem(0));
  EXPECT_EQ(tree->Selected(), root);
  // Four attempts, two of them refused: a refused one reports no change.
  EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("办公室"), QStringLiteral("总部")}));
}

TEST_F(StdCtrlTreeView, ExpandingAsksFirstAndLeavesLeavesAlone) {
  int expanded = 0;
  tree->OnExpanded = [&](TObject*, TTreeNode*) { ++expanded; };
  root->SetExpanded(true);
  EXPECT_TRUE(root->Expanded());
  EXPECT_TRUE(Widget()->topLevelItem(0)->isExpanded());
  office->SetExpanded(true);  // no children
  EXPECT_FALSE(office->Expanded());
  tree->OnExpanding = [](TObject*, TTreeNode*, bool& allow) { allow = false; };
  sales->SetExpanded(true);
  EXPECT_FALSE(sales->Expanded());
  // Only root counts; neither the leaf nor the refused node reports an expansion.
  EXPECT_EQ(expanded, 1);
}

TEST_F(StdCtrlTreeView, MoveToReattachesANodeWithItsChildren) {
  sales->MoveTo(store, naAddChild);
  EXPECT_EQ(Walk(), QStringList({"总部", "办公室", "仓库", "销售部", "门店"}));
  EXPECT_EQ(Widget()->topLevelItem(1)->child(0)->child(0)->text(0), QStringLiteral("门店"));
  // Index 4 is now the grandchild below store, so this move would hang store under its own
  // descendant.
  EXPECT_THROW(store->MoveTo(nodes->Item(4), naAddChild), EInvalidOperation);
}

}  // namespace
