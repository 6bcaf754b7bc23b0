// Painting of the family's grid checked on a few decisive pixels: the
// indicator glyph, a check-box cell, the alternating row colour, the footer
// band and a footer cell; and a render with groups, footer and alternating
// rows written to a PNG file for a person to look at.
#include "controls/grid/grid_column.h"
#include "controls/grid/grid_data_link.h"
#include "controls/grid/grid_paint_options.h"
#include "grid_fixture.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QDir>
#include <QtGui/QColor>

namespace {

QRgb RgbOf(TColor color) { return ColorToQColor(color).rgb() | 0xFF000000u; }

// Pixels of the colour inside rect (client coordinates).
int CountColour(const QImage& image, const TRect& rect, TColor color) {
  int count = 0;
  for (int y = rect.Top; y < rect.Bottom; ++y)
    for (int x = rect.Left; x < rect.Right; ++x)
      if ((image.pixel(x, y) | 0xFF000000u) == RgbOf(color)) ++count;
  return count;
}

}  // namespace

using GridPaint = GridFixture;

TEST_F(GridPaint, TheIndicatorMarksTheCurrentRecordOnly) {
  MakeGrid();
  query->Next();
  const QImage image = Grab();
  EXPECT_GT(CountColour(image, grid->CellRect(0, 2), clBlack), 10);
  EXPECT_EQ(CountColour(image, grid->CellRect(0, 1), clBlack), 0);
  EXPECT_EQ(CountColour(image, grid->CellRect(0, 3), clBlack), 0);
  grid->SetIndicatorColor(icYellow);
  const QImage yellow = Grab();
  EXPECT_GT(CountColour(yellow, grid->CellRect(0, 2), clYellow), 10);
}

// An open expand button moves the rows up by the row offset: the current
// row the grid keeps must be the row the current record is painted on.
TEST_F(GridPaint, UnderARowOffsetTheCurrentRowIsTheRowPaintedAsCurrent) {
  MakeGrid();
  ASSERT_TRUE(FocusGrid());
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Down);
  grid->SetRowOffset(2);
  Key(Qt::Key_Down);
  const int record = grid->DataLink()->ActiveRecord();
  ASSERT_EQ(record, 5);
  EXPECT_EQ(grid->Row(), grid->GridRowOfRecord(record));
  EXPECT_EQ(grid->Row(), 4);
  const QImage image = Grab();
  for (int row = 1; row < grid->RowCount(); ++row)
    EXPECT_EQ(CountColour(image, grid->CellRect(0, row), clBlack) > 10, row == grid->Row()) << row;
}

TEST_F(GridPaint, ACheckBoxCellIsCheckedByItsValueWithoutRegardToCase) {
  MakeGrid(QStringLiteral("select hpid, sfjz from hpzl order by hpid"));
  grid->ControlType()->Add(QStringLiteral("sfjz;CheckBox;true;false"));
  grid->LayoutChanged();
  const int col = grid->IndicatorOffset() + 1;
  const QImage image = Grab();
  const auto box = [&](int row) {
    const TRect cell = grid->CellRect(col, row);
    const int left = (cell.Left + cell.Right - 10) / 2;
    const int top = (cell.Top + cell.Bottom - 10) / 2;
    return Rect(left, top, left + 10, top + 10);
  };
  EXPECT_GT(CountColour(image, box(3), clBlack), 5);  // "True"
  EXPECT_EQ(CountColour(image, box(2), clBlack), 0);  // "false"
  const TRect checked = box(3);
  const TRect frame = Rect(checked.Left - 1, checked.Top - 1, checked.Right + 2, checked.Bottom + 2);
  EXPECT_GT(CountColour(image, frame, clBtnShadow), 30);
}

TEST_F(GridPaint, AlternatingRowsTakeTheAlternatingColour) {
  MakeGrid();
  grid->PaintOptions()->SetAlternatingRowColor(clYellow);
  const int col = grid->IndicatorOffset() + 3;  // "个": most of the cell is background
  const QImage image = Grab();
  const TRect odd = grid->CellRect(col, 2);   // data row 1
  const TRect even = grid->CellRect(col, 3);  // data row 2
  EXPECT_EQ(image.pixel(odd.Right - 3, odd.Bottom - 2) | 0xFF000000u, RgbOf(clYellow));
  EXPECT_EQ(image.pixel(even.Right - 3, even.Bottom - 2) | 0xFF000000u, RgbOf(clWindow));
  const TRect indicator = grid->CellRect(0, 2);  // the fixed column alternates too
  EXPECT_EQ(image.pixel(indicator.Left + 4, indicator.Top + 3) | 0xFF000000u, RgbOf(clYellow));
  EXPECT_EQ(image.pixel(indicator.Left + 4, grid->CellRect(0, 3).Top + 3) | 0xFF000000u, RgbOf(clBtnFace));
}

