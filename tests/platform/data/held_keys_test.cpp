// How a data set names the rows it writes: a held line takes its master's
// new key only in the result column its statement compares bare with the
// key (a view's, a CTE's or an AS's name included), and a table without
// rowid is written, read back and held by its own key of one or two
// columns. A write changes the one row it names (a key compared as its
// column compares it, the rowid an edited INTEGER PRIMARY KEY gave) or
// nothing, and a batch is all or nothing. Each case reads the file back
// and what the data sets show.
#include "database_file_fixture.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "tests/support/failing_disk.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// What work raised: the failure's kind and text; no text when it raised nothing.
struct TRaised {
  TDatabaseFailure failure = TDatabaseFailure::Other;
  QString message;
};

TRaised Raised(const std::function<void()>& work) {
  try {
    work();
  } catch (const EDatabaseError& e) {
    return {e.Failure(), e.Message()};
  }
  return {};
}

class HeldKeys : public DatabaseFileTest {
protected:
  // Before a fixture's own members go (the disk's file layer).
  void TearDown() override { connection.Close(); }

  // Every row of every table and view as the file holds it, read by a
  // connection of its own, in text order.
  QStringList Contents() const {
    SqliteDatabase file;
    file.Open(Path(), QString());
    QStringList rows;
    for (const QString& table : file.TableNames()) {
      SqliteStatement select(file, "select * from " + table);
      while (select.Step()) {
        QStringList values;
        for (int c = 0; c < select.ColumnCount(); ++c) values << VarToStr(select.ColumnValue(c));
        rows << table + ": " + values.join(u'|');
      }
    }
    rows.sort();
    return rows;
  }

  // What the file holds goes, each table and view as what it is.
  void DropTablesAndViews() {
    QStringList drops;
    {
      SqliteStatement names(connection.Database(), "select type, name from sqlite_master where type in ('table', 'view')"
                                                   " and name not like 'sqlite%' and name <> 'velmora_meta'");
      while (names.Step()) drops << "drop " + names.ColumnValue(0).AsString() + " [" + names.ColumnValue(1).AsString() + "]";
    }
    for (const QString& drop : drops) connection.Execute(drop);
  }

  static QStringList Shown(TDataSet* dataSet, const QStringList& fields) {
    QStringList rows;
    const TBookmark place = dataSet->GetBookmark();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
      QStringList values;
      for (const QString& field : fields) values << dataSet->FieldByName(field)->AsString();
      rows << values.join(u'|');
    }
    dataSet->GotoBookmark(place);
    return rows;
  }

  // A document (m) and its lines read by detailSql.
  void MakeDocument(const QString& detailSql) {
    master = Query("select * from m");
    source_.SetDataSet(master.get());
    detail = Query(detailSql);
    detail->SetDataSource(&source_);
    master->Open();
    detail->Open();
  }

  // A new document saved with its line typed twice, the second refused by
  // the table's key or index: rolled back, each record held as typed.
  void SaveRefused(const std::function<void()>& typeLine) {
    connection.BeginTrans();
    master->Append();
    master->FieldByName("name")->SetAsString("M1");
    master->Post();
    for (int i = 0; i < 2; ++i) {
      detail->Append();
      typeLine();
      if (i == 1) EXPECT_THROW(detail->Post(), EDatabaseError);
      else detail->Post();
    }
    connection.RollbackTrans();
    ASSERT_EQ(master->State(), dsInsert);
    ASSERT_EQ(detail->State(), dsInsert);
  }

  // Another program takes the key the document had in the refused save.
  void TakeTheDocumentsKey() const {
    SqliteDatabase file;
    file.Open(Path(), QString());
    file.Execute("insert into m (name) values ('other')");
  }

  std::unique_ptr<TADOQuery> master;
  std::unique_ptr<TADOQuery> detail;

private:
  TDataSource source_;
};

// The line's result columns mid (the table's mid2) and other (the table's
// mid, typed 7 by the user): the document's new key goes into the column
// the statement compares bare under that name, and nowhere else. Where the
// compared column is not a result column of that name, nothing is proposed:
// the line's post is refused, nothing written, the user's 7 kept, until the
// user sets the link.
TEST_F(HeldKeys, ARenamedLinkColumnTakesTheNewKeyOnlyWhereTheStatementComparesItsName) {
  const struct {
    const char* sql;
    const char* link;  // the field the statement reads the line by
    bool proposed;
  } cases[] = {
      {"select * from dv where mid = :id", "mid", true},
      {"select * from dv where dv.mid = :id", "mid", true},
      {"with cte as (select lid, mid2 as mid, mid as other, line from d) select * from cte where mid = :id", "mid",
       true},
      {"select lid, mid2 as mid, mid as other, line from d where mid = :id", "other", false},
      {"select lid, mid2 as mid, mid as other, line from d where mid2 = :id", "mid", false},
      {"select lid, mid2 as mid, mid as other, line from d where d.mid = :id", "other", false},
  };
  connection.Execute("create table m (id INTEGER PRIMARY KEY, name TEXT);"
                     "create table d (lid INTEGER PRIMARY KEY, mid INTEGER, mid2 INTEGER, line TEXT);"
                     "create unique index d_line on d (mid2, line);"
                     "create view dv as select lid, mid2 as mid, mid as other, line from d");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    connection.Execute("delete from d; delete from m");
    MakeDocument(c.sql);
    const QString other = QString(c.link) == "mid" ? "other" : "mid";
    SaveRefused([&] {
      detail->FieldByName(c.link)->SetAsInteger(master->FieldByName("id")->AsInteger());
      detail->FieldByName(other)->SetAsInteger(7);
      detail->FieldByName("line")->SetAsString("L1");
    });
    TakeTheDocumentsKey();
    connection.BeginTrans();
    master->Post();
    const int key = master->FieldByName("id")->AsInteger();
    ASSERT_EQ(key, 2);
    ASSERT_EQ(detail->State(), dsInsert);
    EXPECT_EQ(detail->FieldByName(other)->AsInteger(), 7) << "the user's value stays";
    EXPECT_EQ(detail->FieldByName(c.link)->AsInteger(), c.proposed ? key : 1);
    if (!c.proposed) {
      const TRaised refused = Raised([&] { detail->Post(); });
      EXPECT_EQ(refused.failure, TDatabaseFailure::MasterKeyChanged) << refused.message.toStdString();
      SqliteStatement lines(connection.Database(), "select count(*) from d");  // in the save's transaction
      ASSERT_TRUE(lines.Step());
      EXPECT_EQ(lines.ColumnValue(0).AsInteger(), 0) << "the refused line wrote nothing";
      ASSERT_EQ(detail->State(), dsInsert);
      EXPECT_EQ(detail->FieldByName(other)->AsInteger(), 7);
      detail->FieldByName(c.link)->SetAsInteger(key);
    }
    detail->Post();
    connection.CommitTrans();
    // d holds lid|mid|mid2|line; the view shows lid|mid2|mid|line.
    const QString line = QString(c.link) == "mid" ? "1|7|2|L1" : "1|2|7|L1";
    const QString viewed = QString(c.link) == "mid" ? "1|2|7|L1" : "1|7|2|L1";
    EXPECT_EQ(Contents(), QStringList({"d: " + line, "dv: " + viewed, "m: 1|other", "m: 2|M1"}));
    EXPECT_EQ(detail->State(), dsBrowse);
    EXPECT_EQ(Shown(detail.get(), {c.link, other, "line"}), QStringList({"2|7|L1"}));
  }
}

