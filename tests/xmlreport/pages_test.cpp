/*
 * Checks page geometry, band layout and the links between pages, subreports and child bands. Paper
 * sizes and margins are in millimetres, while Width, Height and band bounds are in report pixels.
 * The order of the setters matters, since changing the orientation or paper size reworks values
 * already stored. The last test writes a page to a stream and compares a second page loaded from
 * it.
 */
#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/report_page.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

TEST(XmlReportPages, ANewPageIsA4PortraitAndAPaperWidthMakesItCustom) {
  TxrReportPage page(nullptr);
  EXPECT_EQ(9, page.PaperSize());
  EXPECT_DOUBLE_EQ(210, page.PaperWidth());
  EXPECT_DOUBLE_EQ(297, page.PaperHeight());
  // Pixels are rounded to whole numbers at about 3.78 a millimetre: 210 mm gives 794, and 100 mm
  // below gives 378.
  EXPECT_EQ(794, page.Width());
  EXPECT_EQ(1123, page.Height());
  page.WritePaperWidth(100);
  EXPECT_EQ(256, page.PaperSize());
  EXPECT_EQ(378, page.Width());
  page.WritePaperSize(9);
  EXPECT_DOUBLE_EQ(210, page.PaperWidth());
  page.SetOrientation(poLandscape);
  // The paper's 148 by 210 mm is swapped because the page is already landscape when the size is
  // chosen.
  page.WritePaperSize(11);  // A5, turned
  EXPECT_DOUBLE_EQ(210, page.PaperWidth());
  EXPECT_DOUBLE_EQ(148, page.PaperHeight());
}

TEST(XmlReportPages, AnyStoredPaperSizeKeepsThePageWithinBounds) {
  // Converting a double outside the range of int is undefined in C++, so the width has to be
  // limited first. NaN fails every ordered comparison, slips past plain limits and needs its own
  // result, 0. A quarter of the maximum lets four such values be added without overflow.
  constexpr int kLimit = std::numeric_limits<int>::max() / 4;
  const struct {
    double width;
    int pixels;
  } cases[] = {{1e300, kLimit}, {-1e300, -kLimit}, {std::numeric_limits<double>::infinity(), kLimit},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    TxrReportPage page(nullptr);
    page.WritePaperWidth(c.width);
    EXPECT_EQ(c.pixels, page.Width()) << c.width;
  }
}

TEST(XmlReportPages, TheMarginsTurnWithThePaper) {
  TxrReportPage page(nullptr);
  page.LeftMargin = 10;
  page.TopMargin = 20;
  page.RightMargin = 30;
  page.BottomMargin = 40;
  page.SetOrientation(poLandscape);
  // The margins move round by one side: left takes the old top 20, top the old right 30, right the
  // old bottom 40 and bottom the old left 10. Turning back reverses this.
  EXPECT_EQ((std::vector<double>{20, 30, 40, 10}),
            (std::vector<double>{page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin}));
  EXPECT_DOUBLE_EQ(297, page.PaperWidth());
  EXPECT_EQ(794, page.Height());
  page.SetOrientation(poPortrait);
  EXPECT_EQ((std::vector<double>{10, 20, 30, 40}),
            (std::vector<double>{page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin}));
}

TEST(XmlReportPages, ColumnsShareThePrintableWidth) {
  TxrReportPage page(nullptr);
  page.LeftMargin = page.RightMargin = 10;
  page.SetColumns(3);
  // (210 - 10 - 10) / 3 = 63.3333 mm, so the third column starts at twice that, 126.6667.
  // Positions are kept as strings and parsed here.
  EXPECT_NEAR(63.3333, page.ColumnWidth, 0.0001);
  ASSERT_EQ(3, page.ColumnPositions()->Count());
  EXPECT_EQ(0, StrToFloatTolerant(page.ColumnPositions()->Get(0)));
  EXPECT_NEAR(126.6667, StrToFloatTolerant(page.ColumnPositions()->Get(2)), 0.0001);
  page.SetColumns(0);
  EXPECT_EQ(0, page.ColumnPositions()->Count());
}

TEST(XmlReportPages, ArrangingAPageSizesItsBands) {
  TxrReportPage page(nullptr);
  page.LeftMargin = page.RightMargin = 10;
  auto* title = new TxrReportTitle(&page);
  title->SetBounds(20, 0, 5, 40);
  auto* side = new TxrMasterData(&page);
  side->Vertical = true;
  side->SetBounds(0, 30, 50, 5);
  page.ArrangeChildren();
  // Arranging keeps Left and Top and replaces the 5s: the title runs from 20 to the right margin,
  // and the vertical band from 30 to the bottom margin.
  EXPECT_NEAR(190 * xrPixelsPerMillimetre - 20, title->Width(), 0.001);
  EXPECT_NEAR((297 - 20) * xrPixelsPerMillimetre - 30, side->Height(), 0.001);
  EXPECT_EQ(794, page.Width());
  // Derived classes match too, so the base class finds the title, the first band added, and the
  // data band class finds the master data band.
  EXPECT_EQ(title, page.FirstBandOfClass(GetClass("TxrBand")));
  EXPECT_EQ(side, page.FirstBandOfClass(GetClass("TxrDataBand")));
  EXPECT_EQ(nullptr, page.FirstBandOfClass(GetClass("TxrGroupHeader")));
}

