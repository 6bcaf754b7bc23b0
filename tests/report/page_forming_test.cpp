/*
 * Builds small templates band by band, forms them with PrepareReport and reads the finished pages
 * back from EMFPages as texts, positions or pixels. The data sets hold no data but a record number
 * and an end; the report's OnGetValue handler turns the current RecNo into the value a bracketed
 * name asks for. A build works on the template and restores it afterwards, so tests that build
 * twice fetch its objects from the report again. Script variables live in the shared
 * ReportVariables(), and the tests that set them clear them once the build is checked or done.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/data/report_dataset.h"
#include "report/engine/band.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/page_forming.h"
#include "report/expression/parser.h"
#include "report/expression/variables.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace {

// Rows of an in-memory table, walked by a virtual data set of the owner.
struct Table {
  // The data set belongs to the owner and not to this struct, so a temporary Table can be used
  // just to make one and its data pointer outlives it. With reCount the set ends after the given
  // number of rows, RecNo running from 0.
  Table(TComponent& owner, const QString& name, int rows) : data(new TdoZuriDataset(&owner)) {
    data->SetName(name);
    data->RangeEnd = reCount;
    data->RangeEndCount = rows;
  }
  TdoZuriDataset* data;
};

class PageFormingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    // RecNo is read at the moment a value is asked for, so the answer follows the record being
    // printed. For cat, records 0 to 2 give A, 3 to 5 give B and 6 gives C. Other names leave
    // value untouched, which lets variables and properties resolve elsewhere.
    report_.OnGetValue = [this](const QString& name, Variant& value) {
      if (name == u"name") value = QStringLiteral("货品%1").arg(items_.data->RecNo + 1);
      if (name == u"qty") value = qty_.empty() ? Variant(items_.data->RecNo + 1) : Variant(qty_[items_.data->RecNo]);
      if (name == u"cat") value = QString(QChar(u'A' + items_.data->RecNo / 3));
    };
  }
  void SetRows(int rows) { items_.data->RangeEndCount = rows; }
  // Builds and expects no error.
  void Prepare() {
    // ASSERT_TRUE leaves this helper and not the test that called it: a failed build is recorded
    // and the caller goes on to its own checks.
    ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
  }

  // The order matters, as members are destroyed from the last to the first: the report goes before
  // the owner it was registered with, and the sink, being first, is there to catch dialogs for as
  // long as the report exists.
  TTestDialogSink sink_;
  TComponent owner_;
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
  Table items_{owner_, QStringLiteral("Items"), 0};
  std::vector<int> qty_;
};

TEST_F(PageFormingTest, PlainListBreaksThePageAndRepeatsThePageHeader) {
  SetRows(100);
  build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 40);
  build_.AddMemo(QStringLiteral("货品一览表"), 20, 0, 300, 40);
  build_.AddBand(btPageHeader, QStringLiteral("PageHeader1"), 50, 20);
  build_.AddMemo(QStringLiteral("名称"), 20, 50, 200, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 100, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 100, 200, 20);
  // Objects are numbered in the order they were added, bands and memos together: 2 is the page
  // header band and 5, checked at the end, the data memo. Assigning the flag instead of adding it
  // drops the first-page flag that a new band starts with.
  report_.Pages().GetPage(0)->Object(2)->Flags = bfOnLastPage;  // the page header skips the first page
  Prepare();

  const auto texts = PrintedTexts(report_);
  // Page 1 holds 48 rows. Page 2 has room for (1009 - 20) / 20 = 49 below its header, which makes
  // 97, so the last three rows need a third page.
  ASSERT_EQ(report_.EMFPages.Count(), 3);
  EXPECT_EQ(texts[0], (PrintedText{0, MarginY, QStringLiteral("货品一览表")}));
  EXPECT_EQ(texts[1], (PrintedText{0, MarginY + 40, QStringLiteral("货品1")}));
  EXPECT_EQ(texts[2], (PrintedText{0, MarginY + 60, QStringLiteral("货品2")}));
  // The page area is 1069 - 30 - 30 pixels: 48 rows below the title, then the header on page 2.
  EXPECT_EQ(texts[48], (PrintedText{0, MarginY + 40 + 47 * 20, QStringLiteral("货品48")}));
  EXPECT_EQ(texts[49], (PrintedText{1, MarginY, QStringLiteral("名称")}));
  EXPECT_EQ(texts[50], (PrintedText{1, MarginY + 20, QStringLiteral("货品49")}));
  QStringList rows;
  for (const PrintedText& t : texts)
    if (t.text.startsWith(u"货品") && t.text != u"货品一览表") rows << t.text;
  ASSERT_EQ(rows.size(), 100);
  EXPECT_EQ(rows.last(), QStringLiteral("货品100"));
  EXPECT_EQ(report_.Pages().GetPage(0)->Object(5)->Top, 100) << "the template comes back after the build";
}

TEST_F(PageFormingTest, GroupsPrintHeadersFootersAndSumsInOrder) {
  SetRows(7);  // groups A (1-3), B (4-6), C (7)
  // The band's source is an expression here, not a data set: a new group opens when the value of
  // [cat] changes.
  build_.AddBand(btGroupHeader, QStringLiteral("GroupHeader1"), 40, 20, QStringLiteral("[cat]"));
  build_.AddMemo(QStringLiteral("类别 [cat]"), 20, 40, 200, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 70, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[qty]"), 20, 70, 200, 20);
  build_.AddBand(btGroupFooter, QStringLiteral("GroupFooter1"), 100, 20);
  build_.AddMemo(QStringLiteral("小计 [SUM([qty])] 共 [COUNT(MasterData1)] 行"), 20, 100, 300, 20);
  build_.AddBand(btReportSummary, QStringLiteral("Summary1"), 130, 20);
  build_.AddMemo(QStringLiteral("合计 [SUM([qty])] 最小 [MIN([qty])] 最大 [MAX([qty])] 平均 [AVG([qty])]"), 20, 130, 600, 20);
  Prepare();

  // The same SUM covers what its band closes: 1 + 2 + 3 = 6 in the first group footer, starting
  // again from nothing for group B, but all seven records, 28, in the summary. The average is 28 /
  // 7 = 4.
  EXPECT_EQ(TextsOfPage(report_, 0),
            QStringList({"类别 A", "1", "2", "3", "小计 6 共 3 行", "类别 B", "4", "5", "6", "小计 15 共 3 行",
                         "类别 C", "7", "小计 7 共 1 行", "合计 28 最小 1 最大 7 平均 4"}));
}

TEST_F(PageFormingTest, MasterWithoutDetailRecordsIsLeftOut) {
  SetRows(3);
  const std::vector<int> detailCounts{2, 0, 1};
  TdoZuriDataset* lines = new TdoZuriDataset(&owner_);
  lines->SetName(QStringLiteral("Lines"));
  // The end of the detail set depends on the master's current record. The first master ends it at
  // RecNo 2, the second at once, at RecNo 0, and the third at RecNo 1.
  lines->OnCheckEOF = [&](TbrDataset* sender, bool& eof) { eof = sender->RecNo >= detailCounts[items_.data->RecNo]; };
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    if (name == u"order") value = QStringLiteral("单据%1").arg(items_.data->RecNo + 1);
    if (name == u"line") value = QStringLiteral("明细%1.%2").arg(items_.data->RecNo + 1).arg(lines->RecNo + 1);
  };
  build_.AddBand(btMasterHeader, QStringLiteral("MasterHeader1"), 10, 20);
  build_.AddMemo(QStringLiteral("单据列表"), 20, 10, 200, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[order]"), 20, 40, 200, 20);
  build_.AddBand(btDetailData, QStringLiteral("DetailData1"), 70, 20, QStringLiteral("Lines"));
  build_.AddMemo(QStringLiteral("[line]"), 40, 70, 200, 20);
  build_.AddBand(btMasterFooter, QStringLiteral("MasterFooter1"), 100, 20);
  build_.AddMemo(QStringLiteral("完"), 20, 100, 200, 20);
  Prepare();

  const auto texts = PrintedTexts(report_);
  // 单据2 has no lines, so it is neither printed nor given space: 单据3 follows directly at 80, below
  // the two lines of the first order.
  const std::vector<PrintedText> expected{
      {0, MarginY, "单据列表"}, {0, MarginY + 20, "单据1"}, {0, MarginY + 40, "明细1.1"},
      {0, MarginY + 60, "明细1.2"}, {0, MarginY + 80, "单据3"}, {0, MarginY + 100, "明细3.1"},
      {0, MarginY + 120, "完"}};
  EXPECT_EQ(texts, expected);
}

TEST_F(PageFormingTest, StretchedMemoSplitsAcrossPagesWithEveryLineOnce) {
  SetRows(1);
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QStringLiteral("第%1行").arg(i);
  TbrBandView* band = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 40, QStringLiteral("Items"));
  // Both flags are needed: the first lets the band grow with its memo, the second lets the grown
  // band be divided between pages.
  band->Flags = bfStretched | bfBreaked;
  TbrMemoView* memo = build_.AddMemo(lines.join(QStringLiteral("\r\n")), 20, 10, 200, 20);
  memo->Flags = 1 | mfWordWrap;  // stretched
  Prepare();

  const auto texts = PrintedTexts(report_);
  // With a single part nothing would have been split, and the checks below would prove nothing.
  ASSERT_GE(texts.size(), 2u);
  ASSERT_EQ(int(texts.size()), report_.EMFPages.Count()) << "one part per page";
  // The memo's offset of 10 inside the band counts for the first part alone; later parts start at
  // the page's upper margin.
  EXPECT_EQ(texts[0].top, MarginY + 10);
  QString joined;
  for (const PrintedText& part : texts) {
    if (part.page > 0) {
      EXPECT_EQ(part.top, MarginY) << "the rest starts at the top of the next page";
    }
    EXPECT_TRUE(part.text.startsWith(u"第")) << "no line is cut in two";
    joined += part.text;
  }
  // Printed texts come back without separators between their lines, so the source lines are joined
  // the same way. A line lost, repeated or out of order would make the two differ.
  EXPECT_EQ(joined, lines.join(QString()));
}

TEST_F(PageFormingTest, PrintIfEmptyDecidesWhetherAnEmptySetGivesAPage) {
  build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 20);
  build_.AddMemo(QStringLiteral("标题"), 20, 0, 200, 20);
  build_.AddBand(btMasterHeader, QStringLiteral("MasterHeader1"), 30, 20);
  build_.AddMemo(QStringLiteral("表头"), 20, 30, 200, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 60, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 60, 200, 20);
  build_.AddBand(btReportSummary, QStringLiteral("Summary1"), 90, 20);
  build_.AddMemo(QStringLiteral("平均[AVG([qty])]"), 20, 90, 200, 20);
  report_.PrintIfEmpty = false;
  // Items has no rows. Leaving the page out is no failure: the build still reports success, and
  // the page count alone shows that nothing was printed.
  Prepare();
  EXPECT_EQ(report_.EMFPages.Count(), 0);

  report_.PrintIfEmpty = true;
  Prepare();
  // No header for a set without records, and an average of nothing is empty rather than an error.
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"标题", "平均"}));
}

TEST_F(PageFormingTest, TwoPassesNumberThePagesOfTheWhole) {
  SetRows(120);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 200, 20);
  build_.AddBand(btPageFooter, QStringLiteral("PageFooter1"), 40, 20);
  build_.AddMemo(QStringLiteral("第 [PAGE#] 页 共 [TOTALPAGES] 页"), 20, 40, 300, 20);
  // The total is unknown while the first page is being formed, so one pass finds the number of
  // pages and another prints it.
  report_.DoublePass = true;
  Prepare();

  ASSERT_EQ(report_.EMFPages.Count(), 3);
  // The footer is pinned to the lower margin, 1069 - 30 - 20 = 1019, even on the last page, which
  // is partly empty. The footer leaves room for 989 / 20 = 49 rows, so 120 rows fill 49, 49 and
  // 22.
  const int footerTop = 1069 - 30 - 20;
  for (int page = 0; page < 3; ++page) {
    const auto texts = PrintedTexts(report_);
    const auto footer = std::find_if(texts.begin(), texts.end(), [&](const PrintedText& t) {
      return t.page == page && t.text.startsWith(u"第 ");
    });
    ASSERT_NE(footer, texts.end());
    EXPECT_EQ(*footer, (PrintedText{page, footerTop, QStringLiteral("第 %1 页 共 3 页").arg(page + 1)}));
  }
}

TEST_F(PageFormingTest, AnErrorEndsTheBuildWithOneMessageAndTheTemplateWhole) {
  SetRows(5);
  TTestDialogSink& sink = sink_;
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 100, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[NOSUCHFUNCTION(1)]"), 20, 100, 200, 20);
  EXPECT_FALSE(report_.PrepareReport());
  // Five records could each fail on the same function, but the user gets one message.
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_TRUE(sink.LastText().contains(QStringLiteral("NOSUCHFUNCTION"))) << sink.LastText().toStdString();
  // The template must be put back after a failed build too, not just after a good one.
  EXPECT_EQ(report_.Pages().GetPage(0)->Object(1)->Top, 100);
  EXPECT_LE(report_.EMFPages.Count(), 1) << "the build stops at the first record";

  // Correcting the text is enough: the error state of the failed build must not carry over into
  // the next one.
  report_.Pages().GetPage(0)->Object(1)->Memo->SetText(QStringLiteral("[name]"));
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0).size(), 5) << "the next build starts afresh";
}

TEST_F(PageFormingTest, VirtualSetNamedByANumberPrintsItsBandThatOften) {
  // No data set is named 5. A number in place of a name stands for a set of that many records, and
  // LINE# counts them from 1.
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("5"));
  build_.AddMemo(QStringLiteral("[LINE#]"), 20, 0, 200, 20);
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"1", "2", "3", "4", "5"}));
}

}  // namespace

namespace {

TEST_F(PageFormingTest, StandardFunctionsExpandInsideMemos) {
  struct Case {
    const char* expression;
    const char* text;
  };
  // LENGTH and POS count characters and not bytes, so 订书机 has length 3, and POS counts from 1,
  // which puts 书 at 2. NAMECASE also lowers the letters after the first.
  const Case cases[] = {
      {"[UPPERCASE('abc')]", "ABC"},
      {"[LOWERCASE('ABC')]", "abc"},
      {"[NAMECASE('zHANG')]", "Zhang"},
      {"[TRIM('  办公  ')]", "办公"},
      {"[LENGTH('订书机')]", "3"},
      {"[POS('书', '订书机')]", "2"},
      {"[MAXNUM(3, 7)] [MINNUM(3, 7)]", "7 3"},
      {"[FORMATFLOAT('#,##0.00', 1234.5)]", "1,234.50"},
      {"[YEAROF(STRTODATE('2024-03-05'))]-[MONTHOF(STRTODATE('2024-03-05'))]", "2024-3"},
  };
  // One record prints the memos once. They all lie at the same place, which does no harm because
  // the texts are read back in the order the memos were added; that order ties texts[i] to
  // cases[i].
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("1"));
  for (const Case& c : cases) build_.AddMemo(QString::fromUtf8(c.expression), 20, 0, 300, 20);
  Prepare();
  const QStringList texts = TextsOfPage(report_, 0);
  ASSERT_EQ(texts.size(), int(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(texts[i], QString::fromUtf8(cases[i].text)) << cases[i].expression;
}

}  // namespace

namespace {

TEST_F(PageFormingTest, BandAndObjectScriptsRunBeforeTheyPrint) {
  SetRows(4);
  ReportVariables().SetVariable(QStringLiteral("Counted"), 0);
  TbrBandView* band = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  // A band keeps its script in Memo, while a memo keeps its own in Script, because its Memo is the
  // text to print. The band's script runs before the memo expands, so quantities 1 to 4 show as
  // the running totals 1, 3, 6 and 10.
  band->Memo->SetText(QStringLiteral("BEGIN Counted := Counted + [qty] END"));
  build_.AddMemo(QStringLiteral("[Counted]"), 20, 0, 200, 20);
  TbrMemoView* even = build_.AddMemo(QStringLiteral("双"), 300, 0, 100, 20);
  // A bare property name means the object that owns the script. The script assigns either outcome
  // for each record, so a memo hidden by an odd quantity comes back with the next even one.
  even->Script->SetText(QStringLiteral("BEGIN Visible := [qty] MOD 2 = 0 END"));
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"1", "3", "双", "6", "10", "双"}));
  ReportVariables().Clear();
}

}  // namespace

namespace {

TEST_F(PageFormingTest, BandsTallerThanAPageNeitherLoopNorLeaveBlankPages) {
  SetRows(2);
  for (bool breaked : {false, true}) {
    // Clearing the pages frees the one build_ was made for, so each round needs a builder of its
    // own.
    report_.Pages().Clear();
    ReportBuilder build(report_);
    TbrBandView* band = build.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 1500, QStringLiteral("Items"));
    if (breaked) band->Flags = bfBreaked;
    auto picture = std::make_unique<TbrPictureView>();
    picture->SetBounds(20, 0, 100, 1500);  // taller than the page and not stretchable
    build.Page()->Add(std::move(picture));
    Prepare();
    // A band of 1500 pixels never fits the 1009 available, not even on a fresh page. It has to be
    // printed there all the same, since asking for yet another page would never end.
    EXPECT_EQ(report_.EMFPages.Count(), 2) << "one page per record, breaked " << breaked;
    for (int page = 0; page < report_.EMFPages.Count(); ++page)
      EXPECT_EQ(report_.EMFPages.ObjectsToPage(page).Count(), 1) << "page " << page << ", breaked " << breaked;
  }
}

}  // namespace

namespace {

TEST_F(PageFormingTest, DictionaryVariablesAreEvaluatedWhereTheyPrint) {
  SetRows(2);
  // Double is stored as an expression, not as a value. It is worked out anew for each record, 1 *
  // 2 and then 2 * 2; a value fixed at the start of the build would show twice.
  report_.Dictionary.Variables = {{QStringLiteral(" 数量"), QString()}, {QStringLiteral("Double"), QStringLiteral("[qty] * 2")}};
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[Double]"), 20, 0, 200, 20);
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"2", "4"}));
}

}  // namespace

namespace {

TEST_F(PageFormingTest, SubReportPrintsInsideItsBandAndContinuesOnTheNextPage) {
  SetRows(2);
  TdoZuriDataset* lines = Table(owner_, QStringLiteral("Lines"), 30).data;
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    if (name == u"name") value = QStringLiteral("货品%1").arg(items_.data->RecNo + 1);
    if (name == u"line") value = QStringLiteral("明细%1.%2").arg(items_.data->RecNo + 1).arg(lines->RecNo + 1);
  };
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 40, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 200, 20);
  // The last argument is the index of the template page to print at this place; the builder made
  // below adds that page as number 1.
  build_.AddSubReport(40, 20, 300, 20, 1);
  ReportBuilder linesPage(report_);
  linesPage.AddBand(btMasterData, QStringLiteral("LinesData"), 0, 20, QStringLiteral("Lines"));
  linesPage.AddMemo(QStringLiteral("[line]"), 20, 0, 200, 20);
  Prepare();

  const auto texts = PrintedTexts(report_);
  // Two items with 30 lines each: 2 * (1 + 30) = 62 texts.
  ASSERT_EQ(texts.size(), 62u);
  EXPECT_EQ(texts[0], (PrintedText{0, MarginY, QStringLiteral("货品1")}));
  EXPECT_EQ(texts[1], (PrintedText{0, MarginY + 20, QStringLiteral("明细1.1")})) << "at the sub-report object's place";
  // The sub-report object is 20 high in the template but makes room for its 30 lines, so the first
  // band ends at 20 + 600 and pushes the second item down.
  EXPECT_EQ(texts[31], (PrintedText{0, MarginY + 20 + 30 * 20, QStringLiteral("货品2")})) << "below the sub-report";
  const int onFirstPage = (1039 - (MarginY + 40 + 30 * 20)) / 20;
  EXPECT_EQ(texts[32 + onFirstPage], (PrintedText{1, MarginY, QStringLiteral("明细2.%1").arg(onFirstPage + 1)}))
      << "the rest continues at the top of the next page";
  EXPECT_EQ(texts[61].text, QStringLiteral("明细2.30"));
  EXPECT_EQ(report_.EMFPages.Count(), 2) << "the sub-report's page is not formed by itself";
}

}  // namespace

namespace {

TEST_F(PageFormingTest, RepeatingHeadersPrintAgainAfterAPageBreak) {
  SetRows(60);
  build_.AddBand(btMasterHeader, QStringLiteral("MasterHeader1"), 0, 20)->Flags = bfRepeatHeader;
  build_.AddMemo(QStringLiteral("表头"), 20, 0, 200, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 30, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 30, 200, 20);
  Prepare();
  ASSERT_EQ(report_.EMFPages.Count(), 2);
  const QStringList second = TextsOfPage(report_, 1);
  EXPECT_EQ(second.first(), QStringLiteral("表头"));
  // Page 1 holds the header and 49 rows, 50 texts in all. The first row of page 2 is number 50, so
  // the header counted in the size stands in for adding one.
  EXPECT_EQ(second[1], QStringLiteral("货品%1").arg(TextsOfPage(report_, 0).size()));
}

}  // namespace

namespace {

// Left and top of every object of the first prepared page.
std::vector<std::pair<int, int>> Places(TbrReport& report) {
  std::vector<std::pair<int, int>> places;
  TbrPage& page = report.EMFPages.ObjectsToPage(0);
  for (int i = 0; i < page.Count(); ++i) places.emplace_back(page.Object(i)->Left, page.Object(i)->Top);
  return places;
}

TEST_F(PageFormingTest, PageColumnsFillDownThenAcross) {
  SetRows(60);
  TbrPage* page = build_.Page();
  page->Columns = 2;
  page->ColumnGap = 20;
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 200, 20);
  // Preparing restores the template, which frees the page built here.
  const int columnWidth = (page->RightMargin() - page->LeftMargin() - 20) / 2;
  Prepare();
  ASSERT_EQ(report_.EMFPages.Count(), 1);
  const auto places = Places(report_);
  // This gives (1069 - 30 - 30) / 20 = 50 rows, so index 49 is the last record of the first column
  // and index 50 the first of the second. All 60 records stay on one page.
  const int perColumn = (1069 - 30 - MarginY) / 20;
  EXPECT_EQ(places[perColumn - 1], std::pair(20, MarginY + (perColumn - 1) * 20));
  EXPECT_EQ(places[perColumn], std::pair(20 + columnWidth + 20, MarginY)) << "the next column starts at the top";
}

TEST_F(PageFormingTest, BandColumnsPrintRecordsSideBySide) {
  SetRows(4);
  TbrBandView* band = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  band->Columns = 3;
  band->ColumnWidth = 200;
  band->ColumnGap = 20;
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 180, 20);
  build_.AddBand(btMasterFooter, QStringLiteral("MasterFooter1"), 30, 20);
  build_.AddMemo(QStringLiteral("完"), 20, 30, 180, 20);
  Prepare();
  // Columns are 200 + 20 = 220 apart, hence 20, 240 and 460. The fourth record opens a second row
  // that is one third full, and the footer must clear that row instead of printing beside it.
  const std::vector<std::pair<int, int>> expected{{20, MarginY},       {240, MarginY},      {460, MarginY},
                                                  {20, MarginY + 20},  {20, MarginY + 40}};
  EXPECT_EQ(Places(report_), expected) << "the footer starts below the open row";
}

}  // namespace

namespace {

TEST_F(PageFormingTest, CrossTabPrintsACellPerColumnAndContinuesPastTheRightMargin) {
  SetRows(2);
  TdoZuriDataset* months = Table(owner_, QStringLiteral("Months"), 9).data;
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    if (name == u"name") value = QStringLiteral("货品%1").arg(items_.data->RecNo + 1);
    if (name == u"cell") value = QStringLiteral("%1/%2").arg(items_.data->RecNo + 1).arg(months->RecNo + 1);
  };
  // Cross bands stand upright, so their left edge and width matter and are set here in place of
  // the usual top and height. A memo lying within a cross band's width belongs to it: the one at
  // 120 repeats for each month, the one at 20 does not.
  build_.AddBand(btCrossHeader, QStringLiteral("CrossHeader1"), 0, 0)->SetBounds(20, 0, 100, 1000);
  build_.AddBand(btCrossData, QStringLiteral("CrossData1"), 0, 0, QStringLiteral("Months"))->SetBounds(120, 0, 80, 1000);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 40, 100, 20);
  build_.AddMemo(QStringLiteral("[cell]"), 120, 40, 80, 20);
  Prepare();

  ASSERT_EQ(report_.EMFPages.Count(), 2);
  const auto texts = PrintedTexts(report_);
  // Seven 80-pixel columns fit between x 120 and the right margin (736); the rest go to the next page.
  EXPECT_EQ(TextsOfPage(report_, 0),
            QStringList({"货品1", "1/1", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7",
                         "货品2", "2/1", "2/2", "2/3", "2/4", "2/5", "2/6", "2/7"}));
  // The columns left over from both rows share one further page, and the item name is not repeated
  // there.
  EXPECT_EQ(TextsOfPage(report_, 1), QStringList({"1/8", "1/9", "2/8", "2/9"}));
  const auto places = Places(report_);
  EXPECT_EQ(places[1], std::pair(120, MarginY));
  EXPECT_EQ(places[2], std::pair(200, MarginY));
  // Index 8 is the second item's name, so 9 is its first cell, back at 120 and one row down.
  EXPECT_EQ(places[9], std::pair(120, MarginY + 20));
}

}  // namespace

namespace {

TEST_F(PageFormingTest, ScriptArraysCountersAndObjectPropertiesResolve) {
  SetRows(3);
  ReportVariables().SetVariable(QStringLiteral("Seen"), 0);
  TbrBandView* band = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  // Squares needs no declaration. The inner brackets turn into the quantity, which serves as the
  // index, so the script fills the very element the memo then reads for the same record: 1, 4, 9.
  // Memo1 is the name the builder gave the first memo, whose left edge is 20.
  band->Memo->SetText(QStringLiteral("BEGIN INC(Seen); Squares[[qty]] := [qty] * [qty] END"));
  build_.AddMemo(QStringLiteral("[Seen] [Squares[[qty]]] [Memo1.Left]"), 20, 0, 300, 20);
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"1 1 20", "2 4 20", "3 9 20"}));
  ReportVariables().Clear();
}

}  // namespace

namespace {

TEST_F(PageFormingTest, EventsFrameTheDocumentItsPagesAndEachBand) {
  SetRows(2);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 100, 20);
  QStringList log;
  report_.OnBeginDoc = [&] { log << QStringLiteral("doc"); };
  report_.OnEndDoc = [&] { log << QStringLiteral("/doc"); };
  report_.OnBeginPage = [&](int page) { log << QStringLiteral("page%1").arg(page); };
  report_.OnEndPage = [&](int page) { log << QStringLiteral("/page%1").arg(page); };
  report_.OnBeginBand = [&](TbrBand* band) { log << band->Name; };
  report_.OnEndBand = [&](TbrBand* band) { log << u'/' + band->Name; };
  Prepare();
  // Pages are numbered from 0 in these events, and the pairs nest: document, page, band.
  EXPECT_EQ(log, QStringList({"doc", "page0", "MasterData1", "/MasterData1", "MasterData1", "/MasterData1",
                              "/page0", "/doc"}));

  // A break ends the first page too, though its footer is not printed there.
  report_.FindObject(QStringLiteral("MasterData1"))->Flags |= bfFormNewPage;
  log.clear();
  Prepare();
  // The break falls between the two records. The first page is closed before the second opens, and
  // no empty page follows the last band.
  EXPECT_EQ(log, QStringList({"doc", "page0", "MasterData1", "/MasterData1", "/page0", "page1", "MasterData1",
                              "/MasterData1", "/page1", "/doc"}));
}

TEST_F(PageFormingTest, APagePrintedOnThePreviousPageContinuesBelowIt) {
  SetRows(2);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 100, 20);
  ReportBuilder second(report_);
  second.AddBand(btReportTitle, QStringLiteral("Title2"), 0, 20);
  second.AddMemo(QStringLiteral("附页"), 20, 0, 100, 20);
  second.Page()->PrintToPrevPage = true;
  Prepare();
  // The second template page takes up the formed page where the first stopped, two rows or 40
  // pixels down, instead of opening a new one.
  EXPECT_EQ(PrintedTexts(report_), (std::vector<PrintedText>{{0, MarginY, "货品1"},
                                                              {0, MarginY + 20, "货品2"},
                                                              {0, MarginY + 40, "附页"}}));

  report_.Pages().GetPage(1)->PrintToPrevPage = false;
  Prepare();
  EXPECT_EQ(PrintedTexts(report_).back(), (PrintedText{1, MarginY, "附页"}));
}

TEST_F(PageFormingTest, ManualBuildShowsOnlyTheBandsTheHandlerChooses) {
  SetRows(3);
  build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 20);
  build_.AddMemo(QStringLiteral("标题"), 20, 0, 100, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 40, 100, 20);
  // The handler takes the place of the usual walk through the bands, so the title, which it does
  // not show, is left out. ShowBand prints the current record and does not move on: First gives
  // record 1, and the two Next calls skip to record 3.
  report_.OnManualBuild = [&](TbrPage*) {
    TbrPageRun* run = report_.RunOfPage(0);
    TbrBand* data = run->FindBandByName(QStringLiteral("MasterData1"));
    data->DataSet->First();
    run->ShowBand(data);
    data->DataSet->Next();
    data->DataSet->Next();
    run->ShowBand(data);
  };
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"货品1", "货品3"}));
}

TEST_F(PageFormingTest, SystemNamesGiveThePlaceAndUserFunctionsWhatNoLibraryKnows) {
  SetRows(2);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[CURRENT#] [PageWidth] [TWICE(current#)] [UPPERCASE('a')]"), 20, 0, 400, 20);
  const int pageWidth = build_.Page()->PageWidthPixels();
  QStringList asked;
  report_.OnUserFunction = [&](const QString& name, const Variant& p1, const Variant&, const Variant&, Variant& value) {
    asked << name;
    // A user function receives its parameter as the text current#, not as a value, so the handler
    // has to evaluate it. For the second record that gives 2 * 2 = 4.
    if (name == u"TWICE") value = ExpressionParser().Evaluate(p1.AsString()).AsInteger() * 2;
  };
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({QStringLiteral("1 %1 2 A").arg(pageWidth),
                                                  QStringLiteral("2 %1 4 A").arg(pageWidth)}));
  // The handler is asked once per record, and never for UPPERCASE, which the function library
  // answers first.
  EXPECT_EQ(asked, QStringList({"TWICE", "TWICE"}));

  // The memo is looked up by name, as the build may have replaced the object the builder returned.
  // The handler leaves value alone for this name.
  report_.FindObject(QStringLiteral("Memo1"))->Memo->SetText(QStringLiteral("[NOSUCH(1)]"));
  EXPECT_FALSE(report_.PrepareReport()) << "a function nobody evaluates stays an error";
}

// The page script is compiled once per build and the template keeps its
// source: a second build runs it as the first did.
TEST_F(PageFormingTest, PageScriptRunsInEveryBuild) {
  SetRows(1);
  const QString script = QStringLiteral("Seen := Seen + 1");
  report_.Pages().GetPage(0)->Script->SetText(script);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[Seen]"), 20, 0, 100, 20);
  for (int build = 0; build < 2; ++build) {
    // The variable starts from 0 in each round, so a 1 on the page shows that the script ran
    // exactly once in that build. Without the reset the second round would print 2.
    ReportVariables().SetVariable(QStringLiteral("Seen"), 0);
    Prepare();
    EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"1"})) << "build " << build;
    EXPECT_EQ(report_.Pages().GetPage(0)->Script->Text().trimmed(), script);
  }
  ReportVariables().Clear();
}

TEST_F(PageFormingTest, DialogPageScriptsRunOnceBeforeTheReportPages) {
  SetRows(1);
  ReportVariables().SetVariable(QStringLiteral("Who"), QString());
  ReportBuilder dialog(report_);
  // This page was added after the report page, yet its script has to run first, because the report
  // page prints the variable it sets. It forms no page of its own.
  dialog.Page()->PageType = ptDialog;
  dialog.Page()->Script->SetText(QStringLiteral("BEGIN Who := '张三'; PROGRESS := 'ready' END"));
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[Who]"), 20, 0, 100, 20);
  Prepare();
  ReportVariables().Clear();
  EXPECT_EQ(report_.EMFPages.Count(), 1);
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"张三"}));
  EXPECT_EQ(RunState().ProgressText, QStringLiteral("ready"));

  // Cancelling is an ordinary outcome and not an error: PrepareReport returns false, no error is
  // recorded, and the page from the build before is gone.
  report_.Pages().GetPage(1)->Script->SetText(QStringLiteral("MODALRESULT := MRCANCEL"));
  EXPECT_FALSE(report_.PrepareReport()) << "a dialog cancelled by its script cancels the build";
  EXPECT_FALSE(RunState().ErrorOccurred) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(report_.EMFPages.Count(), 0);
}

}  // namespace

namespace {

// Rows of goods by month: a cell per month, a row total in the cross footer
// and a total per month in the master footer, whose months have already run
// out (it takes as many columns as the rows had).
TEST_F(PageFormingTest, CrossTabTotalsEachRowAndEachColumn) {
  SetRows(3);
  TdoZuriDataset* months = Table(owner_, QStringLiteral("Months"), 3).data;
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    if (name == u"name") value = QStringLiteral("货品%1").arg(items_.data->RecNo + 1);
    if (name == u"cell") value = (items_.data->RecNo + 1) * 10 + months->RecNo + 1;
  };
  report_.OnBeginBand = [&](TbrBand* band) {
    // Months is emptied just before the footer prints, so its columns cannot come from walking the
    // set again.
    if (band->Type == btMasterFooter) months->RangeEndCount = 0;
  };
  report_.OnPrintColumn = [](int column, int& width) {
    // Columns count from 1, so the second month is widened and the one after it moves from 280 to
    // 200 + 120 = 320.
    if (column == 2) width = 120;
  };
  build_.AddBand(btCrossHeader, QStringLiteral("CrossHeader1"), 0, 0)->SetBounds(20, 0, 100, 1000);
  build_.AddBand(btCrossData, QStringLiteral("CrossData1"), 0, 0, QStringLiteral("Months"))->SetBounds(120, 0, 80, 1000);
  build_.AddBand(btCrossFooter, QStringLiteral("CrossFooter1"), 0, 0)->SetBounds(200, 0, 100, 1000);
  const auto row = [&](int type, const QString& name, int y, const QStringList& cells) {
    build_.AddBand(type, name, y, 20, type == btMasterData ? QStringLiteral("Items") : QString());
    // These are the left edges and widths of the three cross bands above, which puts each cell
    // inside its band. The footer row passes two cells and so has nothing in the total column.
    const int lefts[] = {20, 120, 200}, widths[] = {100, 80, 100};
    for (int i = 0; i < cells.size(); ++i)
      build_.AddMemo(cells[i], lefts[i], y, widths[i], 20)->FrameTyp = frLeft | frTop | frRight | frBottom;
  };
  row(btMasterHeader, QStringLiteral("MasterHeader1"), 0, {"货品", "[COLUMN#]月", "合计"});
  row(btMasterData, QStringLiteral("MasterData1"), 40, {"[name]", "[cell]", "[SUM([cell])]"});
  row(btMasterFooter, QStringLiteral("MasterFooter1"), 80, {"总计", "[SUM([cell])]/[MIN([cell])]"});
  Prepare();

  // What SUM adds depends on where it stands: along the row in the cross footer, 11 + 12 + 13 =
  // 36, and down the column in the master footer, 11 + 21 + 31 = 63 with a minimum of 11.
  EXPECT_EQ(TextsOfPage(report_, 0),
            QStringList({"货品", "1月", "2月", "3月", "合计", "货品1", "11", "12", "13", "36", "货品2", "21", "22",
                         "23", "66", "货品3", "31", "32", "33", "96", "总计", "63/11", "66/12", "69/13"}));
  const auto places = Places(report_);
  EXPECT_EQ(places[1].first, 120);
  EXPECT_EQ(places[2].first, 200);
  EXPECT_EQ(places[3].first, 320) << "the second column was widened to 120";
  // Five header texts and three rows of five come first, so 20 is the footer's caption and 23 its
  // third month. The widened column must shift the footer as it does the rows.
  EXPECT_EQ(places[23].first, 320);

  // 320 is where the widened column ends, and 75 lies in the third data row, which runs from 60 to
  // 80. A frame drawn at the template's width would miss this point.
  EXPECT_EQ(DrawnPage(report_, 0)->Canvas()->Pixels(320, MarginY + 75), clBlack)
      << "the frame between the second and third columns";
}

}  // namespace

namespace {

TEST_F(PageFormingTest, BeforePrintMayRewriteTheTextAndCalcWidthGivesTheWidthItNeeds) {
  SetRows(1);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 0, 300, 20);
  build_.AddMemo(QStringLiteral("[name][name][name]"), 20, 20, 300, 20);
  QStringList texts;
  std::vector<int> widths;
  report_.OnBeforePrint = [&](TStringList* memo, TbrView*) {
    texts << memo->Text().trimmed();
    widths.push_back(ExpressionParser().Evaluate(QStringLiteral("CALCWIDTH")).AsInteger());
    // The size was raised above, so this holds for the first memo alone. The width is measured
    // before the replacement and therefore belongs to the original text.
    if (texts.size() == 1) memo->SetText(QStringLiteral("替换"));
  };
  Prepare();
  EXPECT_EQ(texts, QStringList({"[name]", "[name][name][name]"})) << "the text before its brackets expand";
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"替换", "货品1货品1货品1"}))
      << "a text the handler changed prints as it stands";
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[0], 20);
  EXPECT_GT(widths[1], 2 * widths[0]) << "three times the text";
  EXPECT_LT(widths[1], 300) << "the text, not the memo's width";
}

}  // namespace

namespace {

// A stretched row of cross cells grows to its tallest cell, and every column
// still shows its own value.
TEST_F(PageFormingTest, StretchedCrossTabRowMeasuresEveryColumn) {
  SetRows(1);
  TdoZuriDataset* months = Table(owner_, QStringLiteral("Months"), 3).data;
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    // The middle month gets the long text. A row measured by its first or last cell would keep its
    // height of 20 and let the footer print over the wrapped lines.
    if (name == u"cell") value = months->RecNo == 1 ? QStringLiteral("二月 二月 二月 二月") : QString::number(months->RecNo + 1);
  };
  build_.AddBand(btCrossData, QStringLiteral("CrossData1"), 0, 0, QStringLiteral("Months"))->SetBounds(20, 0, 60, 1000);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Items"))->Flags |= bfStretched;
  build_.AddMemo(QStringLiteral("[cell]"), 20, 0, 60, 20)->Flags = mfStretched | mfWordWrap;
  build_.AddBand(btMasterFooter, QStringLiteral("MasterFooter1"), 40, 20);
  build_.AddMemo(QStringLiteral("完"), 300, 40, 60, 20);
  Prepare();
  const auto texts = PrintedTexts(report_);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, QStringLiteral("1"));
  EXPECT_TRUE(texts[1].text.startsWith(QStringLiteral("二月"))) << texts[1].text.toStdString();
  EXPECT_EQ(texts[2].text, QStringLiteral("3"));
  EXPECT_GT(texts[3].top, MarginY + 20) << "the footer comes below the grown row";
}

}  // namespace

namespace {

TEST_F(PageFormingTest, ScriptsReachTheLinesOfAnotherMemo) {
  SetRows(1);
  TbrBandView* band = build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 40, QStringLiteral("Items"));
  // Line indexes start at 0: SETARRAY replaces 原文, Add appends a second line and GETARRAY reads
  // that one back with index 1. The band's script finishes before its memos print, so Memo1 can
  // show a line that Memo2 has yet to print.
  band->Memo->SetText(QStringLiteral("BEGIN SETARRAY(Memo2.Lines, 0, '第一'); Memo2.Lines.Add('第二'); "
                                     "Seen := GETARRAY(Memo2.Lines, 1) END"));
  ReportVariables().SetVariable(QStringLiteral("Seen"), QString());
  build_.AddMemo(QStringLiteral("[Seen]"), 20, 0, 100, 20);
  build_.AddMemo(QStringLiteral("原文"), 200, 0, 100, 40);
  Prepare();
  ReportVariables().Clear();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"第二", "第一第二"}));
}

}  // namespace

namespace {

TEST_F(PageFormingTest, MultipleReportFormsItsPagesOncePerRecordOfItsDataSet) {
  SetRows(2);
  TdoZuriDataset* documents = Table(owner_, QStringLiteral("Documents"), 3).data;
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    if (name == u"doc") value = QStringLiteral("单%1").arg(documents->RecNo + 1);
    if (name == u"name") value = QStringLiteral("货品%1").arg(items_.data->RecNo + 1);
  };
  build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 20);
  build_.AddMemo(QStringLiteral("[doc]"), 20, 0, 100, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[name]"), 20, 40, 100, 20);
  // For each of the three documents the pages are formed from the start, title included, and Items
  // runs again from its first record. No document shares a page with another.
  report_.ReportType = rtMultiple;
  report_.SetDataset(documents);
  Prepare();
  ASSERT_EQ(report_.EMFPages.Count(), 3);
  EXPECT_EQ(TextsOfPage(report_, 2), QStringList({"单3", "货品1", "货品2"}));

  report_.ReportType = rtSimple;
  Prepare();
  EXPECT_EQ(report_.EMFPages.Count(), 1) << "a simple report leaves the data set alone";

  // The owner would delete the set later; doing it here checks that the report lets go of its
  // pointer instead of keeping one to a freed object.
  delete documents;
  EXPECT_EQ(report_.Dataset(), nullptr);
}

}  // namespace

namespace {

TEST_F(PageFormingTest, CrossDataSourceListGivesEachNamedBandItsColumns) {
  SetRows(1);
  TdoZuriDataset* months = Table(owner_, QStringLiteral("Months"), 2).data;
  report_.OnGetValue = [&](const QString& name, Variant& value) {
    if (name == u"cell") value = QStringLiteral("月%1").arg(months->RecNo + 1);
  };
  // The source may be a list of band=data set pairs, each closed by a semicolon, instead of one
  // name for all bands. The master header is not in it, so its memo at 120, inside the cross band,
  // gets no columns and does not print.
  build_.AddBand(btCrossData, QStringLiteral("CrossData1"), 0, 0, QStringLiteral("MasterData1=Months;"))
      ->SetBounds(120, 0, 80, 1000);
  build_.AddBand(btMasterHeader, QStringLiteral("MasterHeader1"), 0, 20);
  build_.AddMemo(QStringLiteral("头"), 120, 0, 80, 20);
  build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Items"));
  build_.AddMemo(QStringLiteral("[cell]"), 120, 40, 80, 20);
  Prepare();
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"月1", "月2"})) << "the header row names no columns";
}

}  // namespace
