// The application's own statements, as its windows write them, run against a
// new database holding a few rows: the schema and the data layer's dialect
// must meet, and each statement must find or change the rows it means.
#include "app/database/schema.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks a table of SQL statements, one test per entry, by comparing the rows each returns or
// changes with a stated count and, where given, the first value. The suite set-up builds one
// template database and fills it in a transaction; every test then opens its own copy, so a delete
// in one case cannot disturb another. The expected counts depend on the rows written by WriteRows
// together with those CreateApplicationDatabase puts in, so a change to either can alter them.
// Dates in the rows and in some parameters are the current day, because several statements compare
// with date().
QString TodayText() { return DateTimeToQDate(Date()).toString("yyyy-MM-dd"); }

// One statement with its named parameters and expected outcome. The parameter names are given
// without the colon that marks them in the SQL.
struct TStatementCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  QString sql;
  TSqlParams params;
  int rows;            // returned by a query, changed by any other statement
  QString firstValue;  // first column of the first row as text; empty: not checked
};

// GoogleTest finds this overload through the type's namespace and prints the SQL for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const TStatementCase& c, std::ostream* os) { *os << c.sql.toStdString(); }

// Some expectations follow from the sample rows. LogByDayNumbers finds 45418.5, noon on
// 2024-05-06, but not 45419.25. UnderLowerLimit finds only goods 1, with 5 below 10; goods 3 has 3
// below 10, but its sftx is false. NextDepartmentCode takes two characters from the third of 01,
// 0101 and 0102, so the maximum is 02. TodaysStockOutNone sums no rows, as the only quantity is 4,
// and the null becomes 0. The missing blanks before "order" are deliberate input and must stay.
std::vector<TStatementCase> StatementCases() {
  // Computed once, while the cases are being built, and shared by those that need an upper date
  // limit or a document date.
  const QString today = TodayText();
  return {
      {"DeleteStarWithDoubleQuotedLiteral", "delete * from hpcrkdj_tmp where djlx=\"i\" and djbh=:pdjbh",
       {{"pdjbh", "RK20240506002"}}, 2, {}},
      {"LeftOfPositionCode", "select * from qx_sygn where left(dm,1)='0'", {}, 2, {}},
      {"LoginWithEmptyPassword", "select * from qx_yh where trim(yhName)='admin' and (pwd is null or pwd=\"\")", {}, 1,
       "admin"},
      {"LoginWithPassword", "select * from qx_yh where trim(yhName)='clerk' and trim(Pwd)='secret'", {}, 1, "clerk"},
      {"SavePasswordFlag", "update qx_yh set mmsave=true where yhname='admin'", {}, 1, {}},
      {"SaveGroupRights", "update qx_zhms set gn=:pgn where zh=:pzh", {{"pgn", "1010"}, {"pzh", "001"}}, 1, {}},
      {"LoginLogInsert", "insert into sys_log(yh_name,yh_dlsj) values(:pyhname,:pyhdlsj)",
       {{"pyhname", "admin"}, {"pyhdlsj", "2024-05-06 10:20:30"}}, 1, {}},
      {"LoginLogLogout", "update sys_log set yh_lksj=:pyhlksj where yh_name=:pyhname and yh_dlsj=:pyhdlsj",
       {{"pyhlksj", "2024-05-06 13:00:00"}, {"pyhname", "admin"}, {"pyhdlsj", "2024-05-06 12:00:00"}}, 1, {}},
      {"LogByDayNumbers", "select yh_name,yh_dlsj,yh_lksj from sys_log where yh_dlsj>=45418 and yh_dlsj<=45418.9", {},
       1, "admin"},
      {"LogClearBeforeNow", "delete * from sys_log where yh_dlsj<now", {}, 2, {}},
      {"Counter", "select rkmaxno from flowid", {}, 1, {}},
      {"CopyStagedLines",
       "insert into hpcrkdj (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) select * from hpcrkdj_tmp where "
       "djbh=:pdjbh and djlx='i'",
       {{"pdjbh", "RK20240506002"}}, 2, {}},
      {"RaiseStockByTextId", "update hpzl set xkcl=xkcl+:pywsl where hpid=:phpid", {{"pywsl", 3}, {"phpid", "1"}}, 1,
       {}},
      {"StagedLineOfGoods", "select * from hpcrkdj_tmp where djlx=\"i\" and djbh=:pdjbh and hpid=:phpid",
       {{"pdjbh", "RK20240506002"}, {"phpid", "2"}}, 1, {}},
      {"TodaysStockIn",
       "select IIF(ISNULL(sum(sl)),0,sum(sl)) as rksl from hpcrkdj where djlx=\"i\" and ywrq=date()", {}, 1, "2.5"},
      {"TodaysStockOutNone",
       "select IIF(ISNULL(sum(sl)),0,sum(sl)) as cksl from hpcrkdj where djlx=\"e\" and ywrq=date() and sl>100", {}, 1,
       "0"},
      {"UnderLowerLimit", "select hpid from hpzl where xkcl<kcxx and sftx=true", {}, 1, "1"},
      {"OpenDocuments", "select djbh from ywdj where djlx=\"i\" and sfjz=false", {}, 1, "RK20240506001"},
      {"MonthLoad", "select * from ywdj where djlx=\"i\" and month(ywrq)=month(date()) order by gycs,djbh", {}, 1, {}},
      {"DateRangeNoBlankBeforeOrder",
       "select * from ywdj where djlx=\"e\" and (ywrq between :date1 and :date2)order by lybm,djbh",
       {{"date1", "1990-01-01"}, {"date2", today}}, 1, "CK20240506001"},
      {"FilterQuoteThenOrder",
       "select * from ywdj where djlx=\"i\" and (ywrq between :date1 and :date2) and gycs='文具店'order by gycs,djbh",
       {{"date1", "1990-01-01"}, {"date2", today}}, 1, {}},
      {"UnsettledTotals",
       "select IIF(ISNULL(sum(yfzk)),0,sum(yfzk)) as tmp1,IIF(ISNULL(sum(sfzk)),0,sum(sfzk)) as tmp2 from ywdj where "
       "sfjz=false",
       {}, 1, "100"},
      {"NextDepartmentCode", "select max(mid(bm_no,3,2)) as maxbm from zd_bm where mid(bm_no,1,2)='01'", {}, 1, "02"},
      {"StaffOfDepartment", "select * from zd_zg where sflz=0 and bm_no like '01%'", {}, 1, "A001"},
      {"StaffWhoLeft", "select * from zd_zg where sflz<>0 and bm_no like '0%'", {}, 1, "A002"},
      {"PinyinPrefixAnyCase", "select * from hpzl where pysm like 'DS%'", {}, 1, {}},
      {"PinyinExactAnyCase", "select hpgg from hpzl where pysm='az'", {}, 1, "A4纸"},
      {"GoodsWithCategory", "select * from hpzl where hplbmc<>\"\" order by hplbmc", {}, 2, {}},
      {"StockAlertByCategory", "select * from hpzl where (xkcl>kcsx or xkcl<kcxx) and hplbmc like '纸%'", {}, 1, {}},
      {"StockInHeader",
       "insert into ywdj(djbh,djlx,ywrq,zdry,gycs,yfzk,sfzk,sfjz,bz) "
       "values(:pdjbh,:pdjlx,:pywrq,:pzdry,:pgycs,:pyfzk,:psfzk,:psfjz,:pbz)",
       {{"pdjbh", "RK20240506003"},
        {"pdjlx", "i"},
        {"pywrq", today},
        {"pzdry", "admin"},
        {"pgycs", "文具店"},
        {"pyfzk", 12.5},
        {"psfzk", 12.5},
        {"psfjz", false},
        {"pbz", ""}},
       1, {}},
      {"Settle", "update ywdj set sfjz=true where djbh=:pdjbh", {{"pdjbh", "RK20240506001"}}, 1, {}},
      {"SupplierWithAddress", "select * from zd_gys where mc='文具店'", {}, 1, {}},
      {"ImportCatalogueByLabel", "select orgzdmc,displabel from zggriddisp where displabel=:pdisp",
       {{"pdisp", "姓名"}}, 1, "zg_xm"},
      {"ClearStaging", "delete * from xlshpzl", {}, 0, {}},
      {"PostalSearch", "select * from yzbm where dhqh like '%0871%'", {}, 1, "云南省"},
      {"ClearDocuments", "delete * from ywdj", {}, 2, {}},
  };
}

