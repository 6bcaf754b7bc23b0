// A query larger than the rows read on Open: whatever needs the unread rows
// reads them, and nothing a caller sees differs from a set read whole, also
// when its own connection writes or ends a transaction meanwhile.
#include "data_set_fixture.h"
#include "database_file_fixture.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Must stay above the number of rows read on Open, or OpenQuery's check fails. Ids run from 1 to
// this value, so in id order a row's record number equals its id, which the expected texts use.
constexpr int kRows = 3000;

// Every test starts from a table of kRows rows and opens it through OpenQuery, which confirms that
// rows are still unread before the test acts. The base class supplies the connection, the file
// path and Query.
class AdoQueryFetchTest : public DatabaseFileTest {
protected:
  void SetUp() override {
    DatabaseFileTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the code would go on with no usable connection.
    if (HasFatalFailure()) return;
    connection.Execute("create table t (id INTEGER PRIMARY KEY, name TEXT)");
    Fill();
  }

  // Empties and refills the table, so it also serves to undo a case's writes. The recursion starts
  // at 1 and adds 1 while x is below kRows, giving ids 1 to 3000 named 'row 1' to 'row 3000'.
  void Fill() {
    connection.Execute(QString("delete from t;"
                               "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                               "insert into t select x, 'row ' || x from n")
                           .arg(kRows));
  }

  // Opened, with rows still unread (else the test would prove nothing).
  std::unique_ptr<TADOQuery> OpenQuery(const QString& sql = "select id, name from t order by id") {
    auto query = Query(sql);
    query->Open();
    // A set that is not sequenced still has rows to read. The check is not fatal, so the query is
    // returned even when it fails.
    EXPECT_FALSE(query->IsSequenced()) << "the set must be larger than the rows read on Open";
    return query;
  }

  // Moves the cursor to the last record as a side effect.
  static QString LastName(TADOQuery& query) {
    query.Last();
    return query.FieldByName("name")->AsString();
  }
};

QString Place(TDataSet& ds) {
  return QString("recno %1, id %2, eof %3").arg(ds.RecNo()).arg(ds.FieldByName("id")->AsInteger()).arg(ds.Eof());
}

TEST_F(AdoQueryFetchTest, WhatNeedsTheUnreadRowsReadsThem) {
  // One arg call replaces both %1 marks, giving "recno 3000, id 3000, eof 1".
  const QString last = QString("recno %1, id %1, eof 1").arg(kRows);
  const struct {
    const char* name;
    std::function<QString(TADOQuery&)> act;
    QString expected;
  } cases[] = {
      {"Last", [](TADOQuery& q) { q.Last(); return Place(q); }, last},
      {"RecordCount", [](TADOQuery& q) { return QString::number(q.RecordCount()); }, QString::number(kRows)},
      {"Next to the end",
       [](TADOQuery& q) {
         int seen = 0;
         // Next on the last record sets Eof but stays on that record, so the count is 3000 and the
         // place is still record 3000.
         for (; !q.Eof(); q.Next()) ++seen;
         return QString("seen %1, ").arg(seen) + Place(q);
       },
       QString("seen %1, ").arg(kRows) + last},
      {"MoveBy past the end",
       [](TADOQuery& q) {
         // Asks for 6000 steps from record 1; only 2999 are possible, and that is the number
         // returned.
         const int moved = q.MoveBy(kRows * 2);
         return QString("moved %1, ").arg(moved) + Place(q);
       },
       QString("moved %1, ").arg(kRows - 1) + last},
      {"SetRecNo", [](TADOQuery& q) { q.SetRecNo(kRows - 1); return Place(q); },
       QString("recno %1, id %1, eof 0").arg(kRows - 1)},
      {"Locate",
       [](TADOQuery& q) {
         const bool found = q.Locate("id", kRows - 2, {});
         return QString("found %1, ").arg(found) + Place(q);
       },
       QString("found 1, recno %1, id %1, eof 0").arg(kRows - 2)},
      {"Locate a missing key",
       [](TADOQuery& q) {
         // Only reading every row can show that the key is missing, and the cursor must still be
         // on record 1 afterwards.
         const bool found = q.Locate("id", -1, {});
         return QString("found %1, ").arg(found) + Place(q);
       },
       "found 0, recno 1, id 1, eof 0"},
      {"Lookup", [](TADOQuery& q) { return q.Lookup("id", kRows, "name").AsString(); }, QString("row %1").arg(kRows)},
      {"Filter",
       [](TADOQuery& q) {
         // "id > 2998" leaves ids 2999 and 3000, both far behind the rows read on Open, so the
         // first visible record is 2999.
         q.SetFilter(QString("id > %1").arg(kRows - 2));
         q.SetFiltered(true);
         return QString::number(q.RecordCount()) + ", " + Place(q);
       },
       QString("2, recno 1, id %1, eof 0").arg(kRows - 1)},
      {"Sort",
       [](TADOQuery& q) {
         q.SetSort("id desc");
         // Descending order brings id 3000 to the front, which works only if the unread rows take
         // part in the sort.
         q.First();
         return Place(q);
       },
       QString("recno 1, id %1, eof 0").arg(kRows)},
  };
  for (const auto& c : cases) {
    // A fresh query for each case, since rows read by one case would hide a fault in the next.
    auto query = OpenQuery();
    EXPECT_EQ(c.act(*query), c.expected) << c.name;
  }
}

TEST_F(AdoQueryFetchTest, WritesAndTransactionsOnTheConnectionLeaveTheOpenSetAsItWas) {
  const struct {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"update through the connection", [&] { connection.Execute("update t set name = 'changed'"); }},
      {"delete through another query",
       [&] {
         Query("delete from t where id > 10")->ExecSQL();
       }},
      {"insert in a committed transaction",
       [&] {
         connection.BeginTrans();
         connection.Execute("insert into t (name) values ('late')");
         connection.CommitTrans();
       }},
      {"a transaction rolled back", [&] {
         // Nothing is written here: ending a transaction must not by itself cut off the rows still
         // to be read.
         connection.BeginTrans();
         connection.RollbackTrans();
       }},
  };
  for (const auto& c : cases) {
    auto query = OpenQuery();
    // Runs between opening the set and reading its rest. The count and last name checked below
    // would differ if the later rows showed the write.
    c.act();
    EXPECT_EQ(query->RecordCount(), kRows) << c.name;
    EXPECT_EQ(LastName(*query), QString("row %1").arg(kRows)) << c.name;
    // Restores the table for the next case; this query has read all its rows by now.
    Fill();
  }
}