// A line read by a name the statement gives it (SQLite lets a condition
// use a result column's name) takes the key there.
TEST_F(HeldKeys, ALinkColumnComparedByItsResultNameTakesTheNewKey) {
  connection.Execute("create table m (id INTEGER PRIMARY KEY, name TEXT);"
                     "create table d (lid INTEGER PRIMARY KEY, mid INTEGER, other INTEGER, line TEXT);"
                     "create unique index d_line on d (mid, line)");
  MakeDocument("select lid, mid as link, other, line from d where link = :id");
  SaveRefused([&] {
    detail->FieldByName("link")->SetAsInteger(master->FieldByName("id")->AsInteger());
    detail->FieldByName("other")->SetAsInteger(7);
    detail->FieldByName("line")->SetAsString("L1");
  });
  TakeTheDocumentsKey();
  connection.BeginTrans();
  master->Post();
  detail->Post();
  connection.CommitTrans();
  EXPECT_EQ(Contents(), QStringList({"d: 1|2|7|L1", "m: 1|other", "m: 2|M1"}));
  EXPECT_EQ(Shown(detail.get(), {"link", "other", "line"}), QStringList({"2|7|L1"}));
}

// The rows of w (k|qty, or whatever it holds) as the file holds them, read
// by a connection of its own, in text order.
QStringList StoredRows(const QString& path, const QString& sql) {
  SqliteDatabase file;
  file.Open(path, QString());
  SqliteStatement select(file, sql);
  QStringList rows;
  while (select.Step()) {
    QStringList values;
    for (int c = 0; c < select.ColumnCount(); ++c) values << VarToStr(select.ColumnValue(c));
    rows << values.join(u'|');
  }
  rows.sort();
  return rows;
}

// Moves to the record whose field holds text exactly: Locate compares text
// without case, as the program's statements do.
void GoToExactly(TDataSet* dataSet, const char* field, const QString& text) {
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    if (dataSet->FieldByName(field)->AsString() == text) return;
  FAIL() << "no record " << text.toStdString();
}

// A row named by its key is the row the key names as its column compares
// it, never without case: beside ABC, the row abc is edited, renamed,
// deleted, and inserted alone, in a table keyed by text and through a view
// of a table with rowid. Where the column compares without case and the
// key does not, the key names both rows: the write is refused, nothing of
// it written, the record kept as the user gave it. Outside a transaction
// and in the caller's, which commits after the refusal all the same.
TEST_F(HeldKeys, AWriteByKeyChangesTheRowItsColumnNamesAlone) {
  const struct {
    const char* name;
    const char* schema;  // w: a table, or a view of t
    const char* table;   // the table holding the rows
    bool bothNamed;      // the key names abc and ABC alike
  } tables[] = {
      {"keyed by text", "create table w (k TEXT PRIMARY KEY, qty INTEGER) without rowid", "w", false},
      {"a view of a table with rowid",
       "create table t (k TEXT PRIMARY KEY, qty INTEGER); create view w as select * from t", "t", false},
      {"a column without case under a key with case",
       "create table w (k TEXT COLLATE NOCASE, qty INTEGER, PRIMARY KEY (k COLLATE BINARY)) without rowid", "w",
       true},
  };
  enum Write { Edit, Rename, Delete, Insert };
  const struct {
    Write write;
    const char* name;
    QStringList stored;  // after the write, where it goes through
    TDatabaseFailure refusal;  // where the key names both rows
  } writes[] = {
      {Edit, "qty of abc edited", {"ABC|1", "abc|5"}, TDatabaseFailure::KeyNotUnique},
      {Rename, "abc renamed abd, then its qty edited", {"ABC|1", "abd|5"}, TDatabaseFailure::Other},
      {Delete, "abc deleted", {"ABC|1"}, TDatabaseFailure::KeyNotUnique},
      {Insert, "abc inserted beside ABC", {"ABC|1", "abc|2"}, TDatabaseFailure::KeyNotUnique},
  };
  const QString rows = "select k, qty from w";
  for (const auto& table : tables) {
    for (const auto& write : writes) {
      for (const bool callersTransaction : {false, true}) {
        SCOPED_TRACE(QString("%1, %2%3")
                         .arg(table.name, write.name, callersTransaction ? ", in the caller's transaction" : "")
                         .toStdString());
        detail.reset();
        DropTablesAndViews();
        connection.Execute(table.schema);
        connection.Execute(QString("insert into %1 values ").arg(table.table) +
                           (write.write == Insert ? "('ABC', 1)" : "('ABC', 1), ('abc', 2)"));
        const QStringList before = StoredRows(Path(), rows);
        detail = Query("select * from w");
        detail->Open();
        if (callersTransaction) connection.BeginTrans();
        const TRaised raised = Raised([&] {
          if (write.write == Insert) {
            detail->Append();
            detail->FieldByName("k")->SetAsString("abc");
            detail->FieldByName("qty")->SetAsInteger(2);
            detail->Post();
            return;
          }
          GoToExactly(detail.get(), "k", "abc");
          if (write.write == Delete) {
            detail->Delete();
            return;
          }
          detail->Edit();
          if (write.write == Rename) {
            detail->FieldByName("k")->SetAsString("abd");
            detail->Post();
            detail->Edit();
          }
          detail->FieldByName("qty")->SetAsInteger(5);
          detail->Post();
        });
        if (callersTransaction) connection.CommitTrans();
        if (!table.bothNamed) {
          EXPECT_TRUE(raised.message.isEmpty()) << raised.message.toStdString();
          EXPECT_EQ(StoredRows(Path(), rows), write.stored);
          EXPECT_EQ(detail->State(), dsBrowse);
          QStringList shown = Shown(detail.get(), {"k", "qty"});
          shown.sort();
          EXPECT_EQ(shown, write.stored);
          continue;
        }
        EXPECT_EQ(raised.failure, write.refusal) << raised.message.toStdString();
        EXPECT_EQ(StoredRows(Path(), rows), before) << "nothing of the refused write stays";
        if (write.write == Delete) {
          EXPECT_EQ(detail->State(), dsBrowse);
          EXPECT_EQ(detail->FieldByName("k")->AsString(), "abc") << "the record still shown";
        } else {
          EXPECT_EQ(detail->State(), write.write == Insert ? dsInsert : dsEdit);
          EXPECT_EQ(detail->FieldByName("k")->AsString(), write.write == Rename ? "abd" : "abc");
          detail->Cancel();
        }
        QStringList shown = Shown(detail.get(), {"k", "qty"});
        shown.sort();
        EXPECT_EQ(shown, before);
      }
    }
  }
}

// A new row the table ignores (a rule of its own) is refused, not shown as
// stored: the record stays in insert as the user gave it, and the rows
// shown are those the file holds.
TEST_F(HeldKeys, ANewRowTheTableIgnoresIsRefusedNotShownStored) {
  connection.Execute("create table g (id INTEGER PRIMARY KEY, code TEXT UNIQUE ON CONFLICT IGNORE);"
                     "insert into g values (1, 'A')");
  detail = Query("select * from g");
  detail->Open();
  detail->Append();
  detail->FieldByName("code")->SetAsString("A");
  const TRaised refused = Raised([&] { detail->Post(); });
  EXPECT_EQ(refused.failure, TDatabaseFailure::RowIgnored) << refused.message.toStdString();
  ASSERT_EQ(detail->State(), dsInsert);
  EXPECT_EQ(detail->FieldByName("code")->AsString(), "A");
  detail->Cancel();
  EXPECT_EQ(Contents(), QStringList({"g: 1|A"}));
  EXPECT_EQ(Shown(detail.get(), {"id", "code"}), QStringList({"1|A"}));
}