// A new database with a few rows of every kind the statements read, written
// once and copied for each statement.
class SchemaDialect : public ::testing::TestWithParam<TStatementCase> {
protected:
  // Runs once for each suite using the fixture: the parameterised tests and the plain TEST_F form
  // separate suites, so the template is built anew for each. The rows are committed and the local
  // connection is destroyed before the first test copies the file.
  static void SetUpTestSuite() {
    templateDir_ = new QTemporaryDir;
    SqliteDatabase db;
    const QString path = TemplatePath();
    CreateApplicationDatabase(path);
    db.Open(path, DatabasePassword());
    db.BeginTrans();
    WriteRows(db);
    db.CommitTrans();
  }

  // Deleting the QTemporaryDir also removes the template file from disk. The pointer is reset so
  // that the next suite starts from a clean state.
  static void TearDownTestSuite() {
    delete templateDir_;
    templateDir_ = nullptr;
  }

  static QString TemplatePath() { return templateDir_->filePath(DefaultDatabaseFileName()); }

  // The order of the inserts matters: goods are written without an id, and the cases expect A4纸 to
  // be 1 and 签字笔 to be 2, the ids the document lines below also use.
  static void WriteRows(SqliteDatabase& db) {
    // The password is stored with blanks around it so that LoginWithPassword matches only if trim
    // works. A001 leaves out sflz and must still be found by sflz=0, which tests the column's
    // default. The column add is bracketed because it is an SQL keyword.
    db.Execute(
        "insert into qx_sygn (gnid, dm, gn) values (1, '0-0', '计量单位'), (2, '0-1', '货品类别'), (3, '1-0', "
        "'入库单');"
        "insert into qx_yh (yhname, pwd, zh) values ('clerk', ' secret ', '002');"
        "insert into zd_bm (bm_no, bm_mc) values ('01', '行政部'), ('0101', '办公室'), ('0102', '财务室'), ('02', "
        "'仓储部');"
        "insert into zd_zg (zg_no, zg_xm, bm_no, bm_mc) values ('A001', '张三', '0101', '办公室');"
        "insert into zd_zg (zg_no, zg_xm, bm_no, bm_mc, sflz) values ('A002', '李四', '02', '仓储部', true);"
        "insert into zd_gys (mc, [add], lxr) values ('文具店', '人民路1号', '王五');"
        "insert into hpzl (hpgg, pysm, hplbmc, xkcl, kcsx, kcxx, sftx) values ('A4纸', 'AZ', '纸品', 5, 100, 10, "
        "true);"
        "insert into hpzl (hpgg, pysm, hplbmc, xkcl, kcsx, kcxx, sftx) values ('签字笔', 'QZB', '笔类', 200, 100, 0, "
        "true);"
        "insert into hpzl (hpgg, pysm, xkcl, kcsx, kcxx, sftx) values ('订书机', 'dsj', 3, 50, 10, false);"
        "insert into sys_log (yh_name, yh_dlsj) values ('admin', 45418.5), ('clerk', 45419.25);");
    // One value for :d serves every insert in this script. The lines for hpcrkdj and hpcrkdj_tmp
    // name no columns, so their ten values must follow the table's column order; CopyStagedLines
    // relies on the same order when it selects * into a named list.
    db.Execute(
        "insert into ywdj (djbh, djlx, ywrq, gycs, yfzk, sfzk, sfjz) values "
        "('RK20240506001', 'i', :d, '文具店', 100, 100, false);"
        "insert into ywdj (djbh, djlx, ywrq, lybm, lyry, yfzk, sfzk, sfjz) values "
        "('CK20240506001', 'e', :d, '办公室', '张三', 40, 40, true);"
        "insert into hpcrkdj values ('RK20240506001', 'i', 1, '纸品', 'A4纸', '包', 2.5, 20, 50, :d);"
        "insert into hpcrkdj values ('CK20240506001', 'e', 2, '笔类', '签字笔', '支', 4, 10, 40, :d);"
        "insert into hpcrkdj_tmp values ('RK20240506002', 'i', 1, '纸品', 'A4纸', '包', 1, 20, 20, :d);"
        "insert into hpcrkdj_tmp values ('RK20240506002', 'i', 2, '笔类', '签字笔', '支', 2, 1.5, 3, :d);",
        {{"d", Variant::FromDate(Date())}});
  }

