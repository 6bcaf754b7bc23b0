// The grid's options, columns and layout: option values, widths from the
// Selected lines and from the fields, the write-back of sized widths, title
// and row heights.
#include "controls/grid/grid_column.h"
#include "grid_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

namespace {

int TextHeightOf(TFont* font) {
  TBitmap bitmap(1, 1);
  bitmap.Canvas()->SetFont(font);
  return bitmap.Canvas()->TextHeight(QStringLiteral("W"));
}

int TextWidthOf(TFont* font, const QString& text) {
  TBitmap bitmap(1, 1);
  bitmap.Canvas()->SetFont(font);
  return bitmap.Canvas()->TextWidth(text);
}

}  // namespace

using GridLayout = GridFixture;

TEST_F(GridLayout, ANewGridHasItsStoredOptionValuesAndAMinimalLayout) {
  // Skips MakeGrid on purpose of the check: with no data source, the values read are the grid's
  // own defaults.
  TTestGrid* g = new TTestGrid(form.get());
  g->SetParent(form.get());
  form->Show();
  EXPECT_EQ(g->Options().toInt(), 7421);
  EXPECT_EQ(g->KeyOptions().toInt(), 6);
  EXPECT_EQ(g->TitleColor(), clBtnFace);
  EXPECT_EQ(g->LineStyle(), glsDynamic);
  // No link and no Selected lines: indicator, one data column, title, one row.
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->ColWidths(0), 11);
}

TEST_F(GridLayout, ColumnWidthsComeFromTheSelectedLines) {
  MakeGrid();
  const int w0 = CharWidth();
  TStringList lines;
  lines.Add(QStringLiteral("hpgg\t10\t名称~规格"));
  lines.Add(QStringLiteral("xkcl\t3\t库存数量很长的标题"));
  lines.Add(QStringLiteral("nosuch\t5\t不存在"));
  grid->SetUseTFields(false);
  grid->SetSelected(&lines);
  grid->LayoutChanged();
  EXPECT_EQ(grid->Selected()->Count(), 2);  // the line of a missing field is gone
  ASSERT_EQ(grid->ColCount(), 3);
  // The "~" breaks the title into two lines, so the wider half counts, not the sum. Without
  // dgNoLimitColSize a column is as wide as the larger of its characters and its title.
  const int titleNeed = std::max(TextWidthOf(grid->TitleFont(), QStringLiteral("名称")),
                                 TextWidthOf(grid->TitleFont(), QStringLiteral("规格"))) + 4;
  EXPECT_EQ(grid->ColWidths(1), std::max(10 * w0 + 4, titleNeed));
  EXPECT_EQ(grid->ColWidths(2), TextWidthOf(grid->TitleFont(), QStringLiteral("库存数量很长的标题")) + 4);
  grid->SetOptions(grid->Options() | dgNoLimitColSize);  // not a layout option: no rebuild yet
  EXPECT_NE(grid->ColWidths(2), 3 * w0 + 4);
  grid->LayoutChanged();
  EXPECT_EQ(grid->ColWidths(1), 10 * w0 + 4);
  EXPECT_EQ(grid->ColWidths(2), 3 * w0 + 4);
  EXPECT_EQ(grid->ColumnByIndex(0)->GetDisplayLabel(), QStringLiteral("名称~规格"));
  // Lookup ignores case, and the column still reports the 3 characters asked for although its
  // title had made it wider before.
  EXPECT_EQ(grid->ColumnByFieldName(QStringLiteral("XKCL"))->GetDisplayWidth(), 3);
}

TEST_F(GridLayout, ColumnWidthsComeFromTheVisibleFields) {
  MakeGrid();
  const int w0 = CharWidth();
  query->FieldByName(QStringLiteral("hpid"))->SetVisible(false);
  query->FieldByName(QStringLiteral("hpgg"))->SetDisplayWidth(12);
  grid->SetOptions(grid->Options() | dgNoLimitColSize);
  grid->LayoutChanged();
  // Six fields are selected and hpid is hidden, so five remain; hpgg is now field 1 and therefore
  // grid column 2.
  ASSERT_EQ(grid->FieldCount(), 5);
  EXPECT_EQ(grid->Fields(0)->FieldName(), QStringLiteral("hplbmc"));
  EXPECT_EQ(grid->ColWidths(2), 12 * w0 + 4);
  EXPECT_EQ(grid->ColumnByIndex(1)->FieldName(), QStringLiteral("hpgg"));
}

