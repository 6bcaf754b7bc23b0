/*
 * Checks the dot-matrix objects, which live on a grid of character cells 9.6 pixels wide and 17
 * high. Text, bands and paper snap to whole cells and lines to the middle of a cell, and measured
 * text sizes come out in whole cells too. Font styles pass from the page down to the objects that
 * have none of their own.
 */
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/dot_matrix.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TEST(XmlReportDotMatrix, TextSnapsToTheCharacterCells) {
  struct Case {
    TxrAlign align;
    double left, top, width, height;
    double leftAfter, topAfter, widthAfter, heightAfter;
  };
  // In the first case 100 / 9.6 = 10.4 gives 10 cells or 96, and 30 / 17 = 1.8 gives 2 cells or
  // 34. A left of 105 goes up to 11 cells or 105.6, but with right alignment it goes down to 96.
  for (const Case& c : {Case{baNone, 100, 30, 50, 40, 96, 34, 48, 34}, Case{baNone, 105, 0, 0, 0, 105.6, 0, 0, 0},
                        Case{baRight, 105, 8, 10, 9, 96, 0, 9.6, 17}}) {
    TxrDMPMemoView memo(nullptr);
    memo.Align = c.align;
    memo.SetBounds(c.left, c.top, c.width, c.height);
    EXPECT_NEAR(c.leftAfter, memo.Left(), 1e-9) << c.left;
    EXPECT_NEAR(c.topAfter, memo.Top(), 1e-9) << c.top;
    EXPECT_NEAR(c.widthAfter, memo.Width(), 1e-9) << c.width;
    EXPECT_NEAR(c.heightAfter, memo.Height(), 1e-9) << c.height;
  }
  TxrDMPLineView line(nullptr);
  line.SetBounds(20, 30, 33, 3);
  // A line goes to the middle of the cell it starts in: 2 x 9.6 + 4.8 = 24 across and 17 + 8.5 =
  // 25.5 down. Its width is left alone.
  EXPECT_NEAR(24, line.Left(), 1e-9);
  EXPECT_NEAR(25.5, line.Top(), 1e-9);
  EXPECT_EQ(33, line.Width());
}

TEST(XmlReportDotMatrix, TheFixedFontCarriesTheStylesAndMeasuresInCells) {
  TxrDMPMemoView memo(nullptr);
  EXPECT_EQ("Courier New", memo.Font()->Name());
  EXPECT_EQ(12, memo.Font()->Size());
  EXPECT_EQ(0, memo.GapX);
  memo.SetFontStyle(fsxBold | fsx12cpi);
  EXPECT_FALSE(memo.ParentFont());
  EXPECT_TRUE(memo.Font()->Style().testFlag(fsBold));
  TxrDMPMemoView reference(nullptr);
  EXPECT_TRUE(memo.DifferenceText(&reference).endsWith(" FontStyle=\"129\""));
  memo.SetBounds(0, 0, 400, 17);
  memo.SetText("one\r\ntwo");
  const double cellsHigh = memo.CalcHeight() / 17, cellsWide = memo.CalcWidth() / 9.6;
  EXPECT_NEAR(std::round(cellsHigh), cellsHigh, 1e-9);
  EXPECT_NEAR(std::round(cellsWide), cellsWide, 1e-9);
  EXPECT_GE(cellsHigh, 2);
  EXPECT_GE(cellsWide, 3);
}

TEST(XmlReportDotMatrix, ThePageRoundsItsPaperToWholeCellsAndGivesItsStyles) {
  TxrDMPPage page(nullptr);
  // 82 cells are 787.2 pixels. The 210 mm written below are about 793.7 pixels or 82.7 cells,
  // which makes 83. The left margin of 2.54 mm is one cell.
  EXPECT_NEAR(82 * 9.6 / xrPixelsPerMillimetre, page.PaperWidth(), 1e-9);
  EXPECT_NEAR(2.539998, page.LeftMargin, 1e-9);
  page.WritePaperWidth(210);
  EXPECT_NEAR(83 * 9.6 / xrPixelsPerMillimetre, page.PaperWidth(), 1e-9);

  auto* band = new TxrMasterData(&page);
  band->SetBounds(20, 40, 100, 20);
  EXPECT_NEAR(19.2, band->Left(), 1e-9);
  EXPECT_EQ(34, band->Top());
  EXPECT_EQ(17, band->Height());
  auto* follows = new TxrDMPMemoView(band);
  auto* own = new TxrDMPMemoView(band);
  own->SetFontStyle(fsxWide);
  auto* line = new TxrDMPLineView(band);
  // Set after own has chosen its style, so the page's style reaches the two objects that still
  // follow it, through the band, and passes own by.
  page.SetFontStyle(fsxItalic);
  EXPECT_EQ(TxrDMPFontStyles(fsxItalic), follows->FontStyle());
  EXPECT_TRUE(follows->Font()->Style().testFlag(fsItalic));
  EXPECT_EQ(TxrDMPFontStyles(fsxWide), own->FontStyle());
  EXPECT_EQ(TxrDMPFontStyles(fsxItalic), line->FontStyle());
}

}  // namespace
