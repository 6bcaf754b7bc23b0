#include "platform/rtl/stream.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"

#include <gtest/gtest.h>

namespace {

template <class Band>
Band* AddVerticalBand(ReportFixture& fixture, double left, double width, TxrDataSet* data = nullptr) {
  auto* band = fixture.AddBand<Band>(0, 100, data);
  band->Vertical = true;
  band->SetBounds(left, 0, width, 100);
  return band;
}

// A cross-tab: items down the page, months across it. The printable width
// of A4 with 10 mm margins is 718.1 pixels.
class CrossTabReport : public ReportFixture {
public:
  template <class Band>
  Band* AddVertical(double left, double width, TxrDataSet* data = nullptr) {
    return AddVerticalBand<Band>(*this, left, width, data);
  }

  // The cross-tab's bands: a caption column, one column per month and a
  // total column, crossing a header row, a row per item and a footer row.
  void BuildCrossTab(int months, double monthWidth, double captionWidth = 100) {
    ReportRows items{{"Name", "Price"}, {{Variant("Pens"), Variant(2)}, {Variant("Ink"), Variant(5)}}};
    TxrUserDataSet* rows = AddData("Items", items);
    // A month's cell is the current item's price times the month's number.
    TxrUserDataSet* across = AddData("Months", ReportRows{{"N", "Cell"}, std::vector<std::vector<Variant>>(static_cast<std::size_t>(months))});
    across->OnGetValue = [across, rows](const QString& field, Variant& value) {
      const int number = across->RecNo() + 1;
      const int price = rows->RecNo() == 0 ? 2 : 5;
      value = field == "N" ? Variant(QStringLiteral("M%1").arg(number)) : Variant(price * number);
    };
    AddVertical<TxrHeader>(0, captionWidth)->ReprintOnNewPage = true;
    AddVertical<TxrMasterData>(captionWidth, monthWidth, across);
    AddVertical<TxrFooter>(captionWidth + monthWidth, 80);
    const double month = captionWidth, total = captionWidth + monthWidth;

    TxrBand* header = AddBand<TxrHeader>(0, 20);
    header->SetName("Captions");
    AddMemo(header, "Item", 0, captionWidth);
    AddMemo(header, "[Months.\"N\"]", month, monthWidth);
    AddMemo(header, "Total", total, 80);
    TxrBand* row = AddBand<TxrMasterData>(30, 20, rows);
    row->SetName("Rows");
    AddMemo(row, "[Items.\"Name\"]", 0, captionWidth);
    AddMemo(row, "[Months.\"Cell\"]", month, monthWidth);
    AddMemo(row, "[SUM(Months.\"Cell\")]", total, 80);
    TxrBand* footer = AddBand<TxrFooter>(60, 20);
    AddMemo(footer, "Sum", 0, captionWidth);
    AddMemo(footer, "[SUM(Months.\"Cell\", Rows)] [COUNT(Rows)]", month, monthWidth);
  }

  // One line per prepared band: "page:Class@top text@left|text@left".
  QStringList Placed() { return Placed(report.PreparedPages()); }
  static QStringList Placed(TxrPreviewPages& pages) {
    QStringList lines;
    for (int i = 0; i < pages.Count(); ++i) {
      for (TxrComponent* band : pages.GetPage(i)->Objects()) {
        QStringList texts;
        for (TxrComponent* object : band->Objects())
          if (auto* memo = dynamic_cast<TxrCustomMemoView*>(object))
            texts << QStringLiteral("%1@%2").arg(memo->GetText()).arg(memo->Left());
        lines << QStringLiteral("%1:%2@%3 %4").arg(i + 1).arg(band->ClassName().mid(3)).arg(band->Top()).arg(texts.join(u'|'));
      }
    }
    return lines;
  }
};

class XmlReportVerticalBands : public ::testing::Test, public CrossTabReport {};

TEST_F(XmlReportVerticalBands, ACrossTabPrintsAColumnPerRecordWithRowAndColumnTotals) {
  BuildCrossTab(3, 80);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Placed(), QStringList({"1:Header@0 Item@0|M1@100|M2@180|M3@260|Total@340",
                                   "1:MasterData@20 Pens@0|2@100|4@180|6@260|12@340",
                                   "1:MasterData@40 Ink@0|5@100|10@180|15@260|30@340",
                                   "1:Footer@60 Sum@0|7 2@100|14 2@180|21 2@260"}));
  EXPECT_EQ(report.PreparedPages().Count(), 1);
}

