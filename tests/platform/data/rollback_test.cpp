// Data sets after a transaction that did not commit: the file takes no more
// writes from the n-th on (n = 1, 2, ... until the transaction needs fewer),
// or a statement after the post is refused. After each failure every data
// set that wrote shows what the file holds, the record posted last is edited
// again with the user's values, and one retry stores exactly those. Showing
// the rollback writes nothing, whatever the data sets are linked to.
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "tests/support/failing_disk.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtMessageHandler>
#include <cstdint>
#include <functional>
#include <thread>
#include <gtest/gtest.h>
#include <iterator>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace {

QStringList* capturedLog = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (capturedLog) *capturedLog << message;
}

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
        "create table m (id INTEGER PRIMARY KEY, name TEXT);"
        "create table d (mid INTEGER, line TEXT);"
        "create unique index d_line on d (mid, line);"
        "insert into units values ('box'), ('pen');"
        "insert into goods (hpgg, xkcl) values ('ink', 10), ('tape', 5), ('glue', 0)");
    capturedLog = &log;
    previousHandler_ = qInstallMessageHandler(CaptureLog);
  }

  void TearDown() override {
    qInstallMessageHandler(previousHandler_);
    capturedLog = nullptr;
  }

  QString Path() const { return dir_.filePath("stock.db"); }

  std::unique_ptr<TADOQuery> Unopened(const QString& sql, TLockType lock = ltOptimistic) {
    auto query = std::make_unique<TADOQuery>();
    query->SetConnection(&connection);
    query->SetLockType(lock);
    query->SQL()->SetText(sql);
    return query;
  }

  std::unique_ptr<TADOQuery> Query(const QString& sql, TLockType lock = ltOptimistic) {
    auto query = Unopened(sql, lock);
    query->Open();
    return query;
  }

  // Every row of every table as the file holds it, in text order, read by a
  // connection of its own (which first rolls back what a commit stopped
  // half-way left).
  QStringList Contents() const {
    SqliteDatabase file;
    file.Open(Path(), QString());
    QStringList rows;
    for (const QString& table : file.TableNames()) {
      SqliteStatement select(file, "select * from " + table + " order by rowid");
      while (select.Step()) {
        QStringList values;
        for (int c = 0; c < select.ColumnCount(); ++c) values << select.ColumnValue(c).AsString();
        rows << table + ": " + values.join(u'|');
      }
    }
    return Sorted(rows);
  }

  static QStringList Sorted(QStringList rows) {
    rows.sort();
    return rows;
  }

  // The first column of every row, as the file (the test's database unless
  // named) holds it, read by a connection of its own.
  QStringList Stored(const QString& sql, const QString& path = QString()) const {
    SqliteDatabase file;
    file.Open(path.isEmpty() ? Path() : path, QString());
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

  // A save typed once, then, after each failed commit, the records held
  // posted again, as a user presses 保存 again.
  int SaveFailingAtEachWrite(const std::function<void()>& typeAndSave, std::initializer_list<TDataSet*> held,
                             const std::function<void()>& check) {
    bool typed = false;
    return CommitFailingAtEachWrite(
        [&] {
          if (std::exchange(typed, true)) PostHeld(held);
          else typeAndSave();
        },
        [&](int n) {
          SCOPED_TRACE(testing::Message() << "commit failing at write " << n);
          check();
        });
  }

  // Runs a case of two linked data sets for either made first and either
  // failure: a line refused by the unique index, or the commit by the disk.
  static void ForEachCase(const char* linked, const std::function<void(bool linkedFirst, bool refusedLine)>& run) {
    for (const bool linkedFirst : {false, true}) {
      for (const bool refusedLine : {true, false}) {
        SCOPED_TRACE(QString("%1 made %2, %3")
                         .arg(linked, linkedFirst ? "first" : "second",
                              refusedLine ? "a line refused" : "each write failing")
                         .toStdString());
        run(linkedFirst, refusedLine);
      }
    }
  }

  // Filters the data set, the filter failing at each row it is asked about
  // while failures is above 0, which counts down.
  static void FilterFailingWhile(TDataSet* dataSet, int& failures) {
    dataSet->OnFilterRecord = [&failures](TDataSet*, bool&) {
      if (failures == 0) return;
      --failures;
      throw EDatabaseError("the filter failed");
    };
    dataSet->SetFiltered(true);
  }

  // A save pressed again posts the records the data sets still hold.
  static void PostHeld(std::initializer_list<TDataSet*> dataSets) {
    for (TDataSet* dataSet : dataSets)
      if (dataSet->State() != dsBrowse) dataSet->Post();
  }

  // Lines of documents, and notes of lines (a note once per line).
  void CreateLinesAndNotes() {
    connection.Execute("create table lines (id INTEGER PRIMARY KEY, mid INTEGER, line TEXT);"
                       "create table notes (lid INTEGER, note TEXT);"
                       "create unique index notes_note on notes (lid, note)");
  }

  // A statement run by another program on the same file.
  void RunAsAnotherProgram(const QString& sql) const {
    SqliteDatabase file;
    file.Open(Path(), QString());
    file.Execute(sql);
  }

  QTemporaryDir dir_;
  TFailingDisk disk;  // before the connection: a database takes its file layer when opened
  TADOConnection connection;
  QStringList log;  // what the program logged

private:
  QtMessageHandler previousHandler_ = nullptr;
};

// A new record as a user gives it: appended, typed by type, posted.
void PostNewRecord(TDataSet* dataSet, const std::function<void()>& type) {
  dataSet->Append();
  type();
  dataSet->Post();
}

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
      // The row went with the transaction: the user's record is its insert.
      {"insert edited again",
       [](TDataSet* units) {
         units->Append();
         units->FieldByName("mc")->SetAsString("bucket");
         units->Post();
         units->Edit();
         units->FieldByName("mc")->SetAsString("bin");
         units->Post();
       },
       dsInsert, "bin", {"box", "pen", "bin"}},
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

// A row the connection's AfterRowWrite refuses after it reached the file
// is undone before the data set's error handler hears of it, also in the
// caller's transaction: a handler that mends the value and retries stores
// the row once, and a retried delete deletes it once.
TEST_F(Rollback, ARowRefusedAfterItsWriteIsUndoneBeforeAHandlerRetries) {
  auto goods = Query("select hpgg from goods order by hpid");
  connection.AfterRowWrite = [](TADOConnection* written, const TRowWrite&) {
    SqliteStatement refused(written->Database(), "select count(*) from goods where hpgg = 'bad'");
    if (refused.Step() && refused.ColumnValue(0).AsInteger() > 0) throw EDatabaseError("a refused value");
  };
  int heard = 0;
  const TDataSetErrorEvent mendAndRetry = [&](TDataSet* dataSet, EDatabaseError&, TDataAction& action) {
    if (dataSet->State() != dsBrowse) dataSet->FieldByName("hpgg")->SetAsString("good");
    action = ++heard == 1 ? daRetry : daFail;  // one retry
  };
  goods->OnPostError = mendAndRetry;
  connection.BeginTrans();
  goods->Append();
  goods->FieldByName("hpgg")->SetAsString("bad");
  goods->Post();
  connection.CommitTrans();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Stored("select hpgg from goods order by hpid"), QStringList({"ink", "tape", "glue", "good"}));

  connection.AfterRowWrite = [&, refusals = 1](TADOConnection*, const TRowWrite&) mutable {
    if (refusals-- > 0) throw EDatabaseError("refused once");
  };
  goods->OnDeleteError = mendAndRetry;
  heard = 0;
  connection.BeginTrans();
  goods->First();
  goods->Delete();
  connection.CommitTrans();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Stored("select hpgg from goods order by hpid"), QStringList({"tape", "glue", "good"}));
  EXPECT_EQ(Shown(goods.get(), "hpgg"), QStringList({"tape", "glue", "good"}));
}

