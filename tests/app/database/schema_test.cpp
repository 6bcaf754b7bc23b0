// The application database as a new file holds it: tables and columns as the
// application's statements use them, field kinds, keys, seed rows, the
// password, and refusing to overwrite an existing file.
#include "app/database/schema.h"
#include "app/database/seed_data.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/sql_values.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A new database file, opened.
class SchemaNewDatabase : public ::testing::Test {
protected:
  // Each test gets its own fixture object, so its own temporary folder and file, and rows added by
  // one test never reach another. CreateApplicationDatabase takes only a path, so the file it
  // leaves is opened separately with the application's password. A failed folder check ends SetUp,
  // and the test body is then not run.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(DefaultDatabaseFileName());
    CreateApplicationDatabase(path_);
    db_.Open(path_, DatabasePassword());
  }

  // Steps through the whole result and counts, so no match gives 0 and repeated rows each count.
  // The statement really runs, so use it for selects only.
  int Rows(const QString& sql, const TSqlParams& params = {}) {
    SqliteStatement st(db_, sql);
    st.Bind(params);
    int n = 0;
    while (st.Step()) ++n;
    return n;
  }

  // Gives the first column of the first row and ignores the rest, so the query must pick out one
  // row or read a table known to hold one. No row gives an empty Variant.
  Variant Value(const QString& sql, const TSqlParams& params = {}) {
    SqliteStatement st(db_, sql);
    st.Bind(params);
    return st.Step() ? st.ColumnValue(0) : Variant();
  }

  // The statement is prepared but never stepped: the names come from its result columns, so an
  // empty table answers as well. The table name is joined into the text because SQL parameters can
  // stand for values, not for names.
  QStringList Columns(const QString& table) {
    SqliteStatement st(db_, "select * from " + table);
    QStringList names;
    for (int i = 0; i < st.ColumnCount(); ++i) names << st.ColumnName(i);
    return names;
  }

  // Looser than comparing declared types: two differently written declarations count as equal here
  // when they map to the same kind.
  TSqlColumnKind Kind(const QString& table, const QString& column) {
    return ColumnKindOfDeclaredType(db_.ColumnDeclaredType(table, column));
  }

  // Members are destroyed in reverse order, so db_ goes before dir_ removes the folder. Keep dir_
  // first, since some systems refuse to delete a file that is still open.
  QTemporaryDir dir_;
  QString path_;
  SqliteDatabase db_;
};

// --- Tables and columns ---

struct TExpectedTable {
  const char* table;
  const char* columns;  // in stored order, blank-separated
};

// The columns the application's statements and windows name.
const TExpectedTable kExpectedTables[] = {
    {"sys_info", "host hostcode displbbm disptips"},
    {"sys_log", "yh_name yh_dlsj yh_lksj"},
    {"qx_yh", "yhname pwd zh mmsave"},
    {"qx_zhms", "zh mc ms gn"},
    {"qx_sygn", "gnid dm gn"},
    {"zd_bm", "bm_no bm_mc"},
    {"zd_zg",
     "zg_no zg_xm zg_xb zg_xl zg_tel zg_nowadd bm_no bm_mc zg_birth zg_zw zg_idcard zg_lysj sflz lzsj zgpic resume "
     "host_mc"},
    {"zd_jldw", "mc"},
    {"zd_hplb", "mc mrdw mrsx mrxx"},
    {"zd_gys", "mc add lxr tel fax"},
    {"zd_zgzw", "mc"},
    {"hpzl", "hpid hpbm hplbmc hpgg pysm hptm jldw ckrkj ckckj sjcbj kcsx kcxx xkcl sftx bz kcpd"},
    {"ywdj", "djbh djlx ywrq zdry gycs lybm lyry yfzk sfzk sfjz bz"},
    {"hpcrkdj", "djbh djlx hpid hplbmc hpgg jldw sl dj je ywrq"},
    {"hpcrkdj_tmp", "djbh djlx hpid hplbmc hpgg jldw sl dj je ywrq"},
    {"hpcrkdj_tmp_holder", "djlx djbh holder"},
    {"flowid", "rkmaxno ckmaxno"},
    {"reminder", "remind rmdate"},
    {"repcent", "repmc reppath"},
    {"yzbm", "province dc yzbm dhqh"},
    {"xlsimport", "excel_zd gdzc_zd"},
    {"zggriddisp", "orgzdmc displabel dispwidth"},
    {"hpzlgriddisp", "orgzdmc displabel dispwidth"},
    {"xlszgxx", "zg_no zg_xm zg_xb zg_xl zg_tel zg_nowadd zg_birth zg_zw zg_idcard zg_lysj resume"},
    {"xlshpzl", "hplbmc hpgg jldw hpbm hptm ckrkj ckckj sjcbj kcsx kcxx xkcl bz"},
};