TEST_F(GridLayout, SizedWidthsAreWrittenBackInCharacters) {
  MakeGrid();
  const int w0 = CharWidth();
  TStringList lines;
  lines.Add(QStringLiteral("hpgg\t10\t名称"));
  lines.Add(QStringLiteral("xkcl\t3\t库存\tT\t数量"));
  grid->SetUseTFields(false);
  grid->SetSelected(&lines);
  grid->LayoutChanged();
  for (const int pixels : {10 * w0 + 5, 10 * w0 + 4 + w0 / 2, 7 * w0 + 4}) {
    grid->SetColWidths(1, pixels);
    // Turns pixels back into characters, with a small allowance for wide fonts before the
    // division. With w0 = 7 the allowance is 0, so 75, 77 and 53 pixels give 10, 10 and 7; with w0
    // = 8 it is 1, so 88 pixels give (88 + 1 - 4) / 8 = 10.
    const int expected = (pixels + std::max(0, w0 / 2 - 3) - 4) / w0;
    EXPECT_EQ(grid->Selected()->Get(0), QStringLiteral("hpgg\t%1\t名称").arg(expected)) << pixels;
  }
  // Sizing one column must leave the other line as it was, flag and group included.
  EXPECT_EQ(grid->Selected()->Get(1), QStringLiteral("xkcl\t3\t库存\tT\t数量"));
}

TEST_F(GridLayout, SelectedPiecesAreWrittenInTheirOrder) {
  TStringList lines;
  lines.Add(QStringLiteral("hpgg\t10\t名称"));
  // Pieces count from 0 at the field name, so 3 is the flag and 4 the group. The name matches
  // without regard to case, and the line keeps its own spelling.
  SetSelectedPiece(&lines, QStringLiteral("HPGG"), QStringLiteral("T"), -1, 3);
  EXPECT_EQ(lines.Get(0), QStringLiteral("hpgg\t10\t名称\tT"));
  SetSelectedPiece(&lines, QStringLiteral("hpgg"), QStringLiteral("规格"), -1, 4);
  EXPECT_EQ(lines.Get(0), QStringLiteral("hpgg\t10\t名称\tT\t规格"));
  // An unknown field changes nothing and adds no line.
  SetSelectedPiece(&lines, QStringLiteral("nosuch"), QStringLiteral("9"), -1, 1);
  EXPECT_EQ(lines.Count(), 1);
  QString flag;
  lines.Put(0, QStringLiteral("hpgg\t10"));
  // A line that ends before the flag still reads successfully, with "F" as the default.
  ASSERT_TRUE(GetSelectedPiece(&lines, QStringLiteral("hpgg"), 3, flag));
  EXPECT_EQ(flag, QStringLiteral("F"));
}

TEST_F(GridLayout, AnUnknownColumnIsTheEmptyColumn) {
  MakeGrid();
  TdcColumn* column = grid->ColumnByFieldName(QStringLiteral("nosuch"));
  // The write has to be dropped: the same empty column object serves other failed lookups, such as
  // index 99 below, and a kept value would show up there.
  column->SetFooterValue(QStringLiteral("合计"));
  EXPECT_TRUE(column->GetDisplayLabel().isEmpty());
  EXPECT_TRUE(column->GetGroupName().isEmpty());
  EXPECT_TRUE(column->FooterValue().isEmpty());
  EXPECT_EQ(grid->ColumnByIndex(99), grid->EmptyColumn());
}