// SQLite rolls the caller's transaction back by itself after a failed
// statement (a conflict clause that rolls back, a full disk): before the
// post's handler hears, every data set shows the file, the record posted
// earlier in the transaction edited again. The handler's retry, a write and
// a new transaction meanwhile are refused saying why, so nothing commits
// on its own; the caller's CommitTrans says the transaction was rolled back
// and why. The same save then stores each record once.
TEST_F(Rollback, ATransactionSqliteRolledBackByItselfTakesNoWriteAndItsCommitSaysWhy) {
  connection.Execute("create table c (n INTEGER UNIQUE ON CONFLICT ROLLBACK)");
  const struct {
    const char* name;
    int typed;  // the number posted: 1 is taken
    std::function<void()> fail;
    TDatabaseFailure why;
  } causes[] = {
      {"a conflict clause that rolls back", 1, [] {}, TDatabaseFailure::Other},
      {"a full disk", 2, [&] { disk.Fill(); }, TDatabaseFailure::DiskRefused},
  };
  for (const auto& cause : causes) {
    SCOPED_TRACE(cause.name);
    connection.Execute("delete from c; insert into c values (1); update goods set xkcl = 10 where hpgg = 'ink'");
    auto goods = Query("select hpgg, xkcl from goods");
    auto numbers = Query("select n from c");
    const QStringList before = Contents();
    auto expectRolledBack = [&](const EDatabaseError& e) {
      EXPECT_TRUE(e.TransactionRolledBack()) << e.Message().toStdString();
      EXPECT_EQ(e.Failure(), cause.why) << e.Message().toStdString();
    };
    auto expectShownAsStored = [&] {
      EXPECT_EQ(Contents(), before);
      EXPECT_EQ(goods->State(), dsEdit);
      EXPECT_EQ(goods->FieldByName("xkcl")->AsFloat(), 11);
      EXPECT_EQ(numbers->State(), dsInsert);
      EXPECT_EQ(numbers->RecordCount(), 1);
    };
    int heard = 0;
    numbers->OnPostError = [&](TDataSet*, EDatabaseError& e, TDataAction& action) {
      if (++heard == 1) {
        expectShownAsStored();
        EXPECT_FALSE(connection.InTransaction());
        disk.Free();
        numbers->FieldByName("n")->SetAsInteger(2);
        action = daRetry;
        return;
      }
      expectRolledBack(e);
      EXPECT_THROW(connection.Execute("insert into units values ('crate')"), EDatabaseError);
      EXPECT_THROW(connection.BeginTrans(), EDatabaseError);
      action = daFail;
    };
    connection.BeginTrans();
    goods->Edit();
    goods->FieldByName("xkcl")->SetAsFloat(11);
    goods->Post();
    numbers->Append();
    numbers->FieldByName("n")->SetAsInteger(cause.typed);
    cause.fail();
    EXPECT_THROW(numbers->Post(), EDatabaseError);
    disk.Free();
    EXPECT_EQ(heard, 2);
    try {
      connection.CommitTrans();
      ADD_FAILURE() << "a commit of what was rolled back";
    } catch (const EDatabaseError& e) {
      expectRolledBack(e);
    }
    EXPECT_FALSE(connection.InTransaction());
    expectShownAsStored();
    EXPECT_EQ(numbers->FieldByName("n")->AsInteger(), 2);

    numbers->OnPostError = nullptr;
    connection.BeginTrans();
    PostHeld({goods.get(), numbers.get()});
    connection.CommitTrans();
    EXPECT_EQ(Stored("select n from c order by n"), QStringList({"1", "2"}));
    EXPECT_EQ(Stored("select xkcl from goods where hpgg = 'ink'"), QStringList({"11"}));
    EXPECT_EQ(Shown(numbers.get(), "n"), QStringList({"1", "2"}));
  }
}

// A connection's AfterRowWrite that commits the transaction the row was
// written in, then raises: the row is stored for good, so the post reports
// it stored, the log says what the handler raised, and no retry writes it
// again; in the caller's transaction and in the post's own.
TEST_F(Rollback, ARowWhoseTransactionAHandlerCommittedBeforeRaisingIsStoredOnce) {
  for (const bool inTheCallers : {true, false}) {
    SCOPED_TRACE(inTheCallers ? "in the caller's transaction" : "in the post's own");
    connection.Execute("delete from units; insert into units values ('box'), ('pen')");
    log.clear();
    auto units = Query("select mc from units");
    int retries = 0;
    units->OnPostError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
      action = ++retries == 1 ? daRetry : daFail;
    };
    connection.AfterRowWrite = [raised = false](TADOConnection* written, const TRowWrite&) mutable {
      if (std::exchange(raised, true)) return;
      written->CommitTrans();
      throw EDatabaseError("refused after its commit");
    };
    if (inTheCallers) connection.BeginTrans();
    PostNewRecord(units.get(), [&] { units->FieldByName("mc")->SetAsString("bucket"); });
    connection.AfterRowWrite = nullptr;
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"box", "pen", "bucket"}));
    EXPECT_EQ(units->State(), dsBrowse);
    EXPECT_EQ(Shown(units.get(), "mc"), QStringList({"box", "pen", "bucket"}));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("refused after its commit")) << log[0].toStdString();
  }
}

// A connection's AfterRowWrite that ends the transaction the row was
// written in and raises nothing, by RollbackTrans or by a statement of its
// own past the connection (the text rollback, commit or end): SQLite says
// whether the transaction stands. Rolled back, the insert, the edit, the
// delete and the batch are refused with nothing stored, the record kept as
// the user gave it (the deleted one still shown, the batch pending); the
// caller's commit raises, saying the transaction was rolled back where a
// statement did it, and once the handler lets them be the same save
// stores each once. Committed, the row is stored for good and shown so,
// and the caller's commit stores nothing more. In the write's own
// transaction, in the caller's, and in a savepoint of the caller's.
TEST_F(Rollback, AWriteWhoseTransactionAHandlerEndedIsRefusedAndKeptOrStoredAsSQLiteSays) {
  const struct {
    const char* name;
    std::function<void(TADOConnection*)> end;
    bool rolledBack;
    bool lost;  // the caller's commit says the transaction was rolled back
  } enders[] = {
      {"RollbackTrans", [](TADOConnection* written) { written->RollbackTrans(); }, true, false},
      {"the text rollback", [](TADOConnection* written) { written->Database().Execute("rollback"); }, true, true},
      {"the text commit", [](TADOConnection* written) { written->Database().Execute("commit"); }, false, false},
      {"the text end", [](TADOConnection* written) { written->Database().Execute("end"); }, false, false},
  };
  enum Write { Insert, Edit, Delete, Batch };
  const struct {
    Write write;
    const char* name;
    TDataSetState kept;
    const char* typed;   // the record's value, kept
    QStringList shown;   // while refused, where no record is being edited or inserted
    QStringList stored;  // once written
  } writes[] = {
      {Insert, "an insert", dsInsert, "bucket", {}, {"box", "pen", "bucket"}},
      {Edit, "an edit", dsEdit, "crate", {}, {"crate", "pen"}},
      {Delete, "a delete", dsBrowse, "box", {"box", "pen"}, {"pen"}},
      {Batch, "a batch", dsBrowse, "bucket", {"box", "pen", "bucket"}, {"box", "pen", "bucket"}},
  };
  enum Transaction { Own, Callers, CallersSavepoint };
  // Each row runs whatever an earlier one left.
  auto raises = [](const std::function<void()>& work) {
    try {
      work();
    } catch (const Exception&) {
      return true;
    }
    return false;
  };
  for (const auto& ender : enders) {
    for (const auto& write : writes) {
      for (const Transaction transaction : {Own, Callers, CallersSavepoint}) {
        SCOPED_TRACE(QString("%1 ended by %2, in %3")
                         .arg(write.name, ender.name,
                              transaction == Own       ? "its own transaction"
                              : transaction == Callers ? "the caller's"
                                                       : "a savepoint of the caller's")
                         .toStdString());
        connection.AfterRowWrite = nullptr;
        if (connection.InTransaction()) connection.RollbackTrans();
        connection.Execute("delete from units; insert into units values ('box'), ('pen')");
        auto units = Query("select mc from units", write.write == Batch ? ltBatchOptimistic : ltOptimistic);
        connection.AfterRowWrite = [&](TADOConnection* written, const TRowWrite&) { ender.end(written); };
        // The write, or what of it is kept written again.
        auto run = [&] {
          if (write.write == Delete) {
            units->Delete();
            return;
          }
          if (units->State() == dsBrowse && !units->UpdatesPending()) {
            if (write.write == Edit) units->Edit();
            else units->Append();
            units->FieldByName("mc")->SetAsString(write.typed);
          }
          if (units->State() != dsBrowse) units->Post();
          if (write.write == Batch) units->UpdateBatch();
        };
        if (transaction != Own) connection.BeginTrans();
        const std::int64_t savepoint = transaction == CallersSavepoint ? connection.BeginSavepoint() : 0;
        EXPECT_EQ(raises(run), ender.rolledBack);
        if (savepoint != 0) {
          EXPECT_FALSE(raises([&] { connection.ReleaseSavepoint(savepoint); }));
        }
        EXPECT_FALSE(connection.InTransaction());
        auto expectShown = [&] {
          if (ender.rolledBack) {
            EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"box", "pen"}));
            ASSERT_EQ(units->State(), write.kept);
            EXPECT_EQ(units->FieldByName("mc")->AsString(), write.typed);
            EXPECT_EQ(units->UpdatesPending(), write.write == Batch);
            if (write.kept != dsBrowse) EXPECT_EQ(units->RecordCount(), 2);
            else EXPECT_EQ(Shown(units.get(), "mc"), write.shown);
            return;
          }
          EXPECT_EQ(Stored("select mc from units order by rowid"), write.stored);
          EXPECT_EQ(units->State(), dsBrowse);
          EXPECT_FALSE(units->UpdatesPending());
          EXPECT_EQ(Shown(units.get(), "mc"), write.stored);
        };
        expectShown();
        if (transaction != Own) {
          try {
            connection.CommitTrans();
            ADD_FAILURE() << "a commit of a transaction the handler ended";
          } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.TransactionRolledBack(), ender.lost) << e.Message().toStdString();
          }
          EXPECT_FALSE(connection.InTransaction());
          expectShown();
        }

        connection.AfterRowWrite = nullptr;
        if (!ender.rolledBack) continue;
        EXPECT_FALSE(raises([&] {
          if (transaction != Own) connection.BeginTrans();
          run();
          if (transaction != Own) connection.CommitTrans();
        }));
        EXPECT_EQ(Stored("select mc from units order by rowid"), write.stored);
        EXPECT_EQ(units->State(), dsBrowse);
        EXPECT_EQ(Shown(units.get(), "mc"), write.stored);
      }
    }
  }
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