TEST_F(GridPaint, TheFooterShowsItsBandAndCellsWithText) {
  MakeGrid();
  const int heightBefore = grid->ClientHeight();
  grid->SetOptions(grid->Options() | dgShowFooter);
  const TRect footer = grid->GetFooterRect();
  EXPECT_EQ(heightBefore - grid->ClientHeight(), footer.Height());
  grid->ColumnByFieldName(QStringLiteral("xkcl"))->SetFooterValue(QStringLiteral("合计 360"));
  const QImage image = Grab();
  const TRect plain = grid->CellRect(grid->IndicatorOffset() + 1, 0);
  EXPECT_EQ(image.pixel(plain.Left + 4, footer.Top + footer.Height() / 2) | 0xFF000000u, RgbOf(clBtnFace));
  const TRect cell = grid->CellRect(grid->IndicatorOffset() + 4, 0);
  const TRect box = Rect(cell.Left, footer.Top + 1, cell.Right, footer.Bottom - 1);
  EXPECT_GT(CountColour(image, Rect(box.Left + 5, box.Top + 1, box.Right - 2, box.Bottom - 1), clWindowText), 5);
  EXPECT_EQ(image.pixel(box.Left, box.Top + 3) | 0xFF000000u, RgbOf(clBtnShadow));
}

TEST_F(GridPaint, AGridWithGroupsFooterAndAlternatingRowsRendersToAPicture) {
  MakeGrid();
  grid->SetBounds(0, 0, 420, 260);
  TStringList lines;
  lines.Add(QStringLiteral("hplbmc\t8\t类别"));
  lines.Add(QStringLiteral("hpgg\t8\t名称\tF\t物品"));
  lines.Add(QStringLiteral("jldw\t4\t单位\tF\t物品"));
  lines.Add(QStringLiteral("xkcl\t8\t库存~数量"));
  lines.Add(QStringLiteral("sfjz\t6\t记账"));
  grid->SetUseTFields(false);
  grid->SetSelected(&lines);
  grid->SetTitleLines(2);
  grid->ControlType()->Add(QStringLiteral("sfjz;CheckBox;true;false"));
  grid->SetGroupFieldName(QStringLiteral("hplbmc"));
  grid->PaintOptions()->SetAlternatingRowColor(static_cast<TColor>(0xF0E8D8));
  grid->SetOptions(grid->Options() | dgShowFooter);
  grid->ColumnByFieldName(QStringLiteral("xkcl"))->SetFooterValue(QStringLiteral("360"));
  grid->ColumnByFieldName(QStringLiteral("hplbmc"))->SetFooterValue(QStringLiteral("合计"));
  query->MoveBy(2);
  const QImage image = Grab();
  const QString file = QDir::temp().filePath(QStringLiteral("velmora_grid_render.png"));
  ASSERT_TRUE(image.save(file));
  // The group header spans both columns of "物品" above their titles.
  int first = 0, last = 0;
  const TRect header = grid->GetGroupHeaderRect(grid->IndicatorOffset() + 1, false, first, last);
  EXPECT_EQ(last - first, 1);
  EXPECT_EQ(header.Width(), grid->ColWidths(first) + grid->ColWidths(last) + 1);
  // Rows 2 and 3 continue the group of row 1: no category text there.
  const TRect continued = grid->CellRect(grid->IndicatorOffset(), 3);
  EXPECT_EQ(CountColour(image, Rect(continued.Left + 1, continued.Top + 1, continued.Right - 1,
                                    continued.Bottom - 1), clWindowText), 0);
  const TRect starts = grid->CellRect(grid->IndicatorOffset(), 4);
  EXPECT_GT(CountColour(image, starts, clWindowText), 5);
  // A black separator under the group's last row, over the row line, in the
  // group's column and the last one alike.
  for (const int col : {grid->IndicatorOffset(), grid->ColCount() - 1}) {
    const TRect lastOfGroup = grid->CellRect(col, 3);
    EXPECT_EQ(image.pixel((lastOfGroup.Left + lastOfGroup.Right) / 2, lastOfGroup.Bottom) | 0xFF000000u,
              RgbOf(clBlack))
        << col;
  }
}
