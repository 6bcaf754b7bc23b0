// What the goods and staff pickers and the stock-out department list read.
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/stock/goods_lookup.h"
#include "app/stock/staff_lookup.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "tests/support/qstring_printer.h"

namespace {

// Seeds a few goods, departments and staff, then checks which rows the picker searches select.
// Each Open call refills a shared query, data->hpzl for goods or data->zgxx for staff, and the
// assertion after it reads the rows back from that same query. A check is therefore good only for
// the search called last before it. The seed rows hold the awkward cases: a missing pinyin code,
// spaces around a name, staff out of service or without a department.
class Pickers : public StockFixture {
protected:
  Pickers() {
    AddGoods({.name = QStringLiteral("铅笔"), .category = QStringLiteral("文具"), .pinyin = QStringLiteral("QB")});
    AddGoods({.name = QStringLiteral("钢笔"), .category = QStringLiteral("文具用品"), .pinyin = QStringLiteral("GB")});
    AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材")});
    // The null code is what separates the two empty searches below: an empty category lists three
    // goods, an empty pinyin code two.
    Exec(QStringLiteral("update hpzl set pysm=null where hpgg='纸'"));
    Exec(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01',' 办公室 '),('0101','文书组'),('02','仓库')"));
    // 王五 has sflz=1 and 钱七 has no bm_no, so the root lists three of these five.
    Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values"
                        "('A1','张三','01','办公室',0),('A2','李四','0101','文书组',0),"
                        "('A3','王五','0101','文书组',1),('A4','赵六','02','仓库',0),('A5','钱七',null,'无',0)"));
  }
  // Rewinds first and leaves the query standing at its end, so a caller that needs a current row
  // must move back.
  static std::vector<QString> Column(TADOQuery* query, const char* name) {
    std::vector<QString> values;
    for (query->First(); !query->Eof(); query->Next()) values.push_back(query->FieldByName(QLatin1String(name))->AsString());
    return values;
  }
  using Names = std::vector<QString>;
};

TEST_F(Pickers, GoodsByCategoryPrefixOrPinyinPrefix) {
  OpenGoodsOfCategory(QStringLiteral("文具"));
  EXPECT_EQ(Column(data->hpzl, "hpgg"), (Names{QStringLiteral("铅笔"), QStringLiteral("钢笔")}));
  OpenGoodsOfCategory(QString());
  EXPECT_EQ(data->hpzl->RecordCount(), 3);
  // Trimmed and compared without regard to case, " g " finds the code GB.
  OpenGoodsByPinyin(QStringLiteral(" g "));
  EXPECT_EQ(Column(data->hpzl, "hpgg"), Names{QStringLiteral("钢笔")});
  OpenGoodsByPinyin(QString());  // every goods item with a pinyin code
  EXPECT_EQ(data->hpzl->RecordCount(), 2);
  // As a value this text begins no pinyin code, so the list is empty; as statement text it would
  // change the condition.
  OpenGoodsByPinyin(QStringLiteral("' or ''='"));
  EXPECT_TRUE(data->hpzl->IsEmpty());
}

TEST_F(Pickers, WildcardsTypedIntoTheGoodsSearchesMatchThemselves) {
  AddGoods({.name = QStringLiteral("复印纸"), .category = QStringLiteral("100%纸"), .pinyin = QStringLiteral("Q_B")});
  AddGoods({.name = QStringLiteral("墨盒"), .category = QStringLiteral("耗\\材"), .pinyin = QStringLiteral("M\\H")});
  struct TSearch {
    void (*open)(const QString&);
    const char* typed;
    Names found;
  };
  // Read as a pattern, "_具" would match 文具 and "%" would match anything, so the empty results show
  // that both are taken literally.
  const TSearch searches[] = {
      {OpenGoodsOfCategory, "%", {}},
      {OpenGoodsOfCategory, "_具", {}},
      {OpenGoodsOfCategory, "100%", {QStringLiteral("复印纸")}},
      {OpenGoodsOfCategory, "耗\\", {QStringLiteral("墨盒")}},
      {OpenGoodsByPinyin, "%", {}},
      {OpenGoodsByPinyin, "Q_", {QStringLiteral("复印纸")}},
      {OpenGoodsByPinyin, "M\\", {QStringLiteral("墨盒")}},
  };
  for (const TSearch& search : searches) {
    search.open(QString::fromUtf8(search.typed));
    EXPECT_EQ(Column(data->hpzl, "hpgg"), search.found) << search.typed;
  }
}

TEST_F(Pickers, StaffInServiceOfADepartmentAndItsSubDepartments) {
  // 01 also takes 0101, which brings in 李四; 王五 is left out by sflz=1 and 赵六 by department 02.
  OpenStaffOfDepartment(QStringLiteral("01"));
  EXPECT_EQ(Column(data->zgxx, "zg_xm"), (Names{QStringLiteral("张三"), QStringLiteral("李四")}));
  OpenStaffOfDepartment(QString());  // the root: everyone in service with a department
  EXPECT_EQ(data->zgxx->RecordCount(), 3);
  EXPECT_EQ(DepartmentNames(), (QStringList{QStringLiteral("办公室"), QStringLiteral("文书组"), QStringLiteral("仓库")}));
}

}  // namespace