  // A fatal assertion here makes GoogleTest skip the test body, so no statement runs against a
  // database that could not be copied. QFile::copy never overwrites, which the fresh directory of
  // each test allows for.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString path = dir_.filePath(DefaultDatabaseFileName());
    ASSERT_TRUE(QFile::copy(TemplatePath(), path));
    db_.Open(path, DatabasePassword());
  }

  // Static because the suite-level functions have no fixture object; it is valid only between
  // SetUpTestSuite and TearDownTestSuite.
  static QTemporaryDir* templateDir_;
  // Declared before db_ so that it is destroyed after it: the connection goes first, then the
  // directory holding its file is removed.
  QTemporaryDir dir_;
  SqliteDatabase db_;
};

QTemporaryDir* SchemaDialect::templateDir_ = nullptr;

TEST_P(SchemaDialect, StatementRunsAndMeetsItsRows) {
  const TStatementCase& c = GetParam();
  SqliteStatement st(db_, c.sql);
  st.Bind(c.params);
  // The prepared statement itself tells which kind it is, so the table needs no flag for it:
  // queries are stepped and counted, others are executed and report the rows they changed.
  if (st.IsQuery()) {
    int rows = 0;
    QString first;
    while (st.Step()) {
      // The first column is read while the statement still stands on the first row; the loop then
      // goes on only to count.
      if (rows++ == 0) first = st.ColumnValue(0).AsString();
    }
    EXPECT_EQ(rows, c.rows);
    if (!c.firstValue.isEmpty()) {
      EXPECT_EQ(first, c.firstValue);
    }
  } else {
    EXPECT_EQ(st.Execute(), c.rows);
  }
}

