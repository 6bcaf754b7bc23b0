// Printing prepared reports: the page list reader, the print run's page
// order (copies, collation, parity, paper changes) in the PDF it writes
// and on a CUPS queue of the test's own, and runs inside the progress
// window that are cancelled or fail.
#include "platform/data/ado_query.h"
#include "platform/rtl/component.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/services/printer.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/objects/memo_view.h"
#include "report/printing/paper_table.h"
#include "report/printing/report_printer.h"
#include "platform/ui/services/paper_sizes.h"
#include "report/windows/page_list.h"
#include "report/windows/print_form.h"
#include "report/windows/progress_form.h"
#include "print_output.h"
#include "private_cups_queue.h"
#include "report_test_support.h"
#include "tests/support/replaced_printer.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Each list is read against a report of five pages. The result holds indexes from 0, sorted and
// without duplicates: "5,1,5" gives 0 and 4. An empty list means every page, an open end runs to
// the last page, and pages past the fifth are dropped, so "2,9" leaves index 1 alone.
TEST(PageListTest, GoodListsNameTheirPagesAndBadOnesAreRefusedWithTheirReason) {
  struct Good {
    const char* list;
    std::vector<int> pages;
  };
  const Good good[] = {{"", {0, 1, 2, 3, 4}},  {"1,3,5-12", {0, 2, 4}}, {" 2 , 4 ", {1, 3}},
                       {"4-", {3, 4}},         {"3-3", {2}},            {"5,1,5", {0, 4}},
                       {"2,9", {1}},           {"1-200", {0, 1, 2, 3, 4}}};
  for (const Good& c : good) EXPECT_EQ(ParsePageList(QString::fromUtf8(c.list), 5), c.pages) << c.list;

  struct Bad {
    const char* list;
    const char* reason;
  };
  // "7,9" is well formed, but unlike "2,9" above it leaves no page of the five, and that is
  // refused too rather than read as an empty selection.
  const Bad bad[] = {{"3-1", "runs backwards"}, {"a", "\"a\" is not a page number"},
                     {"1,,2", "empty item"},    {"0", "numbered from 1"},
                     {"2-x", "not a page number"}, {"1-2-3", "not a page number"},
                     {"7,9", "names no page"},  {",", "empty item"}};
  for (const Bad& c : bad) {
    try {
      ParsePageList(QString::fromUtf8(c.list), 5);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the whole test.
      ADD_FAILURE() << c.list << " was accepted";
    } catch (const EbrPageListError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.reason))) << c.list << ": " << e.Message().toStdString();
    }
  }
}

// Five prepared pages, each showing its number first, in its header.
class PrintingTest : public ::testing::Test {
protected:
  // The tests' expected sheets count on exactly five pages, so a change to the band heights or the
  // data must keep that number. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ResetRunState();
    data_->SetName(QStringLiteral("brDBDataSet1"));
    data_->SetDataSet(&database_.Query());
    build_.AddBand(btPageHeader, QStringLiteral("PageHeader1"), 0, 20);
    // PrintedPageNumbers takes the first run of digits in a page's text, so a digit placed ahead
    // of [PAGE#] would be read as the page number.
    build_.AddMemo(QStringLiteral("页[PAGE#]"), 20, 0, 200, 20);
    build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 190, QStringLiteral("brDBDataSet1"));
    build_.AddMemo(QStringLiteral("[name]"), 20, 40, 200, 20);
    ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
    ASSERT_EQ(report_.EMFPages.Count(), 5);
  }
  // The printer outlives the fixture: a file name left set would still be there for the next test.
  void TearDown() override { Printer()->SetFileName(QString()); }

  // Prints into a PDF file through the print run; false when cancelled.
  bool PrintToFile(const QString& file, const QString& list, int copies, bool collate, int parity) {
    Printer()->SetFileName(file);
    return report_.PrintPreparedReport(list, copies, collate, parity);
  }

  // Members are built in this order and destroyed in reverse. The owner must stand before the
  // dataset and the report that receive its address, and the report before the builder that refers
  // to it.
  QTemporaryDir dir_;
  TTestDialogSink sink_;
  ItemsDatabase database_{24};
  TComponent owner_;
  TbrDBDataSet* data_ = new TbrDBDataSet(&owner_);
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

struct PrintCase {
  const char* list;
  int copies;
  bool collate;
  // 0 prints all the chosen pages, 1 only those with odd numbers, 2 only those with even numbers.
  int parity;
  // The expected sheets in print order, as page numbers from 1; every copy is an entry of its own.
  std::vector<int> sheets;
};

