// The platform's string-less grid through TStringGrid on a shown form: cell
// geometry, keyboard movement and selection, the in-place editor, sizing and
// moving with the mouse, the scroll bars, and the look of fixed and
// selected cells.
#include "grid_test_support.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/grids/grid_texts.h"
#include "platform/ui/grids/inplace_edit.h"
#include "platform/ui/grids/string_grid.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

namespace {

// Drives a string grid of 8 columns and 20 rows through simulated keys, mouse events and scroll
// messages, then checks its state, cell texts and pixels. SetUp builds a new form and grid for
// each fixture test and waits for focus, because the key tests name no target widget. The suites
// are aliases of this one fixture, so they share its numbers: cells of 50 by 20 pixels plus a
// one-pixel line, which puts an unscrolled cell at 51 * col, 21 * row. Column 0 and row 0 are
// fixed, and the current cell starts at 1,1.
class GridFixture : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TProbeForm(nullptr);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    grid = new TStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 160);
    grid->SetColCount(8);
    grid->SetRowCount(20);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(20);
    // Each cell holds its own coordinates, such as "2,3" for column 2, row 3, so a text found
    // elsewhere after a move tells where it came from.
    for (int col = 0; col < grid->ColCount(); ++col)
      for (int row = 0; row < grid->RowCount(); ++row)
        grid->SetCells(col, row, QStringLiteral("%1,%2").arg(col).arg(row));
    ASSERT_TRUE(ShowActive(form));
    grid->SetFocus();
    // Focus may arrive only after events have run, so it is waited for; a failure here skips the
    // test body, while TearDown still runs.
    ASSERT_TRUE(WaitFor([this] { return grid->Focused(); }));
  }
  void TearDown() override { delete form; }

  TProbeForm* form = nullptr;
  TStringGrid* grid = nullptr;
};

using GridGeometry = GridFixture;

TEST_F(GridGeometry, CellRectAndMouseCoordAgree) {
  // Column 0 is fixed; each cell is followed by its one-pixel line.
  EXPECT_EQ(grid->CellRect(0, 0), Rect(0, 0, 50, 20));
  // Left is 2 * 51 = 102 and top is 3 * 21 = 63; right and bottom leave out the line.
  EXPECT_EQ(grid->CellRect(2, 3), Rect(102, 63, 152, 83));
  for (const TGridCoord cell : {TGridCoord{0, 0}, {1, 1}, {3, 4}, {4, 2}}) {
    const TRect rect = grid->CellRect(cell.X, cell.Y);
    EXPECT_EQ(grid->MouseCoord(rect.Left, rect.Top), cell);
    // Right and Bottom are exclusive, so the last pixel inside the cell is one less.
    EXPECT_EQ(grid->MouseCoord(rect.Right - 1, rect.Bottom - 1), cell);
  }
  // A point past the last cell is outside.
  EXPECT_EQ(grid->MouseCoord(5000, 10), (TGridCoord{-1, -1}));
}

TEST_F(GridGeometry, HiddenAndScrolledCellsTakeNoPlace) {
  // A width of -1 takes away the column's line as well as its cells, so column 3 starts at 102 and
  // not at 103.
  grid->SetColWidths(2, -1);
  EXPECT_EQ(grid->CellRect(2, 1), TRect{});
  EXPECT_EQ(grid->CellRect(3, 1).Left, 102);  // where column 2 was
  grid->SetLeftCol(4);
  EXPECT_EQ(grid->CellRect(1, 1), TRect{});   // scrolled out
  EXPECT_EQ(grid->CellRect(0, 1).Left, 0);    // fixed cells stay
  // The first scrolling column follows the fixed one directly: 50 pixels and its line.
  EXPECT_EQ(grid->CellRect(4, 1).Left, 51);
}

TEST_F(GridGeometry, VisibleCountsFollowTheClientArea) {
  const int rows = grid->VisibleRowCount();
  // The fixed row and its line come first; a row counts when all of it shows.
  const int expected = (grid->ClientHeight() - 20) / 21;
  // The formula takes off 20 and not 21 because the last row needs no room for its line: at a
  // height of 146, (146 - 20) / 21 gives 6 rows, and 21 + 6 * 21 - 1 is just 146.
  EXPECT_EQ(rows, expected);
  // 42 pixels are two rows with their lines, so the count grows by exactly two whatever was left
  // over before.
  grid->SetHeight(grid->Height() + 42);
  Pump();
  EXPECT_EQ(grid->VisibleRowCount(), rows + 2);
}