// Without an error handler too: a caller that catches the refusal inside
// its transaction, mends the value and posts again, then commits, stores
// the row once; a delete refused once and made again deletes one row.
TEST_F(Rollback, ARowRefusedAfterItsWriteIsUndoneForACallerThatRetriesItself) {
  auto goods = Query("select hpgg from goods order by hpid");
  connection.AfterRowWrite = [&, refusals = 1](TADOConnection*, const TRowWrite&) mutable {
    if (refusals-- > 0) throw EDatabaseError("refused once");
  };
  connection.BeginTrans();
  goods->Append();
  goods->FieldByName("hpgg")->SetAsString("good");
  EXPECT_THROW(goods->Post(), EDatabaseError);
  goods->Post();
  connection.CommitTrans();
  EXPECT_EQ(Stored("select hpgg from goods order by hpid"), QStringList({"ink", "tape", "glue", "good"}));

  connection.AfterRowWrite = [&, refusals = 1](TADOConnection*, const TRowWrite&) mutable {
    if (refusals-- > 0) throw EDatabaseError("refused once");
  };
  connection.BeginTrans();
  goods->First();
  EXPECT_THROW(goods->Delete(), EDatabaseError);
  connection.CommitTrans();
  EXPECT_EQ(Stored("select hpgg from goods order by hpid"), QStringList({"ink", "tape", "glue", "good"}));
  EXPECT_EQ(Shown(goods.get(), "hpgg"), QStringList({"ink", "tape", "glue", "good"}));
}

// A save whose record's post changes nothing (another statement of the
// save stores what the user changed) gives the record back in edit too, so
// that the same 保存 runs again.
TEST_F(Rollback, ARecordPostedUnchangedIsEditedAgainAfterEachFailedCommit) {
  auto units = Query("select mc from units");
  const int failures = CommitFailingAtEachWrite(
      [&] {
        if (units->State() == dsBrowse) units->Edit();
        units->Post();
        connection.Execute("update units set mc = 'crate' where mc = 'box'");
      },
      [&](int) {
        EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"box", "pen"}));
        EXPECT_EQ(units->State(), dsEdit);
        EXPECT_EQ(units->FieldByName("mc")->AsString(), "box");
      });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(units->State(), dsBrowse);
  EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"crate", "pen"}));
}

// A record posted with a change, then another posted unchanged, in a save
// that fails: the changed one is given back, not the unchanged one.
TEST_F(Rollback, APostThatChangedNothingNeverTakesTheChangedRecordsPlace) {
  auto units = Query("select mc from units");
  connection.BeginTrans();
  units->Edit();
  units->FieldByName("mc")->SetAsString("crate");
  units->Post();
  units->Next();
  units->Edit();
  units->Post();
  disk.FailCommits();
  EXPECT_THROW(connection.CommitTrans(), EDatabaseError);
  disk.Free();
  ASSERT_EQ(units->State(), dsEdit);
  EXPECT_EQ(units->FieldByName("mc")->AsString(), "crate");
  connection.BeginTrans();
  units->Post();
  connection.CommitTrans();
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

// A handler that hears the rollback of one connection writes through
// another connection (another file) inside that connection's own
// transaction, and begins one on the first. Each write is refused, saying
// why, before anything runs; nothing is stored when the other transaction
// commits; each data set keeps what the user gave (the window shows the row
// still to be posted, the row not deleted, the batch pending), and the same
// writes go through once the rollback has been shown.
TEST_F(Rollback, NoWriteGoesThroughOnAnyConnectionWhileARollbackIsShown) {
  const QString otherPath = dir_.filePath("other.db");
  SqliteDatabase::CreateDatabase(otherPath, QString());
  TADOConnection other;
  other.SetConnectionString("Data Source=" + otherPath);
  other.Open();
  other.Execute("create table units (mc TEXT NOT NULL); insert into units values ('box'), ('pen')");
  auto otherUnits = [&](TLockType lock) {
    auto query = Unopened("select mc from units", lock);
    query->SetConnection(&other);
    query->Open();
    return query;
  };
  auto poster = otherUnits(ltOptimistic);
  auto deleter = otherUnits(ltOptimistic);
  auto batch = otherUnits(ltBatchOptimistic);
  batch->Last();
  batch->Edit();
  batch->FieldByName("mc")->SetAsString("ink");
  batch->Post();
  const QString storedUnits = "select mc from units order by rowid";
  other.BeginTrans();

  const struct {
    const char* name;
    std::function<void()> write;
  } writes[] = {
      {"a new row", [&] { PostNewRecord(poster.get(), [&] { poster->FieldByName("mc")->SetAsString("bag"); }); }},
      {"a delete", [&] { deleter->Delete(); }},
      {"a batch", [&] { batch->UpdateBatch(); }},
      {"a statement", [&] { other.Execute("insert into units values ('tin')"); }},
      {"a transaction begun", [&] { connection.BeginTrans(); }},
  };
  QStringList heard;
  auto units = Query("select mc from units");
  TDataSource unitsSource;
  unitsSource.SetDataSet(units.get());
  unitsSource.OnDataChange = [&](TObject*, TField*) {
    if (!TADOConnection::ShowingRollback() || !heard.isEmpty()) return;
    for (const auto& w : writes) {
      try {
        w.write();
        heard << QString("%1 went through").arg(w.name);
      } catch (const EDatabaseError& e) {
        heard << e.Message();
      }
    }
  };
  connection.BeginTrans();
  units->Edit();
  units->FieldByName("mc")->SetAsString("crate");
  units->Post();
  connection.RollbackTrans();

  EXPECT_EQ(heard, QStringList(std::size(writes),
                               "Nothing is written while data sets are shown as stored after a rollback"));
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
  EXPECT_FALSE(connection.InTransaction());
  ASSERT_TRUE(other.InTransaction());
  other.CommitTrans();
  EXPECT_EQ(Stored(storedUnits, otherPath), QStringList({"box", "pen"}));
  EXPECT_EQ(poster->State(), dsInsert);
  EXPECT_EQ(poster->FieldByName("mc")->AsString(), "bag");
  EXPECT_EQ(Shown(deleter.get(), "mc"), QStringList({"box", "pen"}));
  EXPECT_TRUE(batch->UpdatesPending());
  EXPECT_EQ(units->State(), dsEdit);

  poster->Post();
  deleter->Delete();
  batch->UpdateBatch();
  EXPECT_EQ(Stored(storedUnits, otherPath), QStringList({"ink", "bag"}));
}

// A data set whose rows cannot be shown as stored (here its filter fails
// while the rollback restores it) reads them again, without the record the
// user posted, or closes when that fails too; the log names it and says which.
TEST_F(Rollback, ADataSetThatCannotBeRestoredIsReadAgainOrClosedAndTheLogSaysSo) {
  const struct {
    const char* name;
    int filterFailures;
    bool active;
    const char* logged;
  } cases[] = {{"read again", 1, true, "read them again"}, {"closed", 1000, false, "; closed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto units = Query("select mc from units");
    units->SetName("units");
    int failures = 0;
    FilterFailingWhile(units.get(), failures);
    connection.BeginTrans();
    units->Edit();
    units->FieldByName("mc")->SetAsString("crate");
    units->Post();
    EXPECT_THROW(connection.Execute("insert into units values (null)"), EDatabaseError);
    failures = c.filterFailures;
    connection.RollbackTrans();
    failures = 0;
    EXPECT_EQ(Stored("select mc from units order by rowid"), QStringList({"box", "pen"}));
    EXPECT_EQ(units->Active(), c.active);
    if (c.active) {
      EXPECT_EQ(units->State(), dsBrowse);
      EXPECT_EQ(Shown(units.get(), "mc"), QStringList({"box", "pen"}));
    }
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("'units'") && log[0].contains(QLatin1String(c.logged))) << log[0].toStdString();
  }
}

// A document and its lines, as a window saves them in one transaction: the
// master's record, then each line under it. The detail reads the lines of
// the master's current record, so showing the master as stored again after
// the rollback tells the detail, which holds the user's line.
class DocumentRollback : public Rollback {
protected:
  void MakeDocument(bool detailFirst, const QString& detailSql = "select * from d where mid=:id") {
    source_ = std::make_unique<TDataSource>();
    auto makeMaster = [&] {
      master = Unopened("select * from m");
      source_->SetDataSet(master.get());
    };
    auto makeDetail = [&] {
      detail = Unopened(detailSql);
      detail->SetDataSource(source_.get());
    };
    if (detailFirst) {
      makeDetail();
      makeMaster();
    } else {
      makeMaster();
      makeDetail();
    }
    master->Open();
    detail->Open();
  }

  void TypeAndSave(const QStringList& lines) {
    PostNewRecord(master.get(), [&] { master->FieldByName("name")->SetAsString("M1"); });
    for (const QString& line : lines) {
      PostNewRecord(detail.get(), [&] {
        detail->FieldByName("mid")->SetAsInteger(master->FieldByName("id")->AsInteger());
        detail->FieldByName("line")->SetAsString(line);
      });
    }
  }

  // The save refused at its second line, L1 again, by the unique index.
  void SaveRefusedAtItsSecondLine(const QStringList& before) {
    connection.BeginTrans();
    EXPECT_THROW(TypeAndSave({"L1", "L1"}), EDatabaseError);
    connection.RollbackTrans();
    ExpectInputKept(before);
  }

  // After a failed save: the file as before it, each record back in insert
  // with the user's values.
  void ExpectInputKept(const QStringList& before) {
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(master->State(), dsInsert);
    EXPECT_EQ(master->FieldByName("name")->AsString(), "M1");
    EXPECT_TRUE(master->FieldByName("id")->IsNull());
    EXPECT_EQ(detail->State(), dsInsert);
    EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
    EXPECT_TRUE(detail->Modified());
    EXPECT_EQ(detail->RecordCount(), 0) << "no stored line of a document never stored";
  }

  // The document's lines, read by linesSql, and each line's notes, opened.
  void OpenLinesAndNotes(const QString& linesSql) {
    lines = Unopened(linesSql);
    lines->SetDataSource(source_.get());
    lineSource_.SetDataSet(lines.get());
    notes = Unopened("select * from notes where lid = :id");
    notes->SetDataSource(&lineSource_);
    lines->Open();
    notes->Open();
  }

  std::unique_ptr<TADOQuery> master;
  std::unique_ptr<TADOQuery> detail;
  std::unique_ptr<TADOQuery> lines;
  std::unique_ptr<TADOQuery> notes;

private:
  std::unique_ptr<TDataSource> source_;
  TDataSource lineSource_;
};

TEST_F(DocumentRollback, ARefusedLineOrAFailedCommitWritesNothingAndTheSameSaveStoresTheDocumentOnce) {
  ForEachCase("detail", [&](bool detailFirst, bool refusedLine) {
    connection.Execute("delete from d; delete from m");
    MakeDocument(detailFirst);
    const QStringList before = Contents();
    if (refusedLine) {
      SaveRefusedAtItsSecondLine(before);
      connection.BeginTrans();
      PostHeld({master.get(), detail.get()});
      connection.CommitTrans();
    } else {
      EXPECT_GT(SaveFailingAtEachWrite([&] { TypeAndSave({"L1"}); }, {master.get(), detail.get()},
                                       [&] { ExpectInputKept(before); }),
                0);
    }
    EXPECT_EQ(Contents(), Sorted(before + QStringList({"d: 1|L1", "m: 1|M1"})));
    EXPECT_EQ(Shown(detail.get(), "line"), QStringList({"L1"}));
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
  });
}

// The line held after a failed save is written by the program's own Post
// only: the master's post, scroll or cancel never posts it. Stored again,
// the document takes the next key (another program took the one it had in
// the failed save) and the line follows it; given up, the line goes too.
TEST_F(DocumentRollback, AHeldLineIsWrittenOnlyByItsOwnPostUnderItsDocumentsNewKey) {
  const struct {
    const char* name;
    std::function<void()> after;  // what the program does after the failed save
    QStringList added;            // rows the file holds then beside those before
    QStringList linesShown;
  } cases[] = {
      {"saved again",
       [&] {
         RunAsAnotherProgram("insert into m (name) values ('other')");
         connection.BeginTrans();
         PostHeld({master.get(), detail.get()});
         connection.CommitTrans();
       },
       {"m: 2|other", "m: 3|M1", "d: 3|L1"},
       {"L1"}},
      {"given up", [&] { master->Cancel(); }, {}, {"L0"}},
  };
  for (const auto& c : cases) {
    for (const bool detailFirst : {false, true}) {
      SCOPED_TRACE(QString("%1, detail made %2").arg(c.name, detailFirst ? "first" : "second").toStdString());
      connection.Execute("delete from d; delete from m;"
                         "insert into m values (1, 'M0'); insert into d values (1, 'L0')");
      MakeDocument(detailFirst);
      const QStringList before = Contents();
      SaveRefusedAtItsSecondLine(before);
      c.after();
      EXPECT_EQ(Contents(), Sorted(before + c.added));
      EXPECT_EQ(master->State(), dsBrowse);
      EXPECT_EQ(detail->State(), dsBrowse);
      EXPECT_EQ(Shown(detail.get(), "line"), c.linesShown);
      master->First();  // the master moving on writes nothing more
      EXPECT_EQ(Contents(), Sorted(before + c.added));
      EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    }
  }
}

// A document, its lines and each line's notes; a line is added to a stored
// document, a note to that line, and the same note again is refused. The
// lines cannot be shown as stored after the rollback (their filter fails)
// and close, as the log says; the notes keep the note the user was giving.
// Opening the lines again writes nothing: the note belonged to a line that
// was never stored, and goes with it.
TEST_F(Rollback, ANoteHeldForALineNeverStoredIsNotWrittenWhenTheClosedLinesOpenAgain) {
  CreateLinesAndNotes();
  for (const bool linkedFirst : {false, true}) {
    SCOPED_TRACE(linkedFirst ? "notes, lines, documents made in this order"
                             : "documents, lines, notes made in this order");
    log.clear();
    connection.Execute("delete from m; delete from lines; delete from notes;"
                       "insert into m values (1, 'M0'); insert into lines values (1, 1, 'L0')");
    TDataSource documentSource;
    TDataSource lineSource;
    std::unique_ptr<TADOQuery> documents;
    std::unique_ptr<TADOQuery> lines;
    std::unique_ptr<TADOQuery> notes;
    const std::function<void()> make[] = {
        [&] { documents = Unopened("select * from m"); },
        [&] { lines = Unopened("select * from lines where mid=:id"); },
        [&] { notes = Unopened("select * from notes where lid=:id"); },
    };
    for (int i = 0; i < 3; ++i) make[linkedFirst ? 2 - i : i]();
    documentSource.SetDataSet(documents.get());
    lines->SetDataSource(&documentSource);
    lineSource.SetDataSet(lines.get());
    notes->SetDataSource(&lineSource);
    lines->SetName("lines");
    int failures = 0;
    FilterFailingWhile(lines.get(), failures);
    documents->Open();
    lines->Open();
    notes->Open();
    const QStringList before = Contents();

    connection.BeginTrans();
    PostNewRecord(lines.get(), [&] {
      lines->FieldByName("mid")->SetAsInteger(1);
      lines->FieldByName("line")->SetAsString("L1");
    });
    auto typeNote = [&] {
      notes->FieldByName("lid")->SetAsInteger(lines->FieldByName("id")->AsInteger());
      notes->FieldByName("note")->SetAsString("N1");
    };
    PostNewRecord(notes.get(), typeNote);
    EXPECT_THROW(PostNewRecord(notes.get(), typeNote), EDatabaseError);
    failures = 1000;
    connection.RollbackTrans();
    failures = 0;
    EXPECT_EQ(Contents(), before);
    EXPECT_FALSE(lines->Active());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("'lines'") && log[0].contains("; closed")) << log[0].toStdString();
    EXPECT_EQ(notes->State(), dsInsert);
    EXPECT_EQ(notes->FieldByName("note")->AsString(), "N1");

    lines->Open();
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(notes->State(), dsBrowse);
    EXPECT_TRUE(notes->IsEmpty());
    EXPECT_EQ(Shown(lines.get(), "line"), QStringList({"L0"}));
  }
}

