// Templates a user can make with ordinary band options, or a damaged file
// can hold, that must build, stop with an error or be refused: never recurse
// without end, hang or overflow. Each is written by the engine's writer and
// read back before it builds, as a stored template would be.
#include "platform/rtl/component.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/expression/interpreter.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/objects/memo_view.h"
#include "report/objects/sub_report_view.h"
#include "report/objects/view_bounds.h"
#include "report/printing/paper_table.h"
#include "report_test_support.h"

#include <QtCore/QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

class BuildSafetyTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    items_->SetName(QStringLiteral("Items"));
    items_->RangeEnd = reCount;
    items_->RangeEndCount = 100;
  }
  // The template as the writer stores it, read into the report that builds.
  TbrReport& Reloaded() {
    TMemoryStream stream;
    design_.SaveToStream(stream);
    stream.SetPosition(0);
    built_.LoadFromStream(stream);
    return built_;
  }
  int CountOf(const QString& text) {
    int count = 0;
    for (const PrintedText& printed : PrintedTexts(built_)) count += printed.text == text;
    return count;
  }

  TTestDialogSink sink_;
  TComponent owner_;
  TdoZuriDataset* items_ = new TdoZuriDataset(&owner_);
  TbrReport design_{&owner_};
  ReportBuilder build_{design_};
  TbrReport built_{&owner_};
};

TEST_F(BuildSafetyTest, PageHeaderThatFormsNewPagesPrintsOncePerPage) {
  build_.AddBand(btPageHeader, QStringLiteral("PageHeader1"), 0, 20)->Flags = bfFormNewPage | bfOnFirstPage;
  build_.AddMemo(QStringLiteral("页眉"), 20, 0, 200, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("行"), 20, 40, 200, 20);

  ASSERT_TRUE(Reloaded().PrepareReport()) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(built_.EMFPages.Count(), 3) << "49 rows below the header of each page";
  EXPECT_EQ(CountOf(QStringLiteral("页眉")), built_.EMFPages.Count());
  EXPECT_EQ(CountOf(QStringLiteral("行")), 100);
  for (int page = 0; page < built_.EMFPages.Count(); ++page)
    EXPECT_EQ(TextsOfPage(built_, page).value(0), QStringLiteral("页眉")) << "page " << page;
}

// Bands far taller than a page: in the page's own bands, with a sub-report
// below them, or as repeated headers that cannot fit after the break.
TEST_F(BuildSafetyTest, BandsTallerThanThePageEndOncePerPage) {
  constexpr int Tall = 3000000;
  build_.AddBand(btPageHeader, QStringLiteral("PageHeader1"), 0, Tall)->Flags = bfOnFirstPage;
  build_.AddMemo(QStringLiteral("页眉"), 20, 0, 200, 20);
  build_.AddBand(btGroupHeader, QStringLiteral("GroupHeader1"), Tall, Tall, QStringLiteral("1"))->Flags =
      bfRepeatHeader;
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 2 * Tall, Tall, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("行"), 20, 2 * Tall, 200, 20);
  auto subReport = std::make_unique<TbrSubReportView>();
  subReport->SetBounds(40, 2 * Tall + 20, 300, 20);
  subReport->SubPage = 1;
  build_.Page()->Add(std::move(subReport));
  ReportBuilder linesPage(design_);
  linesPage.AddBand(btMasterData, QStringLiteral("LinesData"), 0, Tall, QStringLiteral("3"));
  linesPage.AddMemo(QStringLiteral("明细"), 20, 0, 200, 20);
  items_->RangeEndCount = 5;

  ASSERT_TRUE(Reloaded().PrepareReport()) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(CountOf(QStringLiteral("页眉")), built_.EMFPages.Count());
  EXPECT_EQ(CountOf(QStringLiteral("行")), 5);
  EXPECT_EQ(CountOf(QStringLiteral("明细")), 15);
}

// Nothing inside an endless script ends it: the running report's Terminated,
// set from an event (the progress window's Cancel), must.
TEST_F(BuildSafetyTest, EndlessScriptStopsWhenTheBuildIsCancelled) {
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"))
      ->Memo->SetText(QStringLiteral("begin while 1 do A := 1 end"));
  TbrReport& report = Reloaded();
  QTimer::singleShot(50, [&report] { report.Terminated = true; });
  report.PrepareReport();
  EXPECT_TRUE(report.Terminated);
}