using GridKeys = GridFixture;

TEST_F(GridKeys, ArrowsTabHomeEndAndPagesMoveTheCurrentCell) {
  struct Step {
    int key;
    Qt::KeyboardModifiers modifiers;
    int col, row;
  };
  // The steps build on each other, starting from cell 1,1, so their order matters; the last one
  // brings the grid back there for the page test below.
  const Step steps[] = {
      {Qt::Key_Right, Qt::NoModifier, 2, 1}, {Qt::Key_Down, Qt::NoModifier, 2, 2},
      {Qt::Key_End, Qt::NoModifier, 7, 2},   {Qt::Key_Right, Qt::NoModifier, 7, 2},  // stays at the edge
      {Qt::Key_Home, Qt::NoModifier, 1, 2},  {Qt::Key_Left, Qt::NoModifier, 1, 2},   // fixed column not entered
      {Qt::Key_End, Qt::ControlModifier, 7, 19}, {Qt::Key_Home, Qt::ControlModifier, 1, 1},
  };
  for (const Step& step : steps) {
    KeyClick(step.key, step.modifiers);
    EXPECT_EQ(grid->Col(), step.col) << step.key;
    EXPECT_EQ(grid->Row(), step.row) << step.key;
  }
  // A page is one row less than what shows: with six visible rows, Page Down goes from row 1 to
  // row 6, and the top row moves by the same amount.
  const int page = grid->VisibleRowCount() - 1;
  KeyClick(Qt::Key_PageDown);
  EXPECT_EQ(grid->Row(), 1 + page);
  EXPECT_EQ(grid->TopRow(), 1 + page);
}

TEST_F(GridKeys, TabWrapsToTheNextRowAndSkipsColumnsWithoutTabStop) {
  grid->SetOptions(grid->Options() | goTabs);
  grid->SetTabStops(2, false);
  // Starting in the last column of row 1, the first Tab has to wrap to column 1 of row 2; the next
  // one passes over column 2, and so does the way back.
  grid->SetCol(7);
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(grid->Col(), 3);
  KeyClick(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->Col(), 1);
}

TEST_F(GridKeys, ShiftExtendsTheSelectionAndRowSelectTakesWholeRows) {
  KeyClick(Qt::Key_Right, Qt::ShiftModifier);
  KeyClick(Qt::Key_Down, Qt::ShiftModifier);
  // The rectangle reads left, top, right, bottom. Shift keeps the corner at 1,1 while the current
  // cell moves to 2,2, which is why the plain Down afterwards lands on 2,3.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
  grid->SetOptions(grid->Options() | goRowSelect);
  // Setting the option widens the existing selection at once, over the scrolling columns 1 to 7
  // but not the fixed one.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 3, 7, 3}));
  KeyClick(Qt::Key_Right);  // moves down a row in row-select mode
  EXPECT_EQ(grid->Row(), 4);
}

// A grid may make a fixed column current (the family's data grid does, for
// editable fixed columns): it counts as in view, so the scrolling columns
// keep their place, and a change of the row count keeps it current.
TEST_F(GridKeys, AFixedColumnMadeCurrentStaysInViewAndCurrent) {
  // With columns 1 to 3 scrolled out, an unwanted scroll into view would show as a changed
  // LeftCol.
  grid->SetLeftCol(4);
  grid->SetCol(0);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->LeftCol(), 4);
  grid->SetRowCount(30);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->LeftCol(), 4);
  grid->SetCol(2);  // a scrolled-out column still scrolls into view
  EXPECT_EQ(grid->LeftCol(), 2);
}

using GridEditor = GridFixture;

TEST_F(GridEditor, TypingOpensTheEditorAndEnterWritesTheCell) {
  grid->SetOptions(grid->Options() | goEditing);
  grid->SetCol(2);
  grid->SetRow(3);
  TypeText(QStringLiteral("笔记本"));
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_TRUE(editor->Visible());
  // The cell held "2,3" before, so the first typed character replaces the old text and the others
  // are added to it.
  EXPECT_EQ(editor->Text(), QStringLiteral("笔记本"));
  EXPECT_EQ(editor->BoundsRect(), grid->CellRect(2, 3));
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_FALSE(editor->Visible());
  // Enter stores the text, hides the editor and gives the focus back to the grid.
  EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("笔记本"));
  EXPECT_TRUE(grid->Focused());
}

