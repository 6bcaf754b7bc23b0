// Staff and goods imported from small .xls and .xlsx workbooks made by the
// tests: the mapping, the staging and the write-back, good and bad rows.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/import/sheet_import.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xls_builder.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

namespace {

using TRows = std::vector<std::vector<Variant>>;

// Decodes the literal as UTF-8, so the Chinese cell texts arrive in the Variant as proper QStrings
// rather than as bytes.
Variant Text(const char* text) { return Variant(QString::fromUtf8(text)); }

// The heading row of the staff workbooks. It takes sheet row 1, so the first data row is row 2 in
// every selection and message below.
const std::vector<Variant> kStaffTitles = {Text("工号"), Text("名字"), Text("出生日期"), Text("电话"), Text("备注")};

class SheetImport : public AppFixture {
protected:
  // Builds a two-sheet workbook with the staff on the second sheet, so an import that just took
  // the first sheet would be noticed. The file name is fixed, so a later call in the same test
  // writes under the same name. Rows may be shorter than the headings or empty.
  QString StaffXls(const TRows& rows) {
    TRows all = {kStaffTitles};
    all.insert(all.end(), rows.begin(), rows.end());
    const QString path = TempPath(QStringLiteral("员工.xls"));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns the path.
    EXPECT_TRUE(WriteXlsFile(path, {{QStringLiteral("说明"), {{Text("x")}}}, {QStringLiteral("员工记录"), all}}));
    return path;
  }
  // Maps sheet titles to catalogue labels as the mapping grid would.
  void Map(const std::vector<std::pair<const char*, const char*>>& pairs) {
    // Updates rows of xlsimport that ChooseSheet has already put there, one for each sheet title,
    // so Map must run after ChooseSheet and before Stage. A title the sheet lacks matches no row
    // and changes nothing, without an error.
    for (const auto& [title, label] : pairs)
      data->gdzccon->Execute(QStringLiteral("update xlsimport set gdzc_zd=:plabel where excel_zd=:ptitle"),
                             {{QStringLiteral("plabel"), Text(label)}, {QStringLiteral("ptitle"), Text(title)}});
  }
  // Chooses the sheet, maps the staff columns and stages.
  std::optional<TImportAnswer> StageStaff(TSheetImport& import, const QString& path) {
    // An empty optional means success throughout. A refusal is handed back at once, before any
    // mapping is attempted, so the caller sees which answer stopped the import.
    if (auto refusal = import.ChooseSheet(path, QStringLiteral("员工记录"))) return refusal;
    // The fifth title, 备注, is left unmapped on purpose of the fixture data: sheets may hold
    // columns that go nowhere.
    Map({{"工号", "编号"}, {"名字", "姓名"}, {"出生日期", "出生日期"}, {"电话", "电话"}});
    return import.Stage();
  }
  // Joins the names in rowid order, which is the order the rows were inserted, so a test can check
  // the write order as well as the content. Value yields a single value, hence one query with its
  // own offset for each row.
  QString StaffNames() const {
    QStringList names;
    for (int i = 0; i < RowCount(QStringLiteral("select * from zd_zg")); ++i)
      names << Value(QStringLiteral("select zg_xm from zd_zg order by rowid limit 1 offset %1").arg(i)).AsString();
    return names.join(u',');
  }

