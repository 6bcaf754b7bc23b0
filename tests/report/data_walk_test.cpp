// The walk of report data: layouts run over the two kinds of data sets, user
// data sets driven by their record counts (values through the report's
// OnGetValue) and database adapters over SQLite queries (values from the
// fields), which hold the same goods list and must give the same pages; and
// builds that stop moving through their data end with an error.
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/data/report_dataset.h"
#include "report/engine/build_progress.h"
#include "report/engine/globals.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Goods 1-7 in the categories A A A B B B C, qty = number; the lines of each
// goods record; the months of the cross-tab columns.
const QStringList kCategories{"A", "A", "A", "B", "B", "B", "C"};
// Indexed by the same goods number as kCategories, so both lists need the same length. The zeros
// matter: goods 2, 4, 5 and 6 have no lines, which is where the master-detail and sub-report
// layouts differ.
const std::vector<int> kLinesPerGoods{2, 0, 1, 0, 0, 0, 3};
const QStringList kMonths{"一月", "二月", "三月"};

QString GoodsName(int goods) { return QStringLiteral("货品%1").arg(goods + 1); }
QString LineText(int goods, int line) { return QStringLiteral("明细%1.%2").arg(goods + 1).arg(line + 1); }

// A user data set of count records, a component of the owner.
template <class DataSet = TdoZuriDataset>
DataSet* CountedSet(TComponent& owner, const QString& name, int count) {
  auto* data = new DataSet(&owner);
  data->SetName(name);
  data->RangeEnd = reCount;
  data->RangeEndCount = count;
  return data;
}

enum class DataKind { User, Sqlite };

// The data sets "Goods", "Lines" (those of the current goods record) and
// "Months", as components of the owner.
class GoodsData {
public:
  // For the database kind this object holds the connection and the queries, so it must live until
  // the report is prepared. The user sets belong to the owner and leave both fields unused.
  GoodsData(TComponent& owner, TbrReport& report, DataKind kind) {
    if (kind == DataKind::User)
      MakeUserSets(owner, report);
    else
      MakeDatabaseSets(owner);
  }

private:
  void MakeUserSets(TComponent& owner, TbrReport& report) {
    TdoZuriDataset* goods = CountedSet(owner, QStringLiteral("Goods"), int(kCategories.size()));
    TdoZuriDataset* lines = CountedSet(owner, QStringLiteral("Lines"), 0);
    TdoZuriDataset* months = CountedSet(owner, QStringLiteral("Months"), int(kMonths.size()));
    // Replaces the count of 0 given above: the end of the lines now depends on the goods record,
    // so the handler below decides it.
    lines->RangeEnd = reLast;
    // On the first goods record the limit is 2, so RecNo 0 and 1 are lines and 2 is the end. On
    // the second it is 0, so the set ends at once. The goods set must stand on a record, as its
    // RecNo is the index.
    lines->OnCheckEOF = [goods](TbrDataset* sender, bool& eof) { eof = sender->RecNo >= kLinesPerGoods[goods->RecNo]; };
    // The set pointers are captured by copy, because the handler runs after this method has
    // returned. A name that matches no branch leaves the value as it came.
    report.OnGetValue = [=](const QString& name, Variant& value) {
      const int g = goods->RecNo;
      if (g < 0 || g >= kCategories.size()) return;
      if (name == u"name") value = GoodsName(g);
      else if (name == u"cat") value = kCategories[g];
      else if (name == u"qty") value = g + 1;
      else if (name == u"line") value = LineText(g, lines->RecNo);
      else if (name == u"month" && months->RecNo < kMonths.size()) value = kMonths[months->RecNo];
    };
  }

  void MakeDatabaseSets(TComponent& owner) {
    QStringList statements{QStringLiteral("create table goods (id integer primary key, name text, cat text, qty integer)"),
                           QStringLiteral("create table lines (goods integer, seq integer, line text)"),
                           QStringLiteral("create table months (seq integer, month text)")};
    for (int g = 0; g < kCategories.size(); ++g) {
      // %1 stands twice, so id and qty both get the goods number: the third row is (3, '货品3', 'A',
      // 3). That matches the g + 1 which the user sets give for qty.
      statements << QStringLiteral("insert into goods values (%1, '%2', '%3', %1)").arg(g + 1).arg(GoodsName(g), kCategories[g]);
      for (int line = 0; line < kLinesPerGoods[g]; ++line)
        statements << QStringLiteral("insert into lines values (%1, %2, '%3')").arg(g + 1).arg(line).arg(LineText(g, line));
    }
    for (int m = 0; m < kMonths.size(); ++m)
      statements << QStringLiteral("insert into months values (%1, '%2')").arg(m).arg(kMonths[m]);
    database_ = std::make_unique<TestDatabase>(statements);
    TADOQuery& goods = database_->AddQuery(QStringLiteral("select * from goods order by id"));
    // The lines query takes its :id from the current goods record through this source, so it shows
    // the lines of that record alone.
    goodsSource_.SetDataSet(&goods);
    Adapter(owner, QStringLiteral("Goods"), goods);
    Adapter(owner, QStringLiteral("Lines"),
            database_->AddQuery(QStringLiteral("select * from lines where goods = :id order by seq"), &goodsSource_));
    Adapter(owner, QStringLiteral("Months"), database_->AddQuery(QStringLiteral("select * from months order by seq")));
  }

