// Keys the grid takes before the control that has them: the ditto shortcuts
// copying values from the record above into a new record, arrows leaving
// the cell editor only at the end of its text, and the shared key filter
// staying while another grid has the focus.
#include "grid_fixture.h"

#include "controls/grid/grid_ditto.h"
#include "platform/data/field.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtWidgets/QApplication>

namespace {

constexpr int kName = 3;  // grid column of hpgg

class GridDitto : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid();
    ASSERT_TRUE(FocusGrid());
  }
  void UseShortCuts() {
    grid->DittoAttributes()->SetShortCutDittoField(ShortCut('D', ssCtrl));
    grid->DittoAttributes()->SetShortCutDittoRecord(ShortCut('R', ssCtrl));
    grid->DittoAttributes()->SetOptions(TdcDittoAttributes::SkipReadOnlyFields);
  }
};

TEST_F(GridDitto, ShortcutsCopyTheRecordAboveIntoANewRecord) {
  query->Last();
  Key(Qt::Key_Down);
  ASSERT_EQ(query->State(), dsInsert);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  ASSERT_EQ(grid->Col(), kName);
  Key(Qt::Key_D, Qt::ControlModifier);  // no shortcut set yet
  EXPECT_TRUE(query->FieldByName(QStringLiteral("hpgg"))->IsNull());
  UseShortCuts();
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("物品8"));
  EXPECT_TRUE(query->FieldByName(QStringLiteral("xkcl"))->IsNull());
  query->FieldByName(QStringLiteral("hpid"))->SetReadOnly(true);  // the key is the file's to give
  Key(Qt::Key_R, Qt::ControlModifier);
  Key(Qt::Key_Up);
  EXPECT_EQ(FileValue(QStringLiteral("select count(*) from hpzl where hpgg = '物品8' and xkcl = 80 and jldw = '个'")),
            QStringLiteral("2"));
}

TEST_F(GridDitto, ArrowsLeaveTheCellEditorOnlyAtTheEndOfItsText) {
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Type(QStringLiteral("订书"));
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_TRUE(editor && editor->Focused());
  Key(Qt::Key_Left);  // inside the text: the caret moves
  EXPECT_EQ(grid->Col(), kName);
  EXPECT_EQ(editor->SelStart(), 1);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);  // at the end: the next column
  EXPECT_EQ(grid->Col(), kName + 1);
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("订书"));
}

TEST_F(GridDitto, DestroyingAnotherGridKeepsTheKeysOfTheFocusedOne) {
  auto* other = new TTestGrid(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 245, 400, 50);
  QApplication::processEvents();
  UseShortCuts();
  query->SetRecNo(3);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  delete other;
  QApplication::processEvents();
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("物品2"));
}

}  // namespace