  // Supplies what the sheets do not: staff rows have no department column, so the saved bm_mc
  // comes from the second string here.
  const TImportDestination department{QStringLiteral("01"), QStringLiteral("行政部"), QString()};
};

// Takes one workbook through the whole sequence: list the sheets, choose one, map, stage, save,
// then save again.
TEST_F(SheetImport, StaffFromAnXlsSheetGoIntoTheChosenDepartment) {
  TSheetImport import(TImportKind::Staff);
  // The name holds both kinds of quote and an SQL statement, and must come back letter for letter.
  // The birth dates arrive in two forms, a date cell here and the text 1985-12-01 two rows on. The
  // phone is a numeric cell, as spreadsheets often store it.
  const QString path = StaffXls({{Text("001"), Text("O'Brien \"张\"; drop table zd_zg;--"), Variant::FromDate(EncodeDate(1990, 3, 7)),
                                  Variant(13800138000.0), Text("不导入")},
                                 {},  // a blank row
                                 {Text("002"), Text("李四"), Text("1985-12-01"), Variant(), Variant()}});
  QStringList sheets;
  ASSERT_EQ(import.ListSheets(path, sheets), std::nullopt);
  EXPECT_EQ(sheets, (QStringList{QStringLiteral("说明"), QStringLiteral("员工记录")}));
  EXPECT_TRUE(import.TargetLabels().contains(QStringLiteral("身份证")));
  ASSERT_EQ(StageStaff(import, path), std::nullopt);
  // Three rows were written and two are staged: the blank one is dropped here and is not reported
  // as a row without a code.
  EXPECT_EQ(RowCount(QStringLiteral("select * from xlszgxx")), 2);

  // An empty selection stands for all staged rows.
  const TImportAnswer saved = import.Save({}, department);
  ASSERT_EQ(saved.message, TMasterDataMessage::ImportSaved) << saved.Text().toStdString();
  EXPECT_EQ(StaffNames(), QStringLiteral("O'Brien \"张\"; drop table zd_zg;--,李四"));
  // The number must turn into plain digits, with no decimal part or exponent.
  EXPECT_EQ(Value(QStringLiteral("select zg_tel from zd_zg where zg_no='001'")).AsString(), "13800138000");
  // The text date ends up as the same number a date cell would give.
  EXPECT_EQ(Value(QStringLiteral("select zg_birth from zd_zg where zg_no='002'")).AsDouble(), EncodeDate(1985, 12, 1));
  EXPECT_EQ(Value(QStringLiteral("select bm_mc from zd_zg where zg_no='002'")).AsString(), "行政部");
  EXPECT_EQ(Value(QStringLiteral("select sflz from zd_zg where zg_no='002'")).AsInteger(), 0);

  // Once saved, the same import object refuses to save again, and the count below shows that no
  // row was added twice.
  EXPECT_EQ(import.Save({}, department).message, TMasterDataMessage::StaffAlreadySaved);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zg")), 2);
}

TEST_F(SheetImport, ABadStaffRowImportsNothingAndNamesItsRowAndColumn) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_zg (zg_no,zg_xm,bm_mc) values ('009','老员工','行政部')"));
  struct TCase {
    TRows rows;
    const char* where;
  };
  // The number in each message is the sheet row: the second data row of a case is row 3, because
  // the headings are row 1. A clash with a stored record is reported once, while a clash inside
  // the sheet is reported on both rows, each naming the other.
  const TCase cases[] = {
      {{{Text("001"), Text("张三")}, {Text("002"), Variant()}}, "第3行“名字”：不能为空"},
      {{{Text("001"), Text("张三")}, {Variant(), Text("李四")}}, "第3行“工号”：不能为空"},
      {{{Text("001"), Text("张三")}, {Text("009"), Text("李四")}}, "第3行“工号”：与已有记录重复"},
      {{{Text("001"), Text("张三")}, {Text("002"), Text("李四")}, {Text("001"), Text("王五")}},
       "第2行“工号”：与第4行重复\n第4行“工号”：与第2行重复"},
      // Documents name their receiving person by name alone.
      {{{Text("001"), Text("张三")}, {Text("002"), Text(" 老员工")}}, "第3行“名字”：与已有记录重复"},
      {{{Text("001"), Text("张三")}, {Text("002"), Text("李四")}, {Text("003"), Text("张三")}},
       "第2行“名字”：与第4行重复\n第4行“名字”：与第2行重复"},
  };
  // The cases share one database that is not emptied between them, so each depends on the one
  // before having written nothing. Otherwise 001 would already be taken in the second case.
  for (const TCase& c : cases) {
    TSheetImport import(TImportKind::Staff);
    ASSERT_EQ(StageStaff(import, StaffXls(c.rows)), std::nullopt);
    const TImportAnswer answer = import.Save({}, department);
    EXPECT_EQ(answer.message, TMasterDataMessage::ImportWriteFailed);
    EXPECT_EQ(answer.Text(), QStringLiteral("数据导入出错，请检查excel表及对应项目\n") + QString::fromUtf8(c.where));
    // Only the record inserted at the start remains, although every case also holds a row that is
    // good by itself.
    EXPECT_EQ(StaffNames(), QStringLiteral("老员工"));
    EXPECT_FALSE(import.Saved());
  }
}

