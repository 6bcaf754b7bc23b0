// Moving columns by dragging their titles with the mouse: a short move stays
// a title click, a longer one drags an image of the title and drops the
// column where the pointer is let go, and column groups stay together.
#include "grid_fixture.h"

#include "controls/grid/grid_column.h"
#include "platform/rtl/string_list.h"
#include "tests/support/picture_output.h"

#include <QtWidgets/QApplication>

namespace {

class GridColumnDrag : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid();
    grid->SetUseTFields(false);
    TStringList lines;
    lines.Add(QStringLiteral("hpid\t4\t编号"));
    lines.Add(QStringLiteral("hplbmc\t8\t类别"));
    lines.Add(QStringLiteral("hpgg\t8\t名称\tF\t规格"));
    lines.Add(QStringLiteral("jldw\t4\t单位\tF\t规格"));
    lines.Add(QStringLiteral("xkcl\t6\t库存"));
    grid->SetSelected(&lines);
    grid->ApplyColumnList();
    grid->OnColumnMoved = [this](TObject*, int from, int to) { moves << QStringLiteral("%1>%2").arg(from).arg(to); };
    ASSERT_TRUE(FocusGrid());
  }
  QStringList Order() {
    QStringList names;
    for (int i = 0; i < grid->Selected()->Count(); ++i) names << SelectedPieces(grid->Selected()->Get(i)).value(0);
    return names;
  }
  int TitleHeight() { return grid->RowHeights(0); }
  // Presses a title at height y, moves 3 pixels down to start the drag,
  // then over to the middle of column toCol in small steps, and lets go.
  void DragTitle(int fromCol, int y, int toCol, bool release = true) {
    const QPoint start(CellCenter(fromCol, 0).x(), y);
    const QPoint end(CellCenter(toCol, 0).x(), y);
    Press(start);
    MoveTo(start + QPoint(0, 3));
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) MoveTo(start + (end - start) * i / steps + QPoint(0, 3));
    if (release) Release(end);
  }

  QStringList moves;
};

TEST_F(GridColumnDrag, AShortMoveIsATitleClickAndALongerOneMovesTheColumn) {
  QStringList clicked;
  grid->SetTitleButtons(true);
  grid->OnTitleButtonClick = [&clicked](TObject*, const QString& name) { clicked << name; };
  const QPoint title = CellCenter(2, 0);
  Press(title);
  MoveTo(title + QPoint(2, 0));
  Release(title + QPoint(2, 0));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("hplbmc")});
  EXPECT_TRUE(moves.isEmpty());

  DragTitle(2, title.y(), 1, false);
  const QImage shown = Grab();
  SavePictureToLookAt(shown, QStringLiteral("velmora-grid-column-drag.png"));
  // The image hangs below the title row, framed in black.
  const int imageTop = grid->DragVertOffset();
  const int imageLeft = CellCenter(1, 0).x() - (title.x() - grid->CellRect(2, 0).Left);
  EXPECT_EQ(shown.pixelColor(imageLeft + 4, imageTop), QColor(Qt::black));
  Release(CellCenter(1, 0));
  EXPECT_EQ(Order(), (QStringList{"hplbmc", "hpid", "hpgg", "jldw", "xkcl"}));
  EXPECT_EQ(moves, QStringList{QStringLiteral("1>0")});
  EXPECT_EQ(clicked.size(), 1);

  DragTitle(5, title.y(), 5);  // dropped on itself
  EXPECT_EQ(moves.size(), 1);
}

TEST_F(GridColumnDrag, GroupsMoveWholeAndKeepTheirColumns) {
  grid->SetTitleLines(2);
  const int header = TitleHeight() / 4;
  const int own = TitleHeight() * 3 / 4;
  DragTitle(3, header, 1, false);  // the group header: both columns, in order
  SavePictureToLookAt(Grab(), QStringLiteral("velmora-grid-group-drag.png"));
  Release(CellCenter(1, 0));
  EXPECT_EQ(Order(), (QStringList{"hpgg", "jldw", "hpid", "hplbmc", "xkcl"}));
  DragTitle(2, own, 5);  // a grouped column cannot leave its group
  EXPECT_EQ(Order(), (QStringList{"hpgg", "jldw", "hpid", "hplbmc", "xkcl"}));
  DragTitle(2, own, 1);  // inside the group it moves
  EXPECT_EQ(Order(), (QStringList{"jldw", "hpgg", "hpid", "hplbmc", "xkcl"}));
  DragTitle(3, own, 2);  // an ungrouped column dropped on a group goes before it
  EXPECT_EQ(Order(), (QStringList{"hpid", "jldw", "hpgg", "hplbmc", "xkcl"}));
  DragTitle(2, header, 5);  // a group dropped right of a column goes after it
  EXPECT_EQ(Order(), (QStringList{"hpid", "hplbmc", "xkcl", "jldw", "hpgg"}));
}

TEST_F(GridColumnDrag, HoldingThePointerAtTheRightEdgeScrollsTheColumns) {
  grid->SetWidth(160);
  QApplication::processEvents();
  ASSERT_EQ(grid->LeftCol(), 1);
  const QPoint start = CellCenter(1, 0);
  Press(start);
  MoveTo(start + QPoint(0, 3));
  MoveTo(QPoint(grid->ClientWidth() - 3, start.y() + 3));
  EXPECT_TRUE(WaitFor([this] { return grid->LeftCol() >= 3; })) << "LeftCol " << grid->LeftCol();
  Release(QPoint(grid->ClientWidth() - 3, start.y()));
  EXPECT_EQ(Order().last(), QStringLiteral("hpid"));
}

}  // namespace
