// TADOQuery and TADOTable over a temporary SQLite file: parameters, writing
// back through rowid or the key, auto-increment read-back, batches,
// master/detail, and the errors of read-only results and of SQLite.
#include "data_set_fixture.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/parameters.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives each test its own SQLite file with five small tables, a connection to it, and two ways to
// run SQL: Query prepares a TADOQuery for the test to work on, while Scalar reads one value
// straight from the database. Tests edit through the first and check through the second, so they
// see what was written and not only what a query holds in its buffer.
class AdoQueryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    connection.SetConnectionString("Data Source=" + dir_.filePath("stock.db"));
    SqliteDatabase::CreateDatabase(dir_.filePath("stock.db"), QString());
    connection.Open();
    // The rows are chosen for the tests: two equal 'box' rows in a table with no key, a column
    // named after the reserved word ADD, sl values 5, 6 and 7 that add up to 18, and dates stored
    // as day numbers, where 45293 reads as 2024-01-02.
    connection.Execute(
        "create table zd_jldw (mc TEXT COLLATE NOCASE);"
        "create table zd_gys (mc TEXT COLLATE NOCASE NOT NULL, [add] TEXT);"
        "create table hpzl (hpid INTEGER PRIMARY KEY AUTOINCREMENT, hpgg TEXT NOT NULL, "
        "  sl REAL, kcpd REAL DEFAULT 0);"
        "create table ywdj (djbh TEXT PRIMARY KEY, ywrq DATE);"
        "create table hpcrkdj (djbh TEXT, hpid INTEGER, sl REAL);"
        "insert into zd_jldw values ('box'), ('box'), ('pen');"
        "insert into ywdj values ('I001', 45292), ('I002', 45293), ('I003', 45294);"
        "insert into hpcrkdj values ('I001', 1, 5), ('I001', 2, 6), ('I002', 3, 7)");
  }

  // Returned closed, so a test can set parameters or the lock type before opening it.
  std::unique_ptr<TADOQuery> Query(const QString& sql) {
    auto query = std::make_unique<TADOQuery>();
    query->SetConnection(&connection);
    query->SQL()->SetText(sql);
    return query;
  }
  // First column of the first row. It runs a new query on the same connection, so changes still
  // waiting in another query's batch do not show.
  Variant Scalar(const QString& sql) {
    auto query = Query(sql);
    query->Open();
    return query->Fields()->Fields(0)->Value();
  }

  // Declared before the connection, so it is destroyed after it: the folder is removed only once
  // the connection to the file inside is gone.
  QTemporaryDir dir_;
  TADOConnection connection;
};

TEST_F(AdoQueryTest, AFreedConnectionIsForgottenByItsQueries) {
  // A second connection to the same file, which the test can destroy while the fixture's own stays
  // open.
  auto own = std::make_unique<TADOConnection>();
  own->SetConnectionString(connection.ConnectionString());
  TADOQuery query;
  query.SetConnection(own.get());
  query.SQL()->SetText("select * from zd_jldw");
  query.Open();
  // The query must close itself and drop its pointer here; a kept pointer would dangle. Opening it
  // on the other connection then shows it is still usable.
  own.reset();
  EXPECT_EQ(query.Connection(), nullptr);
  EXPECT_FALSE(query.Active());
  query.SetConnection(&connection);
  query.Open();
  EXPECT_EQ(query.RecordCount(), 3);
}