TEST_F(XmlReportVerticalBands, ARowWiderThanThePageGoesOnOverTheNextPageWithItsCaptionsAgain) {
  BuildCrossTab(8, 100);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  TMemoryStream stream;
  report.PreparedPages().SaveToStream(stream);
  stream.SetPosition(0);
  TxrReport saved(nullptr);
  saved.PreparedPages().LoadFromStream(stream);
  EXPECT_EQ(Placed(saved.PreparedPages()), Placed());
  EXPECT_EQ(Placed(), QStringList({"1:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                                   "1:MasterData@20 Pens@0|2@100|4@200|6@300|8@400|10@500|12@600",
                                   "1:MasterData@40 Ink@0|5@100|10@200|15@300|20@400|25@500|30@600",
                                   "1:Footer@60 Sum@0|7 2@100|14 2@200|21 2@300|28 2@400|35 2@500|42 2@600",
                                   "2:Header@0 Item@0|M7@100|M8@200|Total@300",
                                   "2:MasterData@20 Pens@0|14@100|16@200|72@300",
                                   "2:MasterData@40 Ink@0|35@100|40@200|180@300",
                                   "2:Footer@60 Sum@0|49 2@100|56 2@200"}));
}

TEST_F(XmlReportVerticalBands, RowsBreakingThePageStartAfterTheContinuationPages) {
  BuildCrossTab(8, 100);
  static_cast<TxrBand*>(report.FindObjectByName("Rows"))->SetBounds(0, 30, 700, 600);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  const QStringList lines = Placed();
  ASSERT_EQ(report.PreparedPages().Count(), 4) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("2:MasterData@20 Pens@0|14@100|16@200|72@300")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("3:MasterData@0 Ink@0|5@100|10@200|15@300|20@400|25@500|30@600"));
  EXPECT_TRUE(lines.contains("4:MasterData@0 Ink@0|35@100|40@200|180@300"));
}

// A header repeated at the top of a new page shows its columns as it did
// the first time; a wide one goes on over the page after it again.
TEST_F(XmlReportVerticalBands, AHeaderRepeatedOnANewPageShowsItsColumnCaptions) {
  const QStringList narrow{"1:Header@0 Item@0|M1@100|M2@180|M3@260|Total@340",
                           "1:MasterData@20 Pens@0|2@100|4@180|6@260|12@340",
                           "2:Header@0 Item@0|M1@100|M2@180|M3@260|Total@340",
                           "2:MasterData@20 Ink@0|5@100|10@180|15@260|30@340",
                           "2:Footer@620 Sum@0|7 2@100|14 2@180|21 2@260"};
  const QStringList wide{"1:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                         "1:MasterData@20 Pens@0|2@100|4@200|6@300|8@400|10@500|12@600",
                         "2:Header@0 Item@0|M7@100|M8@200|Total@300",
                         "2:MasterData@20 Pens@0|14@100|16@200|72@300",
                         "3:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                         "3:MasterData@20 Ink@0|5@100|10@200|15@300|20@400|25@500|30@600",
                         "3:Footer@620 Sum@0|7 2@100|14 2@200|21 2@300|28 2@400|35 2@500|42 2@600",
                         "4:Header@0 Item@0|M7@100|M8@200|Total@300",
                         "4:MasterData@20 Ink@0|35@100|40@200|180@300",
                         "4:Footer@620 Sum@0|49 2@100|56 2@200"};
  struct Case {
    int months;
    double monthWidth;
    QStringList expected;
  };
  for (const Case& c : {Case{3, 80, narrow}, Case{8, 100, wide}}) {
    CrossTabReport cross;
    cross.BuildCrossTab(c.months, c.monthWidth);
    static_cast<TxrBand*>(cross.report.FindObjectByName("Captions"))->ReprintOnNewPage = true;
    static_cast<TxrBand*>(cross.report.FindObjectByName("Rows"))->SetBounds(0, 30, 700, 600);
    ASSERT_TRUE(cross.Prepare()) << cross.report.ErrorList().Text().toStdString();
    EXPECT_EQ(cross.Placed(), c.expected) << cross.Placed().join('\n').toStdString();
  }
}

