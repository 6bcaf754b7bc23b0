// Stock levels and the stock-alert list.
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/stock/stock_alerts.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

namespace {

// Checks how a stock figure is judged against its limits and which goods the alert list then
// holds. The first test calls the judging and colouring functions directly with values, including
// null ones, and needs no database. The second seeds goods at different levels, opens the list for
// a choice and a category, and reads the names back from the shared query data->hpzl.
TEST(StockLevel, RedUnderBlueOverUnderWinsAndMissingValuesCompareToNothing) {
  const Variant none = Variant::Null();
  struct Case {
    Variant stock, upper, lower;
    TStockLevel level;
  };
  // Equal to a limit is neither inside nor outside: 10 against a lower limit of 10 gives AtLimit.
  // With upper 3 and lower 8 a stock of 5 breaks both limits, and Under wins. A null makes its
  // comparison fail, so 15 with no upper limit is not Over, but not Inside either.
  const Case cases[] = {
      {5.0, 20.0, 10.0, TStockLevel::Under},   {25.0, 20.0, 10.0, TStockLevel::Over},
      {15.0, 20.0, 10.0, TStockLevel::Inside}, {10.0, 20.0, 10.0, TStockLevel::AtLimit},
      {20.0, 20.0, 10.0, TStockLevel::AtLimit}, {5.0, 3.0, 8.0, TStockLevel::Under},  // upper below lower
      {-1, 20.0, 0, TStockLevel::Under},        {none, 20.0, 10.0, TStockLevel::AtLimit},
      {5.0, none, 10.0, TStockLevel::Under},    {25.0, 20.0, none, TStockLevel::Over},
      {15.0, none, 10.0, TStockLevel::AtLimit},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StockLevel(c.stock, c.upper, c.lower), c.level) << c.stock.AsString().toStdString();
  // The second argument is the colour the grid would use anyway; Inside and AtLimit give it back
  // unchanged.
  EXPECT_EQ(StockLevelColor(TStockLevel::Under, clBlack), clRed);
  EXPECT_EQ(StockLevelColor(TStockLevel::Over, clBlack), clBlue);
  EXPECT_EQ(StockLevelColor(TStockLevel::Inside, clWindowText), clWindowText);
  EXPECT_EQ(StockLevelColor(TStockLevel::AtLimit, clBlack), clBlack);
}

// Holds five goods: three below their lower limit, one above its upper limit and one between,
// which must stay out of the list.
class StockAlerts : public StockFixture {
protected:
  StockAlerts() {
    AddGoods({.name = QStringLiteral("铅笔"), .category = QStringLiteral("文具"), .stock = 5, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("钢笔"), .category = QStringLiteral("文具用品"), .stock = 25, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材"), .stock = 15, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("胶水"), .category = QString(), .stock = 1, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("墨"), .category = QStringLiteral("O'Brien"), .stock = 1, .lower = 10, .upper = 20});
  }
  // Leaves the query at its end; the next OpenStockAlerts call fills it anew.
  std::vector<QString> Listed() {
    std::vector<QString> names;
    for (data->hpzl->First(); !data->hpzl->Eof(); data->hpzl->Next())
      names.push_back(data->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString());
    return names;
  }
};

TEST_F(StockAlerts, ListsByChoiceAndCategoryPrefixTheSameWhicheverWasClickedLast) {
  using Names = std::vector<QString>;
  OpenStockAlerts(TAlertChoice::All, QString());
  // The order follows the category: none, O'Brien, 文具, 文具用品. 纸 is missing because 15 lies between
  // 10 and 20.
  EXPECT_EQ(Listed(), (Names{QStringLiteral("胶水"), QStringLiteral("墨"), QStringLiteral("铅笔"), QStringLiteral("钢笔")}));
  OpenStockAlerts(TAlertChoice::Under, QString());
  EXPECT_EQ(Listed(), (Names{QStringLiteral("胶水"), QStringLiteral("墨"), QStringLiteral("铅笔")}));
  OpenStockAlerts(TAlertChoice::All, QStringLiteral("文具"));  // prefix: 文具用品 too
  EXPECT_EQ(Listed(), (Names{QStringLiteral("铅笔"), QStringLiteral("钢笔")}));
  // 钢笔 is in 文具用品, so this result needs both the prefix match and the choice of kind.
  OpenStockAlerts(TAlertChoice::Over, QStringLiteral("文具"));
  EXPECT_EQ(Listed(), Names{QStringLiteral("钢笔")});
  // The quote in the category must reach the query as part of the value.
  OpenStockAlerts(TAlertChoice::Under, QStringLiteral("O'Brien"));
  EXPECT_EQ(Listed(), Names{QStringLiteral("墨")});
  // As a pattern "_具" would find 铅笔 and 钢笔, which are both in alert.
  OpenStockAlerts(TAlertChoice::All, QStringLiteral("_具"));  // typed wildcards match themselves
  EXPECT_TRUE(Listed().empty());
}

}  // namespace