TEST_F(AdoQueryTest, ParametersHoldAnyTextVerbatim) {
  // Holds quotes, a statement separator, a comment mark, something like a parameter, wildcards and
  // a backslash. Had any of it been pasted into the SQL, the row would not read back equal.
  const QString nasty = "O'Brien \"quoted\"; drop table zd_gys; -- :mc %_ \\";
  auto insert = Query("insert into zd_gys (mc, [add]) values (:mc, :addr)");
  EXPECT_EQ(insert->Parameters()->Count(), 2);
  insert->ParamByName("mc")->SetValue(nasty);
  insert->ParamByName("addr")->SetValue("it's ':here'");
  EXPECT_EQ(insert->ExecSQL(), 1);

  // Only the bare :mc is a parameter; the one inside quotes and the one in the comment must be
  // skipped. The condition on ':mc' is true, so it does not affect the result.
  auto query = Query("select mc, [add] from zd_gys where mc = :mc and ':mc' <> '' -- :ignored");
  EXPECT_EQ(query->Parameters()->ParseSQL(query->SQL()->Text(), false).join(u','), "mc");
  query->ParamByName("mc")->SetValue(nasty);
  query->Open();
  ASSERT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(query->FieldByName("mc")->AsString(), nasty);
  EXPECT_EQ(query->FieldByName("add")->AsString(), "it's ':here'");
  EXPECT_EQ(DatabaseErrorOf([&] { query->ParamByName("nope"); }), "Parameter 'nope' not found");
}

TEST_F(AdoQueryTest, KeylessRowsAreEditedThroughRowid) {
  auto query = Query("select * from zd_jldw");
  query->Open();
  EXPECT_EQ(query->FieldCount(), 1) << "the rowid stays hidden";
  // Both first rows hold 'box', so an update that found its row by value would change the two of
  // them.
  query->Next();  // the second 'box'
  query->Edit();
  query->FieldByName("mc")->SetAsString("crate");
  query->Post();
  query->Last();
  query->Delete();  // 'pen'
  // Read in rowid order: the first 'box' is untouched, the second became 'crate' and 'pen' is
  // gone.
  EXPECT_EQ(Scalar("select group_concat(mc, ',') from (select mc from zd_jldw order by rowid)").AsString(),
            "box,crate");

  query->Append();
  query->FieldByName("mc")->SetAsString("ream");
  query->Post();
  query->Refresh();
  EXPECT_EQ(query->FieldByName("mc")->AsString(), "ream") << "refresh stays on the same row";
  EXPECT_EQ(query->RecordCount(), 3);
}

TEST_F(AdoQueryTest, ReservedWordColumnsAndRequiredColumns) {
  auto table = std::make_unique<TADOTable>();
  table->SetConnection(&connection);
  table->SetTableName("zd_gys");
  table->Open();
  EXPECT_TRUE(table->FieldByName("mc")->Required());
  table->Append();
  table->FieldByName("add")->SetAsString("1 Road");
  // The failed Post leaves the new record open for editing, so filling in mc and posting again
  // completes the same record.
  EXPECT_EQ(DatabaseErrorOf([&] { table->Post(); }), "Field 'mc' must have a value");
  table->FieldByName("mc")->SetAsString("Acme");
  table->Post();
  table->Edit();
  table->FieldByName("add")->SetAsString("2 Road");
  table->Post();
  // 'ACME' finds 'Acme' because the column is declared NOCASE.
  EXPECT_EQ(Scalar("select [add] from zd_gys where mc = 'ACME'").AsString(), "2 Road");
}

TEST_F(AdoQueryTest, InsertReadsBackGeneratedValues) {
  auto query = Query("select * from hpzl");
  query->Open();
  EXPECT_EQ(query->FieldByName("hpid")->DataType(), ftAutoInc);
  for (const char* name : {"pen", "ink"}) {
    query->Append();
    query->FieldByName("hpgg")->SetAsString(name);
    query->Post();
  }
  // The table was empty, so the two inserts get ids 1 and 2; the query knows the second without
  // being reopened.
  EXPECT_EQ(query->FieldByName("hpid")->AsInteger(), 2);
  EXPECT_FALSE(query->FieldByName("kcpd")->IsNull()) << "the column default came back";
  EXPECT_EQ(query->FieldByName("kcpd")->AsFloat(), 0.0);
  // Editing the row just inserted works only if its generated key was read back, since the update
  // has to find hpid 2.
  query->Edit();
  query->FieldByName("sl")->SetAsFloat(3.5);
  query->Post();
  EXPECT_EQ(Scalar("select sl from hpzl where hpid = 2").AsDouble(), 3.5);
}