TEST_F(SheetImport, OnlyTheSelectedRowsAreImported) {
  TSheetImport import(TImportKind::Staff);
  ASSERT_EQ(StageStaff(import, StaffXls({{Text("001"), Text("张三")}, {Text("002"), Text("李四")}, {Text("003"), Text("王五")}})),
            std::nullopt);
  // Rows are written in the order of the selection and not of the sheet: row 4 (003, 王五) goes in
  // before row 2 (001, 张三), which the rowid order of StaffNames makes visible.
  ASSERT_EQ(import.Save({4, 2}, department).message, TMasterDataMessage::ImportSaved);  // sheet rows 4 and 2
  EXPECT_EQ(StaffNames(), QStringLiteral("王五,张三"));
}

TEST_F(SheetImport, GoodsFromAnXlsxSheetAndANumberThatDoesNotRead) {
  SKIP_WITHOUT_XLSX_WRITER();
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb (mc) values ('纸品'),('文具')"));
  const QString path = TempPath(QStringLiteral("货品.xlsx"));
  // Only the price of the second data row varies, so the refused and the accepted workbook differ
  // in that one cell.
  auto write = [&](const Variant& price) {
    WriteXlsx(path, {{QStringLiteral("类别")}, {QStringLiteral("名称")}, {QStringLiteral("单价")}, {QStringLiteral("库存")}},
              {{Text("纸品"), Text("A4纸"), Variant(25.5), Variant(3.0)}, {Variant(), Text("铅笔 \"HB\""), price, Variant()}});
  };
  auto stage = [&](TSheetImport& import) {
    // WriteXlsx is given no sheet name; the sheet is found as Sheet1.
    EXPECT_EQ(import.ChooseSheet(path, QStringLiteral("Sheet1")), std::nullopt);
    Map({{"类别", "货品类别"}, {"名称", "品名规格"}, {"单价", "参考入库价"}});
    return import.Stage();
  };

  // A number followed by a unit is not read as 12. The cell lies in the second data row, hence row
  // 3 in the message.
  write(Text("12元"));
  TSheetImport bad(TImportKind::Goods);
  const std::optional<TImportAnswer> refused = stage(bad);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Text(), QStringLiteral("数据导入出错，请检查文件是否符合导入规范要求\r或者导入对应项目不符，可参考导入文件范例!\n"
                                            "第3行“单价”：不是数字"));
  // Staging is all or nothing: row 2 is good, yet it is not left behind in the staging table.
  EXPECT_EQ(RowCount(QStringLiteral("select * from xlshpzl")), 0);

  // Spaces around a number in a text cell are accepted, and 1.25 is stored.
  write(Text(" 1.25 "));
  TSheetImport good(TImportKind::Goods);
  ASSERT_EQ(stage(good), std::nullopt);
  // The pencil row has no category and the destination offers none, so Save refuses. The staged
  // rows survive this, since the next line saves them from the same object without staging again.
  EXPECT_EQ(good.Save({}, {}).message, TMasterDataMessage::ImportCategoryMissing);
  ASSERT_EQ(good.Save({}, {.category = QStringLiteral("文具")}).message, TMasterDataMessage::ImportSaved);
  // A category given in the sheet wins over the chosen one; only the row with a blank category
  // takes 文具.
  EXPECT_EQ(Value(QStringLiteral("select hplbmc from hpzl where hpgg='A4纸'")).AsString(), "纸品");
  EXPECT_EQ(Value(QStringLiteral("select hplbmc from hpzl where hpgg='铅笔 \"HB\"'")).AsString(), "文具");
  EXPECT_EQ(Value(QStringLiteral("select ckrkj from hpzl where hpgg='铅笔 \"HB\"'")).AsDouble(), 1.25);
  // The stock column is not mapped and the cell is blank, and the stored stock is 0.
  EXPECT_EQ(Value(QStringLiteral("select xkcl from hpzl where hpgg='铅笔 \"HB\"'")).AsDouble(), 0);
  EXPECT_EQ(good.Save({}, {.category = QStringLiteral("文具")}).message, TMasterDataMessage::GoodsAlreadySaved);
}

