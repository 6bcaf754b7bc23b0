// Stocktaking: counts typed into the cache, written over the stock on hand
// for the rows shown, or discarded.
#include "stock_fixture.h"

#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/stock/stocktaking.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "tests/support/qstring_printer.h"

#include <memory>

namespace {

// Drives the stocktaking functions on their query without a window, over three goods items with
// 10, 20 and 30 in stock. A test narrows the rows with ShowCategory or ShowPinyinPrefix, posts
// counts through the query, then calls WriteCountsToStock or CancelBatch. Stock and Counted read
// the database, while FieldByName on the query reads its cached rows, so comparing the two shows
// whether a count is still waiting or has been written. The query must be opened after the goods
// are added, and a count can be typed just into a row the current filter shows.
class Stocktaking : public StockFixture {
protected:
  Stocktaking() {
    pencil = AddGoods({.name = QStringLiteral("铅笔"), .pinyin = QStringLiteral("QB"), .stock = 10});
    pen = AddGoods({.name = QStringLiteral("钢笔"), .pinyin = QStringLiteral("GB"), .stock = 20});
    paper = AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材"), .pinyin = QStringLiteral("Z"), .stock = 30});
    // The query was created by its member initializer but stays closed until here, so that its
    // rows include the three items just added.
    goods->Open();
  }
  // Types a count into the goods item's row (it must be shown).
  void Count(qint64 hpid, double counted) {
    // A failed assertion leaves this helper alone, not the test that called it. Locate finds
    // nothing when the filter hides the item.
    ASSERT_TRUE(goods->Locate(QStringLiteral("hpid"), Variant(hpid), {}));
    goods->Edit();
    goods->FieldByName(QStringLiteral("kcpd"))->SetAsFloat(counted);
    // Post ends the row's edit and puts the count in the query's cache; it throws ERecordRefused
    // for a count out of range.
    goods->Post();
  }
  // Reads kcpd by SQL, past the query's cache, so it stays 0 while a typed count waits.
  double Counted(qint64 hpid) const {
    return Value(QStringLiteral("select kcpd from hpzl where hpid=%1").arg(hpid)).AsDouble();
  }
  // Walks the query's own cursor and leaves it past the last row, so a test that needs a certain
  // row afterwards has to locate it.
  std::vector<QString> Shown() {
    std::vector<QString> names;
    for (goods->First(); !goods->Eof(); goods->Next()) names.push_back(goods->FieldByName(QStringLiteral("hpgg"))->AsString());
    return names;
  }