TEST_F(AdoQueryTest, JoinsAndAggregatesAreReadOnly) {
  auto join = Query("select d.djbh, d.ywrq, r.sl from ywdj d join hpcrkdj r on r.djbh = d.djbh");
  join->Open();
  // I001 has two detail rows, I002 one and I003 none, which makes 3.
  EXPECT_EQ(join->RecordCount(), 3);
  EXPECT_FALSE(join->CanModify());
  EXPECT_TRUE(DatabaseErrorOf([&] { join->Edit(); }).contains("read-only"));

  auto sum = Query("select djbh, sum(sl) as total from hpcrkdj group by djbh");
  sum->Open();
  EXPECT_EQ(sum->FieldByName("total")->DataType(), ftFloat);
  // 5 + 6 for I001, the first group.
  EXPECT_EQ(sum->FieldByName("total")->AsFloat(), 11.0);
  EXPECT_THROW(sum->Insert(), EDatabaseError);
}

TEST_F(AdoQueryTest, SqliteErrorsNameTheStatement) {
  // Setting the text reports nothing; the error comes on Open and must leave the query closed.
  auto query = Query("select * from nosuch");
  const QString message = DatabaseErrorOf([&] { query->Open(); });
  EXPECT_TRUE(message.contains("no such table")) << message.toStdString();
  EXPECT_TRUE(message.contains("select * from nosuch")) << message.toStdString();
  EXPECT_FALSE(query->Active());
}

TEST_F(AdoQueryTest, BatchWritesAllInOneTransactionOrNothing) {
  auto query = Query("select * from hpcrkdj");
  query->SetLockType(ltBatchOptimistic);
  query->Open();
  // Three pending changes: the first row's sl goes from 5 to 50, the last row (7) is deleted, and
  // a row for I003 is added with no sl.
  query->Edit();
  query->FieldByName("sl")->SetAsFloat(50);
  query->Post();
  query->Last();
  query->Delete();
  query->Append();
  query->FieldByName("djbh")->SetAsString("I003");
  query->Post();
  EXPECT_EQ(Scalar("select sum(sl) from hpcrkdj").AsDouble(), 18.0) << "nothing written before UpdateBatch";

  // Refuses only the new I003 row, so the update and the deletion in the same batch must be undone
  // with it.
  connection.Execute("create trigger refuse before insert on hpcrkdj when new.djbh = 'I003' "
                     "begin select raise(abort, 'refused'); end");
  EXPECT_TRUE(DatabaseErrorOf([&] { query->UpdateBatch(); }).contains("refused"));
  EXPECT_EQ(Scalar("select sum(sl) from hpcrkdj").AsDouble(), 18.0) << "the failed batch was rolled back";
  // The changes stay pending after the failure, so the same batch can be sent again once the
  // trigger is gone.
  EXPECT_TRUE(query->UpdatesPending());

  connection.Execute("drop trigger refuse");
  query->UpdateBatch();
  // 50 + 6 over three rows; the I003 row counts, but its null sl adds nothing to the sum.
  EXPECT_EQ(Scalar("select count(*) || ':' || sum(sl) from hpcrkdj").AsString(), "3:56.0");

  query->Edit();
  query->FieldByName("sl")->SetAsFloat(99);
  query->Post();
  query->CancelBatch();
  // The cursor is still on the I003 row, whose stored sl is null, so cancelling brings back null
  // and not 99.
  EXPECT_TRUE(query->FieldByName("sl")->IsNull());
  EXPECT_FALSE(query->UpdatesPending());
}