// Scripts that reach the engine in template files with a syntax error after
// a condition: the compiler must leave nothing that runs (a jump without its
// target once looped for ever), so each builds at once, its object printing
// without the script.
TEST_F(BuildSafetyTest, ScriptsThatDoNotCompileAreRefusedAndNeverRun) {
  const char* broken[] = {
      "if 0",
      "while 0",
      "begin if 1 = 1 and 2 = then A := 1 end",
      "begin for I := 1 to 0 A := 1 end",
      "begin 10: A := 1; goto 10 X end",
      "case 0 of 1: A := 1 end",
      "begin repeat A := 1 until 0 B end",
      "begin while 0 do begin if 0 A := 1 end end",
      // An expression that reads nothing where one is required.
      "repeat A := 1 until",
      "repeat until",
      "begin repeat A := 1 until ; A := 2 end",
      "repeat A := 1 until )",
      "repeat A := 1 until @",
      "begin repeat A := 1 until end end",
      "begin A := ; B := 1 end",
      "begin A := 1 - ; B := 1 end",
      "begin A := [ ] end",
      "begin INC(A, ) end",
      // A string left open.
      "A := 'abc",
      "if 'x then A := 1",
      "begin A := 'it''s; B := 1 end",
      "begin A := [Items.'x] end",
      // A quoted name or a comment left open; parentheses the evaluator cannot pair.
      "begin A := [(\"] end",
      "begin A := 1 {x",
      "begin A := COPY([(], 1, 1) end",
      "A[(] := 1",
      "B := A[(]",
  };
  items_->RangeEndCount = 2;
  TbrBandView* band = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  TbrMemoView* memo = build_.AddMemo(QStringLiteral("行"), 20, 0, 200, 20);
  for (const char* script : broken) {
    TbrInterpretator compiler;
    TStringList source, compiled, errors;
    source.SetText(QString::fromUtf8(script));
    compiler.CompileScript(source, compiled, errors);
    EXPECT_EQ(errors.Count(), 1) << script;
    EXPECT_EQ(compiled.Count(), 0) << script;

    band->Memo->SetText(QString::fromUtf8(script));
    memo->Script->SetText(QString::fromUtf8(script));
    TbrReport& report = Reloaded();
    QTimer guard;  // stops a build that would not end, however busy the machine; gone with the case
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&report] { report.Terminated = true; });
    guard.start(30000);
    EXPECT_TRUE(report.PrepareReport()) << script << ": " << RunState().ErrorMessage.toStdString();
    EXPECT_FALSE(report.Terminated) << script << ": the build did not end by itself";
    EXPECT_EQ(CountOf(QStringLiteral("行")), 2) << script;
  }
}

// A script line that stops the build names its reason and the line and
// column of the script in the box the build shows (as a preview builds).
TEST_F(BuildSafetyTest, AScriptErrorWhileBuildingNamesItsReasonAndItsPlaceInTheScript) {
  const char* cases[][2] = {
      {"B := [A[(]]", "Line 1/6: Parentheses do not pair in \"A[(]\""},
      {"begin\r\n  B := 1;\r\n  C := NOSUCH(B)\r\nend", "Line 3/8: Unknown function NOSUCH"},
  };
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  TbrMemoView* memo = build_.AddMemo(QStringLiteral("行"), 20, 0, 200, 20);
  for (const auto& [script, error] : cases) {
    memo->Script->SetText(QString::fromUtf8(script));
    sink_.Calls.clear();
    EXPECT_FALSE(Reloaded().PrepareReport()) << script;
    ASSERT_EQ(sink_.Calls.size(), 1u) << script;
    EXPECT_EQ(sink_.Calls[0].Text.split(u'\r').last(), QString::fromUtf8(error)) << sink_.Calls[0].Text.toStdString();
  }
}

