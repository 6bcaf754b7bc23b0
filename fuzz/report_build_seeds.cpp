// Writes the seeds of the report_build target with the engine's own writer:
// report_build_seeds <folder>. Each template exercises a part of page
// forming: breaks and repeated headers, groups and columns, sub-reports,
// scripts, split bands, cross-tabs, and the bands that once recursed.
#include "platform/rtl/string_list.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/sub_report_view.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <functional>
#include <memory>

namespace {

// Lays out one page of a seed report. Constructing it already changes the report, so the order in
// which seeds create their SeedPage objects fixes the page numbers that SubReport refers to.
class SeedPage {
public:
  // Add gives the index of the new page and GetPage turns it into the pointer that the other
  // methods work on.
  explicit SeedPage(TbrReport& report) : page_(report.Pages().GetPage(report.Pages().Add())) {}
  TbrPage& Page() { return *page_; }
  // The name takes the object count before the band is added, and bands and memos share that
  // count: in List the title is Band0, its memo Memo1, and the data band Band4. Script and
  // expression texts name objects this way, so inserting an object earlier on a page shifts the
  // names they rely on.
  TbrBandView& Band(int type, int y, int height, const QString& source = QString(), std::uint16_t flags = 0) {
    auto band = std::make_unique<TbrBandView>();
    band->SetBandType(type);
    band->Name = QStringLiteral("Band%1").arg(page_->Count());
    band->FormatString = source;
    band->Flags = flags;
    band->SetBounds(0, y, 700, height);
    // Ownership moves into the page, so the reference must come from what Add returns; the local
    // pointer is empty by then.
    return static_cast<TbrBandView&>(*page_->Add(std::move(band)));
  }
  // Coordinates are the page's, not the band's: a memo meant for the band at y 80 is itself given
  // y 80.
  TbrMemoView& Memo(const QString& text, int x, int y, int width = 200, int height = 20) {
    auto memo = std::make_unique<TbrMemoView>();
    memo->Name = QStringLiteral("Memo%1").arg(page_->Count());
    memo->Memo->SetText(text);
    memo->SetBounds(x, y, width, height);
    return static_cast<TbrMemoView&>(*page_->Add(std::move(memo)));
  }
  // The target is a page index and may name a page that does not exist yet, as in SubReports,
  // where page 1 is added afterwards.
  void SubReport(int x, int y, int subPage) {
    auto sub = std::make_unique<TbrSubReportView>();
    sub->Name = QStringLiteral("SubReport%1").arg(page_->Count());
    sub->SetBounds(x, y, 300, 20);
    sub->SubPage = subPage;
    page_->Add(std::move(sub));
  }

private:
  // Not owned: SeedPage never deletes the page, and the report must outlive it.
  TbrPage* page_;
};

void List(TbrReport& report) {
  SeedPage p(report);
  p.Band(btReportTitle, 0, 40);
  p.Memo(QStringLiteral("货品一览表 [DATE]"), 20, 0, 300, 40);
  p.Band(btPageHeader, 50, 20, QString(), bfOnFirstPage);
  p.Memo(QStringLiteral("第[PAGE#]页"), 20, 50);
  p.Band(btMasterData, 80, 20, QStringLiteral("Items"));
  p.Memo(QStringLiteral("[LINE#] [LINETHROUGH#] [CURRENT#]"), 20, 80);
  p.Band(btPageFooter, 110, 20);
  p.Memo(QStringLiteral("[PAGE#]/[TOTALPAGES]"), 20, 110);
  p.Band(btReportSummary, 140, 20);
  // Band4 is the master data band above, the fifth object on the page counting from zero.
  p.Memo(QStringLiteral("[SUM([LINE#])] [AVG([LINE#])] [COUNT(Band4)]"), 20, 140);
  report.DoublePass = true;
}

void HeaderFormingNewPages(TbrReport& report) {
  SeedPage p(report);
  // A page header that itself asks for a new page: the flag sits on the very band that a new page
  // brings with it.
  p.Band(btPageHeader, 0, 20, QString(), bfFormNewPage | bfOnFirstPage);
  p.Memo(QStringLiteral("页眉"), 20, 0);
  p.Band(btMasterData, 40, 20, QStringLiteral("Items"));
  p.Memo(QStringLiteral("[LINE#]"), 20, 40);
}

void GroupsAndColumns(TbrReport& report) {
  SeedPage p(report);
  p.Page().Columns = 2;
  p.Page().ColumnGap = 10;
  p.Band(btColumnHeader, 0, 20);
  p.Memo(QStringLiteral("栏头"), 20, 0);
  // Integer division makes the group value change every fourth line: 3 gives 0, 4 to 7 give 1, 8
  // gives 2.
  p.Band(btGroupHeader, 30, 20, QStringLiteral("[LINE#] div 4"), bfRepeatHeader);
  p.Memo(QStringLiteral("组 [LINE#]"), 20, 30);
  TbrBandView& data = p.Band(btMasterData, 60, 20, QStringLiteral("Items"));
  // Three band columns of 100 lie inside the page's own two columns; the memo below spans 20 to
  // 100, so it ends at its column's edge.
  data.Columns = 3;
  data.ColumnWidth = 100;
  p.Memo(QStringLiteral("[LINE#]"), 20, 60, 80);
  p.Band(btGroupFooter, 90, 20, QString(), bfFormNewPage);
  p.Memo(QStringLiteral("[SUM([LINE#])]"), 20, 90);
  p.Band(btColumnFooter, 120, 20);
}

void SubReports(TbrReport& report) {
  SeedPage p(report);
  p.Band(btMasterData, 0, 40, QStringLiteral("Items"));
  p.Memo(QStringLiteral("[LINE#]"), 20, 0);
  // With y 20 and height 20 the sub-report ends at 40, the bottom of its band.
  p.SubReport(40, 20, 1);
  // Must be the second page created, since the sub-report above points at index 1.
  SeedPage lines(report);
  lines.Band(btMasterData, 0, 20, QStringLiteral("7"));
  lines.Memo(QStringLiteral("明细 [LINE#]"), 20, 0);
}

void Scripts(TbrReport& report) {
  SeedPage p(report);
  p.Page().Script->SetText(QStringLiteral("begin N := 0 end"));
  TbrBandView& data = p.Band(btMasterData, 0, 20, QStringLiteral("Items"));
  // A band carries its script in Memo, while pages and memos use Script. As N counts up from 1, 7
  // and 14 ask for a new page and 5, 10 and 15 move CURY.
  data.Memo->SetText(QStringLiteral("begin N := N + 1; if N mod 7 = 0 then NEWPAGE; if N mod 5 = 0 then CURY := 300 end"));
  TbrMemoView& memo = p.Memo(QStringLiteral("[N] [IIF(N > 3, 'a', 'b')]"), 20, 0);
  // Memo1 is this memo itself, so the script switches its own visibility, on for even N.
  memo.Script->SetText(QStringLiteral("begin i := 0; while i < 10 do i := i + 1; Memo1.Visible := N mod 2 = 0 end"));
  memo.HighlightCondition = QStringLiteral("N > 10");
}

// A page, a data band and a memo, each with a script that does not compile:
// refused, they build without running.
void UncompiledScripts(TbrReport& report, const QString& pageScript, const QString& bandScript,
                       const QString& memoScript) {
  SeedPage p(report);
  p.Page().Script->SetText(pageScript);
  p.Band(btMasterData, 0, 20, QStringLiteral("Items")).Memo->SetText(bandScript);
  p.Memo(QStringLiteral("[N]"), 20, 0).Script->SetText(memoScript);
}

// A syntax error after a condition.
void BrokenScripts(TbrReport& report) {
  // The while has no do, and a stray X and B follow the goto and the until.
  UncompiledScripts(report, QStringLiteral("while 0"),
                    QStringLiteral("begin 10: N := N + 1; if N < 3 then goto 10 X end"),
                    QStringLiteral("begin repeat N := N + 1 until N > 2 B end"));
}

// A condition or value that reads nothing.
void EmptyExpressions(TbrReport& report) {
  UncompiledScripts(report, QStringLiteral("repeat N := N + 1 until"),
                    QStringLiteral("begin repeat N := N + 1 until ; N := [ ] end"),
                    QStringLiteral("begin repeat INC(N, ) until end end"));
}

// A string left open.
void UnclosedStrings(TbrReport& report) {
  // In the last script the doubled quote stands for a quote character, so that string is still
  // open at the end.
  UncompiledScripts(report, QStringLiteral("N := 'abc"), QStringLiteral("begin if 'x then N := 1 end"),
                    QStringLiteral("begin N := [Items.'x]; N := 'it''s end"));
}

// A quoted name or a comment left open; parentheses the evaluator cannot pair.
void OpenQuotesAndComments(TbrReport& report) {
  UncompiledScripts(report, QStringLiteral("N := [(\"]"), QStringLiteral("begin N := COPY([(], 1, 1) end"),
                    QStringLiteral("begin N := N + 1 {x"));
}

void SplitBands(TbrReport& report) {
  SeedPage p(report);
  p.Band(btMasterData, 0, 30, QStringLiteral("3"), bfStretched | bfBreaked);
  QStringList lines;
  // Eighty lines, numbered 0 to 79, far more than the 30 units of the band hold.
  for (int i = 0; i < 80; ++i) lines << QStringLiteral("第%1行").arg(i);
  TbrMemoView& memo = p.Memo(lines.join(QStringLiteral("\r\n")), 20, 0, 200, 30);
  memo.Flags = 3;  // stretched, word wrap
  // Fifty times the height of its band, and without the stretch flags of the memo before it.
  p.Memo(QStringLiteral("固定"), 300, 0, 100, 1500);
}

void CrossTab(TbrReport& report) {
  SeedPage p(report);
  p.Band(btMasterData, 0, 20, QStringLiteral("4"));
  // Band always makes a strip 700 wide from x 0, so the cross bands get their upright bounds
  // afterwards: 0 to 60, 80 to 170 and 200 to 260.
  p.Band(btCrossHeader, 0, 600, QString()).SetBounds(0, 0, 60, 600);
  p.Band(btCrossData, 0, 600, QStringLiteral("12")).SetBounds(80, 0, 90, 600);
  p.Memo(QStringLiteral("[COLUMN#]"), 90, 0, 80, 20);
  p.Band(btCrossFooter, 0, 600, QString()).SetBounds(200, 0, 60, 600);
}

void TallBands(TbrReport& report) {
  constexpr int Tall = 3000000;
  SeedPage p(report);
  p.Band(btPageHeader, 0, Tall, QString(), bfOnFirstPage);
  p.Memo(QStringLiteral("页眉"), 20, 0);
  p.Band(btMasterData, Tall, Tall, QStringLiteral("Items"));
  p.Memo(QStringLiteral("行"), 20, Tall);
  // Lies 20 below the top of the data band, which starts at Tall; its target page holds a band
  // just as tall.
  p.SubReport(40, Tall + 20, 1);
  SeedPage lines(report);
  lines.Band(btMasterData, 0, Tall, QStringLiteral("3"));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application is constructed, so this must come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Checked after construction because QApplication removes the options it recognises from argc
  // and argv.
  if (argc != 2) return 2;
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const std::pair<const char*, std::function<void(TbrReport&)>> seeds[] = {
      {"list", List},       {"header_forming_new_pages", HeaderFormingNewPages},
      {"groups_columns", GroupsAndColumns}, {"sub_reports", SubReports},
      {"scripts", Scripts}, {"split_bands", SplitBands},
      {"cross_tab", CrossTab}, {"tall_bands", TallBands},
      {"broken_scripts", BrokenScripts}, {"empty_expressions", EmptyExpressions},
      {"unclosed_strings", UnclosedStrings}, {"open_quotes_comments", OpenQuotesAndComments}};
  for (const auto& [name, fill] : seeds) {
    // A fresh report for each seed keeps page numbering at zero, which the sub-report index 1
    // depends on.
    TbrReport report;
    fill(report);
    report.SaveToFile(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".brf")));
  }
  return 0;
}
