// A number wider than its grid cell, in a data cell and in the footer: what
// the cell shows, read from the texts the grid draws, is the number whole or
// the cell's '#' marks, never a part of the number that reads as another.
// One render is kept as a PNG file for a person to look at.
#include "controls/grid/grid_column.h"
#include "grid_fixture.h"

#include "platform/data/field.h"
#include "platform/ui/core/messages.h"

#include "tests/support/drawn_text.h"
#include "tests/support/picture_output.h"

#include <QtGui/QPainter>

namespace {

bool AllMarks(const QString& text) { return !text.isEmpty() && text.count(u'#') == text.size(); }

class GridNumberCells : public GridFixture {
protected:
  static constexpr int kStockCol = 5;  // indicator, hpid, hplbmc, hpgg, jldw, xkcl

  // Texts drawn inside the cell of the first record's stock (row 1 of the
  // grid), or inside the footer cell of that column.
  std::vector<TDrawnText> DrawnInStockCell(bool footer) {
    TDrawnTextDevice device(grid->Width(), grid->Height());
    QPainter painter(&device);
    grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&painter));
    painter.end();
    TRect cell = grid->CellRect(kStockCol, 1);
    if (footer) {
      const TRect band = grid->GetFooterRect();
      cell.Top = band.Top;
      cell.Bottom = band.Bottom;
    }
    return device.TextsIn(QRectF(cell.Left, cell.Top, cell.Width(), cell.Height()));
  }
};

TEST_F(GridNumberCells, ANumberTooWideForItsCellIsShownWholeOrMarkedNeverCut) {
  const struct {
    const char* stored;  // the stock of the first record
    const char* shown;   // its display text
    int characters;      // the column's width
    bool marked;
  } cases[] = {
      {"9876543210.12", "9,876,543,210.12", 6, true},
      {"9876543210.12", "9,876,543,210.12", 24, false},
      {"-79025480205.36", "-79,025,480,205.36", 8, true},
      {"12.5", "12.50", 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    connection.Execute(QStringLiteral("update hpzl set xkcl = %1 where hpid = 1").arg(QLatin1String(c.stored)));
    if (!grid) {
      form->SetBounds(0, 0, 760, 300);
      MakeGrid();
      grid->SetBounds(0, 0, 720, 240);  // every column in view
    }
    query->Close();
    query->Open();
    query->FieldByName(QStringLiteral("xkcl"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    grid->SetOptions(grid->Options() | dgShowFooter);
    grid->ColumnByFieldName(QStringLiteral("xkcl"))->SetDisplayWidth(c.characters);
    grid->ColumnByFieldName(QStringLiteral("xkcl"))->SetFooterValue(QLatin1String(c.shown));
    grid->LayoutChanged();
    if (&c == &cases[0]) SavePictureToLookAt(Grab(), QStringLiteral("velmora-grid-number-marks.png"));
    for (bool footer : {false, true}) {
      SCOPED_TRACE(footer ? "footer" : "data cell");
      const std::vector<TDrawnText> texts = DrawnInStockCell(footer);
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_TRUE(texts[0].Whole()) << texts[0].text.toStdString() << " is cut by the cell";
      if (c.marked) {
        EXPECT_TRUE(AllMarks(texts[0].text)) << texts[0].text.toStdString();
      } else {
        EXPECT_EQ(texts[0].text, QLatin1String(c.shown));
      }
    }
  }
}

// A code of digits in a text field is text: too wide, it clips as other text
// does; the same digits in a numeric field are a number and show as marks.
TEST_F(GridNumberCells, DigitsTooWideAreMarkedOnlyInANumericField) {
  connection.Execute(QStringLiteral("update hpzl set hpgg = '6901234567892', xkcl = 6901234567892 where hpid = 1"));
  MakeGrid();
  query->FieldByName(QStringLiteral("xkcl"))->SetDisplayFormat(QStringLiteral("0"));
  for (const char* field : {"hpgg", "xkcl"}) grid->ColumnByFieldName(QLatin1String(field))->SetDisplayWidth(6);
  grid->LayoutChanged();
  TDrawnTextDevice device(grid->Width(), grid->Height());
  QPainter painter(&device);
  grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&painter));
  painter.end();
  const struct {
    int col;  // indicator, hpid, hplbmc, hpgg, jldw, xkcl
    bool marked;
  } cases[] = {{3, false}, {kStockCol, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    const TRect cell = grid->CellRect(c.col, 1);
    const QRectF area(cell.Left, cell.Top, cell.Width(), cell.Height());
    std::vector<TDrawnText> texts;  // those starting in the cell (a clipped one reaches beyond it)
    for (const TDrawnText& drawn : device.Texts())
      if (area.contains(QPointF(drawn.covered.left() + 1, drawn.covered.center().y()))) texts.push_back(drawn);
    ASSERT_EQ(texts.size(), 1u);
    if (c.marked) {
      EXPECT_TRUE(AllMarks(texts[0].text)) << texts[0].text.toStdString();
    } else {
      EXPECT_EQ(texts[0].text, QStringLiteral("6901234567892"));
      EXPECT_FALSE(texts[0].Whole()) << "clipped by its cell";
    }
  }
}

// Text that is no number keeps its clipping: it is never replaced by marks.
TEST_F(GridNumberCells, TextWiderThanItsCellIsNotMarked) {
  MakeGrid();
  grid->ColumnByFieldName(QStringLiteral("xkcl"))->SetFooterValue(QStringLiteral("合计共计总计"));
  grid->SetOptions(grid->Options() | dgShowFooter);
  grid->ColumnByFieldName(QStringLiteral("xkcl"))->SetDisplayWidth(3);
  grid->LayoutChanged();
  const std::vector<TDrawnText> texts = DrawnInStockCell(true);
  ASSERT_FALSE(texts.empty());
  EXPECT_FALSE(AllMarks(texts[0].text));
}

}  // namespace
