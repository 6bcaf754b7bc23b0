// The printer: jobs printed to PDF files (pages, paper, geometry), the
// printer list with or without installed printers, and the job's states.
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/services/device_caps.h"
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer.h"
#include "tests/support/save_roads.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinterInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// A file that can't be opened gives empty bytes, which the helpers below turn into zero pages or
// an invalid size, so the test fails on its expectation.
QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Page objects: "/Type /Page" not followed by 's' (that is the page tree).
int PdfPageCount(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
  // Latin-1 maps each byte to one character, so the binary parts of the PDF can't upset the
  // search.
  return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

// The first page's size in points.
QSizeF PdfMediaBox(const QByteArray& pdf) {
  // Skips the first two numbers of the box, its lower left corner, and captures the upper right
  // one. That equals the size as long as the corner is at 0 0.
  static const QRegularExpression box(
      QStringLiteral("/MediaBox\\s*\\[\\s*[-\\d.]+\\s+[-\\d.]+\\s+([\\d.]+)\\s+([\\d.]+)"));
  const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
  // The default QSizeF is -1 by -1, which fails the size comparisons.
  if (!match.hasMatch()) return {};
  return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// A point is 1/72 inch and an inch 25.4 mm, so 210 mm gives about 595.3 points.
double MillimetresToPoints(double mm) { return mm * 72 / 25.4; }

class PrinterFileTest : public ::testing::Test {
protected:
  QString Output(const QString& name = QStringLiteral("out.pdf")) const { return dir_.filePath(name); }

  // Prints pages with a line of text on each.
  void PrintPages(TPrinter& printer, int pages) {
    printer.BeginDoc();
    for (int page = 1; page <= pages; ++page) {
      // BeginDoc already opens page 1, so a job of three pages calls NewPage twice; calling it for
      // the first page too would shift the numbers checked below.
      if (page > 1) printer.NewPage();
      EXPECT_EQ(printer.PageNumber(), page);
      printer.Canvas()->TextOut(100, 100, QStringLiteral("第 %1 页").arg(page));
    }
    printer.EndDoc();
  }

  // googletest builds a new fixture for each test, so every test starts with an empty folder,
  // removed at its end.
  QTemporaryDir dir_;
};

TEST_F(PrinterFileTest, PrintsEveryPageIntoThePdfFile) {
  TPrinter printer;
  printer.SetFileName(Output());
  printer.SetTitle(QStringLiteral("库存报表"));
  PrintPages(printer, 3);

  EXPECT_FALSE(printer.Printing());
  // The page number falls back to 0 once the job has ended.
  EXPECT_EQ(printer.PageNumber(), 0);
  const QByteArray pdf = ReadFile(Output());
  EXPECT_EQ(PdfPageCount(pdf), 3);
  EXPECT_TRUE(pdf.contains("/Type /Pages"));
}

TEST_F(PrinterFileTest, PaperAndOrientationGiveThePageSize) {
  struct Case {
    int code;
    TPrinterOrientation orientation;
    double widthMm, heightMm;
  };
  // Widths and heights are those of the sheet as turned: A4 landscape expects 297 by 210.
  const Case cases[] = {
      {DMPAPER_A4, poPortrait, 210, 297},    {DMPAPER_A4, poLandscape, 297, 210},
      {DMPAPER_A3, poPortrait, 297, 420},    {DMPAPER_A5, poPortrait, 148, 210},
      {DMPAPER_LETTER, poPortrait, 215.9, 279.4}, {DMPAPER_LEGAL, poLandscape, 355.6, 215.9},
  };
  for (const Case& c : cases) {
    // Packs both settings into one number for the failure message: the paper code in the tens, the
    // orientation in the last digit.
    SCOPED_TRACE(c.code * 10 + c.orientation);
    // A new printer per case keeps paper and orientation from carrying over; the output name stays
    // the same, so each job replaces the previous file.
    TPrinter printer;
    printer.SetFileName(Output());
    printer.SetPaperSize(c.code);
    printer.SetOrientation(c.orientation);
    PrintPages(printer, 1);
    const QSizeF box = PdfMediaBox(ReadFile(Output()));
    // 1.5 points are about half a millimetre, room for sizes rounded to whole points or pixels.
    EXPECT_NEAR(box.width(), MillimetresToPoints(c.widthMm), 1.5);
    EXPECT_NEAR(box.height(), MillimetresToPoints(c.heightMm), 1.5);
  }
}

TEST_F(PrinterFileTest, CustomPaperInTenthsOfAMillimetre) {
  TPrinter printer;
  printer.SetFileName(Output());
  // 1000 by 1500 tenths are 100 by 150 mm, about 283.5 by 425.2 points in the file. Setting them
  // also switches the paper code to DMPAPER_USER.
  printer.SetCustomPaperSize(1000, 1500);
  EXPECT_EQ(printer.PaperSize(), DMPAPER_USER);
  EXPECT_EQ(printer.PaperWidth(), 1000);
  EXPECT_EQ(printer.PaperHeight(), 1500);
  PrintPages(printer, 2);
  const QByteArray pdf = ReadFile(Output());
  EXPECT_EQ(PdfPageCount(pdf), 2);
  const QSizeF box = PdfMediaBox(pdf);
  EXPECT_NEAR(box.width(), MillimetresToPoints(100), 1.5);
  EXPECT_NEAR(box.height(), MillimetresToPoints(150), 1.5);

  EXPECT_THROW(printer.SetCustomPaperSize(0, 100), EInvalidArgument);
}

TEST_F(PrinterFileTest, GeometryOfAFileIsTheWholeSheetAtItsResolution) {
  TPrinter printer;
  printer.SetFileName(Output());
  printer.SetPaperSize(DMPAPER_A4);
  const int dpi = printer.DeviceCaps(LOGPIXELSX);
  EXPECT_EQ(dpi, 600);
  EXPECT_EQ(printer.DeviceCaps(LOGPIXELSY), dpi);
  // 210 mm at 600 dots per inch are about 4960.6 pixels and 297 mm about 7015.7; the tolerance of
  // 5 absorbs rounding.
  EXPECT_NEAR(printer.DeviceCaps(PHYSICALWIDTH), 210 / 25.4 * dpi, 5);
  EXPECT_NEAR(printer.DeviceCaps(PHYSICALHEIGHT), 297 / 25.4 * dpi, 5);
  // Zero offsets mean that the drawing origin is the corner of the sheet, with no unprintable
  // margin.
  EXPECT_EQ(printer.DeviceCaps(PHYSICALOFFSETX), 0);
  EXPECT_EQ(printer.DeviceCaps(PHYSICALOFFSETY), 0);
  EXPECT_EQ(printer.PageWidth(), printer.DeviceCaps(HORZRES));
  EXPECT_EQ(printer.PageHeight(), printer.DeviceCaps(VERTRES));
  EXPECT_EQ(printer.DeviceCaps(TECHNOLOGY), DT_RASPRINTER);

  const int portraitWidth = printer.PageWidth();
  printer.SetOrientation(poLandscape);
  // The geometry follows the new orientation at once, without a job: the old width is now the
  // height.
  EXPECT_EQ(printer.PageHeight(), portraitWidth);
}

TEST_F(PrinterFileTest, CanvasMeasuresAtThePrinterResolutionOutsideAJob) {
  TPrinter printer;
  printer.SetFileName(Output());
  TCanvas* canvas = printer.Canvas();
  canvas->Font()->SetSize(9);
  EXPECT_EQ(canvas->Font()->PixelsPerInch(), 600);
  EXPECT_EQ(canvas->Font()->Height(), -75);  // 9 points at 600 pixels per inch
  EXPECT_GT(canvas->TextWidth(QStringLiteral("库存")), 0);
  EXPECT_FALSE(printer.Printing());  // measuring starts no job
  EXPECT_EQ(GetDeviceCaps(canvas, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(canvas, PHYSICALWIDTH), printer.DeviceCaps(PHYSICALWIDTH));
}

TEST_F(PrinterFileTest, JobStatesAreChecked) {
  TPrinter printer;
  printer.SetFileName(Output());
  // Without a running job there is no page to add and nothing to end or abort, so all three throw.
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
  EXPECT_THROW(printer.Abort(), EPrinter);

  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  // Written out instead of EXPECT_THROW so that the message can be compared as well; ADD_FAILURE
  // is reached if nothing was thrown.
  try {
    printer.BeginDoc();
    ADD_FAILURE() << "a second BeginDoc must fail";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Printing in progress"));
  }
  // Settings are locked while a job runs. Even index -1, which selects the default printer outside
  // a job, is refused here.
  EXPECT_THROW(printer.SetOrientation(poLandscape), EPrinter);
  EXPECT_THROW(printer.SetPaperSize(DMPAPER_A3), EPrinter);
  EXPECT_THROW(printer.SetCopies(2), EPrinter);
  EXPECT_THROW(printer.SetFileName(QString()), EPrinter);
  EXPECT_THROW(printer.SetPrinterIndex(-1), EPrinter);
  // Ending normally shows that the refused calls left the running job intact.
  printer.EndDoc();
}

TEST_F(PrinterFileTest, AbortLeavesTheFileAsItWasAndMarksTheJobAborted) {
  TPrinter printer;
  printer.SetFileName(Output());
  printer.BeginDoc();
  printer.Canvas()->TextOut(10, 10, QStringLiteral("x"));
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(printer.Aborted());
  EXPECT_EQ(printer.PageNumber(), 0);
  // Hidden files are listed too, so a leftover temporary file with a leading dot would be noticed.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing made";

  // Second round, with a file already in place: aborting must keep its bytes and leave no second
  // file beside it.
  ASSERT_TRUE(PutSavedBytes(Output(), "an older file"));
  printer.BeginDoc();
  printer.Abort();
  EXPECT_EQ(SavedBytesOf(Output()), "an older file");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});

  PrintPages(printer, 1);
  // The aborted mark belongs to the last job, so a job that completes clears it.
  EXPECT_FALSE(printer.Aborted());
  EXPECT_EQ(PdfPageCount(ReadFile(Output())), 1);
}

TEST_F(PrinterFileTest, AFileThatCannotBeCreatedFailsBeginDoc) {
  TPrinter printer;
  // The parent folders don't exist. The error has to come from BeginDoc, before any page is drawn,
  // and must leave the printer out of the printing state.
  printer.SetFileName(dir_.filePath(QStringLiteral("missing/folder/out.pdf")));
  EXPECT_THROW(printer.BeginDoc(), EFileWriteError);
  EXPECT_FALSE(printer.Printing());
}

TEST(PrinterListTest, FollowsTheInstalledPrinters) {
  TPrinter printer;
  const QStringList installed = QPrinterInfo::availablePrinterNames();
  ASSERT_EQ(printer.Printers()->Count(), installed.size());
  // Valid indexes run from 0 to Count - 1, and -1 stands for the default printer, so Count and -2
  // are the nearest invalid values on either side.
  EXPECT_THROW(printer.SetPrinterIndex(printer.Printers()->Count()), EPrinter);
  EXPECT_THROW(printer.SetPrinterIndex(-2), EPrinter);
  // Which branch runs depends on the machine: without printers the missing default is checked,
  // otherwise the selection.
  if (installed.isEmpty()) {
    EXPECT_EQ(printer.PrinterIndex(), -1);
    printer.SetPrinterIndex(-1);  // the default: still none
    EXPECT_EQ(printer.PrinterIndex(), -1);
    try {
      printer.BeginDoc();
      ADD_FAILURE() << "printing without a printer must fail";
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("There is no default printer currently selected"));
    }
    EXPECT_FALSE(printer.Printing());
    // Geometry stays available for layout.
    EXPECT_GT(printer.PageWidth(), 0);
  } else {
    const int defaultIndex = installed.indexOf(QPrinterInfo::defaultPrinterName());
    // indexOf gives -1 when the system names no default or one not in the list; the first printer
    // is expected then.
    EXPECT_EQ(printer.PrinterIndex(), defaultIndex >= 0 ? defaultIndex : 0);
    printer.SetPrinterIndex(installed.size() - 1);
    EXPECT_EQ(printer.PrinterIndex(), installed.size() - 1);
  }
}