TEST_F(SheetImport, GoodsCodesRepeatedInTheSheetOrTakenImportNothing) {
  data->gdzccon->Execute(QStringLiteral("insert into hpzl (hpbm,hpgg) values ('A001','旧货品')"));
  struct TCase {
    TRows rows;
    const char* where;  // nullptr: imported
  };
  // The codes are compared trimmed and without regard to case, so "a001 " clashes with the stored
  // A001. The case that succeeds must stay last: it adds rows, among them A002, which would upset
  // the count of 1 and the messages expected of the others.
  const TCase cases[] = {
      {{{Text("A002"), Text("铅笔")}, {Text("a001 "), Text("钢笔")}}, "第3行“编码”：与已有记录重复"},
      {{{Text("A002"), Text("铅笔")}, {Text("A003"), Text("钢笔")}, {Text("A002"), Text("橡皮")}},
       "第2行“编码”：与第4行重复\n第4行“编码”：与第2行重复"},
      {{{Variant(), Text("铅笔")}, {Variant(), Text("钢笔")}, {Text("A002"), Text("橡皮")}}, nullptr},  // no code: no key
  };
  for (const TCase& c : cases) {
    TRows all = {{Text("编码"), Text("名称")}};
    all.insert(all.end(), c.rows.begin(), c.rows.end());
    const QString path = TempPath(QStringLiteral("货品.xls"));
    ASSERT_TRUE(WriteXlsFile(path, {{QStringLiteral("货品"), all}}));
    TSheetImport import(TImportKind::Goods);
    ASSERT_EQ(import.ChooseSheet(path, QStringLiteral("货品")), std::nullopt);
    Map({{"编码", "货品编码"}, {"名称", "品名规格"}});
    ASSERT_EQ(import.Stage(), std::nullopt);
    const TImportAnswer answer = import.Save({}, {.category = QStringLiteral("文具")});
    if (!c.where) {
      EXPECT_EQ(answer.message, TMasterDataMessage::ImportSaved) << answer.Text().toStdString();
      // The record inserted at the start plus three new ones; two rows without a code do not count
      // as duplicates of each other.
      EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 4);
      continue;
    }
    EXPECT_EQ(answer.Text(), QStringLiteral("数据导入出错，请检查excel表及对应项目\n") + QString::fromUtf8(c.where));
    EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 1);
  }
}

