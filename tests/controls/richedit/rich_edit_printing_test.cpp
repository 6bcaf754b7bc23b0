// Printing a rich edit to a PDF file: pages cut between lines with nothing
// lost or repeated, header and footer texts with the header event, an empty
// text on one page, the body rectangle from the margins, and the word
// processor that is never there.
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/header_footer.h"

#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"

#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test runs against a printer of its own that writes an A4 PDF into a temporary directory, so
// no real device is touched. A test fills the edit and its header and footer, prints, and then
// judges the result by the text extracted from the PDF. The printer is shared global state: the
// fixture swaps it in when built and puts the former one back when destroyed.
class RichEditPrinting : public ::testing::Test {
protected:
  RichEditPrinting() : previous_(SetPrinter(std::make_unique<TPrinter>())) {
    Printer()->SetFileName(pdf_);
    Printer()->SetPaperSize(DMPAPER_A4);
  }
  // The body runs before the members are destroyed, so the former printer is back while the
  // directory and the edit still exist.
  ~RichEditPrinting() override { SetPrinter(std::move(previous_)); }

  // All text lines of the printed file, page by page.
  std::vector<QStringList> PrintedPages() {
    std::vector<QStringList> pages;
    // PDF pages count from 1 but the vector from 0: page 2 is at index 1.
    for (int page = 1; page <= PdfPageCount(pdf_); ++page) pages.push_back(PdfTextLines(pdf_, page));
    return pages;
  }

  QTemporaryDir dir_;
  // Built from dir_, so it must stay declared after it.
  const QString pdf_ = dir_.filePath(QStringLiteral("printed.pdf"));
  std::unique_ptr<TPrinter> previous_;
  TTestDialogSink sink_;
  TdcCustomRichEdit edit_{nullptr};
};

TEST_F(RichEditPrinting, ThreePagesCarryEveryLineOnceWithHeadersAndFooters) {
  QStringList text;
  // Even at a bare 12 points a line, 110 lines need 1320 points, more than the 842 of an A4 page,
  // so the text has to be cut.
  for (int i = 1; i <= 110; ++i) text << QStringLiteral("Body line %1").arg(i);
  edit_.SetText(text.join(QStringLiteral("\r\n")));
  edit_.SelectAll();
  edit_.SetSelectionFont(QStringLiteral("Arial"), 12, clNone, 0);
  edit_.PrintHeader()->SetLeftText(QStringLiteral("Stock notes"));
  edit_.PrintHeader()->SetRightText(QStringLiteral("Velmora"));
  edit_.PrintFooter()->SetLineSeparator(true);
  // Clearing doDefault on page 2 must drop both header texts there, and there alone.
  edit_.OnPrintHeader = [](TdcCustomRichEdit*, const TRect&, int page, QString&, QString&, QString&, bool& doDefault) {
    doDefault = page != 2;
  };
  edit_.OnPrintFooter = [](TdcCustomRichEdit*, const TRect&, int page, QString&, QString& center, QString&, bool&) {
    center = QStringLiteral("Page %1").arg(page);
  };
  edit_.Print(QStringLiteral("notes"));

  const std::vector<QStringList> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 3u);
  QStringList body;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const QStringList& lines = pages[i];
    // The handler's page 2 is index 1 here.
    const bool header = i != 1;
    EXPECT_EQ(lines.contains(QStringLiteral("Stock notes")), header);
    EXPECT_EQ(lines.contains(QStringLiteral("Velmora")), header);
    EXPECT_EQ(lines.last(), QStringLiteral("Page %1").arg(i + 1));
    for (const QString& line : lines)
      if (line.startsWith(QStringLiteral("Body line"))) body << line;
  }
  EXPECT_EQ(body.join(u'|'), text.join(u'|'));  // each line once, in order, across the page breaks

  // Renders page 1 as a picture for viewing, outside dir_ so that it outlasts the test; the exit
  // code is not checked.
  const QString png = QDir::temp().filePath(QStringLiteral("velmora-rich-edit-page"));
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                 QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("50"),
                                                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf_, png});
}

TEST_F(RichEditPrinting, AnEmptyTextPrintsOnePageWithHeaderAndFooter) {
  edit_.PrintHeader()->SetCenterText(QStringLiteral("Empty"));
  edit_.PrintFooter()->SetRightText(QStringLiteral("End"));
  edit_.Print(QString());
  const std::vector<QStringList> pages = PrintedPages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], QStringList({QStringLiteral("Empty"), QStringLiteral("End")}));
}

TEST_F(RichEditPrinting, TheBodyRectangleFollowsTheMarginsInsideThePage) {
  // A4 in a PDF is 595 x 842 points (11900 x 16840 twips), all printable.
  const struct {
    const char* name;
    TdcMeasurementUnits units;
    // The expected values show the order top, bottom, left, right: in the centimetre case 5.074 is
    // the bottom margin, 2880 twips at 2.537 cm to the inch, and 16840 - 2880 = 13960.
    TdcPrintMargins margins;
    TRect expected;
  } cases[] = {
      {"inches", muInches, {1.0, 1.0, 1.0, 1.0}, {1440, 1440, 10460, 15400}},
      {"centimetres", muCentimeters, {2.537, 5.074, 1.2685, 0.0}, {720, 1440, 11900, 13960}},
      {"larger than the page", muInches, {20.0, 20.0, 20.0, 20.0}, {11900, 16840, 11900, 16840}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit_.SetMeasurementUnits(c.units);
    edit_.PrintMargins() = c.margins;
    const TRect rect = edit_.ComputePageRect();
    EXPECT_NEAR(rect.Left, c.expected.Left, 2);
    EXPECT_NEAR(rect.Top, c.expected.Top, 2);
    EXPECT_NEAR(rect.Right, c.expected.Right, 2);
    EXPECT_NEAR(rect.Bottom, c.expected.Bottom, 2);
  }
}

TEST_F(RichEditPrinting, NoWordProcessorAnswersFalseWithTheMessage) {
  EXPECT_FALSE(edit_.PrintThroughWordProcessor(QString()));
  // The sink catches the message, so its text can be compared with the localized one.
  EXPECT_EQ(sink_.LastText(), GlobalIntl()->UserMessages()->RichEditMSWordNotFound);
}

}  // namespace