// An INTEGER PRIMARY KEY is the row's rowid: edited from 1 to 10, the row
// is named by 10 from then on, so that once another program has stored a
// row 1, editing and deleting row 10 touch row 10 alone. Posted, posted
// with the connection's AfterRowWrite (which writes into the row it is
// handed by its rowid, and the record shows what it wrote), and applied
// in a batch.
TEST_F(HeldKeys, ARowWhoseIntegerKeyWasEditedIsWrittenByItsNewKey) {
  enum Road { Posted, Handled, Batch };
  const char* const roadNames[] = {"posted", "posted with AfterRowWrite", "applied in a batch"};
  for (const Road road : {Posted, Handled, Batch}) {
    SCOPED_TRACE(roadNames[road]);
    connection.Execute("drop table if exists t; create table t (id INTEGER PRIMARY KEY, name TEXT);"
                       "insert into t values (1, 'a')");
    connection.AfterRowWrite = nullptr;
    if (road == Handled)
      connection.AfterRowWrite = [](TADOConnection* written, const TRowWrite& row) {
        if (row.kind == ukModify)
          written->Execute("update t set name = name || '+' where rowid = :rowid", {{"rowid", row.rowId}});
      };
    const QString marked = road == Handled ? "+" : "";
    detail = std::make_unique<TADOQuery>();
    detail->SetConnection(&connection);
    if (road == Batch) detail->SetLockType(ltBatchOptimistic);
    detail->SQL()->SetText("select * from t");
    detail->Open();
    auto store = [&] {
      if (road == Batch) detail->UpdateBatch();
    };
    detail->Edit();
    detail->FieldByName("id")->SetAsInteger(10);
    detail->Post();
    store();
    EXPECT_EQ(Contents(), QStringList({"t: 10|a" + marked}));
    EXPECT_EQ(Shown(detail.get(), {"id", "name"}), QStringList({"10|a" + marked}));

    {
      SqliteDatabase other;
      other.Open(Path(), QString());
      other.Execute("insert into t values (1, 'other')");
    }
    detail->Edit();
    detail->FieldByName("name")->SetAsString("b");
    detail->Post();
    store();
    EXPECT_EQ(Contents(), QStringList({"t: 10|b" + marked, "t: 1|other"}));
    EXPECT_EQ(Shown(detail.get(), {"id", "name"}), QStringList({"10|b" + marked}));
    detail->Delete();
    store();
    EXPECT_EQ(Contents(), QStringList({"t: 1|other"}));
    EXPECT_EQ(detail->RecordCount(), 0);
  }
  connection.AfterRowWrite = nullptr;
}

// Which key is the rowid is SQLite's answer, checked against its own
// `select rowid, k`: a sole INTEGER PRIMARY KEY, also one the table's key
// constraint orders descending, but not one declared INT or BIGINT, nor
// INTEGER PRIMARY KEY DESC, which SQLite keeps apart from the rowid. r2's
// key edited from 3 to 4 (r0's rowid where the key is not the rowid), then
// its v, then the record deleted: each touches r2 alone, in the file and
// in what the data set shows.
TEST_F(HeldKeys, OnlyAKeySQLiteReadsAsTheRowidNamesTheRowAfterItsEdit) {
  const struct {
    const char* schema;
    bool rowId;
  } forms[] = {
      {"k INTEGER PRIMARY KEY, v TEXT", true},
      {"k INTEGER PRIMARY KEY DESC, v TEXT", false},
      {"k INT PRIMARY KEY, v TEXT", false},
      {"k BIGINT PRIMARY KEY, v TEXT", false},
      {"k INTEGER, v TEXT, PRIMARY KEY (k DESC)", true},
  };
  const QString rows = "select k, v from t";
  auto shown = [&] {
    QStringList values = Shown(detail.get(), {"k", "v"});
    values.sort();
    return values;
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.schema);
    detail.reset();
    DropTablesAndViews();
    connection.Execute(QString("create table t (%1); insert into t values (5, 'r1'), (3, 'r2'), (9, 'r3'), (1, 'r0')")
                           .arg(form.schema));
    SqliteStatement apart(connection.Database(), "select count(*) from t where rowid <> k");
    ASSERT_TRUE(apart.Step());
    ASSERT_EQ(apart.ColumnValue(0).AsInteger() == 0, form.rowId) << "SQLite's answer";
    detail = Query("select * from t");
    detail->Open();
    EXPECT_EQ(detail->FieldByName("k")->DataType() == ftAutoInc, form.rowId);
    GoToExactly(detail.get(), "v", "r2");
    detail->Edit();
    detail->FieldByName("k")->SetAsInteger(4);
    detail->Post();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"1|r0", "4|r2", "5|r1", "9|r3"}));
    detail->Edit();
    detail->FieldByName("v")->SetAsString("r2+");
    detail->Post();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"1|r0", "4|r2+", "5|r1", "9|r3"}));
    EXPECT_EQ(shown(), StoredRows(Path(), rows));
    detail->Delete();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"1|r0", "5|r1", "9|r3"}));
    EXPECT_EQ(shown(), StoredRows(Path(), rows));
  }
}

// A data set writes the table its rows come from in that table's own
// database, where another of the same name comes first for a name alone
// (a temp table before the file's, the file's before an attached one's):
// an edit, an insert and a delete touch its rows alone. The attached
// database's name holds quotes and a bracket. Rows of two tables of one
// name are rows of no one table.
TEST_F(HeldKeys, AWriteNamesTheTableInItsOwnDatabase) {
  const QString attached = dir_.filePath("attached.db");
  SqliteDatabase::CreateDatabase(attached, QString());
  connection.Execute("attach database :path as `a]\"b`", {{"path", attached}});
  const char* const databases[] = {"main", "`a]\"b`", "temp"};  // as statements name them
  for (const char* database : databases)
    connection.Execute(QString("create table %1.t (k INTEGER PRIMARY KEY, v TEXT)").arg(database));
  const struct {
    const char* sql;
    const char* written;  // the database whose t the rows come from
  } cases[] = {{"select * from `a]\"b`.t", "a]\"b"}, {"select * from main.t", "main"}};
  const QString rows = "select k, v from t";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    for (const QString database : databases)
      connection.Execute(QString("delete from %1.t; insert into %1.t values (1, '%2 1'), (2, '%2 2')")
                             .arg(database, database.at(database.startsWith(u'`') ? 1 : 0)));
    detail = Query(c.sql);
    detail->Open();
    detail->Edit();
    detail->FieldByName("v")->SetAsString("edited");
    detail->Post();
    detail->Append();
    detail->FieldByName("v")->SetAsString("new");
    detail->Post();
    GoToExactly(detail.get(), "k", "2");
    detail->Delete();
    const QStringList written = {"1|edited", "3|new"};
    auto unless = [&](const char* database, const QStringList& untouched) {
      return QString(c.written) == database ? written : untouched;
    };
    EXPECT_EQ(StoredRows(Path(), rows), unless("main", {"1|m 1", "2|m 2"}));
    EXPECT_EQ(StoredRows(attached, rows), unless("a]\"b", {"1|a 1", "2|a 2"}));
    SqliteStatement temp(connection.Database(), "select k || '|' || v from temp.t order by k");
    QStringList tempRows;
    while (temp.Step()) tempRows << temp.ColumnValue(0).AsString();
    EXPECT_EQ(tempRows, QStringList({"1|t 1", "2|t 2"}));
    EXPECT_EQ(Shown(detail.get(), {"k", "v"}), written);
  }
  auto join = Query("select a.k, a.v, m.v as mv from `a]\"b`.t a join main.t m on m.k = a.k");
  join->Open();
  EXPECT_FALSE(join->CanModify()) << "two tables named t are two tables";
}