// Three lists must agree: the table above, the tables really in the file, and
// ApplicationTableNames(). A table added to or dropped from one of them alone fails here. The
// column check compares joined names, so a changed order fails as well as a changed name.
TEST_F(SchemaNewDatabase, EveryTableHasItsColumnsInOrder) {
  QStringList expectedNames;
  for (const TExpectedTable& t : kExpectedTables) {
    expectedNames << t.table;
    EXPECT_EQ(Columns(t.table).join(' '), QString::fromLatin1(t.columns)) << t.table;
  }
  QStringList tables = db_.TableNames();
  QStringList listed = ApplicationTableNames();
  // Only the order of creation is levelled out. The comparison after sorting still respects case,
  // so names must be spelled alike in all three lists.
  tables.sort(Qt::CaseInsensitive);
  listed.sort(Qt::CaseInsensitive);
  expectedNames.sort(Qt::CaseInsensitive);
  EXPECT_EQ(tables, expectedNames);
  EXPECT_EQ(listed, expectedNames);
}

// The fields the windows get through the application's own connection string.
TEST_F(SchemaNewDatabase, QueriesGiveTheFieldTypes) {
  // The same file is opened again below through the ADO classes, so the direct connection lets go
  // of it first.
  db_.Close();
  TADOConnection connection;
  // The password is written out instead of taken from DatabasePassword(), so the two must be
  // changed together. The path stands in single quotes inside the connection string.
  connection.SetConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=false;Jet OLEDB:Database Password=\"tavilore\";Data "
      "Source='" +
      path_ + "'");
  connection.Open();
  struct Case {
    const char* table;
    const char* column;
    TFieldType type;
    // 0 means the size is not checked: hpgg only has to be ftString, while zh must also have size
    // 5 and djlx size 1.
    int size;
  };
  const Case cases[] = {
      {"hpzl", "hpid", ftAutoInc, 0},
      {"hpcrkdj", "hpid", ftInteger, 0},
      {"qx_sygn", "gnid", ftInteger, 0},
      {"hpzl", "hpgg", ftString, 0},
      {"zd_gys", "add", ftString, 0},
      {"qx_yh", "zh", ftString, 5},
      {"ywdj", "djlx", ftString, 1},
      {"hpzl", "bz", ftMemo, 0},
      {"zd_zg", "resume", ftMemo, 0},
      {"reminder", "remind", ftMemo, 0},
      {"hpzl", "xkcl", ftFloat, 0},
      {"ywdj", "yfzk", ftFloat, 0},
      {"zggriddisp", "dispwidth", ftFloat, 0},
      {"hpzl", "sftx", ftBoolean, 0},
      {"ywdj", "sfjz", ftBoolean, 0},
      {"zd_zg", "sflz", ftBoolean, 0},
      {"qx_yh", "mmsave", ftBoolean, 0},
      {"sys_info", "disptips", ftBoolean, 0},
      {"ywdj", "ywrq", ftDate, 0},
      {"hpcrkdj", "ywrq", ftDate, 0},
      {"zd_zg", "zg_birth", ftDate, 0},
      {"zd_zg", "lzsj", ftDate, 0},
      {"sys_log", "yh_dlsj", ftDateTime, 0},
      {"sys_log", "yh_lksj", ftDateTime, 0},
      {"reminder", "rmdate", ftDateTime, 0},
      {"zd_zg", "zgpic", ftBlob, 0},
  };
  // A new file has no rows in qx_sygn, so the type of gnid cannot be read off a stored value and
  // has to come from the column itself.
  for (const Case& c : cases) {
    TADOQuery query;
    query.SetConnection(&connection);
    query.SQL()->SetText(QStringLiteral("select * from %1").arg(c.table));
    query.Open();
    const TField* field = query.FieldByName(c.column);
    // This must be an ASSERT, because the pointer is used on the next line. A missing column
    // therefore ends the test, while a wrong type only marks a failure and the loop goes on.
    ASSERT_NE(field, nullptr) << c.table << "." << c.column;
    EXPECT_EQ(field->DataType(), c.type) << c.table << "." << c.column;
    if (c.size) {
      EXPECT_EQ(field->Size(), c.size) << c.table << "." << c.column;
    }
  }
}