TEST(XmlReportPages, ADataBandWrapsItsColumnAndCountsItsRows) {
  TxrMasterData band(nullptr);
  band.Columns = 2;
  band.ColumnWidth = 100;
  band.ColumnGap = 10;
  band.SetCurrentColumn(2);
  // Column 2 starts after one width and one gap, 100 + 10 = 110. Column 3 exceeds the two columns,
  // so it wraps to column 1 and clears ColumnBottom.
  EXPECT_EQ(110, band.Left());
  band.ColumnBottom = 50;
  band.SetCurrentColumn(3);
  EXPECT_EQ(1, band.CurrentColumn());
  EXPECT_EQ(0, band.Left());
  EXPECT_EQ(0, band.ColumnBottom);
  band.SetRowCount(5);
  EXPECT_EQ(5, band.RowDataSet()->RangeEndCount());
  EXPECT_EQ(reCount, band.RowDataSet()->RangeEnd());
}

TEST(XmlReportPages, BandKindNumbersFollowTheClassTable) {
  struct Case {
    const char* cls;
    int number;
  };
  // The last two classes also give 0, the title's number, so 0 alone does not identify a title.
  for (const Case& c : {Case{"TxrReportTitle", 0}, Case{"TxrMasterData", 6}, Case{"TxrDataBand6", 11},
                        Case{"TxrChild", 14}, Case{"TxrOverlay", 17}, Case{"TxrNullBand", 0}, Case{"TxrDataBand", 0}}) {
    std::unique_ptr<TComponent> band(GetClass(c.cls)->Create(nullptr));
    EXPECT_EQ(c.number, BandKindNumber(static_cast<TxrComponent*>(band.get()))) << c.cls;
  }
}

TEST(XmlReportPages, ASubreportAndItsPageReferToEachOther) {
  TxrReportPage page(nullptr);
  {
    TxrSubreport subreport(nullptr);
    subreport.SetPage(&page);
    EXPECT_TRUE(page.ShownBySubreport());
    EXPECT_EQ(0x1FFFFFFF != subreport.Color, true);
    EXPECT_EQ("Tahoma", subreport.Font()->Name());
  }
  // The subreport's destruction must release the page. The block below covers the opposite order,
  // where the page dies first and the subreport's pointer has to become null.
  EXPECT_FALSE(page.ShownBySubreport());
  TxrSubreport subreport(nullptr);
  {
    TxrReportPage gone(nullptr);
    subreport.SetPage(&gone);
  }
  EXPECT_EQ(nullptr, subreport.Page());
}

TEST(XmlReportPages, APageAndItsBandsReadBackWhatTheyWrote) {
  TxrReportPage page(nullptr);
  page.SetName("Page1");
  page.SetOrientation(poLandscape);
  page.LeftMargin = 15;
  page.SetColumns(2);
  page.Duplex = dmHorizontal;
  page.SetColor(0x00FF00);
  page.Frame()->Typ = ftLeft;
  page.TitleBeforeHeader = false;
  auto* header = new TxrGroupHeader(&page);
  header->SetName("GroupHeader1");
  header->SetBounds(0, 20, 700, 30);
  header->Condition = "Orders.Id";
  header->KeepTogether = true;
  auto* child = new TxrChild(&page);
  child->SetName("Child1");
  header->SetChild(child);
  auto* footer = new TxrPageFooter(&page);
  footer->SetName("PageFooter1");
  footer->PrintOnLastPage = false;

  TMemoryStream stream;
  page.SaveToStream(stream);
  TxrReportPage copy(nullptr);
  // Saving leaves the position at the end, so it is rewound before loading.
  stream.SetPosition(0);
  EXPECT_TRUE(copy.LoadFromStream(stream).isEmpty());
  EXPECT_EQ(poLandscape, copy.Orientation());
  // Still 297, so loading did not turn the stored paper a second time.
  EXPECT_DOUBLE_EQ(297, copy.PaperWidth());
  EXPECT_DOUBLE_EQ(15, copy.LeftMargin);
  EXPECT_EQ(2, copy.Columns());
  EXPECT_EQ(dmHorizontal, copy.Duplex);
  EXPECT_EQ(0x00FF00, copy.Color());
  EXPECT_EQ(TxrFrameTypes(ftLeft), copy.Frame()->Typ);
  EXPECT_FALSE(copy.TitleBeforeHeader);
  ASSERT_EQ(3u, copy.Objects().size());
  auto* header2 = dynamic_cast<TxrGroupHeader*>(copy.Objects()[0]);
  ASSERT_NE(nullptr, header2);
  EXPECT_EQ(20, header2->Top());
  EXPECT_EQ(30, header2->Height());
  EXPECT_EQ("Orders.Id", header2->Condition);
  EXPECT_TRUE(header2->KeepTogether);
  // The link must lead to the copy's own child band, not to the one in the original page.
  EXPECT_EQ(copy.Objects()[1], header2->Child());
  EXPECT_FALSE(dynamic_cast<TxrPageFooter*>(copy.Objects()[2])->PrintOnLastPage);
}

}  // namespace
