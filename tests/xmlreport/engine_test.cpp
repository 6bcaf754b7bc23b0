/*
 * Runs whole reports through the engine and compares the pages it builds with expected positions
 * and texts. The tests design bands and memos on the fixture's page, bind them to user data sets
 * or SQLite queries, run the report and read the prepared pages as lines of page number, band, top
 * and text. They cover page breaks, groups, details, sub-reports, splitting, columns, styles and
 * double passes, and also how prepared pages are packed, swapped to disk, saved and loaded. Design
 * changes and engine options have to be made before the run that should show them.
 */
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/data/db_data_set.h"
#include "xmlreport/data/styles.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/picture_view.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"
#include "xmlreport/engine/engine.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/xml/xml_document.h"

#include <gtest/gtest.h>

namespace {

class XmlReportEngine : public ::testing::Test, public ReportFixture {
protected:
  // A failed run is recorded with the report's error list, but the test goes on. Tests that expect
  // a failure call Prepare directly instead.
  bool Run() {
    const bool ok = Prepare();
    EXPECT_TRUE(ok) << report.ErrorList().Text().toStdString();
    return ok;
  }

  // A report data set of that name over a query of a new SQLite file made by statements.
  TxrDBDataSet& SqliteData(const QString& name, const QString& statements, const QString& select) {
    // The database lies in the test's own temporary folder. There is one connection, query and
    // data set per test, so a second call would point the same query at new SQL.
    SqliteDatabase::CreateDatabase(folder.filePath("data.db"), QString());
    connection.SetConnectionString("Data Source=" + folder.filePath("data.db"));
    connection.Open();
    connection.Execute(statements);
    query.SetConnection(&connection);
    query.SQL()->SetText(select);
    sqlData.SetName(name);
    sqlData.SetDataSet(&query);
    report.DataSets().Add()->SetDataSet(&sqlData);
    return sqlData;
  }

  // Declared first and therefore destroyed last: the connection and the queries on the database
  // file are gone when the folder is deleted.
  QTemporaryDir folder;
  TADOConnection connection;
  TADOQuery query;
  TxrDBDataSet sqlData{nullptr};
  TADOQuery detailQuery;
  TxrDBDataSet detailData{nullptr};