TEST_F(AdoQueryTest, DetailFollowsItsMaster) {
  auto master = Query("select * from ywdj order by djbh");
  TDataSource source;
  source.SetDataSet(master.get());
  // The parameter has the same name as a master field and takes its value from there; the test
  // never sets it.
  auto detail = Query("select * from hpcrkdj where djbh = :djbh order by hpid");
  detail->SetDataSource(&source);
  master->Open();
  detail->Open();
  EXPECT_EQ(Column(*detail, "hpid").join(u','), "1,2");
  int opened = 0;
  // Attached after the first read of the detail, so only scrolling caused by the master's move and
  // the read after it is counted.
  detail->AfterScroll = [&](TDataSet*) { ++opened; };
  master->Next();
  EXPECT_EQ(Column(*detail, "hpid").join(u','), "3");
  EXPECT_GE(opened, 1);
  master->Next();
  // I003 has no detail rows: the detail becomes empty instead of keeping those of I002.
  EXPECT_TRUE(detail->IsEmpty());
  master->First();
  EXPECT_EQ(detail->RecordCount(), 2);
  detail->SetDataSource(nullptr);
}

// Texts go from the statement into the record buffer as bytes: every kind of
// text must read back as it was stored, and text in a date column as a date.
TEST_F(AdoQueryTest, TextsReadBackAsStored) {
  connection.Execute("create table notes (n INTEGER, t TEXT, d DATE)");
  // Covers ASCII, Chinese, a mix, a character outside the basic plane, an embedded zero and a null
  // QString. The length 10 is given because the text would otherwise end at the zero byte.
  const QString texts[] = {"plain", "\u529E\u516C\u7528\u54C1", "\u529E\u516C\u7528\u54C1 0-12345",
                           QString::fromUtf8("\xF0\x9F\x93\x8E clip"), QString::fromUtf8(QByteArray("nul\0inside", 10)),
                           QString()};
  auto insert = Query("insert into notes (n, t, d) values (:n, :t, '2024-01-02')");
  for (int i = 0; i < 6; ++i) {
    insert->ParamByName("n")->SetValue(i);
    insert->ParamByName("t")->SetValue(texts[i]);
    insert->ExecSQL();
  }
  // The bytes C0 AF are not valid UTF-8 and 41 is 'A'. The cast stores them as text unchanged.
  connection.Execute("insert into notes (n, t) values (6, cast(x'C0AF41' as text))");  // not UTF-8

  auto query = Query("select t, t || '!' as e, d from notes order by n");
  query->Open();
  EXPECT_EQ(query->FieldByName("e")->DataType(), ftString) << "typed by its first value";
  for (int i = 0; i < 7; ++i, query->Next()) {
    // The literal is split because "A" would otherwise be read as part of the hex escape. The
    // expected text is whatever Qt makes of the same bad bytes.
    const QString text = i < 6 ? texts[i] : QString::fromUtf8("\xC0\xAF" "A");
    EXPECT_EQ(query->FieldByName("t")->AsString(), text) << i;
    EXPECT_EQ(query->FieldByName("t")->Value().AsString(), text) << i;
    // For the null QString this expects "!", so it was stored as empty text: in SQL, NULL || '!'
    // would be NULL.
    EXPECT_EQ(query->FieldByName("e")->AsString(), text + u'!') << i;
  }
  query->First();
  // The date was inserted as text, yet the DATE column must yield a date value and not a string.
  EXPECT_EQ(query->FieldByName("d")->Value().Type(), varDate);
  EXPECT_EQ(query->FieldByName("d")->AsString(), "2024-01-02");
}

TEST_F(AdoQueryTest, ChangingTheTextClosesAndReparses) {
  auto query = Query("select * from ywdj where djbh = :a");
  query->ParamByName("a")->SetValue("I002");
  query->Open();
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(query->FieldByName("ywrq")->AsString(), "2024-01-02");
  // Replacing the text closes the query and parses the parameters again: a keeps "I002", b is new
  // and needs a value before Open.
  query->SQL()->SetText("select * from ywdj where djbh = :a or djbh = :b");
  EXPECT_FALSE(query->Active());
  EXPECT_EQ(query->ParamByName("a")->Value().AsString(), "I002") << "values of kept names stay";
  query->ParamByName("b")->SetValue("I003");
  query->Open();
  // I002 through the kept value of a and I003 through b.
  EXPECT_EQ(query->RecordCount(), 2);
}

}  // namespace