// The table's own conflict rule decides a write that meets another row's
// code: an edit or a new row its rule ignores is refused as ignored (the
// row is still there: no other program changed it), nothing stored, the
// record kept as the user gave it; where the rule replaces the row met,
// the write is stored and the data set shows that row gone, as the file
// does. Posted, and applied in a batch.
TEST_F(HeldKeys, AWriteTheTablesConflictRuleIgnoresOrReplacesIsShownAsTheFileHoldsIt) {
  const struct {
    const char* rule;
    bool insert;  // a new row coded A, else row 2's code edited to A
    QStringList stored;
  } cases[] = {
      {"IGNORE", false, {"1|A", "2|B"}},
      {"IGNORE", true, {"1|A", "2|B"}},
      {"REPLACE", false, {"2|A"}},
      {"REPLACE", true, {"2|B", "3|A"}},
  };
  const QString rows = "select id, code from g";
  for (const auto& c : cases) {
    for (const bool batch : {false, true}) {
      SCOPED_TRACE(QString("ON CONFLICT %1, %2%3")
                       .arg(c.rule, c.insert ? "a new row" : "an edit", batch ? ", applied in a batch" : "")
                       .toStdString());
      detail.reset();
      DropTablesAndViews();
      connection.Execute(QString("create table g (id INTEGER PRIMARY KEY, code TEXT UNIQUE ON CONFLICT %1);"
                                 "insert into g values (1, 'A'), (2, 'B')")
                             .arg(c.rule));
      detail = std::make_unique<TADOQuery>();
      detail->SetConnection(&connection);
      if (batch) detail->SetLockType(ltBatchOptimistic);
      detail->SQL()->SetText("select * from g");
      detail->Open();
      if (c.insert) {
        detail->Append();
      } else {
        GoToExactly(detail.get(), "code", "B");
        detail->Edit();
      }
      detail->FieldByName("code")->SetAsString("A");
      const TRaised raised = Raised([&] {
        detail->Post();
        if (batch) detail->UpdateBatch();
      });
      EXPECT_EQ(StoredRows(Path(), rows), c.stored);
      if (QString(c.rule) == "IGNORE") {
        EXPECT_EQ(raised.failure, TDatabaseFailure::RowIgnored) << raised.message.toStdString();
        EXPECT_EQ(batch ? detail->UpdatesPending() : detail->State() != dsBrowse, true) << "the user's record kept";
        EXPECT_EQ(detail->FieldByName("code")->AsString(), "A");
        if (batch) detail->CancelBatch();
        else detail->Cancel();
      } else {
        EXPECT_TRUE(raised.message.isEmpty()) << raised.message.toStdString();
      }
      QStringList shown = Shown(detail.get(), {"id", "code"});
      shown.sort();
      EXPECT_EQ(shown, c.stored);
    }
  }
}

// A batch whose REPLACE deleted another row, then failed on a later row,
// is undone whole: nothing it deleted stays gone, so the user's next post
// to the batch keeps every pending change rather than reading the rows again.
TEST_F(HeldKeys, AFailedBatchLeavesNoDeletedRowsToShowOnTheNextPost) {
  connection.Execute("create table g (id INTEGER PRIMARY KEY, code TEXT UNIQUE ON CONFLICT REPLACE, "
                     "qty INTEGER CHECK (qty >= 0)); insert into g values (1, 'A', 1), (2, 'B', 1), (3, 'C', 1)");
  detail = std::make_unique<TADOQuery>();
  detail->SetConnection(&connection);
  detail->SetLockType(ltBatchOptimistic);
  detail->SQL()->SetText("select * from g order by id");
  detail->Open();
  GoToExactly(detail.get(), "code", "B");
  detail->Edit();
  detail->FieldByName("code")->SetAsString("A");
  detail->Post();
  GoToExactly(detail.get(), "code", "C");
  detail->Edit();
  detail->FieldByName("qty")->SetAsInteger(-1);
  detail->Post();
  EXPECT_FALSE(Raised([&] { detail->UpdateBatch(); }).message.isEmpty());
  const QStringList before = {"1|A|1", "2|B|1", "3|C|1"};
  EXPECT_EQ(StoredRows(Path(), "select id, code, qty from g"), before);
  GoToExactly(detail.get(), "id", "1");
  detail->Edit();
  detail->FieldByName("qty")->SetAsInteger(5);
  detail->Post();
  EXPECT_TRUE(detail->UpdatesPending());
  EXPECT_EQ(Shown(detail.get(), {"id", "code", "qty"}), QStringList({"1|A|5", "2|A|1", "3|C|-1"}));
  EXPECT_EQ(StoredRows(Path(), "select id, code, qty from g"), before);
}

// Columns named rowid, _rowid_ or oid (in any case) read those columns,
// not the rowid: a row is written by a name SQLite still gives its rowid,
// else by its key, and a table that leaves neither is not written. The
// rowid column of each row holds the other row's rowid, where a write by
// that name would change the other row.
TEST_F(HeldKeys, ColumnsNamedLikeTheRowidLeaveTheRowNamedByTheRowidOrItsKey) {
  const struct {
    const char* schema;
    const char* rows;  // r1 then r2, the rowid column holding the other's rowid
    bool written;
  } tables[] = {
      {"RowId INTEGER, v TEXT", "(2, 'r1'), (1, 'r2')", true},
      {"rowid INTEGER, _rowid_ INTEGER, v TEXT", "(2, 7, 'r1'), (1, 8, 'r2')", true},
      {"rowid INTEGER, _rowid_ INTEGER, oid INTEGER, k INTEGER PRIMARY KEY, v TEXT",
       "(2, 7, 9, 1, 'r1'), (1, 8, 9, 2, 'r2')", true},
      {"rowid INTEGER, _rowid_ INTEGER, oid INTEGER, k TEXT PRIMARY KEY, v TEXT",
       "(2, 7, 9, 'a', 'r1'), (1, 8, 9, 'b', 'r2')", true},
      {"rowid INTEGER, _rowid_ INTEGER, oid INTEGER, v TEXT", "(2, 7, 9, 'r1'), (1, 8, 9, 'r2')", false},
  };
  const QString rows = "select v from t";
  for (const auto& table : tables) {
    SCOPED_TRACE(table.schema);
    detail.reset();
    DropTablesAndViews();
    connection.Execute(QString("create table t (%1); insert into t values %2").arg(table.schema, table.rows));
    detail = Query("select * from t");
    detail->Open();
    GoToExactly(detail.get(), "v", "r2");
    if (!table.written) {
      EXPECT_THROW(detail->Edit(), EDatabaseError);
      EXPECT_EQ(StoredRows(Path(), rows), QStringList({"r1", "r2"}));
      continue;
    }
    detail->Edit();
    detail->FieldByName("v")->SetAsString("r2+");
    detail->Post();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"r1", "r2+"}));
    GoToExactly(detail.get(), "v", "r1");
    detail->Delete();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"r2+"}));
    EXPECT_EQ(Shown(detail.get(), {"v"}), QStringList({"r2+"}));
  }
}