// A kept row going on over the next page stays where it is; when its detail
// does not fit, the row moves with it below the repeated captions, and its
// piece on the page it went on over moves to the page after the new one,
// at the same place. Its outline item goes to the row's new page.
TEST_F(XmlReportVerticalBands, AKeptRowMovesWithItsPieceOnThePageItGoesOnOver) {
  BuildCrossTab(8, 100);
  static_cast<TxrBand*>(report.FindObjectByName("Captions"))->ReprintOnNewPage = true;
  auto* rows = static_cast<TxrDataBand*>(report.FindObjectByName("Rows"));
  rows->SetBounds(0, 30, 700, 300);
  rows->KeepTogether = true;
  rows->OutlineText = "Items.\"Name\"";
  TxrUserDataSet* notes = AddData("Notes", ReportRows{{"Text"}, {{Variant("note")}}});
  AddMemo(AddBand<TxrDetailData>(70, 300, notes), "[Notes.\"Text\"]", 0, 300);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Placed(), QStringList({"1:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                                   "1:MasterData@20 Pens@0|2@100|4@200|6@300|8@400|10@500|12@600",
                                   "1:DetailData@320 note@0",
                                   "2:Header@0 Item@0|M7@100|M8@200|Total@300",
                                   "2:MasterData@20 Pens@0|14@100|16@200|72@300",
                                   "3:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                                   "3:MasterData@20 Ink@0|5@100|10@200|15@300|20@400|25@500|30@600",
                                   "3:DetailData@320 note@0",
                                   "3:Footer@620 Sum@0|7 2@100|14 2@200|21 2@300|28 2@400|35 2@500|42 2@600",
                                   "4:Header@0 Item@0|M7@100|M8@200|Total@300",
                                   "4:MasterData@20 Ink@0|35@100|40@200|180@300",
                                   "4:Footer@620 Sum@0|49 2@100|56 2@200"}))
      << Placed().join('\n').toStdString();
  TxrOutline& outline = report.PreparedPages().Outline();
  outline.LevelRoot();
  ASSERT_EQ(outline.Count(), 2);
  QString text;
  int page = -1, top = -1;
  outline.GetItem(1, text, page, top);
  EXPECT_EQ(text, "Ink");
  EXPECT_EQ(page, 2);
  EXPECT_EQ(top, 20);
}

// A footer kept with the last row takes the row's piece on the page it went
// on over along, though the block began before the footer.
TEST_F(XmlReportVerticalBands, AFooterKeptWithTheLastRowTakesTheRowsPiecesAlong) {
  BuildCrossTab(8, 100);
  auto* rows = static_cast<TxrDataBand*>(report.FindObjectByName("Rows"));
  rows->WriteHeight(500);
  rows->KeepFooter = true;
  for (TxrComponent* object : page->Objects())
    if (object->ClassName() == "TxrFooter" && !static_cast<TxrBand*>(object)->Vertical) object->WriteHeight(30);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Placed(), QStringList({"1:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                                   "1:MasterData@20 Pens@0|2@100|4@200|6@300|8@400|10@500|12@600",
                                   "2:Header@0 Item@0|M7@100|M8@200|Total@300",
                                   "2:MasterData@20 Pens@0|14@100|16@200|72@300",
                                   "3:MasterData@0 Ink@0|5@100|10@200|15@300|20@400|25@500|30@600",
                                   "3:Footer@500 Sum@0|7 2@100|14 2@200|21 2@300|28 2@400|35 2@500|42 2@600",
                                   "4:MasterData@0 Ink@0|35@100|40@200|180@300",
                                   "4:Footer@500 Sum@0|49 2@100|56 2@200"}))
      << Placed().join('\n').toStdString();
}

