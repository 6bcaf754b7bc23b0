// Deleting goods, suppliers, staff, goods categories and departments from
// the lists the windows delete on: a record a document, a document being
// entered, a user account or goods name is kept, with the message saying
// where it is used; an unused one goes.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/list_rows.h"
#include "app/staff/departments.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

namespace {

// The fixture seeds one small stock of goods, suppliers, staff, documents and a user account, and
// the tests try to delete rows from it. They open a list's data set, locate a row by name or
// number, call DeleteCurrentRow (DeleteDepartment takes a code instead) and compare the returned
// text with the expected refusal, where no value means the row was deleted. The database is then
// counted with a separate query, so the outcome doesn't rest on the data set alone. Cases within a
// test share one database, so a row that goes is gone for the cases after it.
class RecordUses : public AppFixture {
protected:
  RecordUses() {
    // Documents point at staff in two ways: RK1 holds its maker by number (A2), while CK1 holds
    // its receiver by name (张三, who is A1). Goods ids are looked up by hpgg, so the lines refer to
    // whatever ids the database assigned. 剪刀, 华南文具 and A4 are left out of the documents and
    // accounts on purpose, as the rows that may go.
    for (const char* sql : {
             "insert into hpzl (hpgg) values ('订书机'),('铅笔'),('胶水'),('剪刀')",
             "insert into zd_gys (mc) values ('华北文具'),('华南文具')",
             "insert into zd_zg (zg_no,zg_xm,bm_no,bm_mc) values ('A1','张三','01','办公室'),('A2','李四','01','办公室'),"
             "('A3','王五','01','办公室'),('A4','赵六','01','办公室')",
             "insert into ywdj (djbh,djlx,zdry,gycs) values ('RK1','i','A2','华北文具')",
             "insert into ywdj (djbh,djlx,zdry,lyry) values ('CK1','e','admin','张三')",
             "insert into hpcrkdj (djbh,djlx,hpid) select 'RK1','i',hpid from hpzl where hpgg='订书机'",
             "insert into hpcrkdj (djbh,djlx,hpid) select 'CK1','e',hpid from hpzl where hpgg='铅笔'",
             "insert into hpcrkdj_tmp (djbh,djlx,hpid) select 'RK2','i',hpid from hpzl where hpgg='胶水'",
             "insert into qx_yh (yhname,pwd,zh) values ('A3','','001')",
         })
      data->gdzccon->Execute(QString::fromUtf8(sql));
  }
};

TEST_F(RecordUses, ARecordThatOthersNameIsKeptWithWhereItIsUsed) {
  struct TCase {
    TMasterRecord record;
    const char* key;      // name or staff number
    const char* refusal;  // nullptr: deleted
  };
  // Each kind of record has at least one row that is kept and one that goes, so neither a check
  // that refuses everything nor one that refuses nothing can pass.
  const TCase cases[] = {
      {TMasterRecord::Goods, "订书机", "该货品已用于入库单据RK1，不能删除"},
      {TMasterRecord::Goods, "铅笔", "该货品已用于出库单据CK1，不能删除"},
      {TMasterRecord::Goods, "胶水", "该货品正在登记的单据RK2中，不能删除"},
      {TMasterRecord::Goods, "剪刀", nullptr},
      {TMasterRecord::Supplier, "华北文具", "该供应商已用于入库单据RK1，不能删除"},
      {TMasterRecord::Supplier, "华南文具", nullptr},
      {TMasterRecord::Staff, "A1", "该职工是出库单据CK1的领用人，不能删除"},
      {TMasterRecord::Staff, "A2", "该职工是单据RK1的制单人，不能删除"},
      {TMasterRecord::Staff, "A3", "该职工是系统用户A3，不能删除"},
      {TMasterRecord::Staff, "A4", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key);
    const QString key = QString::fromUtf8(c.key);
    TDataSet* rows = data->hpzl;
    QString table = QStringLiteral("hpzl"), column = QStringLiteral("hpgg");
    if (c.record == TMasterRecord::Supplier) {
      OpenCodeList(4);
      rows = data->simplejczl;
      table = QStringLiteral("zd_gys");
      column = QStringLiteral("mc");
    } else if (c.record == TMasterRecord::Staff) {
      rows = data->zgxx;
      table = QStringLiteral("zd_zg");
      column = QStringLiteral("zg_no");
    }
    // The code list may already be open after OpenCodeList, while goods and staff are opened here;
    // Locate needs an open data set.
    if (!rows->Active()) rows->Open();
    ASSERT_TRUE(rows->Locate(column, Variant(key), {}));
    const std::optional<QString> refusal = DeleteCurrentRow(rows, c.record);
    // The null case must become nullopt explicitly: QString::fromUtf8(nullptr) gives an empty
    // string, and an optional holding one would not equal an absent refusal.
    EXPECT_EQ(refusal, c.refusal ? std::optional<QString>(QString::fromUtf8(c.refusal)) : std::nullopt);
    EXPECT_EQ(RowCount(QStringLiteral("select * from %1 where %2='%3'").arg(table, column, key)), c.refusal ? 1 : 0);
    rows->Close();
  }
}

TEST_F(RecordUses, ACategoryWithGoodsAndADepartmentReceivingGoodsAreKept) {
  // Each category is held by a different use: 文具 by the goods item 剪刀, 纸品 only by the name written
  // in line RK9, whose hpid 99 isn't looked up from hpzl. 耗材 has neither and goes.
  for (const char* sql : {
           "insert into zd_hplb (mc) values ('文具'),('纸品'),('耗材')",
           "update hpzl set hplbmc='文具' where hpgg='剪刀'",
           "insert into hpcrkdj (djbh,djlx,hpid,hplbmc) values ('RK9','i',99,'纸品')",
           // 仓库 has no staff; 后勤 is named only by a department that stays.
           "insert into zd_bm (bm_no,bm_mc) values ('02','仓库'),('0201','库房'),('03','后勤'),('04','后勤'),('05','空闲'),"
           "('06',null)",
           "insert into ywdj (djbh,djlx,lybm) values ('CK7','e','库房'),('CK8','e','后勤')",
       })
    data->gdzccon->Execute(QString::fromUtf8(sql));
  // One opening serves the three cases, since the list stays open and Locate picks the row anew
  // each time.
  OpenCodeList(1);
  struct TCategoryCase {
    const char* name;
    const char* refusal;
  };
  for (const TCategoryCase& c : {TCategoryCase{"文具", "该货品类别还有货品（剪刀），不能删除"},
                                 TCategoryCase{"纸品", "该货品类别已用于单据RK9，不能删除"}, TCategoryCase{"耗材", nullptr}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(data->simplejczl->Locate(QStringLiteral("mc"), Variant(QString::fromUtf8(c.name)), {}));
    EXPECT_EQ(DeleteCurrentRow(data->simplejczl, CodeListOfTag(1).record),
              c.refusal ? std::optional<QString>(QString::fromUtf8(c.refusal)) : std::nullopt);
  }
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_hplb")), 2);

  struct TDepartmentCase {
    const char* code;
    const char* refusal;
  };
  // 02 is refused although CK7 names only 库房, because 0201 lies below it. 03 goes although CK8
  // names 后勤, because 04 bears the same name and remains; deleting 04 earlier would change that
  // result.
  for (const TDepartmentCase& c : {TDepartmentCase{"02", "该部门或其下级部门是出库单据CK7的领用部门，不能删除"},
                                   TDepartmentCase{"0201", "该部门或其下级部门是出库单据CK7的领用部门，不能删除"},
                                   TDepartmentCase{"03", nullptr}, TDepartmentCase{"05", nullptr}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DeleteDepartment(QString::fromUtf8(c.code)),
              c.refusal ? std::optional<QString>(QString::fromUtf8(c.refusal)) : std::nullopt);
  }
  // Six departments were inserted and 03 and 05 went, which leaves four; 06, with its null name,
  // has to be among them.
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_bm")), 4) << "02, 0201, 04 and 06 stay";
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_bm where bm_no='04'")), 1);
}

TEST_F(RecordUses, AUnitOrPositionInUseAndGoodsWithStockOnHandAreKept) {
  // Units and positions are referred to by name, so every use here is a text to be matched, one
  // per place: goods, document lines, lines being entered, and a category's default unit for
  // units; staff rows for positions.
  for (const char* sql : {
           "insert into zd_jldw (mc) values ('盒'),('支'),('张'),('包'),('米'),('abc')",
           "insert into zd_zgzw (mc) values ('科员'),('科长'),('组长')",
           "update zd_zg set zg_zw='科员' where zg_no='A2'",
           // An older database's padded names, in another letter case.
           "update zd_zg set zg_zw=' 组长 ' where zg_no='A3'",
           "insert into hpzl (hpgg,jldw) values ('卷尺',' ABC ')",
           "update hpzl set jldw='盒' where hpgg='订书机'",
           "insert into hpcrkdj (djbh,djlx,hpid,jldw) values ('RK5','i',99,'支')",
           "insert into hpcrkdj_tmp (djbh,djlx,hpid,jldw) values ('RK6','i',99,'张')",
           "insert into zd_hplb (mc,mrdw) values ('纸品','包')",
           // Counted in by stocktaking: no document line names them.
           "insert into hpzl (hpgg,jldw,xkcl) values ('尺子','把',3),('橡皮',null,-0.5),('胶带','卷',0),"
           // What moves of 0.1 + 0.2 - 0.3 leave in floating point.
           "('回形针','枚',0.1+0.2-0.3)",
       })
    data->gdzccon->Execute(QString::fromUtf8(sql));
  struct TCase {
    int codeList;      // -1: the goods list
    const char* name;  // mc, or the goods item's hpgg
    const char* refusal;
  };
  // The unit abc must be found in ' ABC ' and 组长 in its padded form, so matching ignores outer
  // blanks and letter case. For stock, 3 with unit 把 reads 3把, and -0.5 with a null unit prints
  // the bare number, so negative stock blocks too. 回形针 holds about 5.6e-17 in double arithmetic,
  // which has to count as none.
  const TCase cases[] = {
      {0, "盒", "该计量单位已用于货品（订书机），不能删除"},
      {0, "支", "该计量单位已用于单据RK5，不能删除"},
      {0, "张", "该计量单位正在登记的单据RK6中，不能删除"},
      {0, "包", "该计量单位是货品类别纸品的默认单位，不能删除"},
      {0, "米", nullptr},
      {0, "abc", "该计量单位已用于货品（卷尺），不能删除"},
      {3, "科员", "该职工职位还有职工（李四），不能删除"},
      {3, "组长", "该职工职位还有职工（王五），不能删除"},
      {3, "科长", nullptr},
      {-1, "尺子", "该货品还有库存3把，不能删除"},
      {-1, "橡皮", "该货品还有库存-0.5，不能删除"},
      {-1, "胶带", nullptr},
      {-1, "回形针", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDataSet* rows = data->hpzl;
    QString table = QStringLiteral("hpzl"), column = QStringLiteral("hpgg");
    std::optional<TMasterRecord> record = TMasterRecord::Goods;
    // All code lists load into the one simplejczl data set, so the tag's list must be opened
    // before the row is looked up; table and record kind come from the same tag and stay in step.
    if (c.codeList >= 0) {
      OpenCodeList(c.codeList);
      rows = data->simplejczl;
      table = CodeListOfTag(c.codeList).table;
      column = QStringLiteral("mc");
      record = CodeListOfTag(c.codeList).record;
    } else {
      rows->Open();
    }
    const QString name = QString::fromUtf8(c.name);
    ASSERT_TRUE(rows->Locate(column, Variant(name), {}));
    EXPECT_EQ(DeleteCurrentRow(rows, record), c.refusal ? std::optional<QString>(QString::fromUtf8(c.refusal)) : std::nullopt);
    EXPECT_EQ(RowCount(QStringLiteral("select * from %1 where %2='%3'").arg(table, column, name)), c.refusal ? 1 : 0);
    // Closing lets the next case open its list afresh, whichever data set it uses.
    rows->Close();
  }
}

}  // namespace