// The application's statements expect every text to compare without regard to case, the result
// of a function such as trim included; SQLite compares such a result exactly.
// To be enabled once the dialect makes these comparisons case-blind.
TEST_F(SchemaDialect, TrimmedTextComparesWithoutRegardToCase) {
  // One successful Step is enough here, since it shows that at least one row matched; the number
  // of rows is not checked.
  SqliteStatement byName(db_, "select * from qx_yh where trim(yhName)='Admin' and (pwd is null or pwd=\"\")");
  EXPECT_TRUE(byName.Step());
  // The stored password is in lower case with blanks around it, so a match needs both the trimming
  // and a comparison blind to case.
  SqliteStatement byPassword(db_, "select * from qx_yh where trim(yhName)='clerk' and trim(Pwd)='SECRET'");
  EXPECT_TRUE(byPassword.Step());
}

// The lambda names each test after its entry instead of its index, giving for example
// ApplicationStatements/SchemaDialect.StatementRunsAndMeetsItsRows/Settle, so inserting a case
// does not rename the others.
INSTANTIATE_TEST_SUITE_P(ApplicationStatements, SchemaDialect, ::testing::ValuesIn(StatementCases()),
                         [](const ::testing::TestParamInfo<TStatementCase>& info) { return info.param.name; });

}  // namespace