TEST_F(GridEditor, F2EditsTheCellTextAndArrowsLeaveIt) {
  grid->SetOptions(grid->Options() | goEditing);
  KeyClick(Qt::Key_F2);
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  // Unlike typing, F2 keeps the cell's text, so the x typed next is appended to it.
  EXPECT_EQ(editor->Text(), QStringLiteral("1,1"));
  EXPECT_EQ(editor->SelLength(), 0);  // F2 leaves the caret at the end
  TypeText(QStringLiteral("x"));
  KeyClick(Qt::Key_Down);  // Down goes to the grid, which moves on
  EXPECT_EQ(grid->Row(), 2);
  // Leaving the cell with an arrow key stores the edit just as Enter does.
  EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1,1x"));
  EXPECT_FALSE(editor->Visible());
}

TEST_F(GridEditor, TheCellsEditMaskRefusesWhatItDoesNotTake) {
  grid->SetOptions(grid->Options() | goEditing);
  grid->OnGetEditMask = [](TObject*, int, int, QString& mask) { mask = QStringLiteral("999;0;_"); };
  // The cell is emptied so that its old text "1,1" does not mix with the masked input.
  grid->SetCells(1, 1, QString());
  TypeText(QStringLiteral("1a2"));
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsMasked());
  // The mask has three digit places: the letter is refused, 1 and 2 fill the first two, and the
  // underscore marks the open one. It is only shown; the cell receives "12".
  EXPECT_EQ(editor->EditText(), QStringLiteral("12_"));
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("12"));
}

TEST_F(GridEditor, AlwaysShowEditorFollowsTheCurrentCell) {
  grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor | goTabs);
  // With goAlwaysShowEditor the editor is there without any key press, and the same object then
  // moves along to the next cell.
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(editor->Text(), QStringLiteral("2,1"));
  EXPECT_EQ(editor->BoundsRect(), grid->CellRect(2, 1));
}

using GridMouse = GridFixture;

TEST_F(GridMouse, ClickSelectsAndDragSelectsARange) {
  ClickCell(grid, 3, 2);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
  const TRect from = grid->CellRect(1, 1);
  const TRect to = grid->CellRect(2, 3);
  // The drag starts away from the current cell 3,2, so the selection must be anchored where the
  // button went down.
  Drag(grid, {from.Left + 5, from.Top + 5}, {to.Left + 5, to.Top + 5});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 3}));
}

TEST_F(GridMouse, DraggingATitleEdgeSizesTheColumn) {
  grid->SetOptions(grid->Options() | goColSizing);
  const TRect title = grid->CellRect(2, 0);
  // The pointer grabs the line just right of column 2. Moving it 30 pixels makes the width 50 + 30
  // = 80, and column 3 is pushed along without changing its own width.
  Drag(grid, {title.Right, 10}, {title.Right + 30, 10});
  EXPECT_EQ(grid->ColWidths(2), 80);
  EXPECT_EQ(grid->ColWidths(3), 50);
}

TEST_F(GridMouse, DraggingATitleMovesTheColumnWithItsCells) {
  grid->SetOptions(grid->Options() | goColMoving);
  std::vector<std::pair<int, int>> moves;
  // The handler refers to the local vector, so no column may move after the test body has ended.
  grid->OnColumnMoved = [&](TObject*, int from, int to) { moves.emplace_back(from, to); };
  const TRect source = grid->CellRect(1, 0);
  const TRect target = grid->CellRect(3, 0);
  Drag(grid, {source.Left + 20, 10}, {target.Left + 20, 10});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], std::make_pair(1, 3));
  // Moving column 1 to place 3 shifts columns 2 and 3 one place to the left, so column 1 now shows
  // what column 2 held.
  EXPECT_EQ(grid->Cells(3, 5), QStringLiteral("1,5"));
  EXPECT_EQ(grid->Cells(1, 5), QStringLiteral("2,5"));
}

TEST_F(GridMouse, DraggingAFixedCellMovesTheRow) {
  grid->SetOptions(grid->Options() | goRowMoving);
  const TRect source = grid->CellRect(0, 2);
  const TRect target = grid->CellRect(0, 4);
  Drag(grid, {10, source.Top + 8}, {10, target.Top + 8});
  EXPECT_EQ(grid->Cells(0, 4), QStringLiteral("0,2"));
  // Row 3 moves up into the gap that row 2 left.
  EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("0,3"));
}

