// The entry panel's look-ups and the staged lines of the open document.
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/stock/goods_lookup.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "tests/support/qstring_printer.h"

namespace {

// Checks the look-ups behind the entry panel and the life of staged lines, which are kept in the
// table hpcrkdj_tmp until their document is saved. A line belongs to a document kind and a number
// together, and within these a goods item has one line. Staging a line also refills the grid query
// data->hpcrkdj_tmp and places it on that line, which is the one UnstageCurrentLine then deletes.
// The payable is compared with the sum of the line amounts after each change.
class StagedLines : public StockFixture {
protected:
  // Works the amount out from quantity and price, so the expected payables below can be added up
  // by hand. The spaces around the name are there to show that it is stored trimmed.
  TStagedLine Line(qint64 hpid, double quantity, double price) const {
    return {QStringLiteral("RK20261212001"), hpid, QStringLiteral("文具"), QStringLiteral(" 铅笔 "),
            QStringLiteral("支"), quantity, price, quantity * price, today};
  }
  int StagedRows() const { return RowCount(QStringLiteral("select * from hpcrkdj_tmp")); }
};

TEST_F(StagedLines, LookUpsFindEveryMatchByTrimmedCodeWithoutRegardToCase) {
  // Two goods share the code QB and differ in category and bar code, so a pinyin look-up must
  // return both while a bar code finds one.
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔"), .barCode = QStringLiteral("69a01"), .pinyin = QStringLiteral("QB"), .stock = 12});
  const qint64 other = AddGoods({.name = QStringLiteral("铅笔"), .category = QStringLiteral("耗材"), .barCode = QStringLiteral("69a02"), .pinyin = QStringLiteral("QB")});
  // Both codes hold quotes and must be found by exactly the text stored here.
  const qint64 quoted = AddGoods({.name = QStringLiteral("O'Neil 笔"), .barCode = QStringLiteral("x' or 'a'='a"), .pinyin = QStringLiteral("O'N")});
  // Reduces the results to their ids, keeping the order, so the comparisons also check the order
  // in which matches come back.
  auto ids = [](const std::vector<TGoodsItem>& items) {
    std::vector<qint64> found;
    for (const TGoodsItem& item : items) found.push_back(item.hpid);
    return found;
  };

  // Differs from the stored 69a01 by the spaces and the capital A.
  const std::vector<TGoodsItem> byCode = FindGoodsByCode(TGoodsCode::BarCode, QStringLiteral(" 69A01 "));
  ASSERT_EQ(byCode.size(), 1u);
  EXPECT_EQ(byCode[0].hpid, pencil);
  EXPECT_EQ(byCode[0].hpgg, QStringLiteral("铅笔"));
  EXPECT_EQ(byCode[0].pysm, QStringLiteral("QB"));
  EXPECT_EQ(byCode[0].xkcl, 12);
  EXPECT_EQ(byCode[0].ckrkj, 2);
  EXPECT_EQ(byCode[0].sjcbj, 1.5);
  EXPECT_EQ(ids(FindGoodsByCode(TGoodsCode::Pinyin, QStringLiteral("qb"))), (std::vector<qint64>{pencil, other}));

  // Quotes are values, never statement text.
  EXPECT_EQ(ids(FindGoodsByCode(TGoodsCode::Pinyin, QStringLiteral("O'N"))), std::vector<qint64>{quoted});
  EXPECT_EQ(ids(FindGoodsByCode(TGoodsCode::BarCode, QStringLiteral("x' or 'a'='a"))), std::vector<qint64>{quoted});
  // Spliced into the statement, this text could make the condition true for goods with other
  // codes; as a value it matches none.
  EXPECT_TRUE(FindGoodsByCode(TGoodsCode::BarCode, QStringLiteral("' or ''='")).empty());
  EXPECT_TRUE(FindGoodsByCode(TGoodsCode::Pinyin, QStringLiteral("ZZ")).empty());
  // A code of nothing but spaces is empty once trimmed and must find no goods.
  EXPECT_TRUE(FindGoodsByCode(TGoodsCode::BarCode, QStringLiteral("   ")).empty());
}

TEST_F(StagedLines, AddingChecksTheNumberThenTheGoods) {
  // The saved document has djlx '0', which is neither 'i' nor 'e', so its number is refused for
  // both kinds whatever its own kind is.
  Exec(QStringLiteral("insert into ywdj(djbh, djlx) values('RK0', '0')"));
  struct Case {
    TDocumentKind kind;
    const char* number;
    const char* goods;
    std::optional<TStockMessage> refusal;
  };
  // The order of the checks shows in the first row: number and goods are both blank, and the
  // number is what gets reported. Blank goods are reported only with a free number, in a message
  // that depends on the kind.
  const Case cases[] = {
      {TDocumentKind::StockIn, " ", "", TStockMessage::NumberMissing},
      {TDocumentKind::StockIn, "RK0 ", "铅笔", TStockMessage::NumberInUse},  // a saved document's number
      {TDocumentKind::StockOut, "RK0", "铅笔", TStockMessage::NumberInUse},   // numbers are unique across kinds
      {TDocumentKind::StockIn, "RK1", " ", TStockMessage::StockInGoodsMissing},
      {TDocumentKind::StockOut, "CK1", "", TStockMessage::StockOutGoodsMissing},
      {TDocumentKind::StockOut, "CK1", "铅笔", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckLineEntry(c.kind, QString::fromUtf8(c.number), QString::fromUtf8(c.goods)), c.refusal) << c.number;
  EXPECT_EQ(StockMessage(TStockMessage::StockInGoodsMissing), QStringLiteral("请选择货品进行入库操作"));
  EXPECT_EQ(StockMessage(TStockMessage::UpdateStagedLine), QStringLiteral("该货品已经在列表中，是否更新?"));
}

TEST_F(StagedLines, TheSameGoodsTwiceReplacesItsLineAndThePayableMovesByTheDifference) {
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔")});
  const qint64 eraser = AddGoods({.name = QStringLiteral("橡皮")});
  const QString number = QStringLiteral("RK20261212001");
  EXPECT_FALSE(GoodsStaged(TDocumentKind::StockIn, number, pencil));
  StageLine(TDocumentKind::StockIn, Line(pencil, 3, 2));
  StageLine(TDocumentKind::StockIn, Line(eraser, 1, 5));
  // 3 × 2 = 6 and 1 × 5 = 5 make 11.
  EXPECT_EQ(StagedPayable(TDocumentKind::StockIn, number), 11);
  ASSERT_TRUE(GoodsStaged(TDocumentKind::StockIn, number, pencil));
  EXPECT_FALSE(GoodsStaged(TDocumentKind::StockOut, number, pencil));  // the other kind's lines are apart
  EXPECT_EQ(StagedPayable(TDocumentKind::StockOut, number), 0);

  // The pencil line goes from 6 to 10 × 1.5 = 15, so the payable moves by 9 from 11 to 20 and the
  // number of rows stays 2.
  StageLine(TDocumentKind::StockIn, Line(pencil, 10, 1.5));
  EXPECT_EQ(StagedPayable(TDocumentKind::StockIn, number), 20);
  EXPECT_EQ(StagedRows(), 2);
  // The grid shows the document's lines and stands on the replaced one.
  TADOQuery* grid = data->hpcrkdj_tmp;
  EXPECT_EQ(grid->RecordCount(), 2);
  EXPECT_EQ(grid->FieldByName(QStringLiteral("hpid"))->AsLargeInt(), pencil);
  EXPECT_EQ(grid->FieldByName(QStringLiteral("sl"))->AsFloat(), 10);
  EXPECT_EQ(grid->FieldByName(QStringLiteral("je"))->AsFloat(), 15);
  // Line() passed the name with spaces on both sides.
  EXPECT_EQ(grid->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("铅笔"));
  EXPECT_EQ(grid->FieldByName(QStringLiteral("djlx"))->AsString(), QStringLiteral("i"));
  EXPECT_EQ(grid->FieldByName(QStringLiteral("ywrq"))->AsDateTime(), today);
}

TEST_F(StagedLines, DeletingLinesLowersThePayableAndClosingRemovesTheDocumentsLinesOnly) {
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔")});
  const QString number = QStringLiteral("RK20261212001");
  // Must also hold before any line was staged in this test, when there is no current line to
  // delete.
  EXPECT_FALSE(UnstageCurrentLine());  // nothing staged: nothing happens
  StageLine(TDocumentKind::StockIn, Line(pencil, 4, 2.5));
  EXPECT_EQ(StagedPayable(TDocumentKind::StockIn, number), 10);
  // Needs no positioning, because staging left the grid on the new line; its 4 × 2.5 = 10 leaves
  // the payable again.
  EXPECT_TRUE(UnstageCurrentLine());
  EXPECT_EQ(StagedPayable(TDocumentKind::StockIn, number), 0);
  EXPECT_EQ(StagedRows(), 0);
  EXPECT_FALSE(UnstageCurrentLine());

  // The same goods under the same number in both kinds: deleting by number alone would take both
  // lines, and one must be left.
  StageLine(TDocumentKind::StockIn, Line(pencil, 1, 1));
  StageLine(TDocumentKind::StockOut, Line(pencil, 1, 1));
  DeleteStagedLines(TDocumentKind::StockIn, number);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp where djlx='e'")), 1);
  EXPECT_EQ(StagedRows(), 1);
}

}  // namespace