// The two halves differ in strictness. Staged document lines must have exactly the declared types
// of hpcrkdj, while import tables need only the same kind. The column order that copying by
// position relies on is checked in EveryTableHasItsColumnsInOrder.
TEST_F(SchemaNewDatabase, StagedLinesAndImportsMatchTheirTargets) {
  // Documents copy staged lines by position.
  for (const QString& column : Columns("hpcrkdj"))
    EXPECT_EQ(db_.ColumnDeclaredType("hpcrkdj_tmp", column), db_.ColumnDeclaredType("hpcrkdj", column))
        << column.toStdString();
  // The wizards write staged values back into the target columns of the same name.
  for (const TImportCatalogue& catalogue : ImportCatalogues()) {
    // The loop runs over the staging columns only, so a target may have more: zd_zg has sflz and
    // zgpic, for instance, which xlszgxx lacks.
    for (const QString& column : Columns(catalogue.stagingTable))
      EXPECT_EQ(Kind(catalogue.stagingTable, column), Kind(catalogue.targetTable, column))
          << catalogue.stagingTable << "." << column.toStdString();
  }
}

// --- Seed rows ---

TEST_F(SchemaNewDatabase, AdministratorsGroupAndUser) {
  EXPECT_EQ(Rows("select * from qx_zhms"), 1);
  // The expected text is kFunctionCount ones in a row, so a wrong length fails just as any other
  // character does. When the number of functions changes, the seeded group has to follow.
  EXPECT_EQ(Value("select gn from qx_zhms where zh='001'").AsString(), QString(kFunctionCount, u'1'));
  EXPECT_FALSE(Value("select mc from qx_zhms where zh='001'").AsString().trimmed().isEmpty());

  EXPECT_EQ(Rows("select * from qx_yh"), 1);
  EXPECT_EQ(Value("select zh from qx_yh where yhname='admin'").AsString(), "001");
  EXPECT_FALSE(Value("select mmsave from qx_yh where yhname='admin'").AsBoolean());
  // The login's own statement for an empty password finds the administrator.
  EXPECT_EQ(Rows("select * from qx_yh where trim(yhName)='admin' and (pwd is null or pwd=\"\")"), 1);
  // The function table is rebuilt from the menu at every start.
  EXPECT_EQ(Rows("select * from qx_sygn"), 0);
}

TEST_F(SchemaNewDatabase, OneCounterRowAndOneSystemRow) {
  EXPECT_EQ(Rows("select * from flowid"), 1);
  // In SQL a null is never equal to '', so a null in either column would drop the row and give 0.
  EXPECT_EQ(Rows("select * from flowid where rkmaxno='' and ckmaxno=''"), 1);  // empty, not null
  EXPECT_EQ(Rows("select * from sys_info"), 1);
  EXPECT_FALSE(Value("select host from sys_info").AsString().isEmpty());
  EXPECT_TRUE(Value("select disptips from sys_info").AsBoolean());
}