TEST_F(GridLayout, TitleAndRowHeightsFollowLinesAndPercent) {
  MakeGrid();
  const int titleW = TextHeightOf(grid->TitleFont());
  for (const int lines : {1, 2, 3}) {
    grid->SetTitleLines(lines);
    EXPECT_EQ(grid->RowHeights(0), titleW * lines + 4) << lines;
  }
  grid->SetTitleLines(0);
  // Zero lines is ignored, so the last valid count stays.
  EXPECT_EQ(grid->TitleLines(), 3);
  const int base = TextHeightOf(grid->Font()) + 2 + 1;
  for (const int percent : {100, 150, 250}) {
    grid->SetRowHeightPercent(percent);
    // Multiplying before dividing fixes the rounding: a base of 19 at 150 percent gives 2850 / 100
    // = 28.
    EXPECT_EQ(grid->DefaultRowHeight(), base * percent / 100) << percent;
  }
  grid->SetRowHeightPercent(0);
  EXPECT_EQ(grid->RowHeightPercent(), 100);
  EXPECT_EQ(grid->DefaultRowHeight(), base * 250 / 100);  // no relayout
}

TEST_F(GridLayout, ProportionalColumnsFillTheWidthAndKeepTwoCharacters) {
  MakeGrid();
  const int w0 = CharWidth();
  TStringList lines;
  lines.Add(QStringLiteral("hpgg\t20\t名称"));
  lines.Add(QStringLiteral("jldw\t1\t单位"));
  lines.Add(QStringLiteral("xkcl\t8\t库存"));
  grid->SetUseTFields(false);
  grid->SetSelected(&lines);
  grid->SetOptions(grid->Options() | dgProportionalColResize);
  int right = 0;
  // Each column counts with one pixel for the line after it. The expected total is one less than
  // the client width, so a client width of 396 gives 395.
  for (int col = 0; col < grid->ColCount(); ++col) right += grid->ColWidths(col) + 1;
  EXPECT_EQ(right, grid->ClientWidth() - 2 + 1);
  // The line asks for 1 character, but shrinking stops at two; the width actually given is then
  // written back into the Selected line.
  EXPECT_GE(grid->ColWidths(2), 2 * w0 + 4);
  EXPECT_EQ(grid->Selected()->Get(1).section(u'\t', 1, 1).toInt(), (grid->ColWidths(2) - 4) / w0);
}

TEST_F(GridLayout, AGroupHeaderStartsAtItsFirstColumnEvenWhenThatIsScrolledOut) {
  MakeGrid();
  TStringList lines;
  lines.Add(QStringLiteral("hpid\t12\t编号"));
  lines.Add(QStringLiteral("hplbmc\t12\t类别\tF\t物品"));
  lines.Add(QStringLiteral("hpgg\t12\t名称\tF\t物品"));
  lines.Add(QStringLiteral("jldw\t12\t单位\tF\t物品"));
  lines.Add(QStringLiteral("xkcl\t12\t库存"));
  grid->SetUseTFields(false);
  grid->SetSelected(&lines);
  grid->LayoutChanged();
  int first = 0, last = 0;
  const TRect whole = grid->GetGroupHeaderRect(3, false, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  // Three columns share the group, with two one-pixel lines between them; widths of 88 each give
  // 266.
  const int span = grid->ColWidths(2) + grid->ColWidths(3) + grid->ColWidths(4) + 2;
  EXPECT_EQ(whole.Width(), span);
  EXPECT_EQ(whole.Height(), grid->RowHeights(0) / 2);
  grid->SetLeftCol(3);  // the group's first column scrolls out
  const TRect scrolled = grid->GetGroupHeaderRect(3, false, first, last);
  // The left edge is worked back from the column still in view, past the hidden column and its
  // line, so the header keeps its full span instead of restarting at the first visible column.
  EXPECT_EQ(scrolled.Left, grid->CellRect(3, 0).Left - grid->ColWidths(2) - 1);
  EXPECT_EQ(scrolled.Width(), span);
  // The lower half of a grouped title is the column's own title.
  const TRect title = grid->GetTitleCellRect(3, 0);
  EXPECT_EQ(title.Top, grid->RowHeights(0) / 2);
  EXPECT_EQ(title.Bottom, grid->RowHeights(0));
}
