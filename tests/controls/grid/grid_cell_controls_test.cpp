// Check-box and memo cells of the published grid driven by keys and the
// mouse on a goods table in a SQLite file: Space and a click toggle a
// check-box cell and moving on posts it; F2 on a memo cell edits it in the
// memo pop-up, and cancelling a changed text asks first; what memo and URL
// cells show.
#include "grid_fixture.h"

#include "controls/edit/memo_dialog.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/key_input.h"

#include <QtWidgets/QWidget>

namespace {

class GridCellControls : public GridFixture {
protected:
  void SetUp() override {
    connection.Execute(QStringLiteral("alter table hpzl add column bz MEMO"));
    connection.Execute(QStringLiteral("update hpzl set bz = '第一行' where hpid = 1"));
    MakeGrid(QStringLiteral("select hpid, hpgg, sfjz, bz from hpzl order by hpid"));
    TStringList types;
    types.Add(QStringLiteral("sfjz;CheckBox;True;False"));
    types.Add(QStringLiteral("hpgg;URL-Link"));
    grid->SetControlType(&types);
    grid->LayoutChanged();
    ASSERT_TRUE(FocusGrid());
  }
  QString CellText(int col) { return grid->GetCellText(col - 1); }

  static constexpr int kFlag = 3;  // grid column of sfjz
  static constexpr int kMemo = 4;  // grid column of bz
};

TEST_F(GridCellControls, SpaceAndAClickToggleACheckBoxCellAndMovingOnPosts) {
  ToColumn(kFlag);
  Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_TRUE(!grid->InplaceEditor() || !grid->InplaceEditor()->Visible());
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored(QStringLiteral("sfjz"), 1), QStringLiteral("False"));

  // Without the single-click option a click only moves; with it, it toggles.
  ClickCell(kFlag, 3);
  EXPECT_EQ(query->State(), dsBrowse);
  grid->SetEditControlOptions(grid->EditControlOptions() | ecoCheckboxSingleClick);
  ClickCell(kFlag, 3);
  Key(Qt::Key_Up);
  EXPECT_EQ(Stored(QStringLiteral("sfjz"), 3), QStringLiteral("False"));

  // A read-only grid leaves the cell alone.
  grid->SetReadOnly(true);
  Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(query->State(), dsBrowse);
}

TEST_F(GridCellControls, FTwoOnAMemoCellEditsItInThePopUp) {
  TTestDialogSink sink;
  QString caption;
  TdcMemoAttributes attributes;
  bool closedCancelled = true;
  grid->OnMemoOpen = [&](TdcDBGrid*, TdcMemoDialog* dialog) {
    caption = dialog->Caption();
    attributes = dialog->MemoAttributes();
  };
  grid->OnMemoClose = [&](TdcDBGrid*, bool cancel) { closedCancelled = cancel; };
  sink.OnModal = [](TCustomForm* form) {
    auto* window = static_cast<TdcMemoDlg*>(form);
    window->Memo->Handle()->setFocus();
    PressKey(window->Memo->Handle(), Qt::Key_End, Qt::ControlModifier);
    TypeText(window->Memo->Handle(), QStringLiteral("，第二行"));
    PressKey(window->Memo->Handle(), Qt::Key_F2);
  };
  ToColumn(kMemo);
  Key(Qt::Key_F2);
  EXPECT_EQ(sink.ModalCount, 1);
  EXPECT_EQ(caption, QStringLiteral("bz"));
  EXPECT_EQ(attributes, TdcMemoAttributes(mSizeable | mWordWrap));  // the grid's
  EXPECT_FALSE(closedCancelled);
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_EQ(query->FieldByName(QStringLiteral("bz"))->AsString(), QStringLiteral("第一行，第二行"));
  ASSERT_TRUE(FocusGrid());  // the window system gives the focus back
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored(QStringLiteral("bz"), 1), QStringLiteral("第一行，第二行"));
}

TEST_F(GridCellControls, CancellingAChangedMemoAsksAndKeepsTheRecord) {
  TTestDialogSink sink;
  sink.Answers = {mrYes};
  sink.OnModal = [](TCustomForm* form) {
    auto* window = static_cast<TdcMemoDlg*>(form);
    window->Memo->Handle()->setFocus();
    TypeText(window->Memo->Handle(), QStringLiteral("x"));
    PressKey(window->Memo->Handle(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  };
  ToColumn(kMemo);
  Key(Qt::Key_F2);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("Changes have been made!  Are you sure you wish to cancel?"));
  ASSERT_TRUE(FocusGrid());
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored(QStringLiteral("bz"), 1), QStringLiteral("第一行"));

  // The grid may forbid the pop-up.
  grid->SetMemoAttributes(grid->MemoAttributes() | mDisableDialog);
  Key(Qt::Key_F2);
  EXPECT_EQ(sink.ModalCount, 1);
}

TEST_F(GridCellControls, MemoAndURLCellsShowTheirTexts) {
  connection.Execute(QStringLiteral("update hpzl set hpgg = '主页#http://example.com/' where hpid = 1"));
  query->Refresh();
  EXPECT_EQ(CellText(kMemo), QStringLiteral("(Memo)"));
  grid->SetMemoAttributes(grid->MemoAttributes() | mGridShow);
  EXPECT_EQ(CellText(kMemo), QStringLiteral("第一行"));
  EXPECT_EQ(CellText(2), QStringLiteral("主页"));
}

}  // namespace