// Two data sets on one table, a window's list and its editor, each holding
// a new line when the transaction fails. With the list's every change
// reading the editor again, as a window keeping both in step would, showing
// the list as stored again must not post the editor's line; and a save
// failing again, its list's post having posted the editor's line and read
// the editor again, still gives the line back.
TEST_F(Rollback, TwoDataSetsOnOneTableKeepTheirInputAndWriteNothingWhileTheRollbackIsShown) {
  ForEachCase("editor", [&](bool editorFirst, bool refusedLine) {
    connection.Execute("delete from d");
    std::unique_ptr<TADOQuery> editor = editorFirst ? Query("select * from d") : nullptr;
    auto list = Query("select * from d");
    if (!editorFirst) editor = Query("select * from d");
    TDataSource listSource;
    listSource.SetDataSet(list.get());
    const QStringList before = Contents();
    auto typeLine = [](TDataSet* lines, const QString& line) {
      return [lines, line] {
        lines->FieldByName("mid")->SetAsInteger(7);
        lines->FieldByName("line")->SetAsString(line);
      };
    };
    auto typeAndSave = [&](const QStringList& editorLines) {
      PostNewRecord(list.get(), typeLine(list.get(), "L1"));
      for (const QString& line : editorLines) PostNewRecord(editor.get(), typeLine(editor.get(), line));
    };
    auto expectInputKept = [&] {
      EXPECT_EQ(Contents(), before);
      EXPECT_EQ(list->State(), dsInsert);
      EXPECT_EQ(list->FieldByName("line")->AsString(), "L1");
      EXPECT_EQ(editor->State(), dsInsert);
      EXPECT_EQ(editor->FieldByName("line")->AsString(), "L2");
      EXPECT_EQ(editor->RecordCount(), 0);
    };
    if (refusedLine) {
      listSource.OnDataChange = [&](TObject*, TField*) { editor->Refresh(); };
      connection.BeginTrans();
      EXPECT_THROW(typeAndSave({"L2", "L2"}), EDatabaseError);
      connection.RollbackTrans();
      expectInputKept();
      for (const bool commitFails : {true, false}) {
        connection.BeginTrans();
        PostHeld({list.get(), editor.get()});
        EXPECT_EQ(editor->State(), dsBrowse) << "the list's post posted the editor's line";
        if (commitFails) {
          disk.FailCommits();
          EXPECT_THROW(connection.CommitTrans(), EDatabaseError);
          disk.Free();
          expectInputKept();
        } else {
          connection.CommitTrans();
        }
      }
    } else {
      // No link here: rows read inside the transaction cannot be read
      // again while the disk refuses the rollback's own writes (the data
      // set closes, as the log says), and the list would make the editor
      // read inside it.
      EXPECT_GT(SaveFailingAtEachWrite([&] { typeAndSave({"L2"}); }, {list.get(), editor.get()}, expectInputKept), 0);
    }
    EXPECT_EQ(Contents(), Sorted(before + QStringList({"d: 7|L1", "d: 7|L2"})));
  });
}