// A table the statement reads twice gives a column from one row and the
// key from another: such a data set writes nothing, saying why (a join of
// the table with itself, through an index holding the column alone, a
// subquery among the result columns, a view), and record 1's next value
// stays row 2's. A statement reading the table once, through an index or
// beside another table, writes record 1's own row.
TEST_F(HeldKeys, AFieldOfATableReadTwiceIsNotWrittenUnderAnotherReadingsKey) {
  connection.Execute("create table t (id INTEGER PRIMARY KEY, v TEXT, k INTEGER);"
                     "create index t_k on t (k);"
                     "create table n (id INTEGER PRIMARY KEY, k INTEGER);"
                     "create table w (id TEXT PRIMARY KEY, v TEXT, k INTEGER) WITHOUT ROWID;"
                     "create index w_k on w (k);"
                     "create view next as select a.id, a.v, b.v as nextv from t a join t b on b.id = a.id + 1;"
                     "insert into t values (1, 'one', 10), (2, 'two', 11);"
                     "insert into n values (1, 11);"
                     "insert into w values ('1', 'one', 10), ('2', 'two', 11)");
  const struct {
    const char* sql;
    const char* field;  // of record 1, given TWO (or 12 where it reads k)
    const char* table;
    bool readOnce;
  } cases[] = {
      {"select a.id, a.v, b.v as nextv from t a join t b on b.id = a.id + 1", "nextv", "t", false},
      {"select a.id, a.v, b.k as nextk from t a join t b on b.k = a.k + 1", "nextk", "t", false},
      {"select id, v, (select b.v from t b where b.id = a.id + 1) as nextv from t a", "nextv", "t", false},
      {"select * from next", "nextv", "t", false},
      {"select a.id, a.v, b.v as nextv from w a join w b on b.k = a.k + 1", "nextv", "w", false},
      {"select * from t where k = 10 and id in (select id from n) order by v", "v", "t", true},
      {"select t.* from t join n on n.k = t.k + 1", "v", "t", true},
      {"select * from w where k = 10", "v", "w", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    connection.Execute("update t set v = case id when 1 then 'one' else 'two' end, k = id + 9;"
                       "update w set v = case id when '1' then 'one' else 'two' end, k = id + 9");
    const QString rows = QString("select id, v, k from %1 order by id").arg(c.table);
    const QString value = QString(c.field).endsWith(u'k') ? "12" : "TWO";
    detail = Query(c.sql);
    detail->Open();
    GoToExactly(detail.get(), "id", "1");
    const TRaised raised = Raised([&] {
      detail->Edit();
      detail->FieldByName(c.field)->SetAsString(value);
      detail->Post();
    });
    if (!c.readOnce) {
      EXPECT_TRUE(raised.message.contains("a table read more than once")) << raised.message.toStdString();
      EXPECT_EQ(detail->State(), dsBrowse);
      EXPECT_EQ(StoredRows(Path(), rows), QStringList({"1|one|10", "2|two|11"}));
      continue;
    }
    EXPECT_TRUE(raised.message.isEmpty()) << raised.message.toStdString();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"1|TWO|10", "2|two|11"}));
  }
}

// A record inserted and then given a new key in the caller's transaction
// (with another value), the transaction rolled back: the record comes back
// as the user's insert with the values given last, its key the one typed,
// no key the table gave it; the rows shown are those the file holds, and
// one post stores the record once. By an INTEGER PRIMARY KEY (the rowid)
// and by the key of a table without rowid.
TEST_F(HeldKeys, ARecordInsertedThenGivenANewKeyComesBackAsTheUsersInsertAfterARollback) {
  const struct {
    const char* name;
    const char* schema;
    int typedKey;  // the key typed as the record is inserted; 0: the table gives one
  } tables[] = {
      {"by its rowid", "create table w (k INTEGER PRIMARY KEY, name TEXT)", 0},
      {"without rowid", "create table w (k INTEGER PRIMARY KEY, name TEXT) without rowid", 2},
  };
  for (const auto& table : tables) {
    SCOPED_TRACE(table.name);
    detail.reset();
    DropTablesAndViews();
    connection.Execute(table.schema);
    connection.Execute("insert into w values (1, 'a')");
    detail = Query("select * from w");
    detail->Open();
    connection.BeginTrans();
    detail->Append();
    if (table.typedKey != 0) detail->FieldByName("k")->SetAsInteger(table.typedKey);
    detail->FieldByName("name")->SetAsString("b");
    detail->Post();
    ASSERT_EQ(detail->FieldByName("k")->AsInteger(), 2);
    detail->Edit();
    detail->FieldByName("k")->SetAsInteger(10);
    detail->FieldByName("name")->SetAsString("c");
    detail->Post();
    connection.RollbackTrans();
    EXPECT_EQ(Contents(), QStringList({"w: 1|a"}));
    ASSERT_EQ(detail->State(), dsInsert) << "the user's insert given back";
    EXPECT_EQ(detail->FieldByName("k")->AsInteger(), 10);
    EXPECT_EQ(detail->FieldByName("name")->AsString(), "c");
    EXPECT_EQ(detail->RecordCount(), 1);

    detail->Post();
    EXPECT_EQ(Contents(), QStringList({"w: 10|c", "w: 1|a"}));
    EXPECT_EQ(Shown(detail.get(), {"k", "name"}), QStringList({"1|a", "10|c"}));
  }
}

// A batch is all or nothing in the caller's transaction too: a row the
// table refuses undoes the rows applied before it, so that a caller that
// commits all the same stores none of the batch, which stays pending as a
// whole, and its next UpdateBatch stores each row once.
TEST_F(HeldKeys, ABatchRefusedInTheCallersTransactionLeavesNothingForItsRetryToWriteAgain) {
  enum Caller { None, Commits, RollsBack };
  const char* const callerNames[] = {"no transaction", "the caller commits", "the caller rolls back"};
  for (const Caller caller : {None, Commits, RollsBack}) {
    SCOPED_TRACE(callerNames[caller]);
    connection.Execute("drop table if exists b;"
                       "create table b (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER CHECK (qty >= 0));"
                       "insert into b values (1, 'one', 1)");
    detail = std::make_unique<TADOQuery>();
    detail->SetConnection(&connection);
    detail->SetLockType(ltBatchOptimistic);
    detail->SQL()->SetText("select * from b");
    detail->Open();
    detail->Edit();
    detail->FieldByName("qty")->SetAsInteger(2);
    detail->Post();
    for (const auto& [name, qty] : {std::pair{"two", 3}, std::pair{"three", -1}}) {
      detail->Append();
      detail->FieldByName("name")->SetAsString(name);
      detail->FieldByName("qty")->SetAsInteger(qty);
      detail->Post();
    }
    if (caller != None) connection.BeginTrans();
    EXPECT_THROW(detail->UpdateBatch(), EDatabaseError);
    if (caller == Commits) connection.CommitTrans();
    if (caller == RollsBack) connection.RollbackTrans();
    EXPECT_EQ(Contents(), QStringList({"b: 1|one|1"}));
    EXPECT_TRUE(detail->UpdatesPending());

    detail->Last();
    detail->Edit();
    detail->FieldByName("qty")->SetAsInteger(4);
    detail->Post();
    detail->UpdateBatch();
    EXPECT_EQ(Contents(), QStringList({"b: 1|one|2", "b: 2|two|3", "b: 3|three|4"}));
    EXPECT_FALSE(detail->UpdatesPending());
    EXPECT_EQ(Shown(detail.get(), {"id", "name", "qty"}), QStringList({"1|one|2", "2|two|3", "3|three|4"}));
  }
}

// A table's key is learnt once for each version of the schema: a data set
// opened again after the table was made anew writes by the new key, also
// where a schema change rolled back gave the version number the new schema
// has to another one in between. The new key is (k, name); two rows share k.
TEST_F(HeldKeys, ADataSetOpenedAfterItsTableWasMadeAnewWritesByTheNewKey) {
  const QString oldKey = "create table w (k INTEGER PRIMARY KEY, name TEXT) without rowid";
  const QString newKey = "create table w (k INTEGER, name TEXT, PRIMARY KEY (k, name)) without rowid;"
                         "insert into w values (1, 'a'), (1, 'b')";
  auto schemaVersion = [&] {
    SqliteStatement version(connection.Database(), "pragma schema_version");
    return version.Step() ? version.ColumnValue(0).AsInteger() : -1;
  };
  enum Road { AnotherProgram, AfterARollback };
  for (const Road road : {AnotherProgram, AfterARollback}) {
    SCOPED_TRACE(road == AnotherProgram ? "made anew by another program" : "made anew after a rolled-back change");
    connection.Execute("drop table if exists w");
    connection.Execute(oldKey);
    detail = Query("select * from w");
    if (road == AnotherProgram) {
      detail->Open();
      detail->Close();
      SqliteDatabase other;
      other.Open(Path(), QString());
      other.Execute("drop table w; " + newKey);
    } else {
      const int before = schemaVersion();
      connection.BeginTrans();
      connection.Execute("drop table w");
      connection.Execute(oldKey);
      detail->Open();  // the old key, at the version the new one gets
      detail->Close();
      const int learnt = schemaVersion();
      connection.RollbackTrans();
      ASSERT_EQ(schemaVersion(), before);
      connection.Execute("drop table w");
      connection.Execute(newKey);
      ASSERT_EQ(schemaVersion(), learnt) << "the same version number, another schema";
    }
    detail->Open();
    GoToExactly(detail.get(), "name", "a");
    detail->Edit();
    detail->FieldByName("name")->SetAsString("c");
    detail->Post();
    EXPECT_EQ(StoredRows(Path(), "select k, name from w"), QStringList({"1|b", "1|c"}));
    QStringList shown = Shown(detail.get(), {"k", "name"});
    shown.sort();
    EXPECT_EQ(shown, QStringList({"1|b", "1|c"}));
  }
}