  // Being a member of the derived class, the query is destroyed before the StockFixture base it
  // works on.
  std::unique_ptr<TADOQuery> goods{CreateStocktakingGoods(nullptr)};
  qint64 pencil = 0, pen = 0, paper = 0;
};

TEST_F(Stocktaking, FiltersByCategoryOrPinyinPrefixAndShowsAllForTheRoot) {
  EXPECT_EQ(Shown().size(), 3u);
  ShowCategory(goods.get(), QStringLiteral("耗材"));
  EXPECT_EQ(Shown(), std::vector<QString>{QStringLiteral("纸")});
  // The prefix is trimmed and matched without regard to case, so " q " finds QB. It replaces the
  // category filter: combined with 耗材 it would show nothing, as the pencil is in 文具.
  ShowPinyinPrefix(goods.get(), QStringLiteral(" q "));
  EXPECT_EQ(Shown(), std::vector<QString>{QStringLiteral("铅笔")});
  // The quote and the percent sign count as plain characters: as a wildcard, % would match goods
  // here, and a bare quote would break a quoted filter text.
  ShowPinyinPrefix(goods.get(), QStringLiteral("'%"));
  EXPECT_TRUE(Shown().empty());
  ShowPinyinPrefix(goods.get(), QString());
  EXPECT_EQ(Shown().size(), 3u);
  ShowCategory(goods.get(), QStringLiteral("文具"));
  ShowCategory(goods.get(), QString());
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(Stocktaking, WritingMakesTheShownCountsTheStockAndZeroesThem) {
  ShowCategory(goods.get(), QStringLiteral("文具"));
  Count(pencil, 7);  // the pen is shown but not counted: its stock becomes 0
  EXPECT_EQ(Stock(pencil), 10);  // nothing reaches the database before the write
  ASSERT_EQ(WriteCountsToStock(goods.get()), TStockMessage::CountsWritten);
  EXPECT_EQ(StockMessage(TStockMessage::CountsWritten), QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零"));
  EXPECT_EQ(Stock(pencil), 7);
  EXPECT_EQ(Stock(pen), 0);
  EXPECT_EQ(Stock(paper), 30);  // not shown
  EXPECT_EQ(Counted(pencil), 0);
  EXPECT_EQ(goods->FieldByName(QStringLiteral("hpid"))->AsLargeInt(), pencil);  // back on the first row
  // The open query shows the new stock without being reopened.
  EXPECT_EQ(goods->FieldByName(QStringLiteral("xkcl"))->AsFloat(), 7);
  EXPECT_FALSE(goods->UpdatesPending());
}

TEST_F(Stocktaking, CancellingDiscardsTheCounts) {
  Count(paper, 3);
  goods->CancelBatch();
  EXPECT_EQ(goods->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 0);
  EXPECT_FALSE(goods->UpdatesPending());
  // With the 3 discarded, the paper's count is 0 again, and a write still covers each shown row:
  // its stock goes from 30 to 0.
  ASSERT_EQ(WriteCountsToStock(goods.get()), TStockMessage::CountsWritten);
  EXPECT_EQ(Stock(paper), 0);
}

TEST_F(Stocktaking, AFailedWriteChangesNothingAndKeepsTheTypedCounts) {
  ShowCategory(goods.get(), QStringLiteral("文具"));
  Count(pencil, 7);
  Count(pen, 21);
  // The trigger refuses the pen's row alone, so the pencil's unchanged 10 below shows that one
  // failing row holds back the whole write.
  Exec(QStringLiteral("create trigger refuse before update of xkcl on hpzl when new.hpid=%1 "
                      "begin select raise(abort, 'refused'); end").arg(pen));
  EXPECT_EQ(WriteCountsToStock(goods.get()), TStockMessage::SaveFailed);
  EXPECT_EQ(Stock(pencil), 10);
  EXPECT_EQ(Stock(pen), 20);
  EXPECT_EQ(Counted(pencil), 0);
  ASSERT_TRUE(goods->Locate(QStringLiteral("hpid"), Variant(pen), {}));
  EXPECT_EQ(goods->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 21);
  // The cached row keeps its old stock of 20 beside the typed 21, which lets the second write
  // succeed without typing the counts again.
  EXPECT_EQ(goods->FieldByName(QStringLiteral("xkcl"))->AsFloat(), 20);

  Exec(QStringLiteral("drop trigger refuse"));
  ASSERT_EQ(WriteCountsToStock(goods.get()), TStockMessage::CountsWritten);
  EXPECT_EQ(Stock(pencil), 7);
  EXPECT_EQ(Stock(pen), 21);
}

// Another program saves a stock-in of a shown item while the counts are
// typed: writing the count over it would lose that document's quantity.
TEST_F(Stocktaking, AWriteAfterAnotherProgramMovedAShownItemIsRefusedWhole) {
  ShowCategory(goods.get(), QStringLiteral("文具"));
  Count(pencil, 7);
  Count(pen, 21);
  {
    // A separate connection plays the other program; the block closes it before the write is
    // tried.
    SqliteDatabase other;
    other.Open(DatabasePath(), DatabasePassword());
    other.Execute(QStringLiteral("update hpzl set xkcl=xkcl+5 where hpid=%1").arg(pen));
  }
  EXPECT_EQ(WriteCountsToStock(goods.get()), TStockMessage::StockMovedWhileCounting);
  // The pencil did not move, yet its count of 7 is held back along with the pen's.
  EXPECT_EQ(Stock(pencil), 10);
  EXPECT_EQ(Stock(pen), 25) << "the movement stays";
  EXPECT_EQ(Counted(pen), 0);
  ASSERT_TRUE(goods->Locate(QStringLiteral("hpid"), Variant(pen), {}));
  EXPECT_EQ(goods->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 21) << "the typed count waits";
  EXPECT_TRUE(StockMessage(TStockMessage::StockMovedWhileCounting).startsWith(QStringLiteral("盘点期间另一个程序")));

  // A hidden item moved meanwhile does not matter: its stock is not written.
  goods->CancelBatch();
  Exec(QStringLiteral("update hpzl set xkcl=xkcl+1 where hpid=%1").arg(paper));
  // Reopening reads the pen's 25 and the paper's 31 as the new starting stock. Without it the pen,
  // shown again below, would still count as moved.
  goods->Close();
  goods->Open();
  ShowCategory(goods.get(), QStringLiteral("文具"));
  Count(pencil, 7);
  // This second change comes after the rows were read, so the paper does move during the count: 30
  // + 1 + 1 = 32 at the end.
  Exec(QStringLiteral("update hpzl set xkcl=xkcl+1 where hpid=%1").arg(paper));
  ASSERT_EQ(WriteCountsToStock(goods.get()), TStockMessage::CountsWritten);
  EXPECT_EQ(Stock(pencil), 7);
  EXPECT_EQ(Stock(paper), 32);
}

// A count is a whole number of pieces from 0 up to 9999999999999: any other
// is refused naming the goods item and the count where the row is posted,
// and where the write finds one stored by another program; nothing changes.
TEST_F(Stocktaking, ACountThatIsNoWholeNumberOfPiecesIsRefused) {
  // Answers the refusal's message, or an empty string when Post accepts the count. It uses EXPECT
  // because a fatal ASSERT cannot leave a function that returns a value.
  const auto refusal = [this](double counted) -> QString {
    EXPECT_TRUE(goods->Locate(QStringLiteral("hpid"), Variant(pencil), {}));
    goods->Edit();
    goods->FieldByName(QStringLiteral("kcpd"))->SetAsFloat(counted);
    try {
      goods->Post();
    } catch (const ERecordRefused& refused) {
      EXPECT_EQ(goods->State(), dsEdit) << "the count stays to be corrected";
      // A refused Post leaves the row in edit, so the edit is dropped before the next case starts
      // from a browsing query.
      goods->Cancel();
      return refused.Message();
    }
    return QString();
  };
  const struct {
    double counted;
    // 1e13 is the nearest whole number above the limit, 9999999999999 + 1.
    const char* shown;
  } refused[] = {{-5, "-5"}, {1.5, "1.5"}, {1e20, "1E20"}, {1e13, "10000000000000"}};
  for (const auto& c : refused)
    EXPECT_EQ(refusal(c.counted),
              QStringLiteral("货品“铅笔”的盘点库存量“%1”不是0到9999999999999之间的整数").arg(QLatin1String(c.shown)));
  // Both ends of the range are accepted.
  EXPECT_EQ(refusal(9999999999999), QString());
  EXPECT_EQ(refusal(0), QString());

  // SQL stores the 2.5 past the check made on Post; the query has to be reopened to read it.
  Exec(QStringLiteral("update hpzl set kcpd=2.5 where hpid=%1").arg(paper));
  goods->Close();
  goods->Open();
  Count(pencil, 7);
  try {
    // A bad count found here is thrown as ERecordRefused, not answered as a TStockMessage.
    WriteCountsToStock(goods.get());
    ADD_FAILURE() << "written";
  } catch (const ERecordRefused& refused) {
    EXPECT_EQ(refused.Message(), QStringLiteral("货品“纸”的盘点库存量“2.5”不是0到9999999999999之间的整数"));
  }
  // Checked before the Locate below moves the cursor off the refused row.
  EXPECT_EQ(goods->FieldByName(QStringLiteral("hpid"))->AsLargeInt(), paper) << "on the row refused";
  EXPECT_EQ(Stock(pencil), 10);
  EXPECT_EQ(Stock(paper), 30);
  ASSERT_TRUE(goods->Locate(QStringLiteral("hpid"), Variant(pencil), {}));
  EXPECT_EQ(goods->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 7) << "the typed count waits";
  EXPECT_EQ(goods->FieldByName(QStringLiteral("xkcl"))->AsFloat(), 10);
}

}  // namespace
