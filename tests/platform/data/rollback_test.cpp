// Data sets after a transaction that did not commit: the file takes no more
// writes from the n-th on (n = 1, 2, ... until the transaction needs fewer),
// or a statement after the post is refused. After each failure every data
// set that wrote shows what the file holds, the record posted last is edited
// again with the user's values, and one retry stores exactly those.
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/string_list.h"
#include "tests/support/failing_disk.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class Rollback : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SqliteDatabase::CreateDatabase(Path(), QString());
    connection.SetConnectionString("Data Source=" + Path());
    connection.Open();
    connection.Execute(
        "create table units (mc TEXT NOT NULL);"
        "create table goods (hpid INTEGER PRIMARY KEY AUTOINCREMENT, hpgg TEXT, xkcl REAL);"
        "insert into units values ('box'), ('pen');"
        "insert into goods (hpgg, xkcl) values ('ink', 10), ('tape', 5), ('glue', 0)");
  }

  QString Path() const { return dir_.filePath("stock.db"); }

  std::unique_ptr<TADOQuery> Query(const QString& sql, TLockType lock = ltOptimistic) {
    auto query = std::make_unique<TADOQuery>();
    query->SetConnection(&connection);
    query->SetLockType(lock);
    query->SQL()->SetText(sql);
    query->Open();
    return query;
  }

  // The first column of every row, as the file holds it, read by a connection of its own.
  QStringList Stored(const QString& sql) const {
    SqliteDatabase file;
    file.Open(Path(), QString());
    SqliteStatement select(file, sql);
    QStringList values;
    while (select.Step()) values << select.ColumnValue(0).AsString();
    return values;
  }

  static QStringList Shown(TDataSet* dataSet, const QString& field) {
    QStringList values;
    const TBookmark place = dataSet->GetBookmark();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) values << dataSet->FieldByName(field)->AsString();
    dataSet->GotoBookmark(place);
    return values;
  }

  // Runs work and commits it with writes failing from the n-th on, for
  // n = 1, 2, ... until the commit goes through; check runs after each
  // failed commit. Answers how many failed.
  int CommitFailingAtEachWrite(const std::function<void()>& work, const std::function<void(int n)>& check) {
    for (int n = 1;; ++n) {
      connection.BeginTrans();
      try {
        work();
      } catch (...) {
        connection.RollbackTrans();
        throw;
      }
      disk.FailFromWrite(n);
      try {
        connection.CommitTrans();
        disk.Free();
        return n - 1;
      } catch (const EDatabaseError&) {
        disk.Free();
        EXPECT_FALSE(connection.InTransaction());
        check(n);
      }
    }
  }

  QTemporaryDir dir_;
  TFailingDisk disk;  // before the connection: a database takes its file layer when opened
  TADOConnection connection;
};

TEST_F(Rollback, AnEditAnInsertAndADeleteShowTheFileAfterEachFailedCommitAndOneRetryStoresThem) {
  const struct {
    const char* name;
    std::function<void(TDataSet*)> change;  // on the units, as a user makes it
    TDataSetState stateAfterFailure;        // the user's record again, or browsing
    QString currentAfterFailure;
    QStringList stored;  // the file after the retry
  } changes[] = {
      {"edit", [](TDataSet* units) { units->Edit(); units->FieldByName("mc")->SetAsString("crate"); units->Post(); },
       dsEdit, "crate", {"crate", "pen"}},
      {"insert",
       [](TDataSet* units) { units->Append(); units->FieldByName("mc")->SetAsString("bucket"); units->Post(); },
       dsInsert, "bucket", {"box", "pen", "bucket"}},
      {"delete", [](TDataSet* units) { units->Delete(); }, dsBrowse, "box", {"pen"}},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    connection.Execute("delete from units; insert into units values ('box'), ('pen')");
    auto units = Query("select mc from units");
    // The same 保存 again: it posts the record edited again, or makes the change anew.
    const int failures = CommitFailingAtEachWrite(
        [&] {
          if (units->State() == dsBrowse) change.change(units.get());
          else units->Post();
        },
        [&](int) {
          EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"box", "pen"}));
          EXPECT_EQ(units->State(), change.stateAfterFailure);
          EXPECT_EQ(units->FieldByName("mc")->AsString(), change.currentAfterFailure);
          EXPECT_EQ(units->Modified(), change.stateAfterFailure != dsBrowse);
          EXPECT_EQ(units->RecordCount(), 2);
        });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(units->State(), dsBrowse);
    EXPECT_EQ(Stored("select mc from units order by rowid"), change.stored);
    EXPECT_EQ(Shown(units.get(), "mc"), change.stored);
  }
}