// What a data set learnt of x.t holds for the file it was learnt from: x
// detached and another file attached as x at the same schema version,
// whose t has another key shape (k INT PRIMARY KEY, the rowid apart from
// it). Opened again, the data set writes by what the second file declares:
// the key edited 2 -> 20, then v, touch the edited row alone, never the row
// whose rowid is 20 (99|trap). Kept open across the change of file, its
// write is refused as the table's change, nothing written, the user's
// values kept.
TEST_F(HeldKeys, WhatWasLearntOfATableHoldsOnlyForTheFileItWasLearntFrom) {
  const QString one = dir_.filePath("one.db");
  const QString two = dir_.filePath("two.db");
  enum Road { OpenedAgain, KeptOpen };
  for (const Road road : {OpenedAgain, KeptOpen}) {
    SCOPED_TRACE(road == OpenedAgain ? "opened again" : "kept open");
    auto version = [](const QString& path) {
      SqliteDatabase file;
      file.Open(path, QString());
      SqliteStatement read(file, "pragma schema_version");
      return read.Step() ? read.ColumnValue(0).AsInteger() : -1;
    };
    for (const QString& path : {one, two}) {
      QFile::remove(path);
      SqliteDatabase::CreateDatabase(path, QString());
      SqliteDatabase file;
      file.Open(path, QString());
      if (path == one)
        file.Execute("create table t (k INTEGER PRIMARY KEY, v TEXT); insert into t values (2, 'r1')");
      else
        file.Execute("create table t (k INT PRIMARY KEY, v TEXT); "
                     "insert into t (rowid, k, v) values (1, 2, 'r2'), (20, 99, 'trap')");
    }
    ASSERT_EQ(version(one), version(two)) << "the same schema version, another key";
    connection.Execute("attach database :path as x", {{"path", one}});
    detail = Query("select * from x.t");
    detail->Open();
    if (road == OpenedAgain) detail->Close();
    connection.Execute("detach database x");
    connection.Execute("attach database :path as x", {{"path", two}});
    const QString rows = "select k, v from t";
    if (road == KeptOpen) {
      detail->Edit();
      detail->FieldByName("v")->SetAsString("r1e");
      const TRaised raised = Raised([&] { detail->Post(); });
      EXPECT_EQ(raised.failure, TDatabaseFailure::TableChanged) << raised.message.toStdString();
      EXPECT_EQ(detail->State(), dsEdit);
      EXPECT_EQ(detail->FieldByName("v")->AsString(), "r1e");
      EXPECT_EQ(StoredRows(two, rows), QStringList({"2|r2", "99|trap"}));
      detail->Cancel();
    } else {
      detail->Open();
      GoToExactly(detail.get(), "k", "2");
      detail->Edit();
      detail->FieldByName("k")->SetAsInteger(20);
      detail->Post();
      detail->Edit();
      detail->FieldByName("v")->SetAsString("r2e");
      detail->Post();
      EXPECT_EQ(StoredRows(two, rows), QStringList({"20|r2e", "99|trap"}));
      QStringList shown = Shown(detail.get(), {"k", "v"});
      shown.sort();
      EXPECT_EQ(shown, QStringList({"20|r2e", "99|trap"}));
    }
    EXPECT_EQ(StoredRows(one, rows), QStringList({"2|r1"}));
    detail.reset();
    connection.Execute("detach database x");
  }
}

// Another program (a second connection) makes t anew with one column fewer
// and another key shape (k INT PRIMARY KEY: 99|trap's rowid is 2, the
// rowid k had). Between two opens, the first open after it shows the new
// columns and writes by the new key; under an open data set, its write and
// its reading again are refused as the table's change, nothing written.
TEST_F(HeldKeys, AnotherProgramsChangeOfTheTableIsSeenBeforeTheDataSetReliesOnIt) {
  enum Road { BetweenOpens, UnderAnOpenWrite, UnderAnOpenRead };
  const char* const roadNames[] = {"between two opens", "under an open data set, written",
                                   "under an open data set, read again"};
  for (const Road road : {BetweenOpens, UnderAnOpenWrite, UnderAnOpenRead}) {
    SCOPED_TRACE(roadNames[road]);
    detail.reset();
    connection.Execute("drop table if exists t; create table t (k INTEGER PRIMARY KEY, v TEXT, w TEXT);"
                       "insert into t values (2, 'r2', 'w2')");
    detail = Query("select * from t");
    detail->Open();
    if (road == BetweenOpens) detail->Close();
    {
      SqliteDatabase other;
      other.Open(Path(), QString());
      other.Execute("drop table t; create table t (k INT PRIMARY KEY, v TEXT);"
                    "insert into t (rowid, k, v) values (1, 3, 'r3'), (2, 99, 'trap')");
    }
    const QString rows = "select k, v from t";
    if (road == BetweenOpens) {
      detail->Open();
      EXPECT_EQ(detail->FieldCount(), 2);
      GoToExactly(detail.get(), "k", "3");
      detail->Edit();
      detail->FieldByName("v")->SetAsString("r3e");
      detail->Post();
      EXPECT_EQ(StoredRows(Path(), rows), QStringList({"3|r3e", "99|trap"}));
      QStringList shown = Shown(detail.get(), {"k", "v"});
      shown.sort();
      EXPECT_EQ(shown, QStringList({"3|r3e", "99|trap"}));
      continue;
    }
    const TRaised raised = Raised([&] {
      if (road == UnderAnOpenRead) {
        detail->Refresh();
        return;
      }
      detail->Edit();
      detail->FieldByName("v")->SetAsString("r2e");
      detail->Post();
    });
    EXPECT_EQ(raised.failure, TDatabaseFailure::TableChanged) << raised.message.toStdString();
    EXPECT_EQ(StoredRows(Path(), rows), QStringList({"3|r3", "99|trap"}));
  }
}

// Generated columns are known, STORED and VIRTUAL: a column so named
// (rowid, _rowid_, oid) reads that column, not the rowid, so the row is
// named by another of its names. The edit of a (its generated value 1,
// b's rowid) writes a alone, an insert shows its own row read back, a
// delete removes a alone; in the caller's transaction, an edit of b (its
// generated value 1, like c's) changes b alone once committed. The
// generated column is read only, never required, never written.
TEST_F(HeldKeys, AGeneratedColumnIsNeverWrittenNorTakenForTheRowid) {
  const char* const names[] = {"rowid", "_rowid_", "oid"};
  const char* const kinds[] = {"STORED", "VIRTUAL"};
  const QString rows = "select k, v from t";
  for (const char* name : names) {
    for (const char* kind : kinds) {
      SCOPED_TRACE(QString("%1 %2").arg(name, kind).toStdString());
      detail.reset();
      DropTablesAndViews();
      connection.Execute(QString("create table t (k TEXT PRIMARY KEY, v TEXT, %1 INT NOT NULL GENERATED ALWAYS AS "
                                 "(length(v)) %2); insert into t (k, v) values ('b', 'y'), ('a', 'x'), ('c', 'z')")
                             .arg(name, kind));
      detail = Query("select * from t");
      detail->Open();
      EXPECT_TRUE(detail->FieldByName(name)->ReadOnly());
      EXPECT_FALSE(detail->FieldByName(name)->Required());
      GoToExactly(detail.get(), "k", "a");
      detail->Edit();
      detail->FieldByName("v")->SetAsString("xxx");
      detail->Post();
      EXPECT_EQ(StoredRows(Path(), rows), QStringList({"a|xxx", "b|y", "c|z"}));
      EXPECT_EQ(detail->FieldByName(name)->AsInteger(), 3) << "computed by SQLite, read back";
      detail->Append();
      detail->FieldByName("k")->SetAsString("d");
      detail->FieldByName("v")->SetAsString("dd");
      detail->Post();
      EXPECT_EQ(Shown(detail.get(), {"k", "v", name}), QStringList({"b|y|1", "a|xxx|3", "c|z|1", "d|dd|2"}));
      connection.BeginTrans();
      GoToExactly(detail.get(), "k", "b");
      detail->Edit();
      detail->FieldByName("v")->SetAsString("yy");
      detail->Post();
      connection.CommitTrans();
      EXPECT_EQ(StoredRows(Path(), rows), QStringList({"a|xxx", "b|yy", "c|z", "d|dd"}));
      GoToExactly(detail.get(), "k", "a");
      detail->Delete();
      EXPECT_EQ(StoredRows(Path(), rows), QStringList({"b|yy", "c|z", "d|dd"}));
      EXPECT_EQ(Shown(detail.get(), {"k", "v", name}), QStringList({"b|yy|2", "c|z|1", "d|dd|2"}));
    }
  }
}

