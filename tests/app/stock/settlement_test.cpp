// The unsettled documents: lists, footers, the contact line and settling.
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/stock/settlement.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "tests/support/qstring_printer.h"

namespace {

// Checks which documents count as unsettled, what the footers add up, what the contact line says
// and what settling changes. Opening a list fills data->ywdj with documents and data->hpcrkdj with
// the lines of the current one. The contact line depends on the current row of data->ywdj, so a
// test opens a list and moves to a row before asking for it. The footers take the same filter as
// the list but are asked for separately.
class Settlement : public StockFixture {
protected:
  Settlement() {
    Exec(QStringLiteral("insert into zd_gys(mc,lxr,tel) values('华北文具','李四','010-1')"));
    Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_mc) values('A1','张三','办公室')"));
    // The ywrq values run 2, 3, 1, 4 against the order of insertion, so the tests can tell sorting
    // by date from the order in which rows were added. The fourth document is settled from the
    // start and must stay out of the lists and sums.
    AddDocument("RK20261210001", "i", "ywrq=2, gycs=' 华北文具 '", 100, 80);
    AddDocument("RK20261211001", "i", "ywrq=3, gycs='O''Neil'", 10, 0);
    AddDocument("CK20261211001", "e", "ywrq=1, lyry='张三'", 5, 5);
    AddDocument("CK20261209001", "e", "ywrq=4, lyry='王五', sfjz=1", 7, 7);
    Exec(QStringLiteral("insert into hpcrkdj(djbh,djlx,hpid,sl) values('CK20261211001','e',1,3)"));
  }
  // The values argument is a ready-made SQL assignment list that goes into the update unquoted, so
  // a quote inside a text must be doubled, as in O''Neil.
  void AddDocument(const char* number, const char* kind, const char* values, double payable, double paid) {
    Exec(QStringLiteral("insert into ywdj(djbh,djlx,yfzk,sfzk) values('%1','%2',%3,%4)")
             .arg(QLatin1String(number), QLatin1String(kind))
             .arg(payable)
             .arg(paid));
    Exec(QStringLiteral("update ywdj set %1 where djbh='%2'").arg(QString::fromUtf8(values), QLatin1String(number)));
  }
  QString CurrentNumber() const { return data->ywdj->FieldByName(QStringLiteral("djbh"))->AsString(); }
};

TEST_F(Settlement, ListsAllByDateOrOneKindNewestFirstWithTheirFootersAndLines) {
  OpenUnsettledDocuments(TUnsettledFilter::All);
  EXPECT_EQ(data->ywdj->RecordCount(), 3);
  // With both kinds listed the oldest comes first: this document has ywrq=1.
  EXPECT_EQ(CurrentNumber(), QStringLiteral("CK20261211001"));
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 1);  // the current document's lines
  const TDocumentFooters all = UnsettledFooters(TUnsettledFilter::All);
  EXPECT_EQ(all.djbh, QStringLiteral("计 3 笔记录"));
  // 100 + 10 + 5 = 115 and 80 + 0 + 5 = 85; the settled document's 7 is not in either sum.
  EXPECT_EQ(all.yfzk, QStringLiteral("115"));
  EXPECT_EQ(all.sfzk, QStringLiteral("85"));

  OpenUnsettledDocuments(TUnsettledFilter::StockIn);
  EXPECT_EQ(data->ywdj->RecordCount(), 2);
  // With one kind listed the newest comes first, so ywrq=3 stands before ywrq=2.
  EXPECT_EQ(CurrentNumber(), QStringLiteral("RK20261211001"));
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 0);
  EXPECT_EQ(UnsettledFooters(TUnsettledFilter::StockIn).yfzk, QStringLiteral("110"));

  // Settles the stock-out documents behind the list, so the next opening finds none and the
  // footers must read 0 instead of staying blank.
  Exec(QStringLiteral("update ywdj set sfjz=1 where djlx='e'"));
  OpenUnsettledDocuments(TUnsettledFilter::StockOut);
  EXPECT_TRUE(data->ywdj->IsEmpty());
  EXPECT_TRUE(data->hpcrkdj->IsEmpty());  // the line grid empties too
  const TDocumentFooters none = UnsettledFooters(TUnsettledFilter::StockOut);
  EXPECT_EQ(none.djbh, QStringLiteral("计 0 笔记录"));
  EXPECT_EQ(none.yfzk, QStringLiteral("0"));
  EXPECT_EQ(CurrentDocumentContact(), QStringLiteral("无未结账单据记录"));
}

TEST_F(Settlement, TheContactLineNamesTheSupplierOrThePersonOrAsksToAddThem) {
  OpenUnsettledDocuments(TUnsettledFilter::All);
  // The entries follow the list order by date, 1, 2, 3, because the loop below steps the query
  // once per entry.
  const std::pair<const char*, QString> expected[] = {
      {"CK20261211001", QStringLiteral("领用人:张三 部门:办公室")},
      {"RK20261210001", QStringLiteral("供应商:华北文具 联系人:李四 电话:010-1")},  // trimmed before the look-up
      {"RK20261211001", QStringLiteral("无供应商详细信息,请在[供应商]添加记录")},  // a quote in the name
  };
  for (const auto& [number, line] : expected) {
    ASSERT_EQ(CurrentNumber(), QLatin1String(number));
    EXPECT_EQ(CurrentDocumentContact(), line);
    data->ywdj->Next();
  }
  // Leaves one unsettled stock-out document, whose person is not in the staff table, so the
  // look-up has to fail.
  Exec(QStringLiteral("update ywdj set sfjz=0, lyry='无名' where djbh='CK20261209001'"));
  Exec(QStringLiteral("update ywdj set sfjz=1 where djbh='CK20261211001'"));
  OpenUnsettledDocuments(TUnsettledFilter::StockOut);
  EXPECT_EQ(CurrentDocumentContact(), QStringLiteral("无领用人详细信息,请在[部门员工]添加记录"));
}

TEST_F(Settlement, SettlingMarksTheOneDocumentAndTheLastOneEmptiesTheList) {
  OpenUnsettledDocuments(TUnsettledFilter::StockOut);
  SettleDocument(CurrentNumber());
  EXPECT_EQ(Value(QStringLiteral("select sfjz from ywdj where djbh='CK20261211001'")).AsBoolean(), true);
  // Three documents were unsettled; the two stock-in ones must remain so.
  EXPECT_EQ(RowCount(QStringLiteral("select * from ywdj where sfjz=false")), 2);
  OpenUnsettledDocuments(TUnsettledFilter::StockOut);
  EXPECT_TRUE(data->ywdj->IsEmpty());
  EXPECT_TRUE(data->hpcrkdj->IsEmpty());
  EXPECT_EQ(StockMessage(TStockMessage::DocumentSettled), QStringLiteral("该单据确认结账"));
}

}  // namespace
