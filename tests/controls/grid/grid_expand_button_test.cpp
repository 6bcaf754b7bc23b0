// The expand button of the published grid, driven by keys and the mouse on
// goods and their stock lines in a SQLite file: Alt+Down or a click on the
// mark opens the child grid under the record (its row grows, near the bottom the rows move up by
// the row offset and the current row follows the record), Ctrl+Left in the
// child and a click on another record close it, and a render is kept as a
// PNG file to look at.
#include "grid_fixture.h"

#include "controls/grid/expand_button.h"
#include "controls/grid/grid_data_link.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

constexpr int kChildHeight = 90;

class GridExpandButton : public GridFixture {
protected:
  GridExpandButton() : GridFixture(30) {}

  void SetUp() override {
    connection.Execute(QStringLiteral("create table kcmx (id INTEGER PRIMARY KEY, rq TEXT(10), sl INTEGER)"));
    for (int i = 1; i <= 6; ++i)
      connection.Execute(QStringLiteral("insert into kcmx values (%1, '12月%1日', %2)").arg(i).arg(i * 5));
    lines.SetConnection(&connection);
    lines.SQL()->SetText(QStringLiteral("select id, rq, sl from kcmx order by id"));
    lines.Open();
    linesSource.SetDataSet(&lines);
    child = new TTestGrid(form.get());
    child->SetParent(form.get());
    child->SetBounds(0, 0, 220, kChildHeight);
    child->SetDataSource(&linesSource);
    button = new TdcExpandButton(form.get());
    button->SetName(QStringLiteral("btnLines"));
    button->SetParent(form.get());
    button->SetGrid(child);
    MakeGrid(QStringLiteral("select hpid, hpgg, jldw, xkcl from hpzl order by hpid"));
    TStringList types;
    types.Add(QStringLiteral("hpgg;CustomEdit;btnLines;T"));
    grid->SetControlType(&types);
    grid->LayoutChanged();
    ASSERT_TRUE(FocusGrid());
    Key(Qt::Key_Right);  // the goods name column holds the button
    QApplication::processEvents();
  }

  void ExpectOpenUnderTheRecord() {
    ASSERT_TRUE(child->Visible());
    EXPECT_EQ(child->Parent(), grid);
    EXPECT_EQ(child->Top(), button->Top() + button->Height());
    EXPECT_EQ(child->Left(), button->Left() + 11);
    EXPECT_EQ(button->Top(), grid->CellRect(grid->Col(), grid->Row()).Top);
    EXPECT_EQ(grid->RowHeights(grid->Row()), grid->DefaultRowHeight() + child->Height() - 1);
    EXPECT_EQ(grid->Row(), grid->GridRowOfRecord(grid->DataLink()->ActiveRecord()));
    EXPECT_LE(child->Top() + child->Height(), grid->ClientHeight());
    EXPECT_TRUE(child->Focused());
  }

  // A left click on the button's mark, as the window system delivers it.
  void ClickMark() {
    const TRect mark = button->GetCheckRect();
    const QPointF at((mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2);
    QWidget* widget = button->Handle();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
    QApplication::processEvents();
  }

  TADOQuery lines;
  TDataSource linesSource;
  TTestGrid* child = nullptr;
  TdcExpandButton* button = nullptr;
};

TEST_F(GridExpandButton, AltDownOpensTheChildUnderTheRecordAndCtrlLeftClosesIt) {
  ASSERT_TRUE(button->Visible());
  EXPECT_EQ(button->BoundsRect(), grid->CellRect(grid->Col(), grid->Row()));
  Key(Qt::Key_Down);  // the second record
  QApplication::processEvents();
  Key(Qt::Key_Down, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(button->GetExpanded());
  EXPECT_EQ(grid->RowOffset(), 0);  // room enough below
  ExpectOpenUnderTheRecord();
  EXPECT_LT(child->Height(), kChildHeight);  // shrunk to its six lines
  Grab().save(QDir::temp().filePath(QStringLiteral("velmora-grid-expand-button.png")));
  Key(Qt::Key_Down);  // keys in the child move its lines, not the goods
  EXPECT_EQ(lines.RecNo(), 2);
  EXPECT_EQ(query->RecNo(), 2);

  Key(Qt::Key_Left, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(button->GetExpanded());
  EXPECT_FALSE(child->Visible());
  EXPECT_EQ(grid->RowHeights(grid->Row()), grid->DefaultRowHeight());
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridExpandButton, NearTheBottomTheRowsMoveUpAndTheCurrentRowFollowsTheRecord) {
  const int visible = grid->VisibleRowCount();
  for (int i = 1; i < visible; ++i) Key(Qt::Key_Down);
  QApplication::processEvents();
  const int record = grid->DataLink()->ActiveRecord();
  ASSERT_EQ(grid->Row(), visible);
  const int buttonTop = button->Top();
  ClickMark();
  ASSERT_TRUE(button->GetExpanded());
  const int pitch = grid->DefaultRowHeight() + 1;
  EXPECT_GT(grid->RowOffset(), 0);
  EXPECT_EQ(grid->DataLink()->ActiveRecord(), record);  // the data set did not move
  EXPECT_EQ(grid->Row(), visible - grid->RowOffset());
  EXPECT_EQ(button->Top(), buttonTop - grid->RowOffset() * pitch);
  ExpectOpenUnderTheRecord();
  const QString hpgg = query->FieldByName(QStringLiteral("hpgg"))->AsString();
  Grab().save(QDir::temp().filePath(QStringLiteral("velmora-grid-expand-button-bottom.png")));

  // A click on another record closes the child; the rows come back.
  ClickCell(grid->IndicatorOffset() + 2, 2);
  QApplication::processEvents();
  EXPECT_FALSE(button->GetExpanded());
  EXPECT_FALSE(child->Visible());
  EXPECT_EQ(grid->RowOffset(), 0);
  EXPECT_EQ(grid->Row(), grid->DataLink()->ActiveRecord() + 1);
  EXPECT_NE(query->FieldByName(QStringLiteral("hpgg"))->AsString(), hpgg);
}

}  // namespace