// Eleven rows together with eleven different names found one by one leave no room for a missing,
// extra or repeated report, whatever the row order. Each path is derived from the name: 员工卡 must
// give rep\员工卡.brf.
TEST_F(SchemaNewDatabase, ReportListNamesTheTemplatesInTheReportFolder) {
  SqliteStatement st(db_, "select repmc, reppath from repcent");
  QStringList names;
  while (st.Step()) {
    const QString name = st.ColumnValue(0).AsString();
    names << name;
    EXPECT_EQ(st.ColumnValue(1).AsString(), "rep\\" + name + ".brf");
  }
  EXPECT_EQ(names.size(), 11);
  for (const char* name : {"入库单据明细表", "出库单据明细表", "库存盘点记录表", "库存预警一览表", "入库单据一览表",
                           "出库单据一览表", "出入库未结账单据一览表", "货品资料一览表", "员工一览表", "员工卡",
                           "员工基本档案"})
    EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
}

// The row count must equal the number of listed columns, 11 for staff and 12 for goods, and each
// listed column must be found. Together these also rule out catalogue rows for other columns.
TEST_F(SchemaNewDatabase, ImportCataloguesCoverTheWrittenBackColumns) {
  struct Case {
    const char* catalogue;
    const char* columns;
  };
  const Case cases[] = {
      {"zggriddisp", "zg_no zg_xm zg_xb zg_xl zg_nowadd zg_birth zg_zw zg_idcard zg_lysj zg_tel resume"},
      {"hpzlgriddisp", "hpbm hplbmc hpgg hptm jldw ckrkj ckckj kcsx kcxx sjcbj xkcl bz"},
  };
  for (const Case& c : cases) {
    const QStringList columns = QString::fromLatin1(c.columns).split(' ');
    EXPECT_EQ(Rows(QStringLiteral("select * from %1").arg(c.catalogue)), columns.size()) << c.catalogue;
    for (const QString& column : columns) {
      // The wizard finds a catalogue row by its label and stages into its column.
      const QString label =
          Value(QStringLiteral("select displabel from %1 where orgzdmc=:c").arg(c.catalogue), {{"c", column}})
              .AsString();
      // The label found for the column is the search key of the next query, so an empty one ends
      // the test here. That query then goes the other way and must hit exactly one row, which
      // proves that no two columns share a label.
      ASSERT_FALSE(label.isEmpty()) << c.catalogue << " " << column.toStdString();
      EXPECT_EQ(Rows(QStringLiteral("select orgzdmc from %1 where displabel=:pdisp").arg(c.catalogue),
                     {{"pdisp", label}}),
                1);
      EXPECT_GT(Value(QStringLiteral("select dispwidth from %1 where orgzdmc=:c").arg(c.catalogue), {{"c", column}})
                    .AsDouble(),
                0);
    }
  }
}

TEST_F(SchemaNewDatabase, PostalDirectoryHoldsTheProvincialCapitals) {
  // 31 rows with 31 different provinces means one row for each province.
  EXPECT_EQ(Rows("select * from yzbm"), 31);
  EXPECT_EQ(Rows("select distinct province from yzbm"), 31);
  SqliteStatement st(db_, "select province, dc, yzbm, dhqh from yzbm");
  while (st.Step()) {
    const QString postal = st.ColumnValue(2).AsString();
    const QString area = st.ColumnValue(3).AsString();
    EXPECT_TRUE(QRegularExpression("^\\d{6}$").match(postal).hasMatch()) << postal.toStdString();
    // A zero and two or three more digits: 010 and 0311 both pass, 311 does not.
    EXPECT_TRUE(QRegularExpression("^0\\d{2,3}$").match(area).hasMatch()) << area.toStdString();
  }
  // Leading zeros survive: the codes are text.
  EXPECT_EQ(Value("select yzbm from yzbm where dc='石家庄市'").AsString(), "050000");
  EXPECT_EQ(Value("select dhqh from yzbm where dc='北京市'").AsString(), "010");
  // The window's search by a part of a province name.
  EXPECT_EQ(Rows("select * from yzbm where province like '%广%'"), 2);
}

