/*
 * Joins two small reports into one composite and checks that page numbers run on from part to
 * part, that events reach both the printing part and the composite, and that a part can carry on
 * the page before it. The fixture wires in both parts with a title; a test then changes flags,
 * texts or paper, calls Prepare and compares the printed texts. Settings stay on the parts between
 * calls, so later steps build on earlier ones.
 */
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/data/report_dataset.h"
#include "report/engine/composite_report.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace {

// Two parts, each one page with a title, printed as one document.
class CompositeReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    composite_.Reports = {&first_, &second_};
    firstPage_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 20);
    firstPage_.AddMemo(QStringLiteral("甲[PAGE#]"), 20, 0, 100, 20);
    secondPage_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 20);
    secondMemoName_ = secondPage_.AddMemo(QStringLiteral("乙[PAGE#]"), 20, 0, 100, 20)->Name;
  }
  // A failed assertion leaves just this helper, so the checks that follow the call in the test
  // still run.
  void Prepare() { ASSERT_TRUE(composite_.PrepareReport()) << RunState().ErrorMessage.toStdString(); }
  // Records the document and page events of a report under a letter.
  void LogEvents(TbrReport& report, const QString& who) {
    report.OnBeginDoc = [this, who] { log_ << who + QStringLiteral("doc"); };
    report.OnEndDoc = [this, who] { log_ << who + QStringLiteral("/doc"); };
    report.OnBeginPage = [this, who](int page) { log_ << who + QString::number(page); };
    report.OnEndPage = [this, who](int page) { log_ << who + u'/' + QString::number(page); };
  }

  TTestDialogSink sink_;
  TbrReport first_, second_;
  ReportBuilder firstPage_{first_}, secondPage_{second_};
  QString secondMemoName_;  // found again after each preparing, which reloads the template
  TbrCompositeReport composite_;
  QStringList log_;
};

TEST_F(CompositeReportTest, PagesAreNumberedThroughTheDocumentAndToldToThePartAndTheComposite) {
  // The first part breaks its page after its first record.
  firstPage_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("2"))->Flags |=
      bfFormNewPage;
  firstPage_.AddMemo(QStringLiteral("行[PAGE#]"), 20, 40, 100, 20);
  LogEvents(first_, QStringLiteral("A"));
  LogEvents(second_, QStringLiteral("B"));
  LogEvents(composite_, QStringLiteral("C"));
  Prepare();
  EXPECT_EQ(PrintedTexts(composite_), (std::vector<PrintedText>{{0, MarginY, "甲1"},
                                                                 {0, MarginY + 20, "行1"},
                                                                 {1, MarginY, "行2"},
                                                                 {2, MarginY, "乙3"}}));
  EXPECT_EQ(first_.EMFPages.Count() + second_.EMFPages.Count(), 0) << "the parts keep no pages of their own";
  // For a page the part hears first, but at the end of the document the composite does. The page
  // of B keeps its index in the document, 2.
  EXPECT_EQ(log_, QStringList({"Adoc", "Bdoc", "Cdoc", "A0", "C0", "A/0", "C/0", "A1", "C1", "A/1", "C/1", "B2", "C2",
                               "B/2", "C/2", "C/doc", "A/doc", "B/doc"}));
  // Objects count in order of adding: title band 0, its memo 1, data band 2, record memo 3. The
  // memo was designed at 40 but printed at MarginY + 20.
  EXPECT_EQ(first_.Pages().GetPage(0)->Object(3)->Top, 40) << "each part's template comes back";

  // A part that needs the total page count makes the whole document take two passes.
  second_.DoublePass = true;
  static_cast<TbrMemoView*>(secondPage_.Page()->FindObject(secondMemoName_))
      ->Memo->SetText(QStringLiteral("乙[PAGE#]/[TOTALPAGES]"));
  // Without the break both records fit on the first page, so the second part moves up to page 2 of
  // 2.
  firstPage_.Page()->Object(2)->Flags &= ~bfFormNewPage;
  Prepare();
  EXPECT_EQ(TextsOfPage(composite_, 1), QStringList({"乙2/2"}));
}

TEST_F(CompositeReportTest, APartPrintedOnThePreviousPageContinuesOnlyOnTheSamePaper) {
  secondPage_.Page()->PrintToPrevPage = true;
  Prepare();
  EXPECT_EQ(PrintedTexts(composite_), (std::vector<PrintedText>{{0, MarginY, "甲1"}, {0, MarginY + 20, "乙1"}}));

  // The flag is still set, but the different orientation forces a new page, numbered 2.
  secondPage_.Page()->Orientation = 1;
  Prepare();
  EXPECT_EQ(PrintedTexts(composite_), (std::vector<PrintedText>{{0, MarginY, "甲1"}, {1, MarginY, "乙2"}}));
}

TEST_F(CompositeReportTest, PartsPrintOncePerRecordAndAStopInAPartEndsTheDocument) {
  TdoZuriDataset documents(nullptr);
  documents.RangeEnd = reCount;
  documents.RangeEndCount = 2;
  composite_.SetDataset(&documents);
  Prepare();
  EXPECT_EQ(PrintedTexts(composite_), (std::vector<PrintedText>{{0, MarginY, "甲1"},
                                                                 {1, MarginY, "乙2"},
                                                                 {2, MarginY, "甲3"},
                                                                 {3, MarginY, "乙4"}}));

  // The second part's title stops the build before it prints.
  second_.FindObject(QStringLiteral("Title1"))->Memo->SetText(QStringLiteral("BEGIN STOPREPORT END"));
  Prepare();
  // A stopped build still counts as prepared. The second part's page was begun and stays without
  // text, and the second record prints nothing.
  EXPECT_EQ(composite_.EMFPages.Count(), 2);
  EXPECT_EQ(PrintedTexts(composite_), (std::vector<PrintedText>{{0, MarginY, "甲1"}}));
  // The data set is a local and goes before the fixture's composite does, so it is detached first.
  composite_.SetDataset(nullptr);
}

}  // namespace