// Geometry a damaged file can hold: read within bounds, so that the build
// and the drawing compute without overflow.
TEST_F(BuildSafetyTest, ExtremeGeometryIsReadWithinBoundsAndBuildsAndDraws) {
  constexpr int Huge = std::numeric_limits<int>::max(), Least = std::numeric_limits<int>::min();
  TbrPage& page = *build_.Page();
  page.MarginRight = Huge;
  page.MarginBottom = Least;
  page.Columns = Huge;
  page.ColumnGap = Huge;
  TbrBandView* data = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  data->Memo->SetText(QStringLiteral("begin CURY := 2147483647; Memo1.FrameStyle := 999; Memo1.FrameWidth := 1E9 end"));
  data->Flags = bfStretched;
  data->Columns = Huge;
  data->ColumnWidth = Huge;
  data->ColumnGap = Huge;
  TbrMemoView* memo = build_.AddMemo(QStringLiteral("[LINE#] 很长的文字 long text"), Huge, 0, Huge, Huge);
  memo->Flags = mfWordWrap | mfStretched;
  memo->GapX = Huge;
  memo->LineSpacing = Huge;
  memo->CharSpacing = Least;
  memo->FrameTyp = 0xF;
  memo->FrameWidth = 1e6f;
  memo->FrameStyle = 999;
  // Wrapped into hundreds of lines, each as tall and as wide as a stored value can be.
  TbrMemoView* wrapped = build_.AddMemo(QString(600, u'字'), 20, 5, 30, 10);
  wrapped->Flags = mfWordWrap | mfStretched;
  wrapped->LineSpacing = Huge;
  wrapped->CharSpacing = Huge;
  auto subReport = std::make_unique<TbrSubReportView>();
  subReport->SetBounds(Huge, 10, Huge, 5);
  subReport->SubPage = 1;
  page.Add(std::move(subReport));
  ReportBuilder linesPage(design_);
  linesPage.AddBand(btMasterData, QStringLiteral("LinesData"), 0, 20, QStringLiteral("2"));
  linesPage.AddMemo(QStringLiteral("明细"), Least, 0, Huge, 20);

  TbrReport& report = Reloaded();
  const TbrView& read = *report.Pages().GetPage(0)->Object(1);
  EXPECT_EQ(read.Left, MaxCoordinate);
  EXPECT_EQ(read.FrameStyle, frameSolid) << "a style outside the line styles draws solid";
  EXPECT_FLOAT_EQ(read.FrameWidth, 100);
  EXPECT_EQ(report.Pages().GetPage(0)->Columns, MaxColumns);
  items_->RangeEndCount = 3;
  report.PrepareReport();
  for (int i = 0; i < std::min(report.EMFPages.Count(), 2); ++i) DrawnPage(report, i);
}

// A page of no height drawn into a preview's rectangle scales its objects
// beyond any int: the lengths come back bounded.
TEST_F(BuildSafetyTest, PageOfNoHeightDrawsWithinBounds) {
  build_.Page()->ChangePaper(CustomPaperSize, 255, 0, -1, 0);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("行"), 20, 0, 200, 20);
  TbrReport& report = Reloaded();
  items_->RangeEndCount = 3;
  report.PrepareReport();
  TBitmap preview(200, 280);
  for (int i = 0; i < report.EMFPages.Count(); ++i)
    report.EMFPages.Draw(i, preview.Canvas(), Rect(0, 0, preview.Width(), preview.Height()));
}

// Links that lead back to where they start: a child band naming a band
// before it in its chain, sub-reports showing each other's pages.
TEST_F(BuildSafetyTest, ChildBandsAndSubReportsThatLeadBackPrintOnce) {
  items_->RangeEndCount = 2;
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"))->ChildBand =
      QStringLiteral("Child1");
  build_.AddMemo(QStringLiteral("主"), 20, 0, 200, 20);
  build_.AddBand(btChild, QStringLiteral("Child1"), 30, 20)->ChildBand = QStringLiteral("MasterData1");
  build_.AddMemo(QStringLiteral("子"), 20, 30, 200, 20);
  build_.AddBand(btMasterFooter, QStringLiteral("MasterFooter1"), 60, 40);
  const auto addSubReport = [](TbrPage& page, int y, int shown) {
    auto subReport = std::make_unique<TbrSubReportView>();
    subReport->SetBounds(40, y, 300, 20);
    subReport->SubPage = shown;
    page.Add(std::move(subReport));
  };
  addSubReport(*build_.Page(), 70, 1);
  for (int shown : {2, 1}) {
    ReportBuilder linked(design_);
    linked.AddBand(btMasterData, QStringLiteral("Linked%1").arg(shown), 0, 40, QStringLiteral("2"));
    linked.AddMemo(QStringLiteral("链%1").arg(shown), 20, 0, 200, 20);
    addSubReport(*linked.Page(), 20, shown);
  }

  ASSERT_TRUE(Reloaded().PrepareReport()) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(CountOf(QStringLiteral("主")), 2);
  EXPECT_EQ(CountOf(QStringLiteral("子")), 2);
}

}  // namespace
