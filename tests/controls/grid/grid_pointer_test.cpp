// What the mouse finds over the grid: a hint with the whole text of a cut
// cell, the hand cursor and hot colour over URL-link cells, column edges
// that size columns (the Selected lines following, groups only below their
// header), rows sized by percent, and a double click that fits a column.
#include "grid_fixture.h"

#include "controls/grid/grid_column.h"
#include "controls/grid/grid_companions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "tests/support/picture_output.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

class GridPointer : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid();
    grid->SetUseTFields(false);
    // Each line holds field, width and title, separated by tabs. hpgg and jldw add a fifth piece
    // with the same text, which puts them under one group header. With the indicator as column 0,
    // the tests address hpid, hpgg, jldw and hplbmc as columns 1 to 4.
    TStringList lines;
    lines.Add(QStringLiteral("hpid\t4\t编号"));
    lines.Add(QStringLiteral("hpgg\t3\t名称\tF\t规格"));
    lines.Add(QStringLiteral("jldw\t4\t单位\tF\t规格"));
    lines.Add(QStringLiteral("hplbmc\t8\t类别"));
    grid->SetSelected(&lines);
    grid->SetTitleLines(2);
    grid->ApplyColumnList();
    ASSERT_TRUE(FocusGrid());
  }
  // The visible hint window, or null.
  QWidget* ShownHint() {
    // Qt::ToolTip is made of several bits that other window types partly share, so the masked
    // flags are compared with the whole value; a nonzero test would also match ordinary windows.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && (widget->windowFlags() & Qt::ToolTip) == Qt::ToolTip) return widget;
    return nullptr;
  }
  // Pieces count from 0, so piece 1 of the hpid line is its width, returned as the text 4.
  QString Width(const QString& name) {
    QString width;
    GetSelectedPiece(grid->Selected(), name, 1, width);
    return width;
  }
};

TEST_F(GridPointer, ACutCellShowsItsWholeTextInAHint) {
  grid->SetOptions(grid->Options() | dgShowCellHint);
  MoveTo(CellCenter(1, 2), Qt::NoButton);  // "2" fits
  EXPECT_EQ(ShownHint(), nullptr);
  MoveTo(CellCenter(2, 3), Qt::NoButton);  // "物品3" is cut
  QWidget* hint = ShownHint();
  ASSERT_NE(hint, nullptr);
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(grid->Font());
  // The expected width is measured in the grid's own font, because the pixel size depends on it;
  // the hint is 8 pixels wider than the text.
  const int textWidth = measure.Canvas()->TextWidth(QStringLiteral("物品3"));
  EXPECT_EQ(hint->width(), textWidth + 8);
  EXPECT_EQ(hint->x(), grid->ContainerWidget()->mapToGlobal(QPoint(grid->CellRect(2, 3).Left, 0)).x());
  SavePictureToLookAt(hint->grab().toImage(), QStringLiteral("velmora-grid-cell-hint.png"));
  SavePictureToLookAt(Grab(), QStringLiteral("velmora-grid-cell-hint-grid.png"));
  MoveTo(CellCenter(4, 3), Qt::NoButton);
  EXPECT_EQ(ShownHint(), nullptr);
  MoveTo(CellCenter(2, 3), Qt::NoButton);
  ASSERT_NE(ShownHint(), nullptr);
  QEvent leave(QEvent::Leave);  // the mouse leaves the grid: the next tick hides the hint
  QApplication::sendEvent(grid->ContainerWidget(), &leave);
  EXPECT_TRUE(WaitFor([this] { return ShownHint() == nullptr; })) << "the hint stays";
  // From here on the handler turns hints down through doDefault, so column 2, which showed one a
  // row above, shows none.
  grid->OnCreateHintWindow = [](TObject*, TdcGridHintWindow*, TField*, const TRect&, bool&, int&, int&,
                                bool& doDefault) { doDefault = false; };
  MoveTo(CellCenter(2, 4), Qt::NoButton);
  EXPECT_EQ(ShownHint(), nullptr);
}

