// The grid following its data set: the buffered window and the current row
// through scrolls, inserts and deletes, the row events, the alternating
// phase, the record scroll bar, and the rows painted when the window moves.
#include "controls/grid/grid_data_link.h"
#include "controls/grid/grid_paint_options.h"
#include "grid_fixture.h"

#include "platform/data/field.h"

#include <QtWidgets/QApplication>

namespace {

class GridDataLink : public GridFixture {
protected:
  GridDataLink() : GridFixture(40) {}
};

}  // namespace

TEST_F(GridDataLink, RowsAreTheBufferedWindowAndTheCurrentRowFollowsTheRecord) {
  MakeGrid();
  TdcGridDataLink* link = grid->DataLink();
  const int visible = grid->VisibleRowCount();
  ASSERT_GT(visible, 3);
  EXPECT_EQ(link->BufferCount(), visible);
  EXPECT_EQ(grid->RowCount(), visible + 1);
  EXPECT_EQ(grid->Row(), 1);
  for (int i = 0; i < visible + 2; ++i) query->Next();
  EXPECT_EQ(query->RecNo(), visible + 3);
  EXPECT_EQ(grid->Row(), link->ActiveRecord() + 1);
  EXPECT_EQ(grid->Row(), visible);  // the window moved to keep the record in its last row
  EXPECT_EQ(grid->TopRow(), 1);
  query->Prior();
  EXPECT_EQ(grid->Row(), visible - 1);
  query->Last();
  EXPECT_EQ(grid->Row(), grid->RowCount() - 1);
  query->First();
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridDataLink, InsertsAndDeletesKeepTheWindowAndTheRowCount) {
  MakeGrid();
  const int visible = grid->VisibleRowCount();
  query->MoveBy(2);
  query->Insert();
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->RowCount(), visible + 1);
  query->Cancel();
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpid"))->AsInteger(), 3);
  query->Last();
  const int lastRow = grid->Row();
  query->Delete();
  EXPECT_EQ(grid->Row(), lastRow);
  EXPECT_EQ(query->RecordCount(), 39);
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpid"))->AsInteger(), 39);
}

TEST_F(GridDataLink, AnEmptyDataSetShowsOneBlankRow) {
  MakeGrid(QStringLiteral("select hpid, hpgg from hpzl where hpid < 0"));
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->FieldCount(), 2);
}

TEST_F(GridDataLink, RowEventsFireOnTheFirstRecordOnMovesAndWhenAnInsertStarts) {
  MakeGrid();
  int rowChanges = 0, topRowChanges = 0;
  grid->OnRowChanged = [&](TObject*) { ++rowChanges; };
  grid->OnTopRowChanged = [&](TObject*) { ++topRowChanges; };
  query->Close();
  query->Open();
  EXPECT_EQ(rowChanges, 1);
  query->Next();
  EXPECT_EQ(rowChanges, 2);
  query->Insert();
  EXPECT_EQ(rowChanges, 3);
  query->Cancel();
  const int before = topRowChanges;
  query->Last();  // further than the window: everything repaints, no top-row event
  EXPECT_EQ(topRowChanges, before);
}

TEST_F(GridDataLink, OddScrollsFlipTheAlternatingPhaseSoRecordsKeepTheirColour) {
  MakeGrid();
  const int visible = grid->VisibleRowCount();
  for (int i = 1; i < visible; ++i) query->Next();
  const bool phase = grid->AlternatingPhase();
  query->Next();  // the window moves by one record
  EXPECT_NE(grid->AlternatingPhase(), phase);
  query->MoveBy(2);  // by two: the parity of every record's row stays
  EXPECT_NE(grid->AlternatingPhase(), phase);
}

TEST_F(GridDataLink, TheScrollBarShowsTheRecordNumber) {
  MakeGrid();
  query->MoveBy(9);
  int min = 0, max = 0, page = 0, pos = 0;
  grid->GetScrollBarInfo(sbVertical, min, max, page, pos);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(page, grid->VisibleRowCount());
  EXPECT_EQ(max, 40 + page - 1);
  EXPECT_EQ(pos, 10);
}

TEST_F(GridDataLink, MovingTheWindowByOneRowPaintsOnlyTheNewAndTheChangedRows) {
  MakeGrid();
  const int visible = grid->VisibleRowCount();
  for (int i = 1; i < visible; ++i) query->Next();
  QApplication::processEvents();
  QList<int> paintedRows;
  grid->OnAfterDrawCell = [&](TdcCustomDBGrid*, TdcCustomDrawGridCellInfo* info) {
    if (!paintedRows.contains(info->DataRow)) paintedRows.append(info->DataRow);
  };
  query->Next();
  QApplication::processEvents();
  std::sort(paintedRows.begin(), paintedRows.end());
  // The record that was current (now one row up) and the new last row.
  EXPECT_EQ(paintedRows, QList<int>({visible - 2, visible - 1}));
  const QImage scrolled = Shown();  // what the window shows is what a full repaint shows
  grid->Invalidate();
  EXPECT_EQ(scrolled, Shown());
  // Coloured rows have raised (3D) lines and swap colours on odd moves.
  grid->PaintOptions()->SetAlternatingRowColor(clYellow);
  Shown();
  query->Next();
  const QImage alternating = Shown();
  grid->Invalidate();
  EXPECT_EQ(alternating, Shown());
  paintedRows.clear();
  grid->PaintOptions()->SetFastRecordScrolling(false);
  query->Next();
  QApplication::processEvents();
  EXPECT_EQ(paintedRows.size(), visible);
}