// The progress line names the pass: the first of two passes counts under
// "第一遍处理:", the final one under "正在处理页:".
TEST_F(PrintingTest, TheProgressLineNamesEachPassOfATwoPassBuild) {
  report_.DoublePass = true;
  QStringList prefixes;
  report_.OnBeginBand = [&prefixes](TbrBand*) {
    const QString prefix = ProgressForm().Label1->Caption().section(QStringLiteral("  "), 0, 0);
    // Many bands begin in one pass, so a prefix is noted only when it differs from the last one.
    // Falling back to the first prefix would add a third entry and fail the comparison.
    if (prefixes.isEmpty() || prefixes.back() != prefix) prefixes << prefix;
  };
  ASSERT_TRUE(report_.PrepareReport());
  EXPECT_EQ(prefixes, QStringList({QStringLiteral("第一遍处理:"), QStringLiteral("正在处理页:")}));
}

// A file cannot make copies itself: the run sends every copy.
TEST_F(PrintingTest, SheetsFollowTheListCopiesCollationAndParity) {
  // Collated copies repeat the whole run, the others repeat each page in turn. In the fourth case
  // "2,4-" chooses pages 2, 4 and 5, odd parity leaves 5, and two copies make 5, 5. The last case
  // shows that 0 copies still print one.
  const PrintCase cases[] = {{"", 2, true, 0, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
                             {"1-3", 2, false, 0, {1, 1, 2, 2, 3, 3}},
                             {"", 1, true, 2, {2, 4}},
                             {"2,4-", 2, true, 1, {5, 5}},
                             {"3", 0, true, 0, {3}}};
  for (const PrintCase& c : cases) {
    const QString file = dir_.filePath(QStringLiteral("sheets.pdf"));
    ASSERT_TRUE(PrintToFile(file, QString::fromUtf8(c.list), c.copies, c.collate, c.parity)) << c.list;
    EXPECT_EQ(PrintedPageNumbers(file), c.sheets) << c.list << " copies " << c.copies;
  }
  EXPECT_TRUE(sink_.Calls.empty());
  EXPECT_FALSE(ProgressForm().Visible());
}

TEST_F(PrintingTest, ThePrintCommandStartsFromTheReportsDefaultsWithOrWithoutItsDialog) {
  const QString file = dir_.filePath(QStringLiteral("command.pdf"));
  Printer()->SetFileName(file);
  report_.DefaultCopies = 2;
  report_.DefaultCollate = false;
  report_.ShowPrintDialog = false;
  const int shown = sink_.ModalCount;
  // The 3 is the current page. With no dialog to choose it, all five pages are printed, twice each
  // and uncollated as the defaults say.
  ASSERT_TRUE(PrintWithDialog(report_, 3));
  EXPECT_EQ(PrintedPageNumbers(file), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  EXPECT_EQ(sink_.ModalCount, shown + 1) << "only the progress window";

  report_.ShowPrintDialog = true;
  // The sink calls this for each modal form, first the print dialog and then the progress window.
  // The dialog must show the report's defaults before the handler picks the current page and
  // accepts.
  sink_.OnModal = [](TCustomForm* form) {
    auto* dialog = dynamic_cast<TbrPrintForm*>(form);
    if (!dialog) return Application->ProcessMessages();  // the progress window runs its work
    EXPECT_EQ(dialog->E1->Text(), QStringLiteral("2"));
    EXPECT_FALSE(dialog->CollateCB->Checked());
    dialog->RB2->SetChecked(true);
    dialog->Button1->Click();
  };
  ASSERT_TRUE(PrintWithDialog(report_, 3));
  EXPECT_EQ(PrintedPageNumbers(file), (std::vector<int>{3, 3})) << "the current page, twice";
  // The print dialog is the first form to come up, so this cancels the command there.
  sink_.OnModal = [](TCustomForm* form) { form->SetModalResult(mrCancel); };
  EXPECT_FALSE(PrintWithDialog(report_, 3));
}

TEST_F(PrintingTest, PaperChangesBetweenPagesInsideOneFile) {
  // Get counts from 0, so this is page 2. It is changed after the build, which makes the print run
  // meet portrait, landscape and portrait paper in turn.
  TbrPreparedPage& second = report_.EMFPages.Get(1);
  second.Orientation = 1;
  std::swap(second.PaperWidth, second.PaperHeight);
  const QString file = dir_.filePath(QStringLiteral("papers.pdf"));
  ASSERT_TRUE(PrintToFile(file, QStringLiteral("1-3"), 1, true, 0));
  const std::vector<QSize> sizes = PdfPageSizes(file);
  ASSERT_EQ(sizes.size(), 3u) << "one job: the file is not restarted at the paper change";
  EXPECT_LT(sizes[0].width(), sizes[0].height());
  EXPECT_GT(sizes[1].width(), sizes[1].height()) << "the landscape page";
  EXPECT_EQ(sizes[2], sizes[0]) << "back to portrait";
  EXPECT_EQ(PrintedPageNumbers(file), (std::vector<int>{1, 2, 3}));
}

TEST_F(PrintingTest, AListThatFailsOrAParityWithoutPagesPrintsNothing) {
  const QString file = dir_.filePath(QStringLiteral("none.pdf"));
  for (const char* list : {"3-1", "a", "1,,2", "0", "9"})
    EXPECT_THROW(PrintToFile(file, QString::fromUtf8(list), 1, true, 0), EbrPageListError) << list;
  // Parity is applied to the pages the list has chosen. Page 3 is a valid choice, but the even
  // filter leaves nothing, and this raises the same exception as a bad list.
  EXPECT_THROW(PrintToFile(file, QStringLiteral("3"), 1, true, 2), EbrPageListError) << "page 3 is not even";
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(ProgressForm().Visible());
}

TEST_F(PrintingTest, CancelInTheProgressWindowStopsThePrintAndLeavesNoFile) {
  const QString file = dir_.filePath(QStringLiteral("cancelled.pdf"));
  int sent = 0;
  // The click waits for the first page's pending events.
  report_.OnPrintReport = [&sent] {
    ++sent;
    QTimer::singleShot(0, [] { ProgressForm().Button1->Click(); });
  };
  EXPECT_FALSE(PrintToFile(file, QString(), 1, true, 0));
  // One call means that the run handled its pending events, and with them the click, before it
  // sent page 2.
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(report_.Terminated);
  EXPECT_FALSE(QFile::exists(file)) << "a cancelled print is no finished file";
  EXPECT_FALSE(ProgressForm().Visible());
}

TEST_F(PrintingTest, CancelDuringTheBuildEndsItWithoutPages) {
  int pagesEnded = 0;
  report_.OnEndPage = [&pagesEnded](int) {
    // The click comes straight from the handler, in the middle of the build. The check below asks
    // only for fewer than five ended pages, not for exactly two.
    if (++pagesEnded == 2) ProgressForm().Button1->Click();
  };
  EXPECT_FALSE(report_.PrepareReport());
  // SetUp had already prepared five pages, so 0 shows that the earlier result is gone as well.
  EXPECT_EQ(report_.EMFPages.Count(), 0) << "nothing of a cancelled build is kept";
  EXPECT_LT(pagesEnded, 5);
  EXPECT_FALSE(ProgressForm().Visible());
}

TEST_F(PrintingTest, AFailingBuildShowsItsOneMessageOnceTheWindowIsGone) {
  report_.OnBeginPage = [](int) { throw Exception(QStringLiteral("broken data")); };
  // Starts as true so that the check below also fails when no message box ever appears.
  bool windowShownWithTheMessage = true;
  sink_.OnMessageBox = [&windowShownWithTheMessage](const TMessageBoxCall&) {
    windowShownWithTheMessage = ProgressForm().Visible();
    return mrOk;
  };
  // A failing build reports the error itself and returns false; a failing print run, in the next
  // test, throws to its caller instead.
  EXPECT_FALSE(report_.PrepareReport());
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_TRUE(sink_.Calls[0].Text.contains(QStringLiteral("broken data")));
  EXPECT_FALSE(windowShownWithTheMessage);
  EXPECT_EQ(report_.EMFPages.Count(), 0);
}

TEST_F(PrintingTest, AFailingRunClosesTheWindowAndReachesTheCallerOnce) {
  const QString file = dir_.filePath(QStringLiteral("failed.pdf"));
  bool windowShown = false;
  report_.OnPrintReport = [&windowShown] {
    windowShown = ProgressForm().Visible();
    // Thrown while the progress window is open, so the run has to close the window and still let
    // the exception through with its type and message intact.
    throw EPrinter(QStringLiteral("paper jam"));
  };
  try {
    PrintToFile(file, QString(), 1, true, 0);
    ADD_FAILURE() << "the failure was swallowed";
  } catch (const EPrinter& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("paper jam"));
  }
  EXPECT_TRUE(windowShown);
  EXPECT_FALSE(ProgressForm().Visible()) << "no window left open";
  EXPECT_TRUE(sink_.Calls.empty()) << "the caller shows the one message";
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintingTest, TheEnginesPrinterFollowsAReplacedPrinter) {
  std::unique_ptr<TPrinter> previous = SetPrinter(std::make_unique<TPrinter>());
  EXPECT_EQ(ReportPrinter().Printer(), Printer());
  EXPECT_NE(ReportPrinter().Printer(), previous.get());
  // The first printer goes back in its place because the fixture's TearDown and later tests use
  // the shared one.
  SetPrinter(std::move(previous));
  EXPECT_EQ(ReportPrinter().Printer(), Printer());
}

// The round trip through a real scheduler. The queue's PDF carries no text,
// so each page is printed on a paper of its own and recognised by its size;
// a queue prints a job on one paper, so each change of paper is a new job.
TEST_F(PrintingTest, ACupsQueuePrintsTheListWithCopiesCollationAndParity) {
  // The constructor starts the scheduler and points CUPS at its socket, so the queue must exist
  // before the printer is replaced. Destruction runs in reverse: the replacement ends while the
  // scheduler is still running.
  PrivateCupsQueue queue;
  ASSERT_TRUE(queue.Started()) << "the private CUPS scheduler must run here: " << queue.Error().toStdString();
  const TReplacedPrinter onTheQueue;
  TbrPrinter& printer = ReportPrinter();
  const int index = printer.Printers().indexOf(PrivateCupsQueue::QueueName());
  ASSERT_GE(index, 0) << printer.Printers().join(u',').toStdString();
  printer.SetPrinterIndex(index);
  const int papers[] = {DMPAPER_A4, DMPAPER_A5, DMPAPER_B5, DMPAPER_LETTER, DMPAPER_LEGAL};
  std::vector<QSize> pageSizes;
  for (int i = 0; i < 5; ++i) {
    TbrPreparedPage& page = report_.EMFPages.Get(i);
    const TPaperInfo* paper = FindPaperInfo(papers[i]);
    page.PaperSize = paper->Code;
    page.PaperWidth = paper->Width;
    page.PaperHeight = paper->Height;
    // Paper sizes are in tenths of a millimetre, 254 to the inch, and PDF sizes in points, 72 to
    // the inch: 2100 by 2970 becomes 595 by 842.
    pageSizes.emplace_back(qRound(paper->Width * 72 / 254.0), qRound(paper->Height * 72 / 254.0));
  }
  const PrintCase cases[] = {{"", 2, true, 0, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
                             {"2-4", 2, false, 0, {2, 2, 3, 3, 4, 4}},
                             {"1-4", 1, true, 2, {2, 4}},
                             {"1,5", 1, false, 1, {1, 5}}};
  for (const PrintCase& c : cases) {
    // Output files are named after the title, and those of earlier cases stay in the folder. A
    // fresh title for each case makes TakeOutputs find this run's jobs alone.
    report_.Title = QStringLiteral("velmora-") + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(report_.PrintPreparedReport(QString::fromUtf8(c.list), c.copies, c.collate, c.parity));
    const QStringList jobs = queue.TakeOutputs(report_.Title);
    ASSERT_FALSE(jobs.isEmpty()) << "the queue wrote nothing for " << c.list;
    std::vector<int> sheets;
    // TakeOutputs sorts the files by job number, so reading them one after the other gives the
    // sheets in the order they were sent, however many jobs the paper changes made.
    for (const QString& pdf : jobs)
      for (const QSize& size : PdfPageSizes(pdf)) {
        const auto found = std::find_if(pageSizes.begin(), pageSizes.end(), [&size](const QSize& known) {
          // Two points of difference are allowed on each side. The five papers lie further apart
          // than that: Letter and Legal share their width but differ widely in height.
          return std::abs(known.width() - size.width()) <= 2 && std::abs(known.height() - size.height()) <= 2;
        });
        // The position in pageSizes plus one is the page number. An unknown size becomes 0, which
        // no case expects, so it shows up in the comparison.
        sheets.push_back(found == pageSizes.end() ? 0 : static_cast<int>(found - pageSizes.begin()) + 1);
      }
    EXPECT_EQ(sheets, c.sheets) << c.list << " copies " << c.copies << " collate " << c.collate;
  }
}

}  // namespace