  // A sub-report in the band at that place, its page a list of the data's names.
  TxrSubreport* AddSubreport(TxrBand* band, double left, double top, TxrDataSet* lines, const QString& text) {
    auto* subreport = new TxrSubreport(band);
    subreport->MakeUniqueName();
    subreport->SetBounds(left, top, 300, 20);
    // The inner page is owned by the report, like its other pages, and is tied to the sub-report
    // by SetPage. Each call makes a new page, so several sub-reports in one band do not share
    // their lists.
    auto* inner = new TxrReportPage(&report);
    inner->MakeUniqueName();
    subreport->SetPage(inner);
    auto* data = new TxrMasterData(inner);
    data->MakeUniqueName();
    data->SetBounds(0, 0, 300, 20);
    data->SetDataSet(lines);
    AddMemo(data, text);
    return subreport;
  }
};

// The printable height of A4 with 10 mm margins is 1046.9 pixels.
TEST_F(XmlReportEngine, AListBreaksToTheNextPageBelowThePageHeaderAgain) {
  TxrUserDataSet* data = AddData("Orders", NumberedRows(53));
  // A header of 46.9 leaves 1000 pixels, which is 50 records of 20. The fiftieth stands at 46.9 +
  // 49 x 20 = 1026.9 and ends exactly at the bottom.
  AddMemo(AddBand<TxrPageHeader>(0, 46.9), "Page [Page#]");
  AddMemo(AddBand<TxrMasterData>(100, 20, data), "[Orders.\"Name\"]");
  Run();
  const QStringList lines = Prepared();
  ASSERT_EQ(lines.size(), 2 + 53);
  EXPECT_EQ(lines[0], "1:PageHeader@0 Page 1");
  EXPECT_EQ(lines[1], "1:MasterData@46.9 Item 1");
  EXPECT_EQ(lines[50], "1:MasterData@1026.9 Item 50");  // the last that fits exactly
  EXPECT_EQ(lines[51], "2:PageHeader@0 Page 2");
  EXPECT_EQ(lines[52], "2:MasterData@46.9 Item 51");
  EXPECT_EQ(report.PreparedPages().Count(), 2);
}

TEST_F(XmlReportEngine, GroupsShowFootersWithTheirTotalsBeforeTheNextGroup) {
  ReportRows rows{{"Cat", "Amount"},
                  {{Variant("A"), Variant(1)}, {Variant("A"), Variant(2)}, {Variant("B"), Variant(5)}}};
  TxrUserDataSet* data = AddData("Sales", rows);
  TxrBand* header = AddBand<TxrGroupHeader>(10, 20);
  header->Condition = "Sales.\"Cat\"";
  AddMemo(header, "[Sales.\"Cat\"]");
  AddMemo(AddBand<TxrMasterData>(40, 20, data), "[Line] [Line#] [Sales.\"Amount\"]");
  // The footer shows its own group's last record, not the next group's first.
  AddMemo(AddBand<TxrGroupFooter>(70, 20), "[Sales.\"Cat\"] [SUM(Sales.\"Amount\")] [COUNT(MasterData1)]");
  // This footer stands below the group, so its sum runs over all records: 3 + 5 = 8.
  AddMemo(AddBand<TxrFooter>(100, 20), "[SUM(Sales.\"Amount\")]");
  Run();
  // Line starts again at 1 in each group while Line# goes on, so the only record of B prints 1 3
  // 5. The sum and count of the group footer start afresh as well.
  EXPECT_EQ(Prepared(), QStringList({"1:GroupHeader@0 A", "1:MasterData@20 1 1 1", "1:MasterData@40 2 2 2",
                                     "1:GroupFooter@60 A 3 2", "1:GroupHeader@80 B", "1:MasterData@100 1 3 5",
                                     "1:GroupFooter@120 B 5 1", "1:Footer@140 8"}));
}

TEST_F(XmlReportEngine, AMasterRecordWithoutDetailsIsLeftOut) {
  ReportRows masters{{"Id"}, {{Variant(1)}, {Variant(2)}, {Variant(3)}}};
  TxrUserDataSet* master = AddData("M", masters);
  const std::vector<int> detailCounts{2, 0, 1};
  ReportRows lines{{"Text"}, {{Variant("x")}, {Variant("y")}}};
  // Tells whether the detail is at its end, judged by the master's current record: the counts 2, 0
  // and 1 belong to M1, M2 and M3. For M2 the detail ends before its first record, and the master
  // is then not printed either.
  TxrUserDataSet* detail = AddData("D", lines, [master, detailCounts](int recNo) {
    return recNo >= detailCounts[static_cast<std::size_t>(master->RecNo())];
  });
  AddMemo(AddBand<TxrMasterData>(0, 20, master), "M[M.\"Id\"]");
  AddMemo(AddBand<TxrDetailData>(30, 20, detail), "[D.\"Text\"]");
  Run();
  EXPECT_EQ(Prepared(), QStringList({"1:MasterData@0 M1", "1:DetailData@20 x", "1:DetailData@40 y", "1:MasterData@60 M3",
                                     "1:DetailData@80 x"}));
}

TEST_F(XmlReportEngine, ASqliteQueryGroupedWithItsTotalsInTheFooter) {
  // The query has to sort by lb, since a group ends wherever the value of its condition changes.
  // The rows are inserted with 纸 first, so the order of the groups comes from the query alone.
  TxrDBDataSet& goods = SqliteData("Goods",
                                    "create table hpzl (lb TEXT, hpgg TEXT, sl REAL);"
                                    "insert into hpzl values ('纸', 'A4', 5), ('笔', '铅笔', 2), ('笔', '钢笔', 3)",
                                    "select lb, hpgg, sl from hpzl order by lb, hpgg");

  TxrBand* header = AddBand<TxrGroupHeader>(0, 20);
  header->Condition = "Goods.\"lb\"";
  AddMemo(header, "[Goods.\"lb\"]");
  AddMemo(AddBand<TxrMasterData>(30, 20, &goods), "[Goods.\"hpgg\"] [Goods.\"sl\"]");
  AddMemo(AddBand<TxrGroupFooter>(60, 20), "[Goods.\"lb\"] [SUM(Goods.\"sl\")]");
  Run();
  EXPECT_EQ(Prepared(), QStringList({"1:GroupHeader@0 笔", "1:MasterData@20 钢笔 3", "1:MasterData@40 铅笔 2",
                                     "1:GroupFooter@60 笔 5", "1:GroupHeader@80 纸", "1:MasterData@100 A4 5",
                                     "1:GroupFooter@120 纸 5"}));
}

TEST_F(XmlReportEngine, AKeptBlockMovesWholeToTheNextPageWithItsFooterTotals) {
  ReportRows masters{{"Id"}, {}};
  for (int i = 1; i <= 9; ++i) masters.Values.push_back({Variant(i)});
  TxrUserDataSet* master = AddData("M", masters);
  TxrUserDataSet* detail = AddData("D", NumberedRows(5));
  auto* band = AddBand<TxrMasterData>(0, 20, master);
  // Holds a master and its five details together. Eight blocks of 120 pixels take 960 of the
  // 1026.93 above the footer, and a ninth would end at 1080.
  band->KeepTogether = true;
  AddMemo(band, "M[M.\"Id\"]");
  AddMemo(AddBand<TxrDetailData>(30, 20, detail), "[D.\"Name\"]");
  AddMemo(AddBand<TxrPageFooter>(100, 20), "[COUNT(MasterData1)]");
  Run();
  // Six lines a block, 51 lines of room: eight blocks fit on page 1, the ninth moves whole.
  const QStringList lines = Prepared();
  // The count has to follow the moved block: the first footer says 8 and the second 1, so M9
  // counts where it is printed and the count starts again on each page.
  EXPECT_TRUE(lines.contains("1:PageFooter@1026.93 8")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("2:MasterData@0 M9"));
  EXPECT_TRUE(lines.contains("2:PageFooter@1026.93 1"));
}

TEST_F(XmlReportEngine, ASubreportRunsItsPageBesideTheBandAndOutputGoesOnBelowIt) {
  TxrUserDataSet* lines = AddData("Lines", NumberedRows(3));
  TxrBand* title = AddBand<TxrReportSummary>(0, 30);
  AddMemo(title, "Summary");
  AddSubreport(title, 200, 10, lines, "[Lines.\"Name\"]");
  Run();
  QStringList placed;
  // Reads the bands directly because the left edge matters here too. The class name loses its
  // first three letters, Txr.
  for (TxrComponent* band : report.PreparedPages().GetPage(0)->Objects())
    placed << QStringLiteral("%1@%2,%3").arg(band->ClassName().mid(3)).arg(band->Left()).arg(band->Top());
  // The list starts at the sub-report's place in the band, 200 across and 10 down, and runs on
  // below the band's own height of 30.
  EXPECT_EQ(placed, QStringList({"ReportSummary@0,0", "MasterData@200,10", "MasterData@200,30", "MasterData@200,50"}));
}

// The first sub-report runs on for pages, so its band's page is packed (or
// swapped out) before the second one starts there again.
TEST_F(XmlReportEngine, ASubreportGoesBackToItsBandsPageAfterItWasPutAway) {
  // A page holds 52 of these records, so 120 of them fill two pages and put 16 on the third. The
  // summary with both sub-reports follows there, which is why the patterns below look for page 3.
  AddMemo(AddBand<TxrMasterData>(0, 20, AddData("Orders", NumberedRows(120))), "[Orders.\"Name\"]");
  TxrBand* summary = AddBand<TxrReportSummary>(100, 30);
  AddSubreport(summary, 0, 0, AddData("Long", NumberedRows(150)), "L[Long.\"Name\"]");
  AddSubreport(summary, 350, 0, AddData("Short", NumberedRows(3)), "S[Short.\"Name\"]");
  // With no memory allowed, pages are put away as early as possible. The loop then tries both
  // ways: packed in memory and written to the swap file.
  report.EngineOptions()->MaxMemSize = 0;
  for (const bool swapped : {false, true}) {
    report.EngineOptions()->UseFileCache = swapped;
    Run();
    const QStringList lines = Prepared();
    // The end anchor keeps Item 1 from also matching Item 10 or Item 100.
    EXPECT_EQ(lines.filter(QRegularExpression("^3:.* LItem 1$")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_GE(report.PreparedPages().Count(), 6);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^3:.* SItem %1$").arg(i))).size(), 1) << swapped << i;
  }
}

TEST_F(XmlReportEngine, ASubreportPrintedOnItsParentGrowsTheBandWithItsRecords) {
  TxrUserDataSet* lines = AddData("Lines", NumberedRows(3));
  TxrBand* title = AddBand<TxrReportSummary>(0, 30);
  title->Stretched = true;
  AddMemo(title, "Summary");
  // The records become memos of the parent band instead of bands of their own, so the page below
  // shows one band with four texts.
  AddSubreport(title, 200, 10, lines, "[Lines.\"Name\"]")->PrintOnParent = true;
  AddMemo(AddBand<TxrPageFooter>(100, 20), "end");
  Run();
  EXPECT_EQ(Prepared(), QStringList({"1:ReportSummary@0 Summary|Item 1|Item 2|Item 3", "1:PageFooter@1026.93 end"}));
  const TxrComponent* band = report.PreparedPages().GetPage(0)->Objects().front();
  // The third record starts at 10 + 2 x 20 = 50, and its memo is 2 pixels lower than the record's
  // 20, so the band grows from 30 to 68.
  EXPECT_EQ(band->Height(), 10 + 3 * 20 - 2);  // down to the last memo's bottom
  EXPECT_EQ(band->Objects().back()->Left(), 200);
  EXPECT_EQ(band->Objects().back()->Top(), 50);
}

TEST_F(XmlReportEngine, TwoPassesGiveThePageTotalAndTheTreeErrorsStopTheRun) {
  // The number of pages is known only at the end of a pass, so TotalPages needs a second one. With
  // the footer a page holds 51 records, which makes two pages for 60.
  report.EngineOptions()->DoublePass = true;
  TxrUserDataSet* data = AddData("Orders", NumberedRows(60));
  TxrBand* list = AddBand<TxrMasterData>(0, 20, data);
  list->OutlineText = "Orders.\"Name\"";  // the first pass's outline is dropped with its pages
  AddMemo(list, "[Orders.\"Name\"]");
  AddMemo(AddBand<TxrPageFooter>(200, 20), "[Page#] / [TotalPages]");
  Run();
  // 60 items and not 120: the outline of the first pass must not stay beside that of the second.
  EXPECT_EQ(report.PreparedPages().Outline().Count(), 60);
  const QStringList lines = Prepared();
  EXPECT_TRUE(lines.contains("1:PageFooter@1026.93 1 / 2")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("2:PageFooter@1026.93 2 / 2"));

  // A header with no data band to belong to and a sub-detail with no master above it. Both are
  // reported in one go, and Prepare is called directly because the run is meant to fail.
  AddBand<TxrHeader>(700, 20)->SetName("Lonely");
  AddBand<TxrSubdetailData>(600, 20, data)->SetName("Orphan");
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(report.ErrorList().Text().toStdString(), "Incorrect band position: Orphan\r\nUnconnected header/footer Lonely\r\n");
}

TEST_F(XmlReportEngine, TwoBandsAtTheSameTopAreBothPrintedInTheOrderMade) {
  TxrUserDataSet* first = AddData("First", NumberedRows(1));
  TxrUserDataSet* second = AddData("Second", NumberedRows(2));
  AddMemo(AddBand<TxrMasterData>(50, 20, first), "F[First.\"Name\"]");
  // The tops are a thousandth of a pixel apart. Neither band may push out the other, and the one
  // made first is printed first.
  AddMemo(AddBand<TxrMasterData>(50.001, 20, second), "S[Second.\"Name\"]");
  Run();
  EXPECT_EQ(Prepared(), QStringList({"1:MasterData@0 FItem 1", "1:MasterData@20 SItem 1", "1:MasterData@40 SItem 2"}));
}

TEST_F(XmlReportEngine, AnObjectTallerThanAPageIsCutAtThePageAndTheSplitEnds) {
  TxrBand* band = AddBand<TxrReportSummary>(0, 40);
  band->SetName("Summary");
  band->AllowSplit = true;
  band->Stretched = true;
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QStringLiteral("line %1").arg(i);
  TxrMemoView* memo = AddMemo(band, lines.join("\r\n"));
  memo->StretchMode = smActualHeight;
  auto* shape = new TxrShapeView(band);
  shape->MakeUniqueName();
  // At 2500 pixels the shape is taller than two pages of 1046.9, so no page can take it whole. It
  // has to be cut at the page's end, or the remainder would be carried on again and again.
  shape->SetBounds(400, 0, 100, 2500);
  Run();
  const QStringList prepared = Prepared();
  ASSERT_GE(report.PreparedPages().Count(), 3) << prepared.join('\n').toStdString();
  QString printed;
  for (const QString& line : prepared) printed += line.section(u' ', 1) + "\r\n";
  EXPECT_TRUE(printed.contains("line 1\r\n")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("line 150")) << printed.toStdString();

  // Looked up by name because a run saves and reloads the report's objects, so the pointer from
  // before it is not used again.
  static_cast<TxrBand*>(report.FindObjectByName("Summary"))->AllowSplit = false;  // placed whole on the next page, overflowing it
  Run();
  EXPECT_EQ(report.PreparedPages().Count(), 2);
}

// Memo and picture objects bound to a memo or blob column of a SQLite query print its contents.
TEST_F(XmlReportEngine, MemoAndPictureObjectsPrintTheBlobsOfASqliteQuery) {
  // A tiny bitmap is written in memory and put into the insert statement as a hexadecimal blob
  // literal. Its width of 3 is what proves later that the printed picture came from the database.
  QImage dot(3, 2, QImage::Format_RGB32);
  dot.fill(Qt::red);
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  dot.save(&buffer, "BMP");
  TxrDBDataSet& notes = SqliteData("Notes",
                                    "create table notes (bz MEMO, tp BLOB); insert into notes values "
                                    "('第一行\r\nsecond line', X'" + QString::fromLatin1(bitmap.toHex()) + "')",
                                    "select bz, tp from notes");
  TxrBand* band = AddBand<TxrMasterData>(0, 60, &notes);
  TxrMemoView* memo = AddMemo(band, QString(), 0, 300, 40);
  memo->SetDataSet(&notes);
  memo->DataField = "bz";
  auto* picture = new TxrPictureView(band);
  picture->MakeUniqueName();
  picture->SetBounds(400, 0, 30, 20);
  picture->SetDataSet(&notes);
  picture->DataField = "tp";
  Run();
  EXPECT_EQ(Prepared(), QStringList({"1:MasterData@0 第一行\r\nsecond line"}));
  // Objects keep the order in which they were made: band 0 on the page, and in it the memo at 0
  // and the picture at 1.
  const TxrComponent* printed = report.PreparedPages().GetPage(0)->Objects().at(0)->Objects().at(1);
  const TGraphic* graphic = static_cast<const TxrPictureView*>(printed)->Picture()->Graphic();
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->Width(), 3);
}

// The detail's query closed and opened on new SQL for each master record,
// from the detail's OnFirst: expressions and a memo bound to the field read
// the new query's fields by name, also when they come in another order and
// of another type; a field the new query lacks is an unknown name.
TEST_F(XmlReportEngine, ADetailQueryOpenedAgainOnNewSqlPrintsItsNewFields) {
  TxrDBDataSet& masters = SqliteData("M",
                                      "create table m (id integer primary key, name text);"
                                      "create table d (mid integer, t text, n integer);"
                                      "insert into m values (1, '甲'), (2, '乙'), (3, '丙');"
                                      "insert into d values (1, 'a1', 11), (1, 'a2', 12), (2, 'b1', 21), (3, 'c1', 31)",
                                      "select * from m order by id");
  detailQuery.SetConnection(&connection);
  // No record has mid 0, so this query only gives the detail its first set of fields. The real SQL
  // is set from OnFirst.
  detailQuery.SQL()->SetText("select * from d where mid = 0");
  detailData.SetName("D");
  detailData.SetDataSet(&detailQuery);
  report.DataSets().Add()->SetDataSet(&detailData);
  QString secondMaster = "select n as t, mid from d where mid = 2";
  // Runs each time the engine starts on the details of a master record, while the master's query
  // stands on that record. secondMaster is captured by reference so that the second run can use
  // other SQL.
  detailData.OnFirst = [this, &secondMaster](TObject*) {
    const int master = query.FieldByName("id")->AsInteger();
    detailQuery.Close();
    detailQuery.SQL()->SetText(master == 2 ? secondMaster
                                           : QStringLiteral("select * from d where mid = %1 order by t").arg(master));
    detailQuery.Open();
  };
  AddMemo(AddBand<TxrMasterData>(0, 20, &masters), "M[M.\"name\"]");
  TxrBand* lines = AddBand<TxrDetailData>(30, 20, &detailData);
  AddMemo(lines, "D[D.\"t\"]");
  TxrMemoView* bound = AddMemo(lines, QString(), 400, 100);
  bound->SetDataSet(&detailData);
  bound->DataField = "t";
  Run();
  // For the second master t is the number 21 and stands first in the query. Both the expression
  // and the bound memo still find it, as they go by name and not by position.
  EXPECT_EQ(Prepared(), QStringList({"1:MasterData@0 M甲", "1:DetailData@20 Da1|a1", "1:DetailData@40 Da2|a2",
                                     "1:MasterData@60 M乙", "1:DetailData@80 D21|21", "1:MasterData@100 M丙",
                                     "1:DetailData@120 Dc1|c1"}));

  // Now t is missing from the second master's query, so the run has to stop with an error that
  // names the field.
  secondMaster = "select mid, n from d where mid = 2";
  EXPECT_FALSE(Prepare());
  EXPECT_TRUE(report.ErrorList().Text().contains(GetReportResources().Get("dbFldNotFound") + " t"))
      << report.ErrorList().Text().toStdString();
}

// Column headers stand over every column of a page, not only the first.
TEST_F(XmlReportEngine, AColumnHeaderRepeatsAtTheTopOfEachColumn) {
  page->SetColumns(2);
  AddMemo(AddBand<TxrColumnHeader>(0, 20), "Name");
  AddMemo(AddBand<TxrMasterData>(30, 20, AddData("Orders", NumberedRows(60))), "[Orders.\"Name\"]");
  Run();
  QStringList headers;
  for (TxrComponent* band : report.PreparedPages().GetPage(0)->Objects())
    if (band->ClassName() == "TxrColumnHeader") headers << QStringLiteral("%1,%2").arg(band->Left()).arg(band->Top());
  // Each column takes half of the 190 mm between the margins, 718.11 / 2 = 359.055 pixels. 51
  // records fit below the first header and the other 9 go to the second column, so one page is
  // enough.
  EXPECT_EQ(headers, QStringList({"0,0", "359.055,0"}));
  EXPECT_EQ(report.PreparedPages().Count(), 1);
  // The size of an A4 page in pixels at 96 per inch.
  QImage picture(794, 1123, QImage::Format_RGB32);
  picture.fill(Qt::white);
  TCanvas canvas;
  canvas.AttachDevice(&picture);
  report.PreparedPages().DrawPage(0, &canvas, 1, 1, 0, 0);
  // The canvas lets go of the picture before it is saved.
  canvas.Detach();
  EXPECT_TRUE(SavePictureToLookAt(picture, "xmlreport_column_headers.png"));
}

// A stretching text object keeps its mode through the saves and reloads of
// runs, and a style gives it the style's colour, font and frame.
TEST_F(XmlReportEngine, StretchingAndStylesLastThroughRepeatedRuns) {
  TxrStyleItem* style = report.Styles().Add();
  style->SetName("Heading");
  style->SetColor(clYellow);
  style->Font()->SetStyle(TFontStyles(fsBold));
  style->Frame()->Typ = ftTop | ftBottom;
  style->Frame()->Width = 2;
  TxrBand* band = AddBand<TxrReportTitle>(0, 20);
  band->Stretched = true;
  TxrMemoView* memo = AddMemo(band, "one\r\ntwo\r\nthree");
  memo->SetName("Tall");
  memo->StretchMode = smActualHeight;
  // The style is found without regard to case, and its settings are copied to the memo at once.
  // ParentFont goes off, since a font taken from the parent would override the style's.
  memo->SetStyle("heading");
  EXPECT_EQ(memo->Color, clYellow);
  EXPECT_TRUE(memo->Font()->Style().testFlag(fsBold));
  EXPECT_FALSE(memo->ParentFont());
  EXPECT_EQ(memo->Frame()->Typ, ftTop | ftBottom);
  EXPECT_EQ(memo->Frame()->Width, 2);
  QList<double> heights;
  for (int run = 0; run < 2; ++run) {
    Run();
    heights << report.PreparedPages().GetPage(0)->Objects().at(0)->Height();
  }
  // Three lines do not fit the designed height of 20. The second run must give the same height, so
  // the stretched size does not flow back into the design.
  EXPECT_GT(heights[0], 40);
  EXPECT_EQ(heights[1], heights[0]);
  const auto* kept = static_cast<TxrMemoView*>(report.FindObjectByName("Tall"));
  EXPECT_EQ(kept->StretchMode, smActualHeight);
  EXPECT_EQ(kept->Frame()->Width, 2);
}

// Each published property of a text object comes back from a stored file
// and from the saves and reloads around two runs.
TEST_F(XmlReportEngine, EveryPublishedTextPropertyLastsThroughStorageAndRuns) {
  // One table serves for setting and for checking, so a property added here is tested on every
  // road.
  const std::pair<const char*, Variant> properties[] = {
      {"AutoWidth", true},        {"AllowExpressions", false}, {"AllowHTMLTags", true},   {"BrushStyle", 1},
      {"CharSpacing", 1.5},       {"Color", 255},              {"DataField", "Name"},     {"ExpressionDelimiters", "<,>"},
      {"GapX", 3.5},              {"GapY", 2.5},               {"HAlign", 1},             {"HideZeros", true},
      {"LineSpacing", 4.0},       {"ParagraphGap", 2.0},       {"ParentFont", false},     {"Rotation", 90},
      {"RTLReading", true},       {"StretchMode", 1},          {"SuppressRepeated", true}, {"Underlines", true},
      {"WordBreak", true},        {"WordWrap", false},         {"VAlign", 2}};
  TxrMemoView* memo = AddMemo(AddBand<TxrReportTitle>(0, 40), "text");
  memo->SetName("Text");
  for (const auto& [name, value] : properties) SetPropValue(memo, name, value);
  // Compares the values as text, because a property may come back in another variant type than the
  // one written. The ASSERT leaves just this lambda, not the whole test, and road tells in a
  // failure which way the object came.
  const auto expectKept = [&](TxrReport& holder, const char* road) {
    const TObject* kept = holder.FindObjectByName("Text");
    ASSERT_NE(kept, nullptr) << road;
    for (const auto& [name, value] : properties)
      EXPECT_EQ(VarToStr(GetPropValue(kept, name, false)), VarToStr(value)) << road << ": " << name;
  };
  TMemoryStream stored;
  report.SaveToStream(stored);
  stored.SetPosition(0);
  TxrReport loaded(nullptr);
  loaded.EngineOptions()->SilentMode = true;
  EXPECT_TRUE(loaded.LoadFromStream(stored).isEmpty());
  expectKept(loaded, "loaded");
  for (const char* run : {"first run", "second run"}) {
    Run();
    expectKept(report, run);
  }
}

TEST_F(XmlReportEngine, ColumnsOfRecordsFillARowLeftToRight) {
  TxrUserDataSet* data = AddData("Orders", NumberedRows(5));
  auto* band = AddBand<TxrMasterData>(0, 20, data);
  // A column with its gap takes 300 + 10 = 310 pixels. Two records share a row before the next row
  // starts 20 lower, so the fifth stands alone at 0,40.
  band->Columns = 2;
  band->ColumnWidth = 300;
  band->ColumnGap = 10;
  AddMemo(band, "[Orders.\"Name\"]", 0, 200);
  Run();
  QStringList placed;
  TxrReportPage* built = report.PreparedPages().GetPage(0);
  for (TxrComponent* object : built->Objects()) placed << QStringLiteral("%1,%2").arg(object->Left()).arg(object->Top());
  EXPECT_EQ(placed, QStringList({"0,0", "310,0", "0,20", "310,20", "0,40"}));
}

TEST_F(XmlReportEngine, APreparedReportSavedAndLoadedBuildsTheSamePages) {
  TxrUserDataSet* data = AddData("Orders", NumberedRows(55));
  // Quotes, the ampersand and angle brackets have a meaning in XML and must survive the way
  // through the stored file.
  AddMemo(AddBand<TxrPageHeader>(0, 30), "Orders \"quoted\" & <more>");
  TxrBand* band = AddBand<TxrMasterData>(40, 20, data);
  band->OutlineText = "Orders.\"Name\"";
  AddMemo(band, "[Orders.\"Name\"]");
  Run();
  const QStringList before = Prepared();
  // Added after the run, so it marks the last page. GetAnchorPage counts pages from 1 and finds it
  // as page 2, whatever the case of its name.
  report.PreparedPages().AddAnchor("end");
  TMemoryStream stream;
  report.PreparedPages().SaveToStream(stream);
  stream.SetPosition(0);

  TxrReport other(nullptr);
  other.PreparedPages().LoadFromStream(stream);
  EXPECT_EQ(Flatten(other.PreparedPages()), before);
  EXPECT_EQ(other.PreparedPages().GetAnchorPage("END"), 2);
  TxrOutline& outline = other.PreparedPages().Outline();
  ASSERT_EQ(outline.Count(), 55);
  QString text;
  int page = 0, top = 0;
  outline.GetItem(54, text, page, top);
  EXPECT_EQ(text, "Item 55");
  // 50 records fit below the header, so Item 55 is on the second page. Outline items count pages
  // from 0, unlike anchors.
  EXPECT_EQ(page, 1);
}

TEST_F(XmlReportEngine, PagesSwappedToTheTemporaryFolderComeBackTheSame) {
  TxrUserDataSet* data = AddData("Orders", NumberedRows(400));  // eight pages; the first two always stay
  AddMemo(AddBand<TxrMasterData>(0, 20, data), "[Orders.\"Name\"]");
  Run();
  const QStringList inMemory = Prepared();
  // The engine keeps 64 characters of a swap folder's name, and a checkout's
  // path can be longer: the folder is named from the working folder then.
  QTemporaryDir swap(QDir::temp().filePath(QStringLiteral("xr-swap-XXXXXX")));
  const QString relative = QDir::current().relativeFilePath(swap.path());
  // Takes whichever way of writing the path is shorter, to stay within the 64 characters.
  const QString folder = relative.size() < swap.path().size() ? relative : swap.path();
  ASSERT_LE(folder.size(), 64) << folder.toStdString();
  report.EngineOptions()->UseFileCache = true;
  report.EngineOptions()->MaxMemSize = 0;  // every page but the last goes out
  report.EngineOptions()->TempDir = folder;
  Run();
  // All pages share one swap file. It has to exist until they have been read back, and Clear must
  // delete it.
  EXPECT_EQ(QDir(swap.path()).entryList({"br*"}, QDir::Files).size(), 1);
  EXPECT_EQ(Prepared(), inMemory);
  report.PreparedPages().Clear();
  EXPECT_TRUE(QDir(swap.path()).entryList({"br*"}, QDir::Files).isEmpty());
}

// Pages the engine has left are packed in memory: kept blocks still move
// whole, the page total of the second pass still reaches every page, and the
// pages build, save and load as they would unpacked.
TEST_F(XmlReportEngine, PagesLeftBehindArePackedAndBuildSaveAndLoadAsBefore) {
  report.EngineOptions()->DoublePass = true;
  ReportRows masters{{"Id"}, {}};
  for (int i = 1; i <= 60; ++i) masters.Values.push_back({Variant(i)});
  auto* band = AddBand<TxrMasterData>(0, 20, AddData("M", masters));
  band->KeepTogether = true;
  AddMemo(band, "M[M.\"Id\"]");
  AddMemo(AddBand<TxrDetailData>(30, 20, AddData("D", NumberedRows(5))), "[D.\"Name\"]");
  AddMemo(AddBand<TxrPageFooter>(100, 20), "[Page#] / [TotalPages]");
  Run();
  TxrPreviewPages& pages = report.PreparedPages();
  ASSERT_EQ(pages.Count(), 8);  // eight six-line blocks a page
  TxrXMLItem* elements = pages.Section("previewpages");
  // The first two pages and the last two are still loaded at the end of the run, so only indexes 2
  // to 5 are packed.
  for (int i = 0; i < pages.Count(); ++i) EXPECT_EQ(elements->Items(i)->Packed(), i >= 2 && i < 6) << i;

  const QStringList lines = Prepared();
  for (int p = 1; p <= 8; ++p) EXPECT_TRUE(lines.contains(QStringLiteral("%1:PageFooter@1026.93 %1 / 8").arg(p)));
  int master = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Each master starts a block of six lines. Its five details must follow in order, and the last
    // must carry the same page number, which shows that the block was not split.
    if (!lines[i].contains("MasterData")) continue;
    const QString blockPage = lines[i].section(u':', 0, 0);
    EXPECT_TRUE(lines[i].endsWith(QStringLiteral(" M%1").arg(++master))) << lines[i].toStdString();
    for (int d = 1; d <= 5; ++d)
      EXPECT_EQ(lines.value(i + d).section(u' ', 1), QStringLiteral("Item %1").arg(d)) << lines[i].toStdString();
    EXPECT_EQ(lines.value(i + 5).section(u':', 0, 0), blockPage) << "block M" << master << " is split";
  }
  EXPECT_EQ(master, 60);

  TMemoryStream packed;
  pages.SaveToStream(packed);
  // Unpacks the pages one by one, so the second save works from loaded items. Equal bytes show
  // that packing leaves no trace in the file.
  for (int i = 0; i < pages.Count(); ++i) pages.Document().LoadItem(elements->Items(i));
  TMemoryStream unpacked;
  pages.SaveToStream(unpacked);
  EXPECT_EQ(packed.Bytes(), unpacked.Bytes());
  TxrReport other(nullptr);
  packed.SetPosition(0);
  other.PreparedPages().LoadFromStream(packed);
  EXPECT_EQ(Flatten(other.PreparedPages()), lines);

  // A second run going on on the last page clears its first pass from that page, packed meanwhile.
  page->PrintOnPreviousPage = true;
  // False keeps the pages of the run before, so this one adds to them.
  ASSERT_TRUE(report.PrepareReport(false));
  const QStringList both = Flatten(pages);
  EXPECT_EQ(both.mid(0, lines.size()), lines);
  // One M1 for each run. Anything left over from the first pass of the second run would show up as
  // a third.
  EXPECT_EQ(both.filter(QRegularExpression("MasterData@\\S+ M1$")).size(), 2) << both.join('\n').toStdString();
  EXPECT_EQ(both.size(), 2 * lines.size() - 1);  // the shared page has one footer
}

// A band that counts its living objects: whatever a refused file made must be freed.
class TxrCountedBand : public TxrPageHeader {
public:
  explicit TxrCountedBand(TComponent* owner) : TxrPageHeader(owner) { ++Living; }
  ~TxrCountedBand() override { --Living; }
  // Goes up in the constructor and down in the destructor, so 0 means that no object of the class
  // is left.
  static inline int Living = 0;
};

// Registered so that the loader can create the band from a tag of that name.
const bool counted_band_registered = [] {
  RegisterClassInfo<TxrCountedBand, TxrPageHeader>(QStringLiteral("TxrCountedBand"));
  return true;
}();

TEST_F(XmlReportEngine, ABrokenPreparedFileRaisesOneClearErrorAndLeavesTheStoreEmpty) {
  // Each file is broken in its own way: a wrong or unknown class among the source pages, a page
  // without its source, a dictionary entry without a page, a foreign root, text that breaks off,
  // and page numbers out of range. 2147483647 is the largest int, so adding 1 to count pages from
  // 1 would overflow unless the range is checked before.
  const char* files[] = {
      // A band where a source page belongs.
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages><page0/></previewpages>"
      "<sourcepages><TxrCountedBand Name=\"PageHeader1\"/></sourcepages></preparedreport>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages><page7/></previewpages></preparedreport>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><dictionary><m1 name=\"Page\"/></dictionary></preparedreport>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><sourcepages><TxrNoSuchPage/></sourcepages></preparedreport>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><other/>",
      "<preparedreport><previewpages",
      // Anchors and outline items naming a page the file lacks.
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages><page0/></previewpages>"
      "<anchors><item text=\"end\" page=\"2147483647\" top=\"0\"/></anchors>"
      "<sourcepages><TxrReportPage Name=\"\"/></sourcepages></preparedreport>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages><page0/></previewpages>"
      "<outline><item text=\"a\" page=\"0\"><item text=\"b\" page=\"-1\"/></item></outline>"
      "<sourcepages><TxrReportPage Name=\"\"/></sourcepages></preparedreport>",
  };
  const QByteArray sound = "<?xml version=\"1.0\" encoding=\"utf-8\"?><preparedreport><previewpages><page0/></previewpages>"
                           "<anchors><item text=\"end\" page=\"0\" top=\"0\"/></anchors>"
                           "<sourcepages><TxrReportPage Name=\"\"/></sourcepages></preparedreport>";
  TBytesStream soundStream{sound};
  // A good file is loaded first, so the store holds a page and an anchor when the first broken one
  // arrives. A count of 0 after that shows that the old contents go too. The file stores the
  // anchor's page as 0, which reads back as 1.
  report.PreparedPages().LoadFromStream(soundStream);
  EXPECT_EQ(report.PreparedPages().GetAnchorPage("end"), 1);
  for (const char* file : files) {
    TBytesStream stream{QByteArray(file)};
    try {
      report.PreparedPages().LoadFromStream(stream);
      // Reached only if a broken file loads without an error. An exception of another type would
      // not be caught here and would fail the test as well.
      ADD_FAILURE() << file;
    } catch (const EReadError& e) {
      EXPECT_TRUE(e.Message().startsWith("Invalid prepared report: ")) << e.Message().toStdString();
    }
    EXPECT_EQ(report.PreparedPages().Count(), 0);
    EXPECT_EQ(TxrCountedBand::Living, 0) << file;
  }
}

}  // namespace