// What a failed save leaves the master to do next, after each shape of
// save: the line the master's post posted first refused (the save's first
// write), or a line refused after one stored in the save, on a stored
// document being edited or a new one. The master's cancel, post, move,
// close and open write nothing; its post and move by themselves are
// refused, keeping the user's record and its line, which one save then
// stores together.
TEST_F(DocumentRollback, AfterAFailedSaveTheMasterStoresNothingWithoutItsHeldLine) {
  const struct {
    const char* name;
    bool newDocument;
    const char* pendingLine;  // typed before the save, posted by the master's post; null: none
    QStringList savedLines;   // appended and posted in the save after the master's post
    QStringList replaced;     // rows the save that goes through replaces
    QStringList added;        // and adds, the held line being "L2" then
  } saves[] = {
      {"the line the master's post posts first refused", false, "L0", {}, {"m: 1|M0"}, {"m: 1|M1", "d: 1|L2"}},
      {"a line refused after one stored, document stored", false, nullptr, {"L1", "L1"}, {"m: 1|M0"},
       {"m: 1|M1", "d: 1|L2"}},
      {"a line refused after one stored, new document", true, nullptr, {"L1", "L1"}, {}, {"m: 2|M1", "d: 2|L2"}},
  };
  QStringList before;
  const struct {
    const char* name;
    std::function<void()> act;
    bool refused;
    bool linesStay;  // held still, on a stored document
  } actions[] = {
      {"cancelled", [&] { master->Cancel(); }, false, true},
      {"posted", [&] { master->Post(); }, true, true},
      {"moved", [&] { master->Next(); }, true, true},
      {"closed and opened",
       [&] {
         master->Close();
         EXPECT_EQ(Contents(), before);
         master->Open();
       },
       false, false},
  };
  auto typeLine = [&](const QString& line) {
    detail->FieldByName("mid")->SetAsInteger(master->FieldByName("id")->AsInteger());
    detail->FieldByName("line")->SetAsString(line);
  };
  for (const auto& save : saves) {
    for (const auto& action : actions) {
      SCOPED_TRACE(QString("%1, the master %2").arg(save.name, action.name).toStdString());
      connection.Execute("delete from d; delete from m;"
                         "insert into m values (1, 'M0'); insert into d values (1, 'L0')");
      MakeDocument(false);
      before = Contents();
      if (save.newDocument) master->Append();
      else master->Edit();
      master->FieldByName("name")->SetAsString("M1");
      if (save.pendingLine) {
        detail->Append();
        typeLine(save.pendingLine);
      }
      auto saveDocument = [&] {
        master->Post();
        for (const QString& line : save.savedLines) PostNewRecord(detail.get(), [&] { typeLine(line); });
      };
      connection.BeginTrans();
      EXPECT_THROW(saveDocument(), EDatabaseError);
      connection.RollbackTrans();
      ASSERT_EQ(detail->State(), dsInsert) << "the line the user gave";
      const TDataSetState masterState = master->State();

      if (action.refused) {
        try {
          action.act();
          ADD_FAILURE() << "the master's record went without its line";
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.Failure(), TDatabaseFailure::DetailHeld) << e.Message().toStdString();
        }
      } else {
        action.act();
      }
      EXPECT_EQ(Contents(), before);
      if (action.refused) {
        EXPECT_EQ(master->State(), masterState);
        EXPECT_EQ(master->FieldByName("name")->AsString(), "M1");
        ASSERT_EQ(detail->State(), dsInsert);
        detail->FieldByName("line")->SetAsString("L2");
        connection.BeginTrans();
        PostHeld({master.get(), detail.get()});
        connection.CommitTrans();
        QStringList stored = before;
        for (const QString& row : save.replaced) stored.removeOne(row);
        EXPECT_EQ(Contents(), Sorted(stored + save.added));
      } else {
        EXPECT_EQ(detail->State(), action.linesStay && !save.newDocument ? dsInsert : dsBrowse);
        master->First();  // nothing the master left behind is written on its next move
        EXPECT_EQ(master->State(), dsBrowse);
        EXPECT_EQ(Contents(), before);
      }
      EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    }
  }
}

// After a failed save, the document saved again under the key it had (the
// other program's document not there) or under the next one, and the line
// it held then posted (or moved from, which posts it), cancelled or closed,
// for each link form and each BeforePost: none, one that stamps the line
// (writes another field), one that sets the key, one that writes the key
// it already holds, one that draws a number in another table, one that
// draws one and raises. The line is stored where its statement reads it
// under its master's key: the text takes the new key only for a column the
// WHERE compares bare; anywhere else the post is refused, nothing of it
// written, the hook's draw included, and stored once the key is set, also
// where the link reads the master by another of its values (its name),
// which the new key leaves as it was. The file read back.
TEST_F(DocumentRollback, AHeldLineIsStoredWhereItsStatementReadsItOrRefused) {
  enum Hook { NoHook, Stamps, SetsTheKey, RewritesTheKey, Draws, DrawsAndRaises };
  enum Action { Posted, Moved, Cancelled, Closed };
  const char* const hookNames[] = {"no BeforePost", "a stamp", "the key set", "the key written as it is",
                                   "a number drawn", "a number drawn, then a failure"};
  const char* const actionNames[] = {"posted", "moved from", "cancelled", "closed"};
  const struct {
    const char* from;
    int offset;        // the line's key beside its master's
    bool takesTheKey;  // the line is read under the new key once the text gave it to mid
    bool landsAnyway;  // read under any key of the master (not mid = :id)
  } links[] = {
      {"d where mid=:id", 0, true, false},
      {"d where [mid] = :id", 0, true, false},
      {"d where :id = mid", 0, true, false},
      {"d where d.mid == :id and line <> ''", 0, true, false},
      {"d where (mid = :id)", 0, true, false},
      {"d where mid = :id collate nocase", 0, true, false},
      {"d where mid collate nocase = :id", 0, true, false},
      {"d where main.d.mid = :id", 0, true, false},
      {"dv where mid = :id", 0, true, false},
      {"d where mid = :id + 100", 100, false, false},
      {"d where mid = coalesce(:id, 0)", 0, false, false},
      {"d where mid >= :id", 0, false, false},
      {"d where mid = cast(:id as integer)", 0, false, false},
      {"d where mid in (:id)", 0, false, false},
      {"d where mid is :id", 0, false, false},
      {"d where mid = :id and mid2 = :id + 0", 0, false, false},
      {"d where mid in (select id from m where id = :id)", 0, false, false},
      {"d where mid in (select id from m where name = :name)", 0, false, false},
      {"d where case when mid = :id then 1 end = 1", 0, false, false},
      {"d where d.mid = :id or line = 'x'", 0, false, false},
      {"d where not mid = :id", 100, false, true},
      {"d where not (mid = :id)", 100, false, true},
      {"d where (mid = :id) = 0", 100, false, true},
  };
  connection.Execute("drop table d;"
                     "create table d (id INTEGER PRIMARY KEY, mid INTEGER, mid2 INTEGER, line TEXT);"
                     "create unique index d_line on d (mid, line);"
                     "create view dv as select * from d;"
                     "create table drawn (n INTEGER)");
  connection.Execute("pragma synchronous=off");  // many saves; what they leave is read back, not their syncs
  for (const auto& link : links) {
    for (const Action action : {Posted, Moved, Cancelled, Closed}) {
      for (const Hook hook : {NoHook, Stamps, SetsTheKey, RewritesTheKey, Draws, DrawsAndRaises}) {
        if (hook != NoHook && (action == Cancelled || action == Closed)) continue;  // no BeforePost runs
        for (const bool keyChanged : {false, true}) {
          SCOPED_TRACE(QString("from %1, %2, key %3, the line %4")
                           .arg(link.from, hookNames[hook], keyChanged ? "changed" : "kept", actionNames[action])
                           .toStdString());
          connection.Execute("delete from d; delete from m; insert into m values (1, 'M0')");
          MakeDocument(false, QString("select * from ") + link.from);
          auto masterKey = [&] { return master->FieldByName("id")->AsInteger(); };
          auto setKey = [&] {
            detail->FieldByName("mid")->SetAsInteger(masterKey() + link.offset);
            detail->FieldByName("mid2")->SetAsInteger(masterKey());
          };
          auto typeLine = [&] {
            setKey();
            detail->FieldByName("line")->SetAsString("L1");
          };
          QStringList before = Contents();
          connection.BeginTrans();
          PostNewRecord(master.get(), [&] { master->FieldByName("name")->SetAsString("M1"); });
          PostNewRecord(detail.get(), typeLine);
          EXPECT_THROW(PostNewRecord(detail.get(), typeLine), EDatabaseError);
          connection.RollbackTrans();
          ASSERT_EQ(detail->State(), dsInsert);
          detail->BeforePost = [&, hook](TDataSet*) {
            TField* line = detail->FieldByName("line");
            TField* mid = detail->FieldByName("mid");
            if (hook == Stamps) line->SetAsString(line->AsString());
            if (hook == SetsTheKey) setKey();
            if (hook == RewritesTheKey) mid->SetAsInteger(mid->AsInteger());
            if (hook == Draws || hook == DrawsAndRaises) connection.Execute("insert into drawn values (1)");
            if (hook == DrawsAndRaises) throw EDatabaseError("the line's check failed");
          };

          const int key = keyChanged ? 3 : 2;
          if (keyChanged) {
            RunAsAnotherProgram("insert into m (name) values ('other')");  // takes the key 2 the save had
            before = Sorted(before + QStringList({"m: 2|other"}));
          }
          connection.BeginTrans();
          master->Post();
          ASSERT_EQ(detail->State(), dsInsert) << "the line stays, whatever its link";
          EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
          const bool posts = action == Posted || action == Moved;
          const bool lands = !keyChanged || link.takesTheKey || link.landsAnyway || hook == SetsTheKey;
          const bool refused = posts && (!lands || hook == DrawsAndRaises);
          try {
            switch (action) {
              case Posted: detail->Post(); break;
              case Moved: detail->First(); break;
              case Cancelled: detail->Cancel(); break;
              case Closed: detail->Close(); break;
            }
            EXPECT_FALSE(refused) << "stored where its master does not read it";
          } catch (const EDatabaseError& e) {
            EXPECT_TRUE(refused) << e.Message().toStdString();
            EXPECT_EQ(e.Failure(), hook == DrawsAndRaises ? TDatabaseFailure::Other
                                                          : TDatabaseFailure::MasterKeyChanged)
                << e.Message().toStdString();
          }
          int mid = 2 + link.offset;
          int mid2 = 2;
          if (refused) {
            // The line stays for the user, who sets its key; one post stores it.
            ASSERT_EQ(detail->State(), dsInsert);
            EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
            detail->BeforePost = nullptr;
            setKey();
            detail->Post();
            mid = key + link.offset;
            mid2 = key;
          } else if (hook == SetsTheKey) {
            mid = key + link.offset;
            mid2 = key;
          } else if (keyChanged && link.takesTheKey) {
            mid = key + link.offset;
          }
          connection.CommitTrans();
          QStringList added = {QString("m: %1|M1").arg(key)};
          if (posts) {
            const QString line = QString("%1|%2|L1").arg(mid).arg(mid2);
            added << "d: 1|" + line << "dv: 1|" + line;
            if ((hook == Draws || hook == DrawsAndRaises) && !refused) added << "drawn: 1";
          }
          EXPECT_EQ(Contents(), Sorted(before + added));
          if (detail->Active()) {
            EXPECT_EQ(detail->State(), dsBrowse);
          }
        }
      }
    }
  }
}