TEST_F(GridPointer, URLCellsShowTheHandAndTheirHotColour) {
  TStringList types;
  types.Add(QStringLiteral("hplbmc;URL-Link"));
  grid->SetControlType(&types);
  grid->ApplyColumnList();
  // A cursor other than the usual arrow makes it visible that leaving the link brings back the set
  // value and not a default.
  grid->SetCursor(crCross);
  const TRect cell = grid->CellRect(4, 2);
  // Grabs the grid anew on each call and counts exact red, so blended pixels at the edges of the
  // letters do not count.
  const auto redPixels = [&] {
    const QImage shown = Grab();
    int red = 0;
    for (int x = cell.Left; x < cell.Right; ++x)
      for (int y = cell.Top; y < cell.Bottom; ++y) red += shown.pixelColor(x, y) == QColor(Qt::red);
    return red;
  };
  MoveTo(CellCenter(4, 2), Qt::NoButton);
  EXPECT_EQ(grid->Cursor(), crHandPoint);
  EXPECT_EQ(grid->ContainerWidget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_GT(redPixels(), 0);
  MoveTo(CellCenter(4, 0), Qt::NoButton);  // the title is no link
  EXPECT_EQ(grid->Cursor(), crCross);
  EXPECT_EQ(redPixels(), 0);
}

TEST_F(GridPointer, ColumnEdgesSizeColumnsAndTheSelectedLinesFollow) {
  const int w0 = CharWidth();
  // The title is two lines high: three quarters down lies in the columns' own titles, one quarter
  // down in the group header.
  const int lower = grid->RowHeights(0) * 3 / 4;
  const int upper = grid->RowHeights(0) / 4;
  const auto dragEdge = [this](int col, int y, int by) {
    const int edge = grid->CellRect(col, 0).Right;
    Press(QPoint(edge, y));
    MoveTo(QPoint(edge + by, y));
    Release(QPoint(edge + by, y));
  };
  dragEdge(4, lower, 3 * w0);  // an ungrouped column
  // Selected stores widths in characters, so a drag of 3 * w0 pixels turns 8 into 11.
  EXPECT_EQ(Width(QStringLiteral("hplbmc")), QStringLiteral("11"));
  const QString before = Width(QStringLiteral("hpgg"));
  dragEdge(2, upper, 4 * w0);  // inside a group, the header half does not size
  EXPECT_EQ(Width(QStringLiteral("hpgg")), before);
  dragEdge(2, lower, 4 * w0);
  EXPECT_EQ(Width(QStringLiteral("hpgg")), QString::number(before.toInt() + 4));
}

TEST_F(GridPointer, FixedColumnsSizeByTheirTitleEdgesOnly) {
  grid->SetOptions(grid->Options() | dgFixedResizable);
  grid->SetFixedCols(1);
  const int w0 = CharWidth();
  // This edge still holds for the second drag, because the first one, in a data row, leaves the
  // width at 4.
  const int edge = grid->CellRect(1, 0).Right;
  const auto drag = [this](int x, int y, int by) {
    Press(QPoint(x, y));
    MoveTo(QPoint(x + by, y));
    Release(QPoint(x + by, y));
  };
  drag(edge, CellCenter(1, 2).y(), 3 * w0);  // a data row: no sizing
  EXPECT_EQ(Width(QStringLiteral("hpid")), QStringLiteral("4"));
  drag(edge, grid->RowHeights(0) / 2, 3 * w0);
  EXPECT_EQ(Width(QStringLiteral("hpid")), QStringLiteral("7"));
  drag(grid->CellRect(0, 0).Right, grid->RowHeights(0) / 2, 3 * w0);  // never the indicator
  EXPECT_EQ(grid->ColWidths(0), grid->IndicatorWidth());
}

TEST_F(GridPointer, RowsSizeByPercentAndADoubleClickFitsAColumn) {
  grid->SetOptions(grid->Options() | dgRowResize | dgDblClickColSizing);
  const int height = grid->DefaultRowHeight();
  const int edge = grid->CellRect(0, 1).Bottom;
  // x = 5 lies in the indicator column. Dragging by one row height about doubles the row, and 190
  // instead of 200 leaves room for a few pixels.
  Press(QPoint(5, edge));
  MoveTo(QPoint(5, edge + height));
  Release(QPoint(5, edge + height));
  EXPECT_GE(grid->RowHeightPercent(), 190);
  EXPECT_GT(grid->DefaultRowHeight(), height * 3 / 2);
  // The row has grown, so its edge is read again; the next drag aims at a height of about 3
  // pixels, far below the minimum.
  const int sized = grid->CellRect(0, 1).Bottom;
  Press(QPoint(5, sized));
  MoveTo(QPoint(5, sized - grid->DefaultRowHeight() + 3));
  Release(QPoint(5, sized - grid->DefaultRowHeight() + 3));
  EXPECT_EQ(grid->RowHeightPercent(), 100);  // never below what the form set

  // Two pixels inside the right edge and in the lower half of the title, so the click meets hpgg's
  // edge below the group header.
  const QPoint right(grid->CellRect(2, 0).Right - 2, grid->RowHeights(0) * 3 / 4);
  QMouseEvent click(QEvent::MouseButtonDblClick, right, grid->ContainerWidget()->mapToGlobal(right), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->ContainerWidget(), &click);
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(grid->Font());
  // The fitted width is the text plus 4 pixels in whole characters, rounded down: a 30-pixel text
  // with 7-pixel characters would give 34 / 7 = 4.
  EXPECT_EQ(Width(QStringLiteral("hpgg")),
            QString::number((measure.Canvas()->TextWidth(QStringLiteral("物品1")) + 4) / CharWidth()));
}

}  // namespace