// Values SQLite computes for the row as it is written (generated columns,
// a trigger of the table's, a temp trigger on it) are shown after a post
// as the file holds them, with the connection's AfterRowWrite or without.
TEST_F(HeldKeys, ValuesSQLiteComputesForAWrittenRowAreShownAsTheFileHoldsThem) {
  const struct {
    const char* name;
    const char* schema;
  } tables[] = {
      {"generated columns",
       "create table t (id INTEGER PRIMARY KEY, v TEXT, n INT AS (length(v)) STORED, note TEXT AS (upper(v)))"},
      {"a trigger", "create table t (id INTEGER PRIMARY KEY, v TEXT, n INT, note TEXT);"
                    "create trigger t_computed after update on t begin "
                    "update t set n = length(new.v), note = upper(new.v) where id = new.id; end"},
      {"a temp trigger", "create table t (id INTEGER PRIMARY KEY, v TEXT, n INT, note TEXT);"
                         "create temp trigger t_computed after update on main.t begin "
                         "update t set n = length(new.v), note = upper(new.v) where id = new.id; end"},
  };
  for (const auto& table : tables) {
    for (const bool handled : {false, true}) {
      SCOPED_TRACE(QString("%1%2").arg(table.name, handled ? ", AfterRowWrite set" : "").toStdString());
      detail.reset();
      connection.Execute("drop trigger if exists temp.t_computed");
      DropTablesAndViews();
      connection.Execute(table.schema);
      connection.Execute("insert into t (id, v) values (1, 'a')");
      connection.AfterRowWrite = nullptr;
      if (handled) connection.AfterRowWrite = [](TADOConnection*, const TRowWrite&) {};
      detail = Query("select * from t");
      detail->Open();
      detail->Edit();
      detail->FieldByName("v")->SetAsString("abc");
      detail->Post();
      EXPECT_EQ(StoredRows(Path(), "select id, v, n, note from t"), QStringList({"1|abc|3|ABC"}));
      EXPECT_EQ(Shown(detail.get(), {"id", "v", "n", "note"}), QStringList({"1|abc|3|ABC"}));
    }
  }
  connection.Execute("drop trigger if exists temp.t_computed");
  connection.AfterRowWrite = nullptr;
}

// Tables without rowid, keyed by one column (k) and by two (mid, line),
// as lines of a document: note has a default, which the read-back shows.
struct KeyedTable {
  const char* name;
  const char* schema;
  bool keyedByK;
  QStringList shownFields;
};

const KeyedTable kKeyedTables[] = {
    {"keyed by k",
     "create table w (k INTEGER NOT NULL PRIMARY KEY, mid INTEGER, line TEXT, qty INTEGER,"
     " note TEXT DEFAULT 'none') without rowid;"
     "create unique index w_line on w (mid, line)",
     true,
     {"k", "mid", "line", "qty", "note"}},
    {"keyed by mid and line",
     "create table w (mid INTEGER NOT NULL, line TEXT NOT NULL, qty INTEGER, note TEXT DEFAULT 'none',"
     " PRIMARY KEY (mid, line)) without rowid",
     false,
     {"mid", "line", "qty", "note"}},
};

class KeyedTableTest : public HeldKeys {
protected:
  void MakeTables(const KeyedTable& table) {
    connection.Execute("drop table if exists w; drop table if exists m;"
                       "create table m (id INTEGER PRIMARY KEY, name TEXT)");
    connection.Execute(table.schema);
  }

  // A line as the user types it; k, where the table has it, is 10 + mid.
  void TypeLine(const KeyedTable& table, int mid, const QString& line) {
    if (table.keyedByK) detail->FieldByName("k")->SetAsInteger(10 + mid);
    detail->FieldByName("mid")->SetAsInteger(mid);
    detail->FieldByName("line")->SetAsString(line);
  }

  // The row as the file (k|mid|line|qty|note, or mid|line|qty|note) holds
  // it, its note the table's default.
  static QString Row(const KeyedTable& table, int mid, const QString& line, const QString& qty) {
    const QString rest = QString("%1|%2|%3|none").arg(mid).arg(line, qty);
    return table.keyedByK ? QString("w: %1|").arg(10 + mid) + rest : "w: " + rest;
  }
  static QString ShownRow(const KeyedTable& table, int mid, const QString& line, const QString& qty) {
    return Row(table, mid, line, qty).mid(3);
  }

  TFailingDisk disk;  // made before SetUp opens the connection: a database takes its file layer when opened
};

// Insert (the default read back), edit, an edit of the key, delete: each
// stored by the key, the file and the lines shown as stored.
TEST_F(KeyedTableTest, ATableWithoutRowidIsWrittenAndReadBackByItsKey) {
  for (const KeyedTable& table : kKeyedTables) {
    SCOPED_TRACE(table.name);
    MakeTables(table);
    connection.Execute("insert into m values (1, 'M1'), (2, 'M2')");
    detail = Query("select * from w");
    detail->Open();
    // A key is the user's to type, as any column the table requires.
    detail->Append();
    detail->FieldByName("qty")->SetAsInteger(1);
    const TRaised keyless = Raised([&] { detail->Post(); });
    EXPECT_TRUE(keyless.message.contains("must have a value")) << keyless.message.toStdString();
    detail->Cancel();
    for (const int mid : {1, 2}) {
      detail->Append();
      TypeLine(table, mid, QString("L%1").arg(mid));
      detail->Post();
      EXPECT_EQ(detail->State(), dsBrowse);
      EXPECT_EQ(detail->FieldByName("note")->AsString(), "none") << "read back after the insert";
    }
    EXPECT_EQ(Contents(), QStringList({"m: 1|M1", "m: 2|M2", Row(table, 1, "L1", ""), Row(table, 2, "L2", "")}));

    detail->First();
    detail->Edit();
    detail->FieldByName("qty")->SetAsInteger(5);
    detail->Post();
    detail->Last();
    detail->Edit();
    detail->FieldByName("line")->SetAsString("L3");  // a key column where the table has two
    detail->Post();
    const QStringList edited = {"m: 1|M1", "m: 2|M2", Row(table, 1, "L1", "5"), Row(table, 2, "L3", "")};
    EXPECT_EQ(Contents(), edited);
    EXPECT_EQ(Shown(detail.get(), table.shownFields),
              QStringList({ShownRow(table, 1, "L1", "5"), ShownRow(table, 2, "L3", "")}));

    // A delete whose commit fails is shown undone; done again, it goes.
    connection.BeginTrans();
    detail->First();
    detail->Delete();
    disk.FailCommits();
    const TRaised commit = Raised([&] { connection.CommitTrans(); });
    EXPECT_EQ(commit.failure, TDatabaseFailure::DiskRefused) << commit.message.toStdString();
    disk.Free();
    EXPECT_EQ(Contents(), edited);
    EXPECT_EQ(detail->RecordCount(), 2);
    detail->First();
    detail->Delete();
    EXPECT_EQ(Contents(), QStringList({"m: 1|M1", "m: 2|M2", Row(table, 2, "L3", "")}));
    EXPECT_EQ(Shown(detail.get(), table.shownFields), QStringList({ShownRow(table, 2, "L3", "")}));

    // Another program's line comes first in the key's order: a refresh stays on the record.
    SqliteDatabase file;
    file.Open(Path(), QString());
    file.Execute(table.keyedByK ? "insert into w (k, mid, line) values (5, 0, 'L5')"
                                : "insert into w (mid, line) values (0, 'L5')");
    detail->Refresh();
    EXPECT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(detail->FieldByName("line")->AsString(), "L3");
  }
}

