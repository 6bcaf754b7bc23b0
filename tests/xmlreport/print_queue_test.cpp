// Printing to a print queue of the test's own whose printer description has
// two paper bins, two papers and duplex: the printer lists the bins, each
// queue job's options name the bin and duplex mode of its pages, and a report
// of two papers is one job with each page on its own paper.
#include "print_output.h"
#include "private_cups_queue.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"
#include "xmlreport/printing/printers.h"

#include <QtCore/QSize>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The tests depend on both halves of an option line. The word before the slash, such as Upper,
// appears in the job's options, and the text after it, such as Upper Tray, is the name the printer
// lists for the bin. Sizes are in points: 595 by 842 for A4 and 420 by 595 for A5.
const char kTraysDescription[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VTRAYS.PPD"
*Manufacturer: "Velmora"
*Product: "(Velmora Trays)"
*ModelName: "Velmora Trays"
*ShortNickName: "Velmora Trays"
*NickName: "Velmora Trays"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea A5/A5: "0 0 420 595"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Upper
*InputSlot Upper/Upper Tray: "<</MediaPosition 0>>setpagedevice"
*InputSlot Letterhead/Letterhead Tray: "<</MediaPosition 1>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *Duplex/Two-Sided: PickOne
*OrderDependency: 30 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";

// Must equal the code that the printer gives "Upper Tray" in its bin list, which the first test
// checks.
constexpr int kUpperBin = 1;
constexpr int kLetterheadBin = 256;  // the first bin of no known kind
// The paper code for A5, as WritePaperSize takes it.
constexpr int kA5 = 11;

// The queue is a member, so every test gets a fresh one. It is built before SetUp runs and
// destroyed after TearDown has dropped the printers that refer to it.
class XmlReportPrintQueue : public ::testing::Test, public ReportFixture {
protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test prints to a queue that did
    // not start.
    ASSERT_TRUE(queue.Started()) << queue.Error().toStdString();
    SetPrinters(std::make_unique<TxrPrinters>(QStringList{PrivateCupsQueue::QueueName()}, PrivateCupsQueue::QueueName()));
    report.PrintOptions()->ShowDialog = false;
  }
  void TearDown() override { SetPrinters(nullptr); }

  PrivateCupsQueue queue{QString::fromLatin1(kTraysDescription)};
};

TEST_F(XmlReportPrintQueue, TheFirstPageComesFromItsBinTheOthersFromTheirsBothTwoSided) {
  const TxrCustomPrinter* printer = GetPrinters().Printer();
  ASSERT_TRUE(printer && printer->Initialized);
  QStringList bins;
  for (const TxrPrinterEntry& bin : printer->Bins) bins << QStringLiteral("%1=%2").arg(bin.Name).arg(bin.Code);
  // The default entry comes first, then the bins in the order of the description.
  EXPECT_EQ(bins, QStringList({"Default=7", "Upper Tray=1", "Letterhead Tray=256"}));

  AddMemo(AddBand<TxrMasterData>(40, 20, AddData("Orders", NumberedRows(140))), "[Orders.\"Name\"]");  // three pages
  // Bin serves the first page and BinOtherPages the rest. Both are set before Prepare, since the
  // run builds the prepared pages and makes the report's own objects anew. dmVertical reaches the
  // queue as DuplexNoTumble, the long-edge mode.
  page->Bin = kUpperBin;
  page->BinOtherPages = kLetterheadBin;
  page->Duplex = dmVertical;
  // The outputs are fetched by this name below, so the two have to match.
  report.ReportOptions()->Name = "trays";
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  ASSERT_EQ(3, report.PreparedPages().Count());
  ASSERT_TRUE(report.PreparedPages().Print());

  // A queue takes one bin a job: the first page goes alone, the others together.
  const QStringList outputs = queue.TakeOutputs("trays");
  ASSERT_EQ(2, outputs.size());
  // The expected jobs in printing order: page 1 from the upper tray, then pages 2 and 3 together
  // from the letterhead tray.
  const struct {
    const char* slot;
    int pages;
  } jobs[] = {{"InputSlot=Upper", 1}, {"InputSlot=Letterhead", 2}};
  for (int i = 0; i < 2; ++i) {
    // Splitting the options into words makes contains compare a whole option, so a longer value
    // that merely starts with the same text does not pass.
    const QStringList options = PrivateCupsQueue::JobOptions(outputs[i]).split(u' ');
    EXPECT_TRUE(options.contains(jobs[i].slot)) << options.join(u' ').toStdString();
    EXPECT_TRUE(options.contains("Duplex=DuplexNoTumble")) << options.join(u' ').toStdString();
    EXPECT_EQ(jobs[i].pages, PdfPageCount(outputs[i]));
  }
}

TEST_F(XmlReportPrintQueue, AReportOfTwoPapersIsOneJobWithEachPageOnItsOwnPaper) {
  AddMemo(AddBand<TxrReportTitle>(0, 30), "On A4");
  // AddBand puts its bands on the fixture's current page, so page is pointed at the new one before
  // the second title is added. The first page stays in the report.
  page = new TxrReportPage(&report);
  page->MakeUniqueName();
  page->WritePaperSize(kA5);
  page->SetOrientation(poLandscape);
  AddMemo(AddBand<TxrReportTitle>(0, 30), "On A5 turned");
  report.ReportOptions()->Name = "papers";
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  ASSERT_EQ(2, report.PreparedPages().Count());
  ASSERT_TRUE(report.PreparedPages().Print());

  const QStringList outputs = queue.TakeOutputs("papers");
  // A change of paper does not split the job, unlike the change of bin in the test above.
  ASSERT_EQ(1, outputs.size());
  // In points: A4 upright, then A5 turned, which swaps 420 by 595 into 595 by 420.
  EXPECT_EQ(PdfPageSizes(outputs[0]), std::vector<QSize>({{595, 842}, {595, 420}}));
  // The page's title stands at its top left, on the paper of its own.
  EXPECT_GT(PdfHeaderInk(outputs[0], 2, "xmlreport_queue_second_paper.png"), 20);
}

}  // namespace
