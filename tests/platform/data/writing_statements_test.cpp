// Statements that write and return rows (RETURNING, a pragma that sets a
// mode and reports it) through every road a program has: a query's Open, its
// ExecSQL and the connection's Execute; alone, beside a query kept open, in
// a transaction and while a rollback is shown. Each writes once or is
// refused before it writes. What only reads (EXPLAIN, a pragma without a
// value) goes on while writes are held; pragma optimize, which writes, does not.
#include "data_set_fixture.h"
#include "database_file_fixture.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

const QString kWritesHeld = QStringLiteral("Nothing is written while data sets are shown as stored after a rollback");
const QString kNotReadAgain = QStringLiteral(
    "The rows a statement that writes returned are not read again: that would write again "
    "(close and open it to run it again)");

// The first column of every row the data set shows.
QStringList FirstColumn(TDataSet* dataSet) { return Column(*dataSet, dataSet->Fields()->Fields(0)->FieldName()); }

class WritingStatements : public DatabaseFileTest {
protected:
  void SetUp() override {
    DatabaseFileTest::SetUp();
    if (HasFatalFailure()) return;
    // More rows than a query reads on Open: a query of them stays open.
    connection.Execute(
        "create table o (t TEXT); create table many (n INTEGER PRIMARY KEY);"
        "with recursive c (n) as (select 1 union all select n + 1 from c where n < 250) "
        "insert into many select n from c");
    StartOver();
  }

  // o holds one row; the file keeps its journal beside it.
  void StartOver() {
    if (connection.InTransaction()) connection.RollbackTrans();
    connection.Execute("delete from o; insert into o values ('old'); pragma journal_mode=delete");
  }

  // The rows of o and the journal mode, as the file holds them, read by a
  // connection of its own that writes nothing.
  QStringList Stored() const {
    SqliteDatabase file;
    file.Open(Path(), QString(), SqliteDatabase::TAccess::AsItStands);
    QStringList values;
    for (const char* sql : {"select t from o order by rowid", "pragma journal_mode"}) {
      SqliteStatement select(file, sql);
      while (select.Step()) values << select.ColumnValue(0).AsString();
    }
    return values;
  }

  // Runs act where a control hearing of a rollback of this connection would.
  void WhileARollbackIsShown(const std::function<void()>& act) {
    auto shown = Query("select t from o");
    shown->Open();
    TDataSource source;
    source.SetDataSet(shown.get());
    bool ran = false;
    source.OnDataChange = [&](TObject*, TField*) {
      if (TADOConnection::ShowingRollback() && !std::exchange(ran, true)) act();
    };
    connection.BeginTrans();
    shown->Edit();
    shown->FieldByName("t")->SetAsString("typed");
    shown->Post();
    connection.RollbackTrans();
    EXPECT_TRUE(ran);
  }
};

// Every statement runs on every road in every situation, or is refused
// before it writes; none brings the program down.
TEST_F(WritingStatements, AWriteThatReturnsRowsWritesOnceOrIsRefusedOnEveryRoad) {
  const struct {
    const char* sql;
    QStringList returned;
    QStringList stored;  // o's rows and the journal mode once it ran
    bool runsInATransaction;
  } statements[] = {
      {"insert into o values ('new') returning t", {"new"}, {"old", "new", "delete"}, true},
      {"update o set t = 'upd' returning t", {"upd"}, {"upd", "delete"}, true},
      {"delete from o returning t", {"old"}, {"delete"}, true},
      {"with x (v) as (select 'cte') insert into o select v from x returning t", {"cte"}, {"old", "cte", "delete"},
       true},
      {"pragma journal_mode=wal", {"wal"}, {"old", "wal"}, false},
  };
  const struct {
    const char* name;
    bool showsRows;
    std::function<QStringList(TADOQuery*)> run;
  } roads[] = {
      {"Open", true,
       [](TADOQuery* query) {
         query->Open();
         return FirstColumn(query);
       }},
      {"ExecSQL", false,
       [](TADOQuery* query) {
         query->ExecSQL();
         return QStringList();
       }},
      {"the connection's Execute", false,
       [this](TADOQuery* query) {
         connection.Execute(query->SQL()->Text());
         return QStringList();
       }},
  };
  enum TSituation { Alone, BesideAnOpenQuery, InATransaction, WhileARollbackIsShownSituation };
  const char* const situations[] = {"alone", "beside a query kept open", "in a transaction",
                                    "while a rollback is shown"};
  const QStringList untouched = {"old", "delete"};

  for (const auto& statement : statements) {
    for (const auto& road : roads) {
      for (int situation = Alone; situation <= WhileARollbackIsShownSituation; ++situation) {
        SCOPED_TRACE(QString("%1 through %2 %3").arg(statement.sql, road.name, situations[situation]).toStdString());
        StartOver();
        auto query = Query(statement.sql);
        QStringList shown;
        QString error;
        auto run = [&] { error = DatabaseErrorOf([&] { shown = road.run(query.get()); }); };
        auto open = Query("select n from many");
        switch (situation) {
          case Alone:
            run();
            break;
          case BesideAnOpenQuery:
            open->Open();
            run();
            EXPECT_EQ(open->RecordCount(), 250);
            break;
          case InATransaction:
            connection.BeginTrans();
            run();
            if (error.isEmpty()) connection.CommitTrans();
            else connection.RollbackTrans();
            break;
          default:
            WhileARollbackIsShown(run);
            break;
        }

        if (situation == WhileARollbackIsShownSituation) {
          EXPECT_EQ(error, kWritesHeld);
        } else if (situation == InATransaction && !statement.runsInATransaction) {
          EXPECT_TRUE(error.contains("cannot change into wal mode from within a transaction")) << error.toStdString();
        } else {
          EXPECT_EQ(error, QString());
          EXPECT_EQ(shown, road.showsRows ? statement.returned : QStringList());
        }
        EXPECT_EQ(Stored(), error.isEmpty() ? statement.stored : untouched);
        EXPECT_EQ(query->Active(), error.isEmpty() && road.showsRows);
      }
    }
  }
}