// A sheet's price or limit beyond the largest amount stored, or a limit or
// stock with a fraction, is refused as the goods item dialog refuses it;
// negative prices stay allowed.
TEST_F(SheetImport, GoodsPricesBeyondTheLargestAmountOrCountsWithAFractionImportNothing) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb (mc) values ('文具')"));
  const QString path = TempPath(QStringLiteral("货品.xls"));
  // Row 4 is the only good one: a negative price, and a limit just under the largest amount. The
  // other rows have one fault each, and rows 2, 3 and 5 end before the stock column.
  ASSERT_TRUE(WriteXlsFile(path, {{QStringLiteral("货品"),
                                   {{Text("名称"), Text("单价"), Text("上限"), Text("库存")},
                                    {Text("A4纸"), Variant(1e308), Variant(5.0)},
                                    {Text("铅笔"), Variant(2.0), Variant(-1e20)},
                                    {Text("钢笔"), Variant(-3.0), Variant(9999999999999.0), Variant(4.0)},
                                    {Text("橡皮"), Variant(0.5), Variant(2.5)},
                                    {Text("胶水"), Variant(0.5), Variant(2.0), Variant(0.75)}}}}));
  TSheetImport import(TImportKind::Goods);
  ASSERT_EQ(import.ChooseSheet(path, QStringLiteral("货品")), std::nullopt);
  Map({{"名称", "品名规格"}, {"单价", "参考入库价"}, {"上限", "库存上限"}, {"库存", "现库存量"}});
  // Staging accepts these values because each is a readable number; range and whole-number checks
  // come with Save.
  ASSERT_EQ(import.Stage(), std::nullopt);
  const TImportDestination stationery{.category = QStringLiteral("文具")};
  // The limit applies to the size of a value whatever its sign, so -1E20 is refused with the same
  // wording as 1E308. All four bad rows are listed in sheet order.
  EXPECT_EQ(import.Save({}, stationery).Text(),
            QStringLiteral("数据导入出错，请检查excel表及对应项目\n第2行“单价”：“1E308”不能超过9999999999999.99\n"
                           "第3行“上限”：“-1E20”不能超过9999999999999.99\n第5行“上限”：“2.5”不是整数\n"
                           "第6行“库存”：“0.75”不是整数"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 0);
  // After the refusal the good row can still be saved alone, from the same staging.
  ASSERT_EQ(import.Save({4}, stationery).message, TMasterDataMessage::ImportSaved);
  EXPECT_EQ(Value(QStringLiteral("select ckrkj||'/'||kcsx||'/'||xkcl from hpzl")).AsString(),
            QStringLiteral("-3.0/9999999999999.0/4.0"));
}

// One sheet with every kind of refused row: all of them are named at once,
// and nothing is saved (not even a position the good rows would add).
TEST_F(SheetImport, EveryRefusedStaffRowIsNamedInOneMessage) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_zg (zg_no,zg_xm,bm_mc) values ('009','老员工','行政部')"));
  struct TCase {
    TRows rows;  // 工号, 名字, 职务
    const char* where;
  };
  // In the second case a3, A3 and a3 in rows 4, 5 and 8 are one code, so each row names the other
  // two. Row 8 also repeats the name of row 7 but is listed for its code alone: a row gets one
  // message, the code before the name. Row 7, whose code is fine, still names row 8.
  const TCase cases[] = {
      {{{Text("001"), Text("老员工")}, {Text("002"), Text("王五")}, {Text("003"), Text(" 王五 ")},
        {Text("004"), Text("赵六"), Text("新职务")}},
       "第2行“名字”：与已有记录重复\n第3行“名字”：与第4行重复\n第4行“名字”：与第3行重复"},
      {{{Text("009"), Text("张三")}, {Text("002"), Variant()}, {Text("a3"), Text("李四")}, {Text("A3"), Text("王五")},
        {Text("005"), Text("赵六"), Text("新职务")}, {Text("006"), Text("孙七")}, {Text("a3"), Text("孙七")}},
       "第2行“工号”：与已有记录重复\n第3行“名字”：不能为空\n第4行“工号”：与第5、8行重复\n第5行“工号”：与第4、8行重复\n"
       "第7行“名字”：与第8行重复\n第8行“工号”：与第4、5行重复"},
  };
  for (const TCase& c : cases) {
    TRows all = {{Text("工号"), Text("名字"), Text("职务")}};
    all.insert(all.end(), c.rows.begin(), c.rows.end());
    const QString path = TempPath(QStringLiteral("员工.xls"));
    ASSERT_TRUE(WriteXlsFile(path, {{QStringLiteral("员工记录"), all}}));
    TSheetImport import(TImportKind::Staff);
    ASSERT_EQ(import.ChooseSheet(path, QStringLiteral("员工记录")), std::nullopt);
    Map({{"工号", "编号"}, {"名字", "姓名"}, {"职务", "职务"}});
    ASSERT_EQ(import.Stage(), std::nullopt);
    const TImportAnswer answer = import.Save({}, department);
    EXPECT_EQ(answer.Text(), QStringLiteral("数据导入出错，请检查excel表及对应项目\n") + QString::fromUtf8(c.where));
    EXPECT_EQ(StaffNames(), QStringLiteral("老员工"));
    // 新职务 stands in a row without fault in both cases, and must not reach the position list when
    // the import as a whole is refused.
    EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zgzw")), 0);
  }
}