// --- Keys, defaults and text comparison ---

TEST_F(SchemaNewDatabase, GoodsGetAnIdentifierFromTheDatabase) {
  // The inserts name no hpid, so the numbers 1 and 2 must come from the database, beginning at 1
  // in a new file.
  db_.Execute("insert into hpzl (hpgg) values ('A4纸')");
  db_.Execute("insert into hpzl (hpgg) values ('签字笔')");
  EXPECT_EQ(Value("select hpid from hpzl where hpgg='A4纸'").AsInteger(), 1);
  EXPECT_EQ(Value("select hpid from hpzl where hpgg='签字笔'").AsInteger(), 2);
  // A deleted id is never handed out again: document lines may still carry it.
  db_.Execute("delete from hpzl where hpid=2");
  // Deleting the highest id is the telling case. A plain SQLite integer key takes the largest
  // existing id plus one, which would be 1 + 1 = 2 again; the expected 3 needs a key that
  // remembers what it has given out.
  db_.Execute("insert into hpzl (hpgg) values ('订书机')");
  EXPECT_EQ(Value("select hpid from hpzl where hpgg='订书机'").AsInteger(), 3);
  // New goods start with no stock and no counted quantity, so stock moves add up.
  EXPECT_EQ(Value("select xkcl from hpzl where hpid=1").AsDouble(), 0.0);
  EXPECT_EQ(Value("select kcpd from hpzl where hpid=1").AsDouble(), 0.0);
}

// The queries use a plain = and name no collation, so ignoring case must not depend on how a
// statement is written. The seeded user admin is found as ADMIN in the same way.
TEST_F(SchemaNewDatabase, TextComparesWithoutRegardToCase) {
  db_.Execute("insert into hpzl (hpgg, pysm) values ('abc', 'abc')");
  EXPECT_EQ(Rows("select * from hpzl where pysm='ABC'"), 1);
  EXPECT_EQ(Rows("select * from hpzl where hpgg='Abc'"), 1);
  EXPECT_EQ(Rows("select * from qx_yh where yhname='ADMIN'"), 1);
}

// The first three inserts supply rows to collide with. The two qx_ statements collide with seed
// rows instead, and the zd_bm statement collides with itself by inserting 01 twice.
TEST_F(SchemaNewDatabase, UniqueColumnsRefuseDuplicatesWhateverTheirCase) {
  db_.Execute("insert into zd_zg (zg_no, zg_xm, bm_mc) values ('A01', '张三', '办公室')");
  db_.Execute("insert into ywdj (djbh, djlx) values ('RK20240506001', 'i')");
  db_.Execute("insert into hpcrkdj (djbh, djlx, hpid) values ('RK20240506001', 'i', 1)");
  // Each statement fills the columns its table is known to require, such as mc for qx_zhms and
  // zg_xm and bm_mc for zd_zg, so that the repeated key is the reason for the refusal. Keep that
  // when adding a case.
  const char* const duplicates[] = {
      "insert into qx_yh (yhname, zh) values ('Admin', '001')",
      "insert into qx_zhms (zh, mc) values ('001', '重复组')",
      "insert into zd_zg (zg_no, zg_xm, bm_mc) values ('a01', '李四', '办公室')",
      "insert into ywdj (djbh, djlx) values ('rk20240506001', 'i')",
      "insert into zd_bm (bm_no, bm_mc) values ('01', 'a'), ('01', 'b')",
      "insert into hpcrkdj (djbh, djlx, hpid) values ('RK20240506001', 'i', 1)",
  };
  for (const char* sql : duplicates) EXPECT_THROW(db_.Execute(sql), EDatabaseError) << sql;
}