  static void Adapter(TComponent& owner, const QString& name, TADOQuery& query) {
    auto* data = new TbrDBDataSet(&owner);
    data->SetName(name);
    data->SetDataSet(&query);
  }

  TDataSource goodsSource_;  // the lines query's master: it outlives the queries
  std::unique_ptr<TestDatabase> database_;
};

void GroupsByCategory(TbrReport& report) {
  ReportBuilder build(report);
  build.AddBand(btGroupHeader, QStringLiteral("GroupHeader1"), 0, 20, QStringLiteral("cat"));  // a bare field name
  build.AddMemo(QStringLiteral("类别 [cat]"), 20, 0, 200, 20);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 30, 20, QStringLiteral("Goods"));
  build.AddMemo(QStringLiteral("[name]"), 20, 30, 200, 20);
  build.AddBand(btGroupFooter, QStringLiteral("GroupFooter1"), 60, 20);
  // SUM starts afresh with each group: A gives 1 + 2 + 3 = 6, B gives 15 and C gives 7. The same
  // expression in the summary band runs over all the records and gives 28.
  build.AddMemo(QStringLiteral("[cat] 小计 [SUM([qty])]"), 20, 60, 300, 20);
  build.AddBand(btReportSummary, QStringLiteral("Summary1"), 90, 20);
  build.AddMemo(QStringLiteral("合计 [SUM([qty])]"), 20, 90, 300, 20);
}

// Goods without lines are left out altogether: after the lines of 货品1 comes 货品3, not 货品2.
void MasterAndDetail(TbrReport& report) {
  ReportBuilder build(report);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Goods"));
  build.AddMemo(QStringLiteral("[name]"), 20, 0, 200, 20);
  build.AddBand(btDetailData, QStringLiteral("DetailData1"), 30, 20, QStringLiteral("Lines"));
  build.AddMemo(QStringLiteral("[line]"), 40, 30, 200, 20);
}

// Here the goods band prints whether or not the sub-report has lines, so 货品2 and 货品4 to 货品6 appear
// with nothing under them.
void LinesInASubReport(TbrReport& report) {
  ReportBuilder build(report);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 40, QStringLiteral("Goods"));
  build.AddMemo(QStringLiteral("[name]"), 20, 0, 200, 20);
  build.AddSubReport(40, 20, 300, 20, 1);
  ReportBuilder linesPage(report);
  linesPage.AddBand(btMasterData, QStringLiteral("LinesData"), 0, 20, QStringLiteral("Lines"));
  linesPage.AddMemo(QStringLiteral("[line]"), 20, 0, 200, 20);
}

void MonthsAcross(TbrReport& report) {
  ReportBuilder build(report);
  // The band is a column from 120 to 200, tall enough to cross the data band at 40. The month memo
  // sits where the two meet and repeats for each month; the name memo, left of the column, prints
  // once per record. Seven goods give 7 * (1 + 3) = 28 texts.
  build.AddBand(btCrossData, QStringLiteral("CrossData1"), 0, 0, QStringLiteral("Months"))->SetBounds(120, 0, 80, 1000);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 40, 20, QStringLiteral("Goods"));
  build.AddMemo(QStringLiteral("[name]"), 20, 40, 100, 20);
  build.AddMemo(QStringLiteral("[month]"), 120, 40, 80, 20);
}

struct Layout {
  const char* name;
  std::function<void(TbrReport&)> build;
  QStringList expected;  // the texts of the one page
};

// The expected texts are written once and hold for both kinds of data, in printing order. A new
// layout has to fit on one page, as the test checks the page count too.
const Layout kLayouts[] = {
    {"groups", GroupsByCategory,
     {"类别 A", "货品1", "货品2", "货品3", "A 小计 6", "类别 B", "货品4", "货品5", "货品6", "B 小计 15",
      "类别 C", "货品7", "C 小计 7", "合计 28"}},
    {"master-detail", MasterAndDetail,
     {"货品1", "明细1.1", "明细1.2", "货品3", "明细3.1", "货品7", "明细7.1", "明细7.2", "明细7.3"}},
    {"sub-report", LinesInASubReport,
     {"货品1", "明细1.1", "明细1.2", "货品2", "货品3", "明细3.1", "货品4", "货品5", "货品6", "货品7", "明细7.1",
      "明细7.2", "明细7.3"}},
    {"cross-tab", MonthsAcross,
     {"货品1", "一月", "二月", "三月", "货品2", "一月", "二月", "三月", "货品3", "一月", "二月", "三月",
      "货品4", "一月", "二月", "三月", "货品5", "一月", "二月", "三月", "货品6", "一月", "二月", "三月",
      "货品7", "一月", "二月", "三月"}},
};

