// The preview's text search skips undrawn the pages whose texts cannot hold
// the text to find; what it finds must stay what drawing every page finds.
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/geometry.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/barcode.h"
#include "report/objects/barcode_view.h"
#include "report/objects/line_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/objects/view.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/preview_search.h"
#include "report_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// The defaulted comparison checks page, record and bounds together, so two walks are equal when
// they find the same texts, in the same places and in the same order.
struct Hit {
  int page;
  int record;
  TRect bounds;
  friend bool operator==(const Hit&, const Hit&) = default;
};

void PrintTo(const Hit& hit, std::ostream* os) {
  *os << "page " << hit.page << " record " << hit.record << " at (" << hit.bounds.Left << ", " << hit.bounds.Top
      << ", " << hit.bounds.Right << ", " << hit.bounds.Bottom << ")";
}

// Every match from page start on, as F3 after F3 finds them.
std::vector<Hit> WalkTheSearch(TbrEMFPages& pages, const QString& text, bool caseSensitive, int start) {
  TbrPreviewSearch search;
  search.Start(text, caseSensitive);
  // Set after Start, so the walk begins at the given page whatever Start left there.
  search.FindPage = start;
  std::vector<Hit> hits;
  while (const std::optional<int> page = search.FindNext(pages)) {
    EXPECT_TRUE(search.FindFound);
    // FindRecord already points past the match, to where the next search resumes: a match in
    // record 4 leaves 5 there, hence the subtraction.
    hits.push_back({*page, search.FindRecord - 1, search.FoundRect});
  }
  EXPECT_FALSE(search.FindFound);
  // A search that runs out rests one past the last page index, which is what tells it from one
  // stopped on a match.
  EXPECT_EQ(search.FindPage, pages.Count());
  return hits;
}

// The same matches found by drawing every page afresh for each one.
std::vector<Hit> WalkDrawingEveryPage(TbrEMFPages& pages, const QString& text, bool caseSensitive, int start) {
  // SearchDrawnPage takes the key as it is, so for a case-blind walk the upper-casing has to
  // happen here.
  const QString key = caseSensitive ? text : text.toUpper();
  std::vector<Hit> hits;
  for (int page = start; page < pages.Count(); ++page) {
    int from = 0;
    while (const auto match = SearchDrawnPage(pages, page, key, caseSensitive, from)) {
      hits.push_back({page, match->record, match->bounds});
      // Resuming at the next record gives one hit to a text that holds the key twice, but two hits
      // to two separate texts with the same words.
      from = match->record + 1;
    }
    // Drops the drawn page, so the check for live pages after both walks does not trip over this
    // one.
    pages.ReleasePage(page);
  }
  return hits;
}

// A title of tricky texts on the first page, 120 numbered rows after it, a
// page number in every footer and a closing line on the last page.
class PreviewSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    // The value is an expression, so the inner single quotes make it a string; the text searched
    // for later has no quotes.
    report_.Dictionary.Variables = {{QStringLiteral("Company"), QStringLiteral("'维尔莫拉 Velmora Office'")}};
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 400);
    build_.AddMemo(QStringLiteral("货品一览表 Stock List"), 20, 0, 300, 20);
    build_.AddMemo(QStringLiteral("[Company] 报表"), 20, 20, 300, 20);
    build_.AddMemo(QStringLiteral("Twice"), 20, 40, 100, 20);
    build_.AddMemo(QStringLiteral("Twice"), 200, 40, 100, 20);
    // At 50 wide the sentence wraps, which puts "quick" and "red" on different lines and so in
    // different drawn texts.
    build_.AddMemo(QStringLiteral("The quick red fox jumps"), 20, 60, 50, 100)->Flags = mfWordWrap;
    TbrMemoView* justified = build_.AddMemo(QStringLiteral("alpha beta gamma delta epsilon"), 100, 60, 120, 100);
    justified->Flags = mfWordWrap;
    justified->Alignment = maJustify;
    build_.AddMemo(QStringLiteral("Rotated 旋转 text"), 240, 60, 20, 150)->Alignment = maRotated;
    build_.AddMemo(QStringLiteral("Clipped text runs past its box"), 280, 60, 60, 20);
    // Each of the two long words is broken once with a hyphen in this width, which is why the
    // cases expect two hyphens and two pieces.
    build_.AddMemo(QStringLiteral("ПРОГРАММИРОВАНИЕ ПРОГРАММИРОВАНИЕ"), 360, 60, 90, 100)->Flags =
        mfWordWrap | mfWordBreak;
    AddObject(std::make_unique<TbrLineView>(), 20, 250, 400, 0);
    AddObject(std::make_unique<TbrPictureView>(), 20, 260, 40, 40);
    std::unique_ptr<TbrView> made = CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrBarCodeView"));
    // Twelve digits; the thirteenth digit of an EAN-13 code is a check digit computed from them.
    made->Memo->SetText(QStringLiteral("590123412345"));
    static_cast<TbrBarCodeView&>(*made).Params.BarType = bcCodeEAN13;
    AddObject(std::move(made), 100, 260, 200, 100);

    build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 420, 20, QStringLiteral("120"));
    build_.AddMemo(QStringLiteral("Row [LINE#] row"), 20, 420, 200, 20);
    build_.AddBand(btPageFooter, QStringLiteral("PageFooter1"), 460, 20);
    build_.AddMemo(QStringLiteral("Page [PAGE#]"), 20, 460, 200, 20);
    build_.AddBand(btReportSummary, QStringLiteral("Summary1"), 500, 20);
    build_.AddMemo(QStringLiteral("Closing mark 结束"), 20, 500, 200, 20);
    ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
    // With fewer pages the cases that start on, or reach, a later page would prove little.
    ASSERT_GE(report_.EMFPages.Count(), 3);
  }

  // Adds the kinds of object placed here without a builder method. The name takes the object count
  // before the add, so each call gets a new number.
  void AddObject(std::unique_ptr<TbrView> object, int left, int top, int width, int height) {
    object->Name = QStringLiteral("Object%1").arg(build_.Page()->Count());
    object->SetBounds(left, top, width, height);
    build_.Page()->Add(std::move(object));
  }

  // Members are built in this order and destroyed in reverse: the report needs its owner, and the
  // builder needs the report.
  TComponent owner_;
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