// Texts are stored trimmed; a unit or position the list lacks is added to it,
// a category it lacks gives way to the one chosen; each stored as its list
// spells it.
TEST_F(SheetImport, ImportedNamesAreTrimmedAndNameRecordsTheirListsHold) {
  for (const char* sql : {"insert into zd_jldw (mc) values ('box')", "insert into zd_hplb (mc) values ('Paper'),('文具')",
                          "insert into zd_zgzw (mc) values ('Clerk')"})
    data->gdzccon->Execute(QString::fromUtf8(sql));
  const QString goods = TempPath(QStringLiteral("货品.xls"));
  // " PAPER " and " BOX " match the listed Paper and box once trimmed and compared without case.
  // 不存在类 is in no list and gives way to the chosen category. 瓶 and "瓶 " are the same new unit, so
  // it may be added only once.
  ASSERT_TRUE(WriteXlsFile(goods, {{QStringLiteral("货品"),
                                    {{Text("名称"), Text("类别"), Text("单位")},
                                     {Text(" A4纸 "), Text(" PAPER "), Text(" BOX ")},
                                     {Text("胶水"), Text("不存在类"), Text("瓶")},
                                     {Text("剪刀"), Variant(), Text("瓶 ")}}}}));
  TSheetImport goodsImport(TImportKind::Goods);
  ASSERT_EQ(goodsImport.ChooseSheet(goods, QStringLiteral("货品")), std::nullopt);
  Map({{"名称", "品名规格"}, {"类别", "货品类别"}, {"单位", "计量单位"}});
  ASSERT_EQ(goodsImport.Stage(), std::nullopt);
  // The chosen category is trimmed too: the leading space here does not show up in the stored 文具.
  const TImportAnswer goodsSaved = goodsImport.Save({}, {.category = QStringLiteral(" 文具")});
  ASSERT_EQ(goodsSaved.message, TMasterDataMessage::ImportSaved) << goodsSaved.Text().toStdString();

  const QString staff = TempPath(QStringLiteral("员工.xls"));
  // The unknown position occurs twice and must be added once, while " CLERK " must take the listed
  // spelling Clerk.
  ASSERT_TRUE(WriteXlsFile(staff, {{QStringLiteral("员工记录"),
                                    {{Text("工号"), Text("名字"), Text("职务")},
                                     {Text(" 001 "), Text(" 张三 "), Text(" CLERK ")},
                                     {Text("002"), Text("李四"), Text("不存在职")},
                                     {Text("003"), Text("王五"), Text("不存在职")}}}}));
  TSheetImport staffImport(TImportKind::Staff);
  ASSERT_EQ(staffImport.ChooseSheet(staff, QStringLiteral("员工记录")), std::nullopt);
  Map({{"工号", "编号"}, {"名字", "姓名"}, {"职务", "职务"}});
  ASSERT_EQ(staffImport.Stage(), std::nullopt);
  const TImportAnswer staffSaved = staffImport.Save({}, department);
  ASSERT_EQ(staffSaved.message, TMasterDataMessage::ImportSaved) << staffSaved.Text().toStdString();

  struct TStored {
    const char* sql;
    const char* values;
  };
  // Each query glues its columns into one text for each row. The category list must come out
  // unchanged, whereas units and positions each gain one entry.
  const TStored stored[] = {
      {"select hpgg||'|'||hplbmc||'|'||jldw from hpzl order by hpid", "A4纸|Paper|box,胶水|文具|瓶,剪刀|文具|瓶"},
      {"select mc from zd_jldw order by rowid", "box,瓶"},
      {"select mc from zd_hplb order by rowid", "Paper,文具"},
      {"select zg_no||'|'||zg_xm||'|'||zg_zw from zd_zg order by zg_no",
       "001|张三|Clerk,002|李四|不存在职,003|王五|不存在职"},
      {"select mc from zd_zgzw order by rowid", "Clerk,不存在职"},
  };
  for (const TStored& c : stored) {
    QStringList values;
    const int rows = RowCount(QString::fromUtf8(c.sql));
    // A limit and offset are appended to the query text, so the queries above must end with their
    // order by clause, which also keeps the row order the same from one offset to the next.
    for (int i = 0; i < rows; ++i)
      values << Value(QString::fromUtf8(c.sql) + QStringLiteral(" limit 1 offset %1").arg(i)).AsString();
    EXPECT_EQ(values.join(u','), QString::fromUtf8(c.values)) << c.sql;
  }
}