class DataKindsTest : public ::testing::TestWithParam<DataKind> {
protected:
  void SetUp() override { ResetRunState(); }

  TTestDialogSink sink_;
};

TEST_P(DataKindsTest, EveryLayoutPrintsTheSamePages) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    // Each layout gets an owner, report and data of its own, so no bands or sets carry over from
    // the one before. The owner comes first because the others are built on it, and so it is
    // destroyed last.
    TComponent owner;
    TbrReport report(&owner);
    GoodsData data(owner, report, GetParam());
    layout.build(report);
    ASSERT_TRUE(report.PrepareReport()) << RunState().ErrorMessage.toStdString();
    EXPECT_EQ(report.EMFPages.Count(), 1);
    EXPECT_EQ(TextsOfPage(report, 0), layout.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(, DataKindsTest, ::testing::Values(DataKind::User, DataKind::Sqlite),
                         [](const auto& info) { return info.param == DataKind::User ? "UserData" : "SqliteQueries"; });

// Steps back two records where it should step back one, as a database data
// set once did at the end of its data.
class SteppingBackTwice : public TdoZuriDataset {
public:
  using TdoZuriDataset::TdoZuriDataset;
  // From record 3 this lands on 1 instead of 2, so the next step forward reaches 2 again, a record
  // the walk has already passed.
  void Prior() override {
    TdoZuriDataset::Prior();
    TdoZuriDataset::Prior();
  }
};

class StalledBuildTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRunState(); }

  TTestDialogSink sink_;
  TComponent owner_;
  TbrReport report_{&owner_};
};

TEST_F(StalledBuildTest, AWalkThatPrintsARecordAgainStopsWithAnError) {
  auto* goods = CountedSet<SteppingBackTwice>(owner_, QStringLiteral("Goods"), int(kCategories.size()));
  report_.OnGetValue = [goods](const QString& name, Variant& value) {
    // Keeps the index within 0 to 6 wherever the walk has left RecNo: -1 reads the first goods and
    // 7 the last.
    const int g = std::clamp(goods->RecNo, 0, int(kCategories.size()) - 1);
    if (name == u"cat") value = kCategories[g];
    else if (name == u"name") value = GoodsName(g);
    else if (name == u"qty") value = g + 1;
  };
  GroupsByCategory(report_);
  EXPECT_FALSE(report_.PrepareReport());
  EXPECT_TRUE(RunState().ErrorMessage.contains(QStringLiteral("数据带“MasterData1”没有前进到下一条记录")))
      << RunState().ErrorMessage.toStdString();
  // A build that ends with an error leaves no pages behind, not even those of records printed
  // before it stopped.
  EXPECT_EQ(report_.EMFPages.Count(), 0);
}

TEST_F(StalledBuildTest, PagesWithoutRecordsStopOnlyPastTheLimit) {
  // Ten past the limit, so the same number serves both halves: too many pages without a record,
  // and an acceptable count when records fill them.
  const int many = TbrBuildProgress::MaxPagesWithoutRecord + 10;
  // The script's loop counter, starting at 0. It lives in the report's dictionary, where the
  // script can both read and assign it.
  report_.Dictionary.Variables = {{QStringLiteral("Asked"), QStringLiteral("0")}};
  // The title asks for many new pages at once: none of them has a record.
  ReportBuilder build(report_);
  build.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 20)
      ->Memo->SetText(QStringLiteral("BEGIN WHILE [Asked] < %1 DO BEGIN NEWPAGE; Asked := [Asked] + 1 END END").arg(many));
  build.AddMemo(QStringLiteral("货品一览表"), 20, 0, 200, 20);
  EXPECT_FALSE(report_.PrepareReport());
  EXPECT_TRUE(RunState().ErrorMessage.contains(
      QStringLiteral("连续添加了%1页").arg(TbrBuildProgress::MaxPagesWithoutRecord)))
      << RunState().ErrorMessage.toStdString();

  // As many pages that each hold a record are a long list.
  report_.FindObject(QStringLiteral("Title1"))->Memo->Clear();
  // The script is gone and the set has as many records as the script asked for pages. The first
  // record shares the title's page and each later one breaks to a new page, which gives exactly
  // that many pages.
  CountedSet(owner_, QStringLiteral("Goods"), many);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 30, 20, QStringLiteral("Goods"))->Flags |= bfFormNewPage;
  ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(report_.EMFPages.Count(), many);
}

}  // namespace