// Captions kept with the first row go on over pages they make; when the row
// does not fit, the block moves to a new page and its pieces to the pages
// after it: the pages they made go, they held nothing else. The block's
// page and the pages it made are put away (packed) before the move. Each
// page's footer is written at the end of the page its rows started on.
// Captions repeated on new pages, joined while the block was open, only
// take their place on the pages the block goes on over: their pieces come
// with the block.
TEST_F(XmlReportVerticalBands, AKeptBlockMovedFromPagesItMadeLeavesNoEmptyPage) {
  struct Case {
    bool keepHeader;
    bool reprintCaptions;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    CrossTabReport cross;
    cross.BuildCrossTab(20, 100);
    for (TxrComponent* object : cross.page->Objects())
      if (auto* band = dynamic_cast<TxrBand*>(object); band && !band->Vertical) band->WriteTop(band->Top() + 1100);
    // Three pages of a list above the cross-tab, the last filled but for the captions.
    cross.AddMemo(cross.AddBand<TxrMasterData>(0, 1000, cross.AddData("Intro", NumberedRows(3))), "intro", 400, 100);
    cross.AddMemo(cross.AddBand<TxrPageFooter>(2000, 20), "[PAGE#]", 400, 100);
    auto* rows = static_cast<TxrDataBand*>(cross.report.FindObjectByName("Rows"));
    rows->WriteHeight(300);
    rows->KeepHeader = c.keepHeader;
    rows->KeepTogether = !c.keepHeader;
    static_cast<TxrBand*>(cross.report.FindObjectByName("Captions"))->ReprintOnNewPage = c.reprintCaptions;
    ASSERT_TRUE(cross.Prepare()) << cross.report.ErrorList().Text().toStdString();
    const QStringList lines = cross.Placed();
    const std::string shown = lines.join('\n').toStdString();
    EXPECT_EQ(cross.report.PreparedPages().Count(), 7) << shown;
    EXPECT_EQ(lines.mid(4, 9), QStringList({"3:MasterData@0 intro@400",
                                            "3:PageFooter@1026.93 3@400",
                                            "4:Header@0 Item@0|M1@100|M2@200|M3@300|M4@400|M5@500|M6@600",
                                            "4:MasterData@20 Pens@0|2@100|4@200|6@300|8@400|10@500|12@600",
                                            "4:MasterData@320 Ink@0|5@100|10@200|15@300|20@400|25@500|30@600",
                                            "4:Footer@620 Sum@0|7 2@100|14 2@200|21 2@300|28 2@400|35 2@500|42 2@600",
                                            "4:PageFooter@1026.93 4@400",
                                            "5:Header@0 Item@0|M7@100|M8@200|M9@300|M10@400|M11@500|M12@600",
                                            "5:MasterData@20 Pens@0|14@100|16@200|18@300|20@400|22@500|24@600"}))
        << shown;
    EXPECT_TRUE(lines.contains("6:Header@0 Item@0|M13@100|M14@200|M15@300|M16@400|M17@500|M18@600")) << shown;
    EXPECT_TRUE(lines.contains("7:Header@0 Item@0|M19@100|M20@200|Total@300")) << shown;
    EXPECT_EQ(lines.filter("Header").size(), 4) << shown;
    // One page footer a page, at its foot, the block's page keeping its own.
    QStringList pageFooters;
    for (int i = 1; i <= 7; ++i) pageFooters << QStringLiteral("%1:PageFooter@1026.93 %1@400").arg(i);
    EXPECT_EQ(lines.filter("PageFooter"), pageFooters) << shown;
  }
}

// A caption column wider than the page cannot fit beside any column: each
// month gets a page of its own beside the caption instead of none at all;
// the captions are done once the months are, so the totals stand alone.
TEST_F(XmlReportVerticalBands, ACaptionWiderThanThePageStillEnds) {
  BuildCrossTab(2, 100, 750);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  const QStringList lines = Placed();
  EXPECT_EQ(report.PreparedPages().Count(), 4) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("2:Header@0 Item@0|M1@750"));
  EXPECT_TRUE(lines.contains("3:MasterData@40 Ink@0|10@750")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("4:MasterData@40 15@0"));
}

// A row's caption outside every vertical band keeps its place: the columns
// start where the vertical band stands.
TEST_F(XmlReportVerticalBands, ColumnsStartAtTheVerticalBandsLeftBesideTheRowsCaption) {
  TxrUserDataSet* rows = AddData("Items", ReportRows{{"Name"}, {{Variant("Pens")}}});
  TxrUserDataSet* across = AddData("Months", ReportRows{{"N"}, {{Variant("M1")}, {Variant("M2")}}});
  AddVertical<TxrMasterData>(120, 80, across);
  TxrBand* row = AddBand<TxrMasterData>(0, 20, rows);
  AddMemo(row, "[Items.\"Name\"]", 0, 100);
  AddMemo(row, "[Months.\"N\"]", 120, 80);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Placed(), QStringList({"1:MasterData@0 Pens@0|M1@120|M2@200"}));
}