// A document, its lines and each line's notes, all new, saved in one
// transaction whose second note is refused: each holds what the user gave.
// Saved again, under the key the document had or the next one (another
// program took it), each level follows the one above as it is stored: the
// note stays with its line as the line is read again for the new key.
TEST_F(DocumentRollback, ThreeLevelsHeldAfterAFailedSaveAreStoredTogether) {
  CreateLinesAndNotes();
  for (const bool keyChanged : {false, true}) {
    SCOPED_TRACE(keyChanged ? "the document's key taken meanwhile" : "the document's key kept");
    connection.Execute("delete from m; delete from lines; delete from notes");
    MakeDocument(false);
    OpenLinesAndNotes("select * from lines where mid = :id");
    QStringList before = Contents();
    auto typeNote = [&] {
      notes->FieldByName("lid")->SetAsInteger(lines->FieldByName("id")->AsInteger());
      notes->FieldByName("note")->SetAsString("N1");
    };
    connection.BeginTrans();
    PostNewRecord(master.get(), [&] { master->FieldByName("name")->SetAsString("M1"); });
    PostNewRecord(lines.get(), [&] {
      lines->FieldByName("mid")->SetAsInteger(master->FieldByName("id")->AsInteger());
      lines->FieldByName("line")->SetAsString("L1");
    });
    PostNewRecord(notes.get(), typeNote);
    EXPECT_THROW(PostNewRecord(notes.get(), typeNote), EDatabaseError);
    connection.RollbackTrans();
    ASSERT_EQ(notes->State(), dsInsert);
    if (keyChanged) {
      RunAsAnotherProgram("insert into m (name) values ('other')");
      before = Sorted(before + QStringList({"m: 1|other"}));
    }
    const int key = keyChanged ? 2 : 1;
    connection.BeginTrans();
    PostHeld({master.get(), lines.get(), notes.get()});
    connection.CommitTrans();
    EXPECT_EQ(Contents(), Sorted(before + QStringList({QString("m: %1|M1").arg(key),
                                                       QString("lines: 1|%1|L1").arg(key), "notes: 1|N1"})));
    EXPECT_EQ(notes->State(), dsBrowse);
    EXPECT_EQ(Shown(notes.get(), "note"), QStringList({"N1"}));
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
  }
}

// A stored line edited in a save that fails, then its document's key typed:
// the line's rows are read for the new key, which do not hold it, and the
// user's edit stays all the same. The document stored, the line is posted
// by itself: where the statement compares the link column bare, it took
// the key; elsewhere its post is refused, nothing written, until its key
// is set. Cancelled, the line leaves the rows of the new key.
TEST_F(DocumentRollback, AHeldEditKeepsItsInputWhenItsDocumentsKeyIsTyped) {
  const struct {
    const char* sql;
    bool takesTheKey;
  } links[] = {{"select * from d where mid = :id", true}, {"select * from d where mid = :id + 0", false}};
  for (const auto& link : links) {
    for (const bool cancelled : {false, true}) {
      SCOPED_TRACE(QString("%1, the line %2").arg(link.sql, cancelled ? "cancelled" : "posted").toStdString());
      connection.Execute("delete from d; delete from m;"
                         "insert into m values (1, 'M0'); insert into d values (1, 'L0')");
      MakeDocument(false, link.sql);
      const QStringList before = Contents();
      master->Edit();
      master->FieldByName("name")->SetAsString("M1");
      detail->Edit();
      detail->FieldByName("line")->SetAsString("L1");
      connection.BeginTrans();
      master->Post();  // posts the line first
      disk.FailCommits();
      EXPECT_THROW(connection.CommitTrans(), EDatabaseError);
      disk.Free();
      ASSERT_EQ(detail->State(), dsEdit);

      master->FieldByName("id")->SetAsInteger(5);
      ASSERT_EQ(detail->State(), dsEdit) << "the user's edit stays";
      EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
      connection.BeginTrans();
      master->Post();
      connection.CommitTrans();  // the line is posted by itself, in no transaction of the caller's
      QStringList stored = before;
      stored.removeOne("m: 1|M0");
      stored << "m: 5|M1";
      if (cancelled) {
        detail->Cancel();
        EXPECT_EQ(Contents(), Sorted(stored));
        EXPECT_TRUE(detail->IsEmpty()) << "the document's new key has no line";
        continue;
      }
      if (!link.takesTheKey) {
        try {
          detail->Post();
          ADD_FAILURE() << "stored where its document does not read it";
        } catch (const EDatabaseError& e) {
          EXPECT_EQ(e.Failure(), TDatabaseFailure::MasterKeyChanged) << e.Message().toStdString();
        }
        EXPECT_EQ(Contents(), Sorted(stored));
        ASSERT_EQ(detail->State(), dsEdit);
        EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
        detail->FieldByName("mid")->SetAsInteger(5);
      }
      detail->Post();
      stored.removeOne("d: 1|L0");
      EXPECT_EQ(Contents(), Sorted(stored + QStringList({"d: 5|L1"})));
      EXPECT_EQ(Shown(detail.get(), "line"), QStringList({"L1"}));
    }
  }
}

// A line held while its master is closed belongs to no record the master
// shows: its Post is refused and writes nothing, and the user may type the
// key again or cancel. A link column written after the master's key
// changed sets the key, as the user typing the new one does.
TEST_F(DocumentRollback, AHeldLineWhoseMasterClosedIsRefusedAndOneWhoseKeyWasTypedIsStored) {
  auto failSave = [&] {
    connection.BeginTrans();
    EXPECT_THROW(TypeAndSave({"L1", "L1"}), EDatabaseError);
    connection.RollbackTrans();
    ASSERT_EQ(detail->State(), dsInsert);
  };
  connection.Execute("delete from d; delete from m");
  MakeDocument(false);
  const QStringList before = Contents();
  failSave();
  master->Close();
  bool beforePostRan = false;
  detail->BeforePost = [&](TDataSet*) { beforePostRan = true; };
  try {
    detail->Post();
    ADD_FAILURE() << "a line stored for a master record that is gone";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Failure(), TDatabaseFailure::MasterGone) << e.Message().toStdString();
  }
  EXPECT_FALSE(beforePostRan) << "the refusal comes before BeforePost";
  detail->BeforePost = nullptr;
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(detail->State(), dsInsert);
  EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
  master->Open();
  EXPECT_EQ(detail->State(), dsBrowse) << "the master is on another record";
  EXPECT_EQ(Contents(), before);

  // A key typed after the master's key changed.
  connection.Execute("delete from d; delete from m");
  MakeDocument(false, "select * from d where mid = :id + 0");
  failSave();
  RunAsAnotherProgram("insert into m (name) values ('other')");
  connection.BeginTrans();
  master->Post();
  EXPECT_THROW(detail->Post(), EDatabaseError);
  detail->FieldByName("mid")->SetAsInteger(master->FieldByName("id")->AsInteger());
  detail->Post();
  connection.CommitTrans();
  EXPECT_EQ(Stored("select mid || '|' || line from d"), QStringList({"2|L1"}));
}

// Data sets on another thread (another file's master and detail) go on as
// ever while this one shows a rollback: a detail inserting a line when its
// master's key is typed posts the line and follows the master.
TEST_F(DocumentRollback, ARollbackShownOnOneThreadChangesNothingOnAnother) {
  const QString otherPath = dir_.filePath("other.db");
  SqliteDatabase::CreateDatabase(otherPath, QString());
  {
    SqliteDatabase file;
    file.Open(otherPath, QString());
    file.Execute("create table m (id INTEGER, name TEXT); create table d (mid INTEGER, line TEXT);"
                 "insert into m values (1, 'M0')");
  }
  struct Seen {
    bool showing = true;
    TDataSetState detailAfterKey = dsInactive;
  } seen;
  auto workOnAnotherThread = [&] {
    TADOConnection other;
    other.SetConnectionString("Data Source=" + otherPath);
    other.Open();
    TADOQuery otherMaster;
    otherMaster.SetConnection(&other);
    otherMaster.SQL()->SetText("select * from m");
    TDataSource source;
    source.SetDataSet(&otherMaster);
    TADOQuery otherDetail;
    otherDetail.SetConnection(&other);
    otherDetail.SQL()->SetText("select * from d where mid=:id");
    otherDetail.SetDataSource(&source);
    otherMaster.Open();
    otherDetail.Open();
    seen.showing = TADOConnection::ShowingRollback();
    otherMaster.Edit();
    otherDetail.Append();
    otherDetail.FieldByName("mid")->SetAsInteger(1);
    otherDetail.FieldByName("line")->SetAsString("T1");
    otherMaster.FieldByName("id")->SetAsInteger(5);
    seen.detailAfterKey = otherDetail.State();
    otherMaster.Post();
  };
  MakeDocument(false);
  TDataSource heard;
  heard.SetDataSet(master.get());
  bool ran = false;
  heard.OnDataChange = [&](TObject*, TField*) {
    if (!TADOConnection::ShowingRollback() || std::exchange(ran, true)) return;
    std::thread worker(workOnAnotherThread);
    worker.join();
  };
  SaveRefusedAtItsSecondLine(Contents());
  ASSERT_TRUE(ran);
  EXPECT_FALSE(seen.showing);
  EXPECT_EQ(seen.detailAfterKey, dsBrowse);
  EXPECT_EQ(Stored("select mid || '|' || line from d", otherPath), QStringList({"1|T1"}));
  EXPECT_EQ(Stored("select id from m", otherPath), QStringList({"5"}));
}