TEST_F(Rollback, TwoDataSetsPostedInOneTransactionShowTheFileWhenALaterStatementIsRefused) {
  auto units = Query("select mc from units");
  auto goods = Query("select * from goods");
  connection.BeginTrans();
  units->Edit();
  units->FieldByName("mc")->SetAsString("crate");
  units->Post();
  goods->Last();
  goods->Delete();
  goods->Append();
  goods->FieldByName("hpgg")->SetAsString("clip");
  goods->FieldByName("xkcl")->SetAsFloat(3);
  goods->Post();
  EXPECT_THROW(connection.Execute("insert into units values (null)"), EDatabaseError);
  connection.RollbackTrans();

  EXPECT_EQ(units->State(), dsEdit);  // the user's edit, ready to post again
  EXPECT_EQ(units->FieldByName("mc")->AsString(), "crate");
  EXPECT_EQ(goods->State(), dsInsert);
  EXPECT_EQ(goods->FieldByName("hpgg")->AsString(), "clip");
  EXPECT_TRUE(goods->FieldByName("hpid")->IsNull());  // no key of a row that was never stored
  goods->Cancel();
  EXPECT_EQ(Shown(goods.get(), "hpgg"), QStringList({"ink", "tape", "glue"}));  // the deleted row is back
  units->Cancel();
  EXPECT_EQ(Shown(units.get(), "mc"), QStringList({"box", "pen"}));

  goods->Append();
  goods->FieldByName("hpgg")->SetAsString("clip");
  goods->Post();
  EXPECT_EQ(Stored("select hpgg from goods order by hpid"), QStringList({"ink", "tape", "glue", "clip"}));
}

// A batch written in the caller's transaction is pending again after the
// rollback, with the stored values as its old ones, so the same UpdateBatch
// writes it.
TEST_F(Rollback, ABatchIsPendingAgainAfterEachFailedCommit) {
  auto goods = Query("select * from goods", ltBatchOptimistic);
  for (goods->First(); !goods->Eof(); goods->Next()) {
    goods->Edit();
    goods->FieldByName("xkcl")->SetAsFloat(goods->FieldByName("xkcl")->AsFloat() + 1);
    goods->Post();
  }
  const int failures = CommitFailingAtEachWrite([&] { goods->UpdateBatch(); }, [&](int) {
    EXPECT_EQ(Stored("select xkcl from goods order by hpid"), QStringList({"10", "5", "0"}));
    EXPECT_TRUE(goods->UpdatesPending());
    EXPECT_EQ(Shown(goods.get(), "xkcl"), QStringList({"11", "6", "1"}));
    goods->First();
    EXPECT_EQ(goods->FieldByName("xkcl")->OldValue().AsInteger(), 10);
  });
  EXPECT_GT(failures, 0);
  EXPECT_FALSE(goods->UpdatesPending());
  EXPECT_EQ(Stored("select xkcl from goods order by hpid"), QStringList({"11", "6", "1"}));
}

// A post in no caller's transaction commits by itself: a failed commit
// leaves the record in edit, and the next post stores it.
TEST_F(Rollback, APostInItsOwnTransactionStaysInEditWhenItsCommitFails) {
  auto units = Query("select mc from units");
  units->Edit();
  units->FieldByName("mc")->SetAsString("crate");
  disk.Fill();
  EXPECT_THROW(units->Post(), EDatabaseError);
  EXPECT_EQ(units->State(), dsEdit);
  EXPECT_FALSE(connection.InTransaction());
  disk.Free();
  units->Post();
  EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"crate", "pen"}));
}

TEST_F(Rollback, RowsReadInsideTheTransactionAreReadAgain) {
  auto units = Query("select mc from units");
  connection.BeginTrans();
  connection.Execute("delete from units");
  units->Refresh();
  EXPECT_TRUE(units->IsEmpty());
  connection.RollbackTrans();
  EXPECT_EQ(Shown(units.get(), "mc"), QStringList({"box", "pen"}));
}

}  // namespace
