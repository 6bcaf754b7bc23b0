// Seed rows of a new application database. The report list names the
// templates in the "rep" folder; the postal directory holds the provincial
// capitals (postal code of the city, telephone area code).
#include "app/database/seed_data.h"

#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/variant.h"

#include <QtCore/QStringList>

namespace {

using TRow = std::vector<Variant>;

// Builds one insert statement and runs it again for each row. Values pair with columns by
// position: row[i] goes to columns[i] through parameter p0, p1 and so on. Each row therefore needs
// at least as many values as there are columns; the index is not checked, and surplus values would
// be ignored. An empty rows list prepares the statement but inserts nothing.
void InsertRows(SqliteDatabase& db, const char* table, const QStringList& columns, const std::vector<TRow>& rows) {
  QStringList names;
  QStringList params;
  for (int i = 0; i < columns.size(); ++i) {
    names << QuoteSqlIdentifier(columns[i]);
    // The colon belongs to the SQL text only: ":p0" written here is bound below as "p0".
    params << QStringLiteral(":p%1").arg(i);
  }
  SqliteStatement insert(db, QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(QuoteSqlIdentifier(QLatin1String(table)), names.join(','), params.join(',')));
  for (const TRow& row : rows) {
    // Every parameter is bound again for each row, so no value carries over from the row before.
    for (int i = 0; i < columns.size(); ++i) insert.Bind(QStringLiteral("p%1").arg(i), row[i]);
    insert.Execute();
  }
}

void InsertAdministrators(SqliteDatabase& db) {
  // The rights text is built from the constant, 24 characters of "1", so its length follows
  // kFunctionCount. The group number "001" must match the zh of the user row below, which is what
  // puts that user in this group.
  InsertRows(db, "qx_zhms", {"zh", "mc", "ms", "gn"},
             {{"001", "系统管理员", "系统保留组，拥有全部权限", QString(kFunctionCount, u'1')}});
  InsertRows(db, "qx_yh", {"yhname", "pwd", "zh", "mmsave"}, {{"admin", "", "001", false}});
}

void InsertSystemRows(SqliteDatabase& db) {
  // Numbering needs the one counter row; empty texts mean no number issued yet.
  InsertRows(db, "flowid", {"rkmaxno", "ckmaxno"}, {{"", ""}});
  // disptips is given explicitly because the column's own default is false.
  InsertRows(db, "sys_info", {"host", "hostcode", "displbbm", "disptips"}, {{"示范单位", "01", "", true}});
}

// Each name serves twice, as the listed title and as the template's file name, so renaming a
// report here also means renaming its template.
void InsertReportList(SqliteDatabase& db) {
  static const char* const names[] = {
      "入库单据明细表", "出库单据明细表", "库存盘点记录表", "库存预警一览表",
      "入库单据一览表", "出库单据一览表", "出入库未结账单据一览表", "货品资料一览表",
      "员工一览表",     "员工卡",         "员工基本档案",
  };
  std::vector<TRow> rows;
  for (const char* name : names) {
    const QString repmc = QString::fromUtf8(name);
    // The stored path is relative and has a single backslash: "员工卡" gives "rep\员工卡.brf".
    rows.push_back({repmc, QStringLiteral("rep\\%1.brf").arg(repmc)});
  }
  InsertRows(db, "repcent", {"repmc", "reppath"}, rows);
}

// Stores the same descriptions from which schema.cpp builds the staging tables, so a column added
// to a catalogue appears both as a staging column and as a row here. For example, zg_no becomes
// the zggriddisp row "zg_no", "编号", 8.
void InsertImportCatalogues(SqliteDatabase& db) {
  for (const TImportCatalogue& catalogue : ImportCatalogues()) {
    std::vector<TRow> rows;
    for (const TImportColumn& c : catalogue.columns) rows.push_back({c.orgzdmc, c.displabel, c.dispwidth});
    InsertRows(db, catalogue.catalogueTable, {"orgzdmc", "displabel", "dispwidth"}, rows);
  }
}

// Codes are kept as text, since numbers would lose their leading zeros: "050000" would turn into
// 50000 and "010" into 10.
void InsertPostalDirectory(SqliteDatabase& db) {
  InsertRows(db, "yzbm", {"province", "dc", "yzbm", "dhqh"},
             {
                 {"北京市", "北京市", "100000", "010"},
                 {"天津市", "天津市", "300000", "022"},
                 {"河北省", "石家庄市", "050000", "0311"},
                 {"山西省", "太原市", "030000", "0351"},
                 {"内蒙古自治区", "呼和浩特市", "010000", "0471"},
                 {"辽宁省", "沈阳市", "110000", "024"},
                 {"吉林省", "长春市", "130000", "0431"},
                 {"黑龙江省", "哈尔滨市", "150000", "0451"},
                 {"上海市", "上海市", "200000", "021"},
                 {"江苏省", "南京市", "210000", "025"},
                 {"浙江省", "杭州市", "310000", "0571"},
                 {"安徽省", "合肥市", "230000", "0551"},
                 {"福建省", "福州市", "350000", "0591"},
                 {"江西省", "南昌市", "330000", "0791"},
                 {"山东省", "济南市", "250000", "0531"},
                 {"河南省", "郑州市", "450000", "0371"},
                 {"湖北省", "武汉市", "430000", "027"},
                 {"湖南省", "长沙市", "410000", "0731"},
                 {"广东省", "广州市", "510000", "020"},
                 {"广西壮族自治区", "南宁市", "530000", "0771"},
                 {"海南省", "海口市", "570000", "0898"},
                 {"重庆市", "重庆市", "400000", "023"},
                 {"四川省", "成都市", "610000", "028"},
                 {"贵州省", "贵阳市", "550000", "0851"},
                 {"云南省", "昆明市", "650000", "0871"},
                 {"西藏自治区", "拉萨市", "850000", "0891"},
                 {"陕西省", "西安市", "710000", "029"},
                 {"甘肃省", "兰州市", "730000", "0931"},
                 {"青海省", "西宁市", "810000", "0971"},
                 {"宁夏回族自治区", "银川市", "750000", "0951"},
                 {"新疆维吾尔自治区", "乌鲁木齐市", "830000", "0991"},
             });
}

}  // namespace

