/*
 * Prints, exports and clicks through a report of 140 records on three pages, and checks which
 * pages come out. SetUp builds and runs the report first, then sets PrintPageHook, so the numbers
 * gathered in "printed" come from the output under test. A test then sets the print options, the
 * filter or the printer's file name, calls Print or Export, and compares the hook's pages, the
 * messages in the dialog sink or the error list, or the PDF itself. GetPrinters() is shared state,
 * which SetUp replaces and TearDown clears.
 */
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"
#include "xmlreport/engine/engine.h"
#include "xmlreport/prepared/export_filter.h"
#include "xmlreport/printing/printers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// One row of the print table: the options to set, and the page numbers, counted from 1, that the
// hook must then report in that order.
struct PrintCase {
  int copies;
  bool collate;
  const char* pageNumbers;
  TxrPrintPages parity;
  QList<int> printed;
};

class XmlReportOutput : public ::testing::Test, public ReportFixture {
protected:
  void SetUp() override {
    SetPrinters(std::make_unique<TxrPrinters>(QStringList{}, QString{}));  // the virtual printer
    report.PrintOptions()->ShowDialog = false;
    // Pages 1 and 2 take 100 of the records and page 3 the remaining 40, a number the export test
    // relies on.
    TxrUserDataSet* data = AddData("Orders", NumberedRows(140));  // three pages
    // A URL of "@3" leads to page 3 and one of "#end" to the anchor named "end"; the link test
    // clicks both kinds.
    AddMemo(AddBand<TxrPageHeader>(0, 30), "Page [Page#]", 0, 300, 24)->URL = "@3";
    AddMemo(AddBand<TxrMasterData>(40, 20, data), "[Orders.\"Name\"]")->URL = "#end";
    EXPECT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
    report.PreparedPages().PrintPageHook = [this](int page) { printed << page; };
  }
  void TearDown() override { SetPrinters(nullptr); }

  QList<int> printed;
  TTestDialogSink sink;
};