// ---------------------------------------------------------------------------
// Every road into a held line's post: a refused attempt is undone before
// anything hears of it, and every data set shows what the file then holds.

// A document saved again after its save failed, its line held, while
// another program took the key the document had: the line's link takes no
// key (mid = :id + 0), so its post is refused until the key is set. In the
// caller's transaction (the save) or, the document stored first, in the
// post's own.
class HeldPostRoads : public DocumentRollback {
protected:
  void SetUp() override {
    DocumentRollback::SetUp();
    connection.Execute("drop table d;"
                       "create table d (id INTEGER PRIMARY KEY, mid INTEGER, line TEXT);"
                       "create unique index d_line on d (mid, line);"
                       "create table drawn (n INTEGER)");
    others_ = Contents();
  }

  // The file: the rows given in the tables of documents, those of the
  // other tables as they were made.
  QStringList Holding(const QStringList& rows) const { return Sorted(others_ + rows); }

  // The document M1 and its line L1 refused in a save, then the key 2 it
  // had taken by another program.
  void FailSaveAndTakeItsKey(const QString& detailSql) {
    connection.Execute("delete from d; delete from m; delete from drawn; insert into m values (1, 'M0')");
    MakeDocument(false, detailSql);
    SaveRefusedAtItsSecondLine(Contents());
    RunAsAnotherProgram("insert into m (name) values ('other')");
  }

  // The first column of each row the connection reads now, inside its
  // transaction: what a handler running now sees.
  QStringList Read(const QString& sql) {
    SqliteStatement select(connection.Database(), sql);
    QStringList values;
    while (select.Step()) values << select.ColumnValue(0).AsString();
    return values;
  }

  void SetKey() { detail->FieldByName("mid")->SetAsInteger(master->FieldByName("id")->AsInteger()); }

  // The document stored in the save's transaction, left open, or by itself
  // (the held record's post then runs in a transaction of its own).
  void StoreDocument(bool inTheSave) {
    connection.BeginTrans();
    master->Post();
    if (!inTheSave) connection.CommitTrans();
  }

  // The held record's post refused: its master does not read it.
  static void ExpectRefused(TDataSet* held) {
    try {
      held->Post();
      ADD_FAILURE() << "stored where its master does not read it";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Failure(), TDatabaseFailure::MasterKeyChanged) << e.Message().toStdString();
    }
  }

private:
  QStringList others_;
};

// Each road is run in the save's transaction and in the post's own. The
// first Post stores the line once, or is refused with nothing of it
// written; then every data set shows the file, and the key set, one save
// stores the line once.
TEST_F(HeldPostRoads, ARefusedAttemptIsUndoneBeforeAnythingHearsOfIt) {
  enum Outcome { Stored, Refused, Aborted };
  QStringList seen;  // what the handler read through the connection
  std::unique_ptr<TADOQuery> units;
  // An OnPostError that reads the lines, then answers (having set the key to retry).
  auto answering = [&](TDataAction answer) {
    return [&, answer](TDataSet*, EDatabaseError&, TDataAction& action) {
      seen << Read("select count(*) from d");
      if (answer == daRetry) SetKey();
      action = answer;
    };
  };
  const struct {
    const char* name;
    std::function<void()> arm;
    Outcome outcome;
    TDataSetState masterAfter;  // in the save's transaction
    const char* masterName;
    std::optional<bool> inTransactionAfter = std::nullopt;  // none: as the Post found it
    QStringList drawn = {};  // rows the road's hooks store beside the document
    std::function<void()> alsoShown = nullptr;  // what another data set shows after the first Post
  } roads[] = {
      {"OnPostError sets the key and retries", [&] { detail->OnPostError = answering(daRetry); }, Stored, dsBrowse,
       "M1"},
      {"BeforePost draws a number, OnPostError sets the key and retries",
       [&] {
         detail->BeforePost = [&](TDataSet*) { connection.Execute("insert into drawn values (1)"); };
         detail->OnPostError = answering(daRetry);
       },
       Stored, dsBrowse, "M1", std::nullopt, {"drawn: 1"}},
      {"OnPostError aborts", [&] { detail->OnPostError = answering(daAbort); }, Aborted, dsBrowse, "M1"},
      {"OnPostError fails", [&] { detail->OnPostError = answering(daFail); }, Refused, dsBrowse, "M1"},
      {"BeforePost edits and posts the master",
       [&] {
         detail->BeforePost = [&](TDataSet*) {
           master->Edit();
           master->FieldByName("name")->SetAsString("HOOK");
           master->Post();
         };
       },
       Refused, dsEdit, "HOOK"},
      {"BeforePost sets the key and commits",
       [&] {
         detail->BeforePost = [&](TDataSet*) {
           SetKey();
           if (connection.InTransaction()) connection.CommitTrans();
         };
       },
       Stored, dsBrowse, "M1", false},
      {"BeforePost sets the key, commits and begins another transaction",
       [&] {
         detail->BeforePost = [&](TDataSet*) {
           SetKey();
           if (connection.InTransaction()) connection.CommitTrans();
           connection.BeginTrans();
         };
       },
       Stored, dsBrowse, "M1", true},
      {"BeforePost deletes a row of another data set",
       [&] {
         units = Query("select mc from units");
         detail->BeforePost = [&](TDataSet*) { units->Delete(); };
       },
       Refused, dsBrowse, "M1", std::nullopt, {},
       [&] {
         EXPECT_EQ(Read("select mc from units"), QStringList({"box", "pen"}));
         EXPECT_EQ(units->State(), dsBrowse);
         EXPECT_EQ(Shown(units.get(), "mc"), QStringList({"box", "pen"})) << "the deleted row is back";
       }},
      {"BeforePost deletes by a statement and reads another data set again",
       [&] {
         units = Query("select mc from units");
         detail->BeforePost = [&](TDataSet*) {
           connection.Execute("delete from units where mc = 'box'");
           units->Refresh();
         };
       },
       Refused, dsBrowse, "M1", std::nullopt, {},
       [&] { EXPECT_EQ(Shown(units.get(), "mc"), QStringList({"box", "pen"})) << "rows read in the undone write"; }},
      {"BeforePost rolls back",
       [&] {
         detail->BeforePost = [&](TDataSet*) {
           if (connection.InTransaction()) connection.RollbackTrans();
         };
       },
       Refused, dsInsert, "M1", false},
  };
  for (const auto& road : roads) {
    for (const bool inTheSave : {true, false}) {
      SCOPED_TRACE(QString("%1, %2").arg(road.name, inTheSave ? "in the save's transaction" : "in the post's own")
                       .toStdString());
      seen.clear();
      FailSaveAndTakeItsKey("select * from d where mid = :id + 0");
      road.arm();
      StoreDocument(inTheSave);  // M1, now under the key 3
      try {
        detail->Post();
        EXPECT_EQ(road.outcome, Stored);
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(road.outcome, Refused);
        EXPECT_EQ(e.Failure(), TDatabaseFailure::MasterKeyChanged) << e.Message().toStdString();
      } catch (const EAbort&) {
        EXPECT_EQ(road.outcome, Aborted);
      }
      if (road.alsoShown) road.alsoShown();
      EXPECT_EQ(connection.InTransaction(), road.inTransactionAfter.value_or(inTheSave))
          << "the post ended what it did not begin";
      if (detail->OnPostError) {
        EXPECT_EQ(seen, QStringList({"0"})) << "the handler saw the refused write";
      }
      const bool masterRolledBack = inTheSave && road.masterAfter == dsInsert;
      EXPECT_EQ(Read("select id || '|' || name from m order by id"),
                masterRolledBack ? QStringList({"1|M0", "2|other"}) : QStringList({"1|M0", "2|other", "3|M1"}));
      EXPECT_EQ(master->State(), inTheSave || road.masterAfter == dsEdit ? road.masterAfter : dsBrowse);
      EXPECT_EQ(master->FieldByName("name")->AsString(), road.masterName);
      if (road.outcome == Stored) {
        EXPECT_EQ(Read("select mid || '|' || line from d"), QStringList({"3|L1"}));
        EXPECT_EQ(detail->State(), dsBrowse);
        EXPECT_EQ(Shown(detail.get(), "line"), QStringList({"L1"}));
      } else {
        EXPECT_EQ(Read("select count(*) from d"), QStringList({"0"}));
        ASSERT_EQ(detail->State(), dsInsert);
        EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
        EXPECT_EQ(detail->RecordCount(), 0);
      }
      if (connection.InTransaction()) connection.CommitTrans();

      detail->BeforePost = nullptr;
      detail->OnPostError = nullptr;
      connection.BeginTrans();
      if (master->State() != dsBrowse) master->Post();
      if (detail->State() != dsBrowse) {
        SetKey();
        detail->Post();
      }
      connection.CommitTrans();
      const QString name = road.masterAfter == dsEdit ? "HOOK" : "M1";
      EXPECT_EQ(Contents(), Holding(QStringList({"m: 1|M0", "m: 2|other", "m: 3|" + name, "d: 1|3|L1"}) + road.drawn));
      EXPECT_EQ(Shown(detail.get(), "line"), QStringList({"L1"}));
      EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    }
  }
}