using GridScrollBars = GridFixture;

TEST_F(GridScrollBars, RangesFollowTheCellsAndMessagesScroll) {
  QWidget* handle = grid->Handle();
  // The cast is unchecked and relies on the grid's handle being a scroll area.
  auto* area = static_cast<QAbstractScrollArea*>(handle);
  QScrollBar* vertical = area->verticalScrollBar();
  ASSERT_TRUE(WaitFor([vertical] { return vertical->isVisible(); }));
  // The last row can be the bottom one: the range ends where it is.
  const int lastTop = grid->RowCount() - grid->VisibleRowCount();
  // The bar counts from 0 while TopRow starts after the fixed row: with six rows visible the last
  // top row is 14 and the maximum 13.
  EXPECT_EQ(vertical->maximum(), lastTop - grid->FixedRows());
  grid->Perform(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_EQ(vertical->value(), 1);
  grid->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(grid->TopRow(), lastTop);
  grid->Perform(WM_HSCROLL, MakeWParam(SB_THUMBPOSITION, 3));
  // Thumb position 3 plus the one fixed column gives column 4.
  EXPECT_EQ(grid->LeftCol(), 4);
  grid->SetScrollBars(ssNone);
  EXPECT_TRUE(WaitFor([vertical] { return !vertical->isVisible(); }));
}

using GridPainting = GridFixture;

TEST_F(GridPainting, FixedCellsAreRaisedAndTheSelectionIsHighlighted) {
  grid->SetOptions(grid->Options() | goDrawFocusSelected);
  // Taken after the option is set, since all samples below read this one image. Client coordinates
  // serve as pixel positions, which holds at a device pixel ratio of 1.
  const QImage image = GrabClient(grid);
  const TRect fixed = grid->CellRect(2, 0);
  EXPECT_EQ(image.pixelColor(fixed.Left + 10, fixed.Top + 1), Rgb(clBtnFace));
  EXPECT_EQ(image.pixelColor(fixed.Left + 10, fixed.Top), Rgb(clBtnHighlight));      // lit top edge
  EXPECT_EQ(image.pixelColor(fixed.Left + 10, fixed.Bottom - 1), Rgb(clBtnShadow));  // shaded bottom
  EXPECT_EQ(image.pixelColor(fixed.Right, fixed.Top + 5), QColor(Qt::black));        // fixed line
  const TRect current = grid->CellRect(1, 1);
  // Sampled near the lower right corner, away from the text and the cell's border.
  EXPECT_EQ(image.pixelColor(current.Right - 3, current.Bottom - 4), Rgb(clHighlight));
  const TRect plain = grid->CellRect(3, 3);
  EXPECT_EQ(image.pixelColor(plain.Right - 2, plain.Bottom - 2), Rgb(clWindow));
  EXPECT_EQ(image.pixelColor(plain.Right, plain.Top + 5), Rgb(clSilver));  // data line
}

// Works on cell storage alone, so the grid needs no form, focus or fixture.
TEST(GridStrings, ColumnAndRowViewsReadAndWriteCells) {
  TStringGrid grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(4);
  TStringList names;
  names.SetText(QStringLiteral("甲\n乙"));
  grid.SetCols(1, &names);
  EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("甲"));
  EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("乙"));
  // The list has two lines for four rows; the remaining cells stay empty.
  EXPECT_EQ(grid.Cells(1, 2), QString());
  // Rows and Cols give views and not copies: a Put here changes the grid's own cell.
  grid.Rows(3)->Put(2, QStringLiteral("丙"));
  EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("丙"));
  EXPECT_EQ(grid.Rows(1)->Get(1), QStringLiteral("乙"));
  EXPECT_EQ(grid.Cols(1)->Add(QStringLiteral("丁")), 2);  // the first empty line
  // The grid sets the number of lines in a column, so a view cannot insert one.
  EXPECT_THROW(grid.Cols(1)->Insert(0, QStringLiteral("x")), EInvalidGridOperation);
  grid.SetRowCount(2);  // cells of removed rows are gone
  grid.SetRowCount(4);
  // This cell held the text added above until its row was removed.
  EXPECT_EQ(grid.Cells(1, 2), QString());
  // Three fixed columns out of three would leave no scrolling column.
  EXPECT_THROW(grid.SetFixedCols(3), EInvalidGridOperation);
}

}  // namespace