// Its rows are read at once, however many, and its write is done when Open
// returns; reading them again would write again, so only an Open after a
// Close runs it again. The rows show what it wrote: they are not written back.
TEST_F(WritingStatements, AWriteOpenedAsAQueryRunsAgainOnlyWhenClosedAndOpenedAgain) {
  auto query = Query("update many set n = n + 1000 returning n");
  query->Open();
  EXPECT_EQ(query->RecordCount(), 250);
  EXPECT_FALSE(query->CanModify());
  auto sum = [&] {
    SqliteDatabase file;
    file.Open(Path(), QString(), SqliteDatabase::TAccess::AsItStands);
    SqliteStatement select(file, "select sum(n) from many");
    select.Step();
    return select.ColumnValue(0).AsInteger();
  };
  const int once = 250 * 251 / 2 + 250 * 1000;
  EXPECT_EQ(sum(), once);

  EXPECT_EQ(DatabaseErrorOf([&] { query->Refresh(); }), kNotReadAgain);
  EXPECT_EQ(DatabaseErrorOf([&] { query->Requery(); }), kNotReadAgain);
  // Refused in another transaction, it read nothing there: that one's
  // rollback leaves it as it was.
  connection.BeginTrans();
  connection.Execute("insert into o values ('other')");
  EXPECT_EQ(DatabaseErrorOf([&] { query->Refresh(); }), kNotReadAgain);
  connection.RollbackTrans();
  EXPECT_TRUE(query->Active());
  EXPECT_EQ(query->RecordCount(), 250);
  query->Open();
  EXPECT_TRUE(query->Active());
  EXPECT_EQ(query->RecordCount(), 250);
  EXPECT_EQ(sum(), once);

  query->Close();
  query->Open();
  EXPECT_EQ(sum(), once + 250 * 1000);
}

// Its rows were what the rolled-back write returned: they cannot be shown
// as stored, and reading again would write again.
TEST_F(WritingStatements, AWriteOpenedInATransactionThatIsRolledBackLeavesNothingAndCloses) {
  connection.BeginTrans();
  auto query = Query("insert into o values ('new') returning t");
  query->Open();
  EXPECT_EQ(FirstColumn(query.get()), QStringList({"new"}));
  connection.RollbackTrans();
  EXPECT_FALSE(query->Active());
  EXPECT_EQ(Stored(), QStringList({"old", "delete"}));
}

TEST_F(WritingStatements, ExplainsAndAPragmaWithoutAValueReadWhileWritesAreHeld) {
  auto open = Query("select n from many");
  open->Open();
  const QString reason = QStringLiteral("writes held by the test");
  const SqliteDatabase::TWritesHeld held(reason);
  for (const char* sql : {"explain insert into o values ('x')", "explain query plan insert into o select t from o",
                          "explain query plan delete from o where t = 'old'", "pragma journal_mode",
                          "pragma main.journal_mode"}) {
    SCOPED_TRACE(sql);
    auto query = Query(sql);
    EXPECT_EQ(DatabaseErrorOf([&] { query->Open(); }), QString());
    EXPECT_GT(query->RecordCount(), 0);
    EXPECT_EQ(DatabaseErrorOf([&] { query->Refresh(); }), QString());
    EXPECT_EQ(DatabaseErrorOf([&] { connection.Execute(sql); }), QString());
  }
  auto mode = Query("pragma journal_mode");
  mode->Open();
  EXPECT_EQ(FirstColumn(mode.get()), QStringList({"delete"}));
  EXPECT_EQ(DatabaseErrorOf([&] { connection.Execute("pragma journal_mode=wal"); }), reason);
  EXPECT_EQ(DatabaseErrorOf([&] { connection.Execute("pragma user_version=7"); }), reason);
  // It writes its statistics, though SQLite calls it read-only.
  for (const char* sql : {"pragma optimize", "PRAGMA main.optimize(0x02)"}) {
    EXPECT_EQ(DatabaseErrorOf([&] { connection.Execute(sql); }), reason) << sql;
    EXPECT_EQ(DatabaseErrorOf([&] { Query(sql)->Open(); }), reason) << sql;
  }
  EXPECT_EQ(open->RecordCount(), 250);
  EXPECT_EQ(Stored(), QStringList({"old", "delete"}));
}

}  // namespace