TEST_F(SchemaNewDatabase, RequiredColumnsAndDefaults) {
  // Each statement lacks one required value: mc as an explicit null, then zg_xm, bm_mc, hpgg and
  // mc left out.
  const char* const refused[] = {
      "insert into zd_jldw (mc) values (null)",
      "insert into zd_zg (zg_no, bm_mc) values ('A01', '办公室')",
      "insert into zd_zg (zg_no, zg_xm) values ('A01', '张三')",
      "insert into hpzl (hpbm) values ('X1')",
      "insert into qx_zhms (zh) values ('002')",
  };
  // The refusals come before the valid A01 row is added. Afterwards the two zd_zg statements would
  // be refused for the repeated number and prove nothing about required columns.
  for (const char* sql : refused) EXPECT_THROW(db_.Execute(sql), EDatabaseError) << sql;

  // Staff added without a leaving flag (as the import adds them) count as staying.
  db_.Execute("insert into zd_zg (zg_no, zg_xm, bm_mc) values ('A01', '张三', '办公室')");
  // A null would match neither sflz=0 here nor sfjz=false below, so one row shows that the default
  // is really stored as false.
  EXPECT_EQ(Rows("select * from zd_zg where sflz=0"), 1);
  db_.Execute("insert into ywdj (djbh, djlx) values ('RK20240506001', 'i')");
  EXPECT_EQ(Rows("select * from ywdj where sfjz=false"), 1);

  // A reminder is dated when it is added, to the millisecond the clocks keep.
  const TDateTime before = Now();
  db_.Execute("insert into reminder (remind) values ('盘点')");
  const TDateTime after = Now();
  const TDateTime dated = Value("select rmdate from reminder").AsDateTime();
  // TDateTime counts in days, so one millisecond is 1/86400000. The allowance on both sides is
  // needed because a stamp kept to the millisecond may fall just outside two readings of a finer
  // clock.
  const TDateTime millisecond = 1.0 / MSecsPerDay;
  EXPECT_GE(dated, before - millisecond);
  EXPECT_LE(dated, after + millisecond);
}

// --- The file ---

TEST_F(SchemaNewDatabase, PasswordIsRequired) {
  db_.Close();
  SqliteDatabase other;
  // The last wrong password is the right word in capitals: unlike text in the tables, the password
  // does respect case.
  for (const char* wrong : {"", "wrong", "TAVILORE"}) EXPECT_THROW(other.Open(path_, wrong), EDatabaseError) << wrong;
  // The same object has just failed to open three times, so this also shows that a failed Open
  // leaves it usable.
  other.Open(path_, "tavilore");
  EXPECT_TRUE(other.IsOpen());
}

TEST_F(SchemaNewDatabase, AnExistingFileIsNeverOverwritten) {
  // This row is the mark: a file created anew would have no zd_jldw row, so finding exactly one
  // later proves the old file is still there.
  db_.Execute("insert into zd_jldw (mc) values ('个')");
  db_.Close();
  EXPECT_THROW(CreateApplicationDatabase(path_), EDatabaseError);
  db_.Open(path_, DatabasePassword());
  EXPECT_EQ(Rows("select * from zd_jldw"), 1);

  // The refusal must not depend on the file being a database: four plain bytes are protected too.
  // The file is closed before the call so that the bytes are on disk and not in a buffer.
  const QString other = dir_.filePath("notes.qvd");
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep");
  file.close();
  EXPECT_THROW(CreateApplicationDatabase(other), EDatabaseError);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

// The folder named in the path does not exist, so creation has to fail with EDatabaseError. No
// fixture is used because no database is wanted beforehand.
TEST(SchemaFile, AFailedCreationLeavesNoFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("missing/gdzc.qvd");
  EXPECT_THROW(CreateApplicationDatabase(path), EDatabaseError);
  EXPECT_FALSE(QFile::exists(path));
}

// The schema can also be written without a path or password, into a connection the caller has
// already opened. Only the table names are compared, sorted because their order does not matter.
TEST(SchemaMemory, SchemaWritesIntoAnOpenDatabase) {
  SqliteDatabase db;
  db.OpenInMemory();
  WriteApplicationSchema(db);
  QStringList tables = db.TableNames();
  QStringList expected = ApplicationTableNames();
  tables.sort(Qt::CaseInsensitive);
  expected.sort(Qt::CaseInsensitive);
  EXPECT_EQ(tables, expected);
}

}  // namespace