// A stored line edited and a note added under it in a save that fails, then
// the document's key typed: the line's link takes no key, and its
// BeforePost posts the note it holds. The line is refused, and the note,
// whose write the refusal undid, is held again with the user's input; once
// the key is set, one save stores the line and its note.
TEST_F(HeldPostRoads, ANotePostedByARefusedLinesBeforePostIsHeldAgain) {
  CreateLinesAndNotes();
  for (const bool inTheSave : {true, false}) {
    SCOPED_TRACE(inTheSave ? "in the save's transaction" : "in the post's own");
    connection.Execute("delete from m; delete from lines; delete from notes;"
                       "insert into m values (1, 'M0'); insert into lines values (1, 1, 'L0')");
    MakeDocument(false);
    OpenLinesAndNotes("select * from lines where mid = :id + 0");
    auto typeNote = [&] {
      notes->FieldByName("lid")->SetAsInteger(1);
      notes->FieldByName("note")->SetAsString("N1");
    };
    master->Edit();
    master->FieldByName("name")->SetAsString("M1");
    lines->Edit();
    lines->FieldByName("line")->SetAsString("L1");
    connection.BeginTrans();
    master->Post();  // posts the line first
    PostNewRecord(notes.get(), typeNote);
    EXPECT_THROW(PostNewRecord(notes.get(), typeNote), EDatabaseError);
    connection.RollbackTrans();
    ASSERT_EQ(lines->State(), dsEdit);
    ASSERT_EQ(notes->State(), dsInsert);
    master->FieldByName("id")->SetAsInteger(5);
    lines->BeforePost = [&](TDataSet*) {
      if (notes->State() == dsInsert) notes->Post();
    };

    StoreDocument(inTheSave);
    ExpectRefused(lines.get());
    EXPECT_EQ(Read("select count(*) from notes"), QStringList({"0"}));
    ASSERT_EQ(notes->State(), dsInsert) << "the note the user gave";
    EXPECT_EQ(notes->FieldByName("note")->AsString(), "N1");
    EXPECT_EQ(notes->RecordCount(), 0);
    ASSERT_EQ(lines->State(), dsEdit);
    EXPECT_EQ(lines->FieldByName("line")->AsString(), "L1");

    if (!inTheSave) connection.BeginTrans();
    lines->FieldByName("mid")->SetAsInteger(5);
    lines->Post();
    connection.CommitTrans();
    EXPECT_EQ(Contents(), Holding({"m: 5|M1", "lines: 1|5|L1", "notes: 1|N1"}));
    EXPECT_EQ(notes->State(), dsBrowse);
    EXPECT_EQ(Shown(notes.get(), "note"), QStringList({"N1"}));
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
  }
}

// A stored line posted unchanged in a save that fails, then its document's
// key typed, the link taking no key: the line's post writes nothing and is
// refused all the same, its row still stored under the old key; cancelled,
// it leaves the new key's rows; its key set, one post stores it there.
TEST_F(HeldPostRoads, AnUnchangedHeldEditIsJudgedWhereItsRowStands) {
  for (const bool inTheSave : {true, false}) {
    for (const bool cancelled : {false, true}) {
      SCOPED_TRACE(QString("%1, then %2")
                       .arg(inTheSave ? "in the save's transaction" : "in the post's own",
                            cancelled ? "cancelled" : "its key set")
                       .toStdString());
      connection.Execute("delete from d; delete from m;"
                         "insert into m values (1, 'M0'); insert into d values (1, 1, 'L0')");
      MakeDocument(false, "select * from d where mid = :id + 0");
      master->Edit();
      master->FieldByName("name")->SetAsString("M1");
      connection.BeginTrans();
      master->Post();
      detail->Edit();
      detail->Post();  // changes nothing: another statement of the save stores the change
      disk.FailCommits();
      EXPECT_THROW(connection.CommitTrans(), EDatabaseError);
      disk.Free();
      ASSERT_EQ(detail->State(), dsEdit);
      master->FieldByName("id")->SetAsInteger(5);
      ASSERT_EQ(detail->State(), dsEdit);

      StoreDocument(inTheSave);
      ExpectRefused(detail.get());
      ASSERT_EQ(detail->State(), dsEdit);
      EXPECT_EQ(detail->FieldByName("line")->AsString(), "L0");
      if (inTheSave) connection.CommitTrans();
      EXPECT_EQ(Contents(), Holding({"m: 5|M1", "d: 1|1|L0"}));
      if (cancelled) {
        detail->Cancel();
        EXPECT_TRUE(detail->IsEmpty()) << "the new key has no line";
      } else {
        detail->FieldByName("mid")->SetAsInteger(5);
        detail->Post();
        EXPECT_EQ(Contents(), Holding({"m: 5|M1", "d: 1|5|L0"}));
        EXPECT_EQ(Shown(detail.get(), "line"), QStringList({"L0"}));
      }
      EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    }
  }
}

// A line the user moves to another document in a save that fails (its
// link set to that document's key, as 权限设置 moves a user to another
// group), or gives another document's key as it is added: its own Post, in
// the save's transaction or in its own, stores it where the user put it, as
// the first save would have, with nothing else written; whether the
// statement compares the link bare or through an expression.
TEST_F(HeldPostRoads, ALineTheUserMovedIsStoredWhereTheUserPutItAfterAFailedSave) {
  for (const char* linesSql : {"select * from d where mid = :id", "select * from d where mid = :id + 0"}) {
    for (const bool edited : {true, false}) {
      for (const bool inTheSave : {true, false}) {
        SCOPED_TRACE(QString("%1, a line %2, stored %3")
                         .arg(linesSql, edited ? "edited" : "added",
                              inTheSave ? "in the save's transaction" : "in the post's own")
                         .toStdString());
        connection.Execute("delete from d; delete from m;"
                           "insert into m values (1, 'M1'), (2, 'M2'); insert into d values (1, 2, 'L0')");
        MakeDocument(false, linesSql);
        master->Last();  // M2, whose line is L0
        const QStringList before = Contents();
        if (edited) {
          detail->Edit();
        } else {
          detail->Append();
          detail->FieldByName("line")->SetAsString("L1");
        }
        detail->FieldByName("mid")->SetAsInteger(1);
        connection.BeginTrans();
        detail->Post();
        disk.FailCommits();
        EXPECT_THROW(connection.CommitTrans(), EDatabaseError);
        disk.Free();
        EXPECT_EQ(Contents(), before);
        ASSERT_EQ(detail->State(), edited ? dsEdit : dsInsert);
        EXPECT_EQ(detail->FieldByName("mid")->AsInteger(), 1);

        if (inTheSave) connection.BeginTrans();
        detail->Post();
        if (inTheSave) connection.CommitTrans();
        EXPECT_EQ(detail->State(), dsBrowse);
        EXPECT_EQ(master->FieldByName("name")->AsString(), "M2");
        const QStringList lines = edited ? QStringList({"d: 1|1|L0"}) : QStringList({"d: 1|2|L0", "d: 2|1|L1"});
        EXPECT_EQ(Contents(), Holding(QStringList({"m: 1|M1", "m: 2|M2"}) + lines));
        master->First();
        EXPECT_EQ(Shown(detail.get(), "line"), QStringList({edited ? "L0" : "L1"})) << "M1's lines";
        EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
      }
    }
  }
}

// A held line whose BeforePost edits and posts its master is refused (its
// link takes no key), then the save's caller rolls back: the document the
// transaction stored is gone, and the master inserts it again with the
// values it was given last (the hook's name), its line held for it. The
// line's post alone is refused, never stored under another program's
// document; one save stores both, the line under the document's key.
TEST_F(HeldPostRoads, AMasterPostedByARefusedLinesBeforePostIsInsertedAgainAfterTheCallersRollback) {
  FailSaveAndTakeItsKey("select * from d where mid = :id + 0");
  const QStringList before = Contents();
  detail->BeforePost = [&](TDataSet*) {
    master->Edit();
    master->FieldByName("name")->SetAsString("HOOK");
    master->Post();
  };
  StoreDocument(true);  // M1, under the key 3
  ExpectRefused(detail.get());
  connection.RollbackTrans();
  detail->BeforePost = nullptr;
  EXPECT_EQ(Contents(), before);
  ASSERT_EQ(master->State(), dsInsert);
  EXPECT_EQ(master->FieldByName("name")->AsString(), "HOOK");
  EXPECT_TRUE(master->FieldByName("id")->IsNull()) << "no key of a row that was never stored";
  ASSERT_EQ(detail->State(), dsInsert);
  EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
  EXPECT_EQ(detail->RecordCount(), 0);
  detail->FieldByName("mid")->SetAsInteger(2);  // the other program's document
  ExpectRefused(detail.get());
  EXPECT_EQ(Contents(), before);

  connection.BeginTrans();
  master->Post();
  SetKey();
  detail->Post();
  connection.CommitTrans();
  EXPECT_EQ(Contents(), Holding({"m: 1|M0", "m: 2|other", "m: 3|HOOK", "d: 1|3|L1"}));
  EXPECT_EQ(Shown(detail.get(), "line"), QStringList({"L1"}));
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

}  // namespace