TEST_F(AdoQueryFetchTest, EditingWhileRowsAreUnreadKeepsThemAndTheirOrder) {
  auto edited = OpenQuery();
  // Edits record 1 while later rows are unread; reading them afterwards must neither drop nor
  // repeat a record.
  edited->Edit();
  edited->FieldByName("name")->SetAsString("first");
  edited->Post();
  EXPECT_EQ(edited->RecordCount(), kRows);

  auto appended = OpenQuery();
  appended->Append();
  appended->FieldByName("name")->SetAsString("appended");
  appended->Post();
  // The table holds 3000 rows, so the new record is number 3001 even though most of the others had
  // not been read when Append was called.
  EXPECT_EQ(appended->RecNo(), kRows + 1) << "an appended record follows every row, read or not";
  EXPECT_EQ(appended->RecordCount(), kRows + 1);
  appended->Prior();
  EXPECT_EQ(appended->FieldByName("name")->AsString(), QString("row %1").arg(kRows));

  // Matches id 1 by its new name and ids 101 to 3001, which keeps the result large enough for
  // OpenQuery's check while putting the two changed rows at its ends.
  auto check = OpenQuery("select id, name from t where name in ('first', 'appended') or id > 100 order by id");
  EXPECT_EQ(check->FieldByName("name")->AsString(), "first");
  EXPECT_EQ(LastName(*check), "appended");
}

TEST_F(AdoQueryFetchTest, CloseAndRequeryBeforeAllIsReadReleaseTheFile) {
  auto query = OpenQuery();
  query->Close();
  SqliteDatabase other;  // a second connection writes only when no read holds the file
  other.Open(Path(), QString());
  other.Execute("insert into t (name) values ('from elsewhere')");

  query->Open();
  // Requery drops a set that is only partly read and starts another, which again has unread rows.
  query->Requery();
  EXPECT_FALSE(query->IsSequenced());
  EXPECT_EQ(query->RecordCount(), kRows + 1);
  // This write succeeds because RecordCount has just read the set to its end, so the query no
  // longer holds the file.
  other.Execute("delete from t where name = 'from elsewhere'");
}

TEST_F(AdoQueryFetchTest, TheRestIsReadWhenTheEventLoopIdles) {
  // QCoreApplication keeps references to argc and argv, so these locals are declared before it and
  // outlive it.
  int argc = 1;
  char name[] = "data_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  auto query = OpenQuery();
  TDataSource source;
  source.SetDataSet(query.get());
  int changes = 0;
  // Attached after SetDataSet, so a notification from connecting the source is not counted.
  source.OnDataChange = [&](TObject*, TField*) { ++changes; };

  EXPECT_TRUE(WaitFor([&query] { return query->IsSequenced(); }, TWait("the rest of the rows")));
  EXPECT_EQ(changes, 1) << "controls hear once that every row is there";
  // Reading in the background must not move the cursor.
  EXPECT_EQ(query->RecNo(), 1);
  SqliteDatabase other;
  other.Open(Path(), QString());
  EXPECT_EQ(other.Execute("update t set name = 'x' where id = 1"), 1);
}

// A grid's window of records is the same as over a set read whole.
TEST_F(AdoQueryFetchTest, ALinkWindowLooksAsOverTheWholeSet) {
  auto lazy = OpenQuery();
  auto whole = OpenQuery();
  // Asking for the count forces this set to be read whole; the other stays partly read.
  whole->RecordCount();
  TDataSource lazySource, wholeSource;
  lazySource.SetDataSet(lazy.get());
  wholeSource.SetDataSet(whole.get());
  TDataLink lazyLink, wholeLink;
  for (TDataLink* link : {&lazyLink, &wholeLink}) link->SetBufferCount(20);
  lazyLink.SetDataSource(&lazySource);
  wholeLink.SetDataSource(&wholeSource);
  const auto window = [](const TDataLink& link) {
    return QString("%1+%2 of %3").arg(link.FirstRecord()).arg(link.ActiveRecord()).arg(link.RecordCount());
  };
  // Steps of 3 visit 500 records from 1 to 1498, so the lazy set passes from rows already read
  // into unread ones along the way.
  for (int recNo = 1; recNo <= 1500; recNo += 3) {
    lazy->SetRecNo(recNo);
    whole->SetRecNo(recNo);
    // Fatal, so the first difference ends the test instead of being reported for every later step.
    ASSERT_EQ(window(lazyLink), window(wholeLink)) << recNo;
  }
}

}  // namespace