TEST(PrinterGlobalTest, SetPrinterReplacesTheProgramsPrinter) {
  auto mine = std::make_unique<TPrinter>();
  // The address is kept because mine is empty after the move.
  TPrinter* expected = mine.get();
  // SetPrinter takes ownership of the new printer and hands back the one it replaces. Putting that
  // one back leaves the global state as found for later tests.
  std::unique_ptr<TPrinter> previous = SetPrinter(std::move(mine));
  EXPECT_EQ(Printer(), expected);
  std::unique_ptr<TPrinter> back = SetPrinter(std::move(previous));
  EXPECT_EQ(back.get(), expected);
  EXPECT_NE(Printer(), nullptr);
}

TEST(PrinterPaperSizeTest, NumberedPapersMapOntoQtPageSizes) {
  struct Case {
    int code;
    QPageSize::PageSizeId id;
  };
  const Case cases[] = {
      {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal},
      {DMPAPER_A3, QPageSize::A3},         {DMPAPER_A4, QPageSize::A4},
      {DMPAPER_A5, QPageSize::A5},         {DMPAPER_B5, QPageSize::JisB5},
      {DMPAPER_B4, QPageSize::B4},         {DMPAPER_EXECUTIVE, QPageSize::ExecutiveStandard},
      {DMPAPER_ENV_DL, QPageSize::EnvelopeDL}, {DMPAPER_A2, QPageSize::A2},
  };
  // Each pair is checked in both directions, so a code must survive the trip to a Qt page size and
  // back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PaperSizeToPageSize(c.code).id(), c.id);
    EXPECT_EQ(PageSizeToPaperSize(QPageSize(c.id)), c.code);
  }
  // Sizes that are no numbered paper travel as the custom size.
  EXPECT_EQ(PageSizeToPaperSize(QPageSize(QSizeF(123, 45), QPageSize::Millimeter)), DMPAPER_USER);
  // Tenths of a millimetre again: 1234 by 567 is 123.4 by 56.7 mm, which toSize rounds to 123 by
  // 57.
  EXPECT_EQ(PaperSizeToPageSize(DMPAPER_USER, 1234, 567).size(QPageSize::Millimeter).toSize(),
            QSize(123, 57));
  // A landscape-given size finds its paper too; duplicates give the lowest code.
  EXPECT_EQ(PaperSizeCode(2970, 2100), DMPAPER_A4);
  // Both sides are 5 tenths off 2100 by 2970 and still count as A4; on the next line a width 15
  // tenths off is too far and gives the custom code.
  EXPECT_EQ(PaperSizeCode(2105, 2965), DMPAPER_A4);
  EXPECT_EQ(PaperSizeCode(2115, 2970), DMPAPER_USER);
  // A code without a paper yields an empty optional, not a substitute size.
  EXPECT_FALSE(FindPaperSize(48).has_value());
}

}  // namespace