// Column titles and widths (characters) as the staff and goods lists show them;
// the columns are those the import wizards write back.
const std::vector<TImportCatalogue>& ImportCatalogues() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // Each orgzdmc must name a column of the target table, because the schema looks up its type
  // there and raises EDatabaseError when it finds none. The order of the entries is also the
  // column order of the staging table.
  static const std::vector<TImportCatalogue> catalogues = {
      {"zggriddisp",
       "xlszgxx",
       "zd_zg",
       {
           {"zg_no", "编号", 8},
           {"zg_xm", "姓名", 8},
           {"zg_xb", "性别", 4},
           {"zg_xl", "学历", 11},
           {"zg_tel", "电话", 13},
           {"zg_nowadd", "现住址", 17},
           {"zg_birth", "出生日期", 13},
           {"zg_zw", "职务", 8},
           {"zg_idcard", "身份证", 15},
           {"zg_lysj", "录用时间", 14},
           {"resume", "个人简历", 30},
       }},
      {"hpzlgriddisp",
       "xlshpzl",
       "hpzl",
       {
           {"hplbmc", "货品类别", 12},
           {"hpgg", "品名规格", 17},
           {"jldw", "计量单位", 9},
           {"hpbm", "货品编码", 12},
           {"hptm", "货品条码", 13},
           {"ckrkj", "参考入库价", 13},
           {"ckckj", "参考出库价", 14},
           {"sjcbj", "实际成本价", 10},
           {"kcsx", "库存上限", 8},
           {"kcxx", "库存下限", 9},
           {"xkcl", "现库存量", 8},
           {"bz", "备注", 18},
       }},
  };
  return catalogues;
}

// The groups do not read each other's rows and the schema declares no foreign keys, so their order
// is free. The unique group number makes a second run on the same database fail at the first
// insert, before the tables without keys could gain duplicates.
void InsertSeedRows(SqliteDatabase& db) {
  InsertAdministrators(db);
  InsertSystemRows(db);
  InsertReportList(db);
  InsertImportCatalogues(db);
  InsertPostalDirectory(db);
}