// Runs the search and the page-by-page drawing over the same prepared pages and compares the hits.
// The fixed counts guard the drawing walk too, since two walks wrong in the same way would still
// agree.
TEST_F(PreviewSearchTest, FindsWhatDrawingEveryPageFinds) {
  TbrEMFPages& pages = report_.EMFPages;
  const int last = pages.Count() - 1;
  struct Case {
    const char* what;
    QString text;
    bool caseSensitive;
    int start;
    int matches;  // -1: as many as the drawing shows
  };
  // Some counts come from the numbering. "Row 11" is in row 11 and in rows 110 to 119, so 11
  // matches. "row" stands twice in each of the 120 rows but counts once in each. The bar code key
  // runs from the first digit across the left group into the right one, which EAN-13 prints apart,
  // so no single text holds it.
  const Case cases[] = {
      {"Chinese and Latin, case-blind", QStringLiteral("货品一览表 STOCK list"), false, 0, 1},
      {"Chinese and Latin, by case", QStringLiteral("货品一览表 stock list"), true, 0, 0},
      {"the text of a variable", QStringLiteral("维尔莫拉 velmora"), false, 0, 1},
      {"the same text twice on a page", QStringLiteral("Twice"), true, 0, 2},
      {"text split across wrapped lines", QStringLiteral("quick red"), true, 0, 0},
      {"one wrapped line", QStringLiteral("quick"), true, 0, 1},
      {"a justified line drawn character by character", QStringLiteral("alpha"), true, 0, 0},
      {"a single character of it", QStringLiteral("g"), true, 0, -1},
      {"rotated text", QStringLiteral("旋转"), true, 0, 1},
      {"text clipped by its box", QStringLiteral("past its box"), true, 0, 1},
      {"a hyphen the word break adds", QStringLiteral("-"), true, 0, 2},
      {"a hyphenated piece", QStringLiteral("програм"), false, 0, 2},
      {"the digits under a bar code", QStringLiteral("59012341"), true, 0, 0},
      {"two hits in one text count once", QStringLiteral("row"), false, 0, 120},
      {"rows on later pages", QStringLiteral("Row 11"), true, 0, 11},
      {"a page number", QStringLiteral("Page 2"), true, 0, 1},
      {"the last page from the first", QStringLiteral("结束"), true, 0, 1},
      {"the last page from the last", QStringLiteral("closing MARK"), false, last, 1},
      {"rows from the last page", QStringLiteral("Row"), true, last, -1},
      {"nowhere", QStringLiteral("不存在"), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Hit> drawn = WalkDrawingEveryPage(pages, c.text, c.caseSensitive, c.start);
    if (c.matches >= 0) {
      EXPECT_EQ(static_cast<int>(drawn.size()), c.matches);
    }
    EXPECT_EQ(WalkTheSearch(pages, c.text, c.caseSensitive, c.start), drawn);
    // Neither walk may leave a page built, including pages the search drew and found nothing on.
    for (int page = 0; page < pages.Count(); ++page) EXPECT_FALSE(pages.Get(page).Live) << "page " << page;
  }
}

}  // namespace
