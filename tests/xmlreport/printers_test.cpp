/*
 * Checks the paper table, the choice of the current printer, and single printers writing raw data
 * or drawn pages. The tests build their own printer objects and do not touch the shared set. A
 * list of names gives the printer named as default, and an empty list a virtual one. Raw output
 * goes through BeginRawDoc, WriteRawData and EndRawDoc, drawn output through BeginDoc, BeginPage,
 * EndPage and EndDoc, in that order.
 */
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer_canvas.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/objects/memo_view.h"
#include "xmlreport/printing/printers.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(XmlReportPrinters, PaperDimensionsComeFromTheTableAndUnknownCodesLeaveThemAlone) {
  double width = 1, height = 2;
  GetPaperDimensions(9, width, height);
  EXPECT_DOUBLE_EQ(210, width);
  EXPECT_DOUBLE_EQ(297, height);
  // An unknown code leaves the arguments untouched, so these checks still see the 210 by 297 of
  // the first call.
  GetPaperDimensions(999, width, height);
  EXPECT_DOUBLE_EQ(210, width);
  GetPaperDimensions(xrCustomPaper, width, height);
  EXPECT_DOUBLE_EQ(297, height);
}

TEST(XmlReportPrinters, VirtualPrinterGeometryPerOrientationAndCustomPaper) {
  TxrPrinters printers(QStringList{}, QString{});
  ASSERT_FALSE(printers.HasPhysicalPrinters());
  // The virtual printer is current at index 0 although the list of printer names is empty.
  ASSERT_EQ(0, printers.PrinterIndex());
  TxrCustomPrinter* printer = printers.Printer();
  EXPECT_EQ("Virtual", printer->Name);
  EXPECT_TRUE(printers.Printers().isEmpty());
  EXPECT_EQ(600, printer->DPI.Y);
  EXPECT_EQ(1u + StandardPaperSizes().size(), printer->Papers.size());
  ASSERT_EQ(1u, printer->Bins.size());
  EXPECT_EQ("Default", printer->Bins[0].Name);

  struct Case {
    int paper;
    bool landscape;
    double width, height;
    int paperAfter;
    double widthAfter, heightAfter;
  };
  // A known paper ignores the size passed in, and landscape swaps its sides: 210 by 297 becomes
  // 297 by 210. Code 999 is unknown, so the printer falls back to 256 and takes the given 100 by
  // 50.
  for (const Case& c : {Case{9, false, 0, 0, 9, 210, 297}, Case{9, true, 0, 0, 9, 297, 210},
                        Case{256, false, 100, 50, 256, 100, 50}, Case{999, false, 100, 50, 256, 100, 50}}) {
    printer->SetPageGeometry(c.paper, c.landscape, c.width, c.height);
    EXPECT_EQ(c.paperAfter, printer->Paper) << c.paper;
    EXPECT_DOUBLE_EQ(c.widthAfter, printer->PaperWidth) << c.paper;
    EXPECT_DOUBLE_EQ(c.heightAfter, printer->PaperHeight) << c.paper;
    EXPECT_DOUBLE_EQ(5, printer->LeftMargin);
    EXPECT_DOUBLE_EQ(5, printer->BottomMargin);
    EXPECT_EQ(c.landscape, printer->Orientation);
  }
}

TEST(XmlReportPrinters, ThePrinterIndexIsTheDefaultPrintersOrNone) {
  // Names are matched without regard to case, so "label" finds the second printer.
  TxrPrinters printers({"Office", "Label"}, "label");
  EXPECT_TRUE(printers.HasPhysicalPrinters());
  EXPECT_EQ(1, printers.PrinterIndex());
  EXPECT_EQ(0, printers.IndexOf("OFFICE"));
  TxrPrinters unknownDefault({"Office"}, "Elsewhere");
  EXPECT_EQ(-1, unknownDefault.PrinterIndex());
  // A default that is not in the list selects no printer, so a caller has to expect a null
  // Printer().
  EXPECT_EQ(nullptr, unknownDefault.Printer());
}

TEST(XmlReportPrinters, APrinterThePlatformDoesNotKnowStaysUninitialised) {
  TxrPrinters printers({"No such printer"}, "No such printer");
  ASSERT_NE(nullptr, printers.Printer());
  EXPECT_FALSE(printers.Printer()->Initialized);
  EXPECT_EQ(1u, printers.Printer()->Papers.size());
}

TEST(XmlReportPrinters, AMissingSpoolerIsAFailedRawDocument) {
  // The program name is shared by all printers, so it is kept here and put back at the end.
  const QString saved = TxrPrinter::RawSpoolProgram();
  TxrPrinter::RawSpoolProgram() = "/nonexistent/spooler";
  TxrPrinter printer("Office", QString());
  EXPECT_FALSE(printer.BeginRawDoc());
  // With no document begun, writing and ending fail too instead of raising an error.
  EXPECT_FALSE(printer.WriteRawData("abc"));
  EXPECT_FALSE(printer.EndRawDoc());
  TxrPrinter::RawSpoolProgram() = "true";  // a spooler that succeeds
  EXPECT_TRUE(printer.BeginRawDoc());
  EXPECT_TRUE(printer.WriteRawData("abc"));
  EXPECT_TRUE(printer.EndRawDoc());
  TxrPrinter::RawSpoolProgram() = saved;
}

TEST(XmlReportPrinters, ATextObjectPrintsToAFileAtThePrintersResolution) {
  QTemporaryDir folder;
  TxrPrinter printer("Office", QString());
  printer.FileName = QDir(folder.path()).filePath("memo.pdf");
  printer.Title = "memo";
  ASSERT_TRUE(printer.BeginDoc());
  ASSERT_TRUE(printer.BeginPage());
  TxrMemoView memo(nullptr);
  memo.SetBounds(0, 0, 300, 60);
  memo.SetText("办公用品 stock report");
  // The memo is measured at 96 pixels per inch. At 600 per inch, for example, the scale is 6.25
  // and its width of 300 becomes 1875 pixels.
  const double scale = printer.Canvas()->PixelsPerInch() / 96.0;
  memo.Draw(printer.Canvas(), scale, scale, 0, 0);
  EXPECT_TRUE(printer.EndPage());
  // The document has to be ended before its PDF is read back.
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing);
  EXPECT_EQ(QStringList({"办公用品 stock report"}), PdfTextLines(printer.FileName, 1));
}

}  // namespace