// A new document's line refused in its save (the same line twice), then
// saved again under the document's new key (another program took the one
// it had): the held line takes the key where its statement compares mid
// bare, and is read back by its own key; elsewhere its post is refused
// with the reason the windows tell, nothing written, until the user sets
// the key. One post stores it once.
TEST_F(KeyedTableTest, AHeldLineOfATableWithoutRowidIsStoredOnceUnderItsDocumentsNewKey) {
  const struct {
    const char* sql;
    bool takesTheKey;
  } links[] = {{"select * from w where mid = :id", true}, {"select * from w where mid = :id + 0", false}};
  for (const KeyedTable& table : kKeyedTables) {
    for (const auto& link : links) {
      SCOPED_TRACE(QString("%1, %2").arg(table.name, link.sql).toStdString());
      MakeTables(table);
      MakeDocument(link.sql);
      SaveRefused([&] { TypeLine(table, master->FieldByName("id")->AsInteger(), "L1"); });
      EXPECT_EQ(Contents(), QStringList());
      TakeTheDocumentsKey();
      connection.BeginTrans();
      master->Post();
      if (table.keyedByK) detail->FieldByName("k")->SetAsInteger(12);  // the user's choice, beside the new key
      if (!link.takesTheKey) {
        const TRaised refused = Raised([&] { detail->Post(); });
        EXPECT_EQ(refused.failure, TDatabaseFailure::MasterKeyChanged) << refused.message.toStdString();
        ASSERT_EQ(detail->State(), dsInsert);
        EXPECT_EQ(detail->FieldByName("line")->AsString(), "L1");
        detail->FieldByName("mid")->SetAsInteger(2);
      }
      detail->Post();
      connection.CommitTrans();
      EXPECT_EQ(Contents(), QStringList({"m: 1|other", "m: 2|M1", Row(table, 2, "L1", "")}));
      EXPECT_EQ(detail->State(), dsBrowse);
      EXPECT_EQ(Shown(detail.get(), table.shownFields), QStringList({ShownRow(table, 2, "L1", "")}));
    }
  }
}

// A stored line edited in a save whose commit fails: after the rollback
// the edit is given back, also when the lines were read inside the
// transaction, before the edit or after its post. The document's key typed
// away and back, the line is shown once among its document's lines; one
// save stores it.
TEST_F(KeyedTableTest, AHeldEditOfATableWithoutRowidIsGivenBackAndShownOnce) {
  enum Read { Before, InTheSave, AfterThePost };
  const char* const readNames[] = {"read before the save", "read in the save", "read again after the post"};
  for (const KeyedTable& table : kKeyedTables) {
    for (const Read read : {Before, InTheSave, AfterThePost}) {
      SCOPED_TRACE(QString("%1, lines %2").arg(table.name, readNames[read]).toStdString());
      MakeTables(table);
      connection.Execute("insert into m values (1, 'M0')");
      MakeDocument("select * from w where mid = :id");
      detail->Append();
      TypeLine(table, 1, "L0");
      detail->Post();
      detail->Append();
      TypeLine(table, 1, "L1");
      if (table.keyedByK) detail->FieldByName("k")->SetAsInteger(21);
      detail->Post();
      const QStringList before = Contents();

      connection.BeginTrans();
      if (read == InTheSave) detail->Refresh();
      detail->First();
      detail->Edit();
      detail->FieldByName("qty")->SetAsInteger(6);
      master->Edit();
      master->FieldByName("name")->SetAsString("M1");
      master->Post();  // posts the line first
      if (read == AfterThePost) detail->Refresh();
      disk.FailCommits();
      EXPECT_THROW(connection.CommitTrans(), EDatabaseError);
      disk.Free();
      EXPECT_EQ(Contents(), before);
      ASSERT_EQ(detail->State(), dsEdit) << "the user's edit given back";
      EXPECT_EQ(detail->FieldByName("line")->AsString(), "L0");
      EXPECT_EQ(detail->FieldByName("qty")->AsString(), "6");
      EXPECT_EQ(detail->RecordCount(), 2);

      master->FieldByName("id")->SetAsInteger(5);
      ASSERT_EQ(detail->State(), dsEdit);
      EXPECT_EQ(detail->RecordCount(), 1) << "the edited line, among the lines of 5";
      master->FieldByName("id")->SetAsInteger(1);
      ASSERT_EQ(detail->State(), dsEdit);
      EXPECT_EQ(detail->RecordCount(), 2) << "the edited line once among its own document's lines";
      EXPECT_EQ(detail->FieldByName("qty")->AsString(), "6");

      connection.BeginTrans();
      master->Post();
      connection.CommitTrans();
      detail->Post();
      EXPECT_EQ(Contents(), QStringList({"m: 1|M1", Row(table, 1, "L0", "6"), before.last()}));
      EXPECT_EQ(Shown(detail.get(), table.shownFields),
                QStringList({ShownRow(table, 1, "L0", "6"), before.last().mid(3)}));
    }
  }
}

// An edit giving a line the key another line has, refused by the table in
// a save whose lines were read inside it: after the rollback the edit is
// given back on its own line, and once the user gives it a key of its own,
// that line is stored, the other left as it was.
TEST_F(KeyedTableTest, AnEditRefusedForAnotherLinesKeyIsGivenBackOnItsOwnLine) {
  for (const KeyedTable& table : kKeyedTables) {
    SCOPED_TRACE(table.name);
    MakeTables(table);
    connection.Execute("insert into m values (1, 'M0')");
    MakeDocument("select * from w where mid = :id");
    for (const int k : {11, 12}) {
      detail->Append();
      TypeLine(table, 1, QString("L%1").arg(k));
      if (table.keyedByK) detail->FieldByName("k")->SetAsInteger(k);
      detail->Post();
    }
    const QStringList before = Contents();
    const char* key = table.keyedByK ? "k" : "line";
    const Variant taken = detail->FieldByName(key)->Value();  // the last line's

    connection.BeginTrans();
    detail->Refresh();
    detail->First();
    detail->Edit();
    detail->FieldByName(key)->SetValue(taken);
    EXPECT_THROW(detail->Post(), EDatabaseError);
    connection.RollbackTrans();
    EXPECT_EQ(Contents(), before);
    ASSERT_EQ(detail->State(), dsEdit);
    EXPECT_EQ(detail->FieldByName(key)->OldValue().AsString(), table.keyedByK ? "11" : "L11");

    detail->FieldByName(key)->SetValue(table.keyedByK ? Variant(13) : Variant(QString("L13")));
    detail->Post();
    QStringList after = before;
    after.replaceInStrings(table.keyedByK ? "w: 11|" : "|L11|", table.keyedByK ? "w: 13|" : "|L13|");
    after.sort();
    EXPECT_EQ(Contents(), after);
    EXPECT_EQ(detail->RecordCount(), 2);
  }
}

}  // namespace