// The page header is not crossed: its title above the columns stays whole.
TEST_F(XmlReportVerticalBands, VerticalGroupsCloseEachGroupOfColumnsWithItsSubtotal) {
  TxrUserDataSet* rows = AddData("Items", ReportRows{{"Name"}, {{Variant("Pens")}, {Variant("Ink")}}});
  TxrUserDataSet* across = AddData("Months", ReportRows{{"N"}, std::vector<std::vector<Variant>>(4)});
  across->OnGetValue = [across, rows](const QString& field, Variant& value) {
    const int number = across->RecNo() + 1;
    if (field == "N") value = Variant(QStringLiteral("M%1").arg(number));
    if (field == "Q") value = Variant(QStringLiteral("Q%1").arg((number + 1) / 2));
    if (field == "Cell") value = Variant((rows->RecNo() == 0 ? 2 : 5) * number);
  };
  AddVertical<TxrGroupHeader>(0, 60)->Condition = "Months.\"Q\"";
  AddVertical<TxrMasterData>(60, 60, across);
  AddVertical<TxrGroupFooter>(120, 60);
  AddMemo(AddBand<TxrPageHeader>(0, 20), "Stock", 60, 60);
  TxrBand* header = AddBand<TxrHeader>(0, 20);
  AddMemo(header, "[Months.\"Q\"]", 0, 60);
  AddMemo(header, "[Months.\"N\"]", 60, 60);
  AddMemo(header, "Sum [Months.\"Q\"]", 120, 60);
  TxrBand* row = AddBand<TxrMasterData>(30, 20, rows);
  AddMemo(row, "[Months.\"Cell\"]", 60, 60);
  AddMemo(row, "[SUM(Months.\"Cell\")]", 120, 60);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Placed(), QStringList({"1:PageHeader@0 Stock@60",
                                   "1:Header@20 Q1@0|M1@60|M2@120|Sum Q1@180|Q2@240|M3@300|M4@360|Sum Q2@420",
                                   "1:MasterData@40 2@60|4@120|6@180|6@300|8@360|14@420",
                                   "1:MasterData@60 5@60|10@120|15@180|15@300|20@360|35@420"}));
}

// The page footers of a page whose rows go on over the next one wait for
// the page's end: both pages show the totals of all its rows.
TEST_F(XmlReportVerticalBands, PageFootersWaitForTheEndOfThePageTheirRowsStartedOn) {
  BuildCrossTab(8, 100);
  AddMemo(AddBand<TxrPageFooter>(2000, 20), "[SUM(Items.\"Price\", Rows)] [COUNT(Rows)] [PAGE#]", 0, 700);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Placed().filter("PageFooter"), QStringList({"1:PageFooter@1026.93 7 2 1@0", "2:PageFooter@1026.93 7 2 2@0"}));
}

TEST_F(XmlReportVerticalBands, VerticalBandsThatCannotBeLinkedAreReported) {
  struct Case {
    std::function<void(ReportFixture&)> build;
    std::string error;
  };
  const std::vector<Case> cases{
      {[](ReportFixture& f) { AddVerticalBand<TxrHeader>(f, 0, 50)->SetName("Lonely"); },
       "Unconnected header/footer Lonely\r\n"},
      {[](ReportFixture& f) { AddVerticalBand<TxrGroupFooter>(f, 0, 50)->SetName("Closing"); },
       "No group header for Closing\r\n"},
      {[](ReportFixture& f) { AddVerticalBand<TxrGroupHeader>(f, 300, 50)->SetName("Opening"); },
       "No data band for the group Opening\r\n"},
      {[](ReportFixture& f) { AddVerticalBand<TxrDetailData>(f, 0, 50, f.AddData("D", NumberedRows(1)))->SetName("Orphan"); },
       "Incorrect band position: Orphan\r\n"},
  };
  for (const Case& c : cases) {
    ReportFixture fresh;
    c.build(fresh);
    fresh.AddBand<TxrMasterData>(0, 20, fresh.AddData("Rows", NumberedRows(1)));
    EXPECT_FALSE(fresh.Prepare());
    EXPECT_EQ(fresh.report.ErrorList().Text().toStdString(), c.error);
  }
}

}  // namespace