TEST_F(XmlReportOutput, CopiesCollationPageListsAndParityChooseThePagesPrinted) {
  ASSERT_EQ(report.PreparedPages().Count(), 3);
  // The page list and the parity both have to admit a page. "2-" has no upper end and so runs to
  // the last page, giving 2 and 3, while ppEven with an empty list leaves page 2 of the three.
  const PrintCase cases[] = {
      {1, true, "", ppAll, {1, 2, 3}},
      {2, true, "", ppAll, {1, 2, 3, 1, 2, 3}},
      {2, false, "", ppAll, {1, 2, 3}},  // each page once, two copies of it
      {1, true, "1,3", ppOdd, {1, 3}},
      {1, true, "2-", ppAll, {2, 3}},
      {1, true, "", ppEven, {2}},
  };
  for (const PrintCase& c : cases) {
    // The hook appends, so the pages of the previous case have to go first.
    printed.clear();
    report.PrintOptions()->Copies = c.copies;
    report.PrintOptions()->Collate = c.collate;
    report.PrintOptions()->PageNumbers = c.pageNumbers;
    report.PrintOptions()->PrintPages = c.parity;
    EXPECT_TRUE(report.PreparedPages().Print());
    EXPECT_EQ(printed, c.printed) << c.copies << c.collate << c.pageNumbers;
  }
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(XmlReportOutput, APageListNamingNoPagePrintsNothingAndSaysSo) {
  // Pages 1 and 3 are both odd, so ppEven leaves nothing of "1,3", and 7 lies beyond the three
  // pages. The message reaches the dialog sink although the fixture made the report silent.
  for (const auto& [numbers, parity] : {std::pair{"1,3", ppEven}, std::pair{"7", ppAll}}) {
    printed.clear();
    report.PrintOptions()->PageNumbers = numbers;
    report.PrintOptions()->PrintPages = parity;
    EXPECT_FALSE(report.PreparedPages().Print());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(sink.LastText(), "The page numbers name no page of the report");
  }
}

TEST_F(XmlReportOutput, ExportWithoutAFilterSaysNoneIsRegistered) {
  EXPECT_FALSE(report.PreparedPages().Export(nullptr));
  EXPECT_TRUE(sink.Calls.empty()) << "a silent report only lists the error";
  EXPECT_EQ(report.ErrorList().Text(), "No export filter is registered\r\n");
  // Without silent mode the same error goes to the dialog sink, and there it has no line ending.
  report.EngineOptions()->SilentMode = false;
  EXPECT_FALSE(report.PreparedPages().Export(nullptr));
  EXPECT_EQ(sink.LastText(), "No export filter is registered");

  struct Counting : TxrExportFilter {
    void ExportObject(TxrComponent*) override { ++objects; }
    int objects = 0;
  } filter;
  // The filter carries its own page list, separate from the one in PrintOptions. Export reports
  // its pages through the same hook as printing.
  filter.PageNumbers = "3";
  EXPECT_TRUE(report.PreparedPages().Export(&filter));
  EXPECT_EQ(printed, QList<int>({3}));
  // 1 + 2 + 80 = 83 calls: a band and the memo on it are exported as two objects.
  EXPECT_EQ(filter.objects, 1 + 2 + 2 * 40);  // the background, the header and 40 records with their memos
}

TEST_F(XmlReportOutput, ClickedLinksGoToTheirPageOrAnchorAndHoveringShowsTheLink) {
  struct Recorder : TxrPagePreview {
    void SetPageNo(int page) override { calls << QStringLiteral("page %1").arg(page); }
    void ShowPageAt(int page, int top) override { calls << QStringLiteral("page %1 at %2").arg(page).arg(top); }
    void Redraw() override { calls << "redraw"; }
    QStringList calls;
  } preview;
  TxrPreviewPages& pages = report.PreparedPages();
  pages.Preview = &preview;
  // CurPage counts from 0, so the anchor is stored for page 3, together with the engine's current
  // height. The click on "#end" is expected to return exactly that pair.
  pages.CurPage = 2;
  pages.AddAnchor("end");
  const double margin = 10 * xrPixelsPerMillimetre;  // where the printable area starts
  int cursor = 0;
  // The flag before the cursor tells a click (true) from mere hovering (false). Hovering sets the
  // hint and the cursor but leaves the preview alone.
  pages.ObjectOver(0, margin + 5, margin + 5, 0, 0, 1, 0, 0, false, cursor);
  EXPECT_EQ(pages.Hint(), "@3");
  EXPECT_EQ(cursor, crHandPoint);
  pages.ObjectOver(0, margin + 5, margin + 5, 0, 0, 1, 0, 0, true, cursor);
  // The page header is 30 high, so 35 below the margin lies in the first record, whose memo links
  // to "#end".
  pages.ObjectOver(0, margin + 5, margin + 35, 0, 0, 1, 0, 0, true, cursor);
  // The memos are 300 wide, so 500 to the right hits no link: the hint is emptied and the preview
  // gets no further call.
  pages.ObjectOver(0, margin + 500, margin + 35, 0, 0, 1, 0, 0, true, cursor);  // beside every view
  EXPECT_EQ(pages.Hint(), "");
  EXPECT_EQ(preview.calls, QStringList({"page 3", QStringLiteral("page 3 at %1").arg(std::lround(report.Engine().CurY))}));
}

// With no printer installed, a file name still gets its PDF, every copy in
// it; a file that cannot be made is a failed print.
TEST_F(XmlReportOutput, WithoutAPrinterAFileGetsEveryCopyAndAFileNotMadeFails) {
  QTemporaryDir dir;
  const QString file = dir.filePath("copies.pdf");
  // Collated copies run through the pages twice, so the hook is called six times. Uncollated, it
  // is called once a page and the page is written twice. The file has six pages either way.
  const struct {
    bool collate;
    QList<int> hooked;
  } cases[] = {{true, {1, 2, 3, 1, 2, 3}}, {false, {1, 2, 3}}};
  for (const auto& c : cases) {
    printed.clear();
    // Removed so that the page count cannot come from the file of the previous pass.
    QFile::remove(file);
    GetPrinters().Printer()->FileName = file;
    report.PrintOptions()->Copies = 2;
    report.PrintOptions()->Collate = c.collate;
    EXPECT_TRUE(report.PreparedPages().Print());
    EXPECT_EQ(printed, c.hooked);
    EXPECT_EQ(PdfPageCount(file), 6) << "collated: " << c.collate;
  }
  // The last pass was uncollated, so the file holds pages 1, 1, 2, 2, 3, 3.
  EXPECT_GT(PdfHeaderInk(file, 2, "xmlreport_virtual_printer_page2.png"), 20) << "the first page's second copy";
  const QString missing = dir.filePath("missing/folder/orders.pdf");
  GetPrinters().Printer()->FileName = missing;
  EXPECT_FALSE(report.PreparedPages().Print());
  EXPECT_EQ(report.ErrorList().Text().trimmed(),
            QStringLiteral("文件“%1”无法写入：文件夹“%2”不存在").arg(missing, dir.filePath("missing/folder")))
      << "a silent run keeps why";
}

TEST_F(XmlReportOutput, PrintingToAFileWritesAPdfOfThreePages) {
  // Replaces the virtual printer by a named one; with a file name set, the pages still go to a
  // PDF.
  SetPrinters(std::make_unique<TxrPrinters>(QStringList{"Office"}, "Office"));
  QTemporaryDir dir;
  const QString file = dir.filePath("orders.pdf");
  GetPrinters().Printer()->FileName = file;
  EXPECT_TRUE(report.PreparedPages().Print());
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(PdfPageCount(file), 3);

  // The second page's header reads "Page 2", so ink lies in the header's place.
  EXPECT_GT(PdfHeaderInk(file, 2, "xmlreport_printed_page2.png"), 20);
}

}  // namespace