TEST_F(SheetImport, FilesSheetsAndMappingsThatCannotBeImported) {
  TSheetImport import(TImportKind::Staff);
  const QString text = TempPath(QStringLiteral("名单.xls"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Plain text under an .xls name: the content decides whether a file can be read, not its
  // extension.
  file.write("工号,名字\n001,张三\n");
  file.close();
  QStringList sheets;
  EXPECT_EQ(import.ListSheets(text, sheets)->message, TMasterDataMessage::ImportFileUnreadable);
  // A path of blanks counts as no file chosen, which has its own answer, different from a file
  // that cannot be read.
  EXPECT_EQ(import.ChooseSheet(QStringLiteral("  "), QStringLiteral("员工记录"))->message, TMasterDataMessage::ImportFileMissing);

  const QString path = StaffXls({{Text("001"), Text("张三")}});
  // The same distinction for sheets: no name given is a missing choice, while a name the workbook
  // lacks is answered as unreadable.
  EXPECT_EQ(import.ChooseSheet(path, QString())->message, TMasterDataMessage::StaffSheetMissing);
  EXPECT_EQ(import.ChooseSheet(path, QStringLiteral("无此表"))->message, TMasterDataMessage::ImportFileUnreadable);
  ASSERT_EQ(import.ChooseSheet(path, QStringLiteral("员工记录")), std::nullopt);
  // One mapping row for each of the five titles. None has a label yet, so Stage refuses below.
  EXPECT_EQ(RowCount(QStringLiteral("select * from xlsimport")), 5);
  EXPECT_EQ(import.Stage()->message, TMasterDataMessage::StaffMappingMissing);

  const QString empty = TempPath(QStringLiteral("空.xls"));
  // A sheet without even a heading row is refused when it is chosen, as there are no titles to
  // map.
  ASSERT_TRUE(WriteXlsFile(empty, {{QStringLiteral("员工记录"), {}}}));
  EXPECT_EQ(import.ChooseSheet(empty, QStringLiteral("员工记录"))->message, TMasterDataMessage::ImportNothingToImport);

  // With headings but no data the choice succeeds, and it is Stage that finds nothing to import.
  // The mapping has to be made first, since Stage without one gave the missing-mapping answer
  // above.
  ASSERT_EQ(import.ChooseSheet(StaffXls({}), QStringLiteral("员工记录")), std::nullopt);
  Map({{"工号", "编号"}});
  EXPECT_EQ(import.Stage()->message, TMasterDataMessage::ImportNothingToImport);
}

}  // namespace
