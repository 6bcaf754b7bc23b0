// The family's data sets over a SQLite file: the table's index definitions
// from the schema, index choice and switching, key search, ranges, master
// fields, going to another table's record, dcFilter and OnFilter (also given
// before the first Open), the Query text and the picture-mask check
// before a post; lookups from a second table, the incremental index search,
// the query's answer table and the stored-procedure catalogue.
#include "controls/foundation/dc_query.h"
#include "controls/foundation/dc_table.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/lookup_links.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Gives each test a SQLite file of its own in a temporary directory, filled with a few small
// tables. The tests set an index, range, filter or lookup on data sets that share one connection,
// and read the result back mostly as ids in record order. table_ arrives pointed at goods but
// still closed, so a test can choose an index or filter before its first Open. Refused calls show
// up in different ways, as an EDatabaseError, as a false result or as a text in the dialog sink,
// and the tests check which.
class FamilyDataSetsTest : public ::testing::Test {
protected:
  FamilyDataSetsTest() {
    const QString file = dir_.filePath(QStringLiteral("stock.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    // The orders of goods all differ, so a list of ids tells which one is in force: 1, 2, 3, 4, 5
    // by id, 4, 2, 1, 3, 5 by code without regard to case, 5, 1, 4, 2, 3 by kind with falling
    // price, and 2, 3, 4, 1, 5 by price. Rows added here change the expected lists in most tests.
    for (const char* sql : {
             "create table goods (id integer primary key, code text collate nocase, name text, "
             "kind integer, price real)",
             "create index ix_code on goods (code)",
             "create index ix_kind_price on goods (kind, price desc)",
             "create unique index ix_name on goods (name)",
             "insert into goods values (1, 'b2', '钢笔', 9, 4.5)",
             "insert into goods values (2, 'A1', '铅笔', 10, 1.5)",
             "insert into goods values (3, 'c3', '橡皮', 100, 2.0)",
             "insert into goods values (4, 'a0', '尺子', 10, 3.0)",
             "insert into goods values (5, 'D4', '胶水', 2, 6.0)",
             "create table docs (doc integer primary key, title text)",
             "insert into docs values (1, 'in'), (2, 'out')",
             "create table lines (doc integer, line integer, qty integer, primary key (doc, line))",
             "insert into lines values (1, 1, 5), (1, 2, 6), (2, 1, 7)",
             "create index ix_doc_qty on lines (doc, qty desc)",
             "create table kinds (kind integer primary key, title text)",
             "insert into kinds values (2, 'glue'), (9, 'pens'), (10, 'pencils')",
             "create index ix_title on kinds (title)",
         })
      connection_.Execute(QString::fromUtf8(sql));
    table_.SetConnection(&connection_);
    table_.SetTableName(QStringLiteral("goods"));
  }

  // One field's values over the records, in order.
  QStringList Column(TDataSet& dataSet, const QString& field) {
    QStringList values;
    // Starts from the first record wherever the data set stood, and leaves it at the end. A test
    // that needs a certain record afterwards has to go to it again.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) values << dataSet.FieldByName(field)->AsString();
    return values;
  }

  // Members are destroyed in reverse order: the table, then its connection, then the directory
  // with the file. Moving the directory below the connection would remove the file while it is
  // still open.
  QTemporaryDir dir_;
  TADOConnection connection_;
  TdcTable table_;
};

}  // namespace

TEST_F(FamilyDataSetsTest, IndexDefinitionsComeFromTheSchema) {
  table_.UpdateIndexDefs();
  TIndexDefs& defs = *table_.IndexDefs();
  // Three indexes are created by name; the fourth entry is the primary key, which comes first and
  // has no name. In SQLite an integer primary key is the row id itself and has no index of its
  // own.
  ASSERT_EQ(defs.Count(), 4);
  EXPECT_EQ(defs[0].Name, QString());
  EXPECT_EQ(defs[0].Fields, QStringLiteral("id"));
  EXPECT_EQ(defs[0].Options, TIndexOptions(ixPrimary | ixUnique));
  EXPECT_EQ(defs[1].Name, QStringLiteral("ix_code"));
  EXPECT_EQ(defs[1].Options, TIndexOptions(ixCaseInsensitive));
  EXPECT_EQ(defs[2].Fields, QStringLiteral("kind;price"));
  // DescFields lists only the falling fields, while Fields names both in key order.
  EXPECT_EQ(defs[2].DescFields, QStringLiteral("price"));
  EXPECT_EQ(defs[3].Options, TIndexOptions(ixUnique));

  TdcTable lines;
  lines.SetConnection(&connection_);
  lines.SetTableName(QStringLiteral("lines"));
  lines.UpdateIndexDefs();
  ASSERT_EQ(lines.IndexDefs()->Count(), 2);
  // A key over two columns still makes one nameless entry, with its fields joined by a semicolon.
  EXPECT_EQ((*lines.IndexDefs())[0].Fields, QStringLiteral("doc;line"));
}

TEST_F(FamilyDataSetsTest, IndexChoiceAndOrder) {
  // An index fits when the fields asked for are its leading ones, in any letter case. So kind
  // finds ix_kind_price, but price, its second field, does not, and kin is no whole field name. An
  // empty answer means the primary key and a question mark means no match.
  const struct {
    QString fields, index;
  } choices[] = {
      {"code", "ix_code"}, {"CODE", "ix_code"}, {"kind", "ix_kind_price"},
      {"kind;price", "ix_kind_price"}, {"id", ""}, {"price", "?"}, {"kin", "?"},
  };
  for (const auto& c : choices) EXPECT_EQ(table_.IndexNameForFields(c.fields), c.index) << c.fields.toStdString();

  table_.Open();
  EXPECT_EQ(Column(table_, "id"), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(table_.SwitchToIndexOfField(QStringLiteral("code")));
  EXPECT_EQ(table_.IndexName(), QStringLiteral("ix_code"));
  EXPECT_EQ(Column(table_, "code"), (QStringList{"a0", "A1", "b2", "c3", "D4"}));
  // Kinds rise as 2, 9, 10, 10, 100. Within kind 10 the price falls, so id 4 at 3.0 comes before
  // id 2 at 1.5.
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  EXPECT_EQ(Column(table_, "id"), (QStringList{"5", "1", "4", "2", "3"}));
  EXPECT_FALSE(table_.SwitchToIndexOfField(QStringLiteral("price")));
  // No index begins with price, which is why the switch above failed, but naming the field as the
  // order still sorts the rows by it.
  table_.SetIndexFieldNames(QStringLiteral("price"));
  EXPECT_EQ(table_.FirstIndexField(), QStringLiteral("price"));
  EXPECT_EQ(Column(table_, "id"), (QStringList{"2", "3", "4", "1", "5"}));
  EXPECT_THROW(table_.SetIndexName(QStringLiteral("nope")), EDatabaseError);
  EXPECT_THROW(table_.SetIndexFieldNames(QStringLiteral("nope")), EDatabaseError);
  // The refused names must leave both the property and the rows as they were, still in price
  // order.
  EXPECT_EQ(table_.IndexFieldNames(), QStringLiteral("price"));
  EXPECT_EQ(Column(table_, "id"), (QStringList{"2", "3", "4", "1", "5"}));
}

TEST_F(FamilyDataSetsTest, KeySearchComparesNumbersAsNumbersAndTextsByTheIndex) {
  TTestDialogSink sink;
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  table_.Open();
  const struct {
    std::vector<Variant> key;
    bool found;
    int id;  // the record current afterwards
  } keys[] = {
      {{10}, true, 4},       // 10 sorts after 9 as a number, before it as a text
      {{100}, true, 3},
      {{10, 1.5}, true, 2},  // the price runs downwards within a kind
      {{11}, false, 2},      // not found: the table stays where it was
      {{QStringLiteral("9")}, true, 1},
  };
  // The cases run in order on one table and depend on each other: 11 is not found, so the expected
  // id 2 is the record that the case before it reached. A key with fewer values than the index has
  // fields stops at the first match, which makes {10} land on id 4.
  for (const auto& k : keys) {
    EXPECT_EQ(table_.FindKey(k.key), k.found);
    EXPECT_EQ(table_.FieldByName("id")->AsInteger(), k.id);
  }
  // The nearest record is the first whose key is not below the value, so 50 leads to kind 100. The
  // value 500 lies beyond the last key and leaves the table on the last record, again id 3.
  table_.FindNearest({50});
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 3);
  table_.FindNearest({500});
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 3);

  table_.SetIndexName(QStringLiteral("ix_code"));
  // The code column ignores case, so B2 finds the stored b2.
  EXPECT_TRUE(table_.FindKeyValues({QStringLiteral("B2")}));
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 1);
  // Two values for an index of one field make the call return false and show a message; no
  // exception is thrown.
  EXPECT_FALSE(table_.FindKeyValues({QStringLiteral("b2"), 1}));
  EXPECT_EQ(sink.LastText(), QStringLiteral("Table : FindKey has too many lookup values for index ix_code"));
}

TEST_F(FamilyDataSetsTest, RangesNarrowTheRowsAndMasterFieldsFollowTheMaster) {
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  table_.Open();
  // Both ends belong to the range and apply to the leading field alone: kind 9 gives id 1, and
  // kind 10 gives ids 4 and 2 in falling price.
  table_.SetRange({9}, {10});
  EXPECT_EQ(Column(table_, "id"), (QStringList{"1", "4", "2"}));
  // A single bound leaves the upper end open, and the new range replaces the old one. Kind 9 drops
  // out and kind 100 comes back in.
  table_.SetKeyRange({10});
  EXPECT_EQ(Column(table_, "id"), (QStringList{"4", "2", "3"}));
  EXPECT_TRUE(table_.FindKeyValues({100}));
  table_.ClearKeyRange();
  EXPECT_EQ(table_.RecordCount(), 5);

  TADOQuery docs;
  docs.SetConnection(&connection_);
  docs.SQL()->SetText(QStringLiteral("select * from docs order by doc"));
  docs.Open();
  TDataSource source;
  source.SetDataSet(&docs);
  TdcTable lines;
  lines.SetConnection(&connection_);
  lines.SetTableName(QStringLiteral("lines"));
  lines.SetMasterSource(&source);
  lines.SetMasterFields(QStringLiteral("doc"));
  lines.Open();
  EXPECT_EQ(Column(lines, "qty"), (QStringList{"5", "6"}));
  // Moving the master is enough: lines stays open and changes from the two rows of doc 1 to the
  // single row of doc 2.
  docs.Next();
  EXPECT_EQ(Column(lines, "qty"), (QStringList{"7"}));
  // Back to doc 1, because it has two lines; the order of a single row would show nothing.
  docs.First();
  // Within the master's key, the index that goes on with the field.
  EXPECT_TRUE(lines.SwitchToIndexOfField(QStringLiteral("qty")));
  EXPECT_EQ(lines.IndexName(), QStringLiteral("ix_doc_qty"));
  EXPECT_EQ(Column(lines, "qty"), (QStringList{"6", "5"}));

  // A table started at another data set's key.
  TdcTable goods;
  goods.SetConnection(&connection_);
  goods.SetTableName(QStringLiteral("goods"));
  goods.SetIndexName(QStringLiteral("ix_kind_price"));
  goods.Open();
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  table_.FindKey({10});
  // goods takes the key 10 from the record table_ stands on and keeps the rows from there to the
  // end of the index. Ids 5 and 1, with kinds 2 and 9, lie before it and are left out.
  goods.GotoKeyOfDataSet(&table_);
  EXPECT_EQ(Column(goods, "id"), (QStringList{"4", "2", "3"}));
}

// A table goes to the record another table on the same rows stands on: by
// the primary key (of two fields too), or by every field that is no blob.
TEST_F(FamilyDataSetsTest, GotoCurrentFindsTheOtherTablesRecord) {
  // This table has no primary key, so its rows are told apart by title and kind. Two of them share
  // the title a, and only the null kind marks the second, so a null has to match a null.
  connection_.Execute(QStringLiteral("create table notes (title text, kind integer, picture blob)"));
  connection_.Execute(QStringLiteral("insert into notes values ('a', 1, x'01'), ('a', null, x'02'), ('b', 1, null)"));
  struct Case {
    const char* table;
    const char* order;  // of the table that moves
    const char* field;
    QStringList values;  // the record the other table stands on
  } cases[] = {
      {"lines", "ix_doc_qty", "doc;line", {"1", "2"}},
      {"goods", "ix_name", "id", {"3"}},
      {"notes", "", "title;kind", {"a", ""}},
  };
  for (const Case& c : cases) {
    TdcTable from;
    TdcTable moved;
    for (TdcTable* table : {&from, &moved}) {
      table->SetConnection(&connection_);
      table->SetTableName(QString::fromUtf8(c.table));
    }
    // Only the table that moves gets an index. For lines and goods the two tables then hold the
    // same rows in different orders, so copying a record number would not do.
    moved.SetIndexName(QString::fromUtf8(c.order));
    from.Open();
    moved.Open();
    const QStringList fields = QString::fromUtf8(c.field).split(u';');
    std::vector<Variant> key;
    // An empty text in the case list stands for null. Locate gets a key of one field as a plain
    // value and a longer one as an array.
    for (const QString& value : c.values) key.push_back(value.isEmpty() ? Variant::Null() : Variant(value));
    ASSERT_TRUE(from.Locate(QString::fromUtf8(c.field), key.size() == 1 ? key.front() : VarArrayOf(key), {}));
    moved.GotoCurrent(&from);
    for (int i = 0; i < fields.size(); ++i)
      EXPECT_EQ(moved.FieldByName(fields[i])->AsString(), c.values[i]) << c.table << " " << fields[i].toStdString();
  }
  // A record the table's rows do not hold is an error.
  TdcTable all;
  TdcTable narrowed;
  for (TdcTable* table : {&all, &narrowed}) {
    table->SetConnection(&connection_);
    table->SetTableName(QStringLiteral("goods"));
    table->SetIndexName(QStringLiteral("ix_code"));
    table->Open();
  }
  // Keeps c3 and D4, since the upper end is open. The other table still stands on its first record
  // by code, a0, which is not among them.
  narrowed.SetRange({QStringLiteral("c")}, {});
  EXPECT_THROW(narrowed.GotoCurrent(&all), EDatabaseError);
}

TEST_F(FamilyDataSetsTest, FilterLinesAndRecordCallback) {
  TTestDialogSink sink;
  TStringList lines;
  // The blank line drops out, the spaces around the last line are trimmed, and that line is put in
  // parentheses behind AND. Kind 10 holds ids 2 and 4, and the price condition leaves id 4.
  lines.SetText(QStringLiteral("kind = 10\n  \nprice > 2  "));
  table_.SetdcFilter(&lines);
  EXPECT_EQ(table_.CombinedFilterText(), QStringLiteral("kind = 10 AND (price > 2)"));
  table_.Open();
  EXPECT_FALSE(table_.IsSequenced());
  EXPECT_EQ(Column(table_, "id"), (QStringList{"4"}));

  // The callback works on top of the filter lines. It refuses a0, the code of the one record they
  // let through, so nothing is left.
  table_.SetOnFilter([](TDataSet* dataSet, bool& accept) { accept = dataSet->FieldByName("code")->AsString() != "a0"; });
  EXPECT_TRUE(table_.IsEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the hourglass went with the pass
  // With the hourglass as the only option set, the callback stays assigned but is no longer
  // applied, so id 4 comes back.
  table_.SetOnFilterOptions(TdcOnFilterOptions(ofoShowHourGlass));
  EXPECT_EQ(Column(table_, "id"), (QStringList{"4"}));
  table_.SetOnFilter(nullptr);

  // The data set's own Filter stays on beside them.
  table_.SetFilter(QStringLiteral("id < 3"));
  // The filter lines keep only id 4 and the data set's own filter only ids below 3, so an empty
  // result proves that both apply. With the lines cleared, ids 1 and 2 remain.
  table_.SetFiltered(true);
  EXPECT_EQ(Column(table_, "id"), (QStringList{}));
  TStringList none;
  table_.SetdcFilter(&none);
  EXPECT_EQ(Column(table_, "id"), (QStringList{"1", "2"}));
  table_.SetFilter(QString());

  // The text value has no quotes, so the filter cannot be set. The error goes to a message, and
  // the table shows its five rows unfiltered.
  lines.SetText(QStringLiteral("name = 钢笔 AND kind = 9"));
  table_.SetdcFilter(&lines);
  EXPECT_EQ(sink.LastText(), QStringLiteral("Fail to set filter"));
  EXPECT_EQ(table_.RecordCount(), 5);
  // A constant compared with a computed value is written as a field reference.
  lines.SetText(QStringLiteral("(kind) * (2) > 10"));
  table_.SetdcFilter(&lines);
  // The second message shows that this filter was refused as well.
  EXPECT_EQ(sink.Calls.size(), 2u);
  // The same condition with the text in double quotes is accepted, and id 1 alone meets both
  // parts.
  lines.SetText(QStringLiteral("name = \"钢笔\" AND kind = 9"));
  table_.SetdcFilter(&lines);
  EXPECT_EQ(Column(table_, "id"), (QStringList{"1"}));
}

// A record filter given before the first Open holds from the first records
// shown, on every family data set.
TEST_F(FamilyDataSetsTest, RecordFilterGivenWhileClosedHoldsOnOpen) {
  connection_.RegisterProcedure(QStringLiteral("AllGoods"), QStringLiteral("select * from goods order by id"));
  TdcQuery query;
  query.SetConnection(&connection_);
  query.SQL()->SetText(QStringLiteral("select * from goods order by id"));
  TdcStoredProc proc;
  proc.SetConnection(&connection_);
  proc.SetStoredProcName(QStringLiteral("AllGoods"));
  // Gives the table the order that the two statements ask for with their order by, so one expected
  // list fits the three data sets.
  table_.SetIndexFieldNames(QStringLiteral("id"));
  const auto kindTen = [](TDataSet* dataSet, bool& accept) { accept = dataSet->FieldByName("kind")->AsInteger() == 10; };
  // A generic lambda, because the table, the query and the procedure are different types.
  const auto opensFiltered = [&](auto& dataSet) {
    // The result must not depend on Filtered, so both values expect ids 2 and 4. Closing at the
    // end of a round lets the next one set the filter on a closed data set again.
    for (const bool filtered : {false, true}) {
      dataSet.SetOnFilter(kindTen);
      dataSet.SetFiltered(filtered);
      dataSet.Open();
      EXPECT_EQ(Column(dataSet, "id"), (QStringList{"2", "4"})) << dataSet.ClassName().toStdString() << " Filtered " << filtered;
      dataSet.Close();
    }
  };
  opensFiltered(table_);
  opensFiltered(query);
  opensFiltered(proc);
}

TEST_F(FamilyDataSetsTest, QueryTextReplacesTheTable) {
  TStringList query;
  query.SetText(QStringLiteral("select * from goods\nwhere kind = 10 order by id"));
  // The query text and the table name displace each other: setting the text empties the name here,
  // and setting the name at the end of the test empties the text.
  table_.SetQuery(&query);
  EXPECT_EQ(table_.TableName(), QString());
  table_.Open();
  EXPECT_EQ(Column(table_, "id"), (QStringList{"2", "4"}));
  // While the rows come from a statement there is no index to switch to, although goods itself has
  // one on code.
  EXPECT_FALSE(table_.SwitchToIndexOfField(QStringLiteral("code")));
  table_.Close();

  // A query-by-example grid is taken as text without complaint; the error comes only when the
  // table is opened.
  query.SetText(QStringLiteral("Query\ngoods | kind |\n     | Check 10 |"));
  table_.SetQuery(&query);
  EXPECT_THROW(table_.Open(), EDatabaseError);
  table_.SetTableName(QStringLiteral("goods"));
  EXPECT_EQ(table_.Query()->Count(), 0);
}

TEST_F(FamilyDataSetsTest, FailedMaskCheckPostsNothing) {
  // The tab-separated line starts with the field's name and its mask. The mask refuses x12 and
  // accepts x1, which is what the two posts below try.
  table_.PictureMasks()->SetText(QStringLiteral("code\t?#\tT\tT"));
  table_.Open();
  table_.Edit();
  table_.FieldByName("code")->SetAsString(QStringLiteral("x12"));
  EXPECT_THROW(table_.Post(), EDatabaseError);
  // Drops the refused value, so the later Edit starts again from the stored record.
  table_.Cancel();
  // A separate query reads the stored row, because table_ itself could show an edited value that
  // was never written.
  TADOQuery check;
  check.SetConnection(&connection_);
  check.SQL()->SetText(QStringLiteral("select code from goods where id = 1"));
  check.Open();
  EXPECT_EQ(check.FieldByName("code")->AsString(), QStringLiteral("b2"));
  table_.Edit();
  table_.FieldByName("code")->SetAsString(QStringLiteral("x1"));
  table_.Post();
  // The query still holds the row it read before the successful post, so it has to run again.
  check.Requery();
  EXPECT_EQ(check.FieldByName("code")->AsString(), QStringLiteral("x1"));
}

namespace {

// A query over goods, and a record without a kind, with calculated fields
// filled from another table.
struct LookupQuery {
  explicit LookupQuery(TADOConnection* connection) {
    query.SetConnection(connection);
    // The union adds a sixth row whose kind is null, next to the five goods. The order by 1 sorts
    // on the first column, so record n has id n.
    query.SQL()->SetText(QStringLiteral("select id, kind from goods union all select 6, null order by 1"));
    for (const char* name : {"id", "kind"}) {
      auto* field = new TIntegerField(&query);
      field->SetFieldName(QString::fromLatin1(name));
      field->SetDataSet(&query);
    }
    for (const char* name : {"title", "title2"}) {
      auto* field = new TStringField(&query);
      field->SetFieldName(QString::fromLatin1(name));
      field->SetFieldKind(fkCalculated);
      field->SetDataSet(&query);
    }
  }
  TdcQuery query;
};

}  // namespace

TEST_F(FamilyDataSetsTest, LookupFieldsComeFromASecondTable) {
  TTestDialogSink sink;
  LookupQuery lookup(&connection_);
  TdcQuery& query = lookup.query;
  // The lookup table is read in title order, not by the link's field: the
  // link's named fields decide which record matches.
  query.LookupFields()->SetText(QStringLiteral("title;db;kinds;title;ix_title\ntitle2;db;kinds;title;ix_title"));
  // A line here belongs to the line of LookupFields at the same place. Each link pairs a field of
  // the query with a field of the lookup table, in that order.
  query.LookupLinks()->SetText(QStringLiteral("kind;kind\nkind;kind"));
  query.Open();
  // The kinds by id are 9, 10, 100, 10, 2 and null. Neither 100 nor null has a match in kinds, so
  // the third and sixth titles are empty.
  EXPECT_EQ(Column(query, "title"), (QStringList{"pens", "pencils", "", "pencils", "glue", ""}));
  EXPECT_EQ(Column(query, "title2"), Column(query, "title"));
  ASSERT_EQ(query.LookupTables().Count(), 1);  // both entries share one table
  EXPECT_TRUE(sink.Calls.empty());

  // The record behind a lookup cell.
  query.SetRecNo(5);
  // Record 5 has kind 2. For a lookup field, result becomes the matching field of the lookup
  // table, standing on the glue record; for an ordinary field the call returns false and result is
  // the field that was passed in.
  TField* result = nullptr;
  EXPECT_TRUE(FindLookupRecordForField(query.FieldByName("title"), result));
  EXPECT_EQ(result->DataSet(), query.LookupTables().Table(0));
  EXPECT_EQ(result->AsString(), QStringLiteral("glue"));
  EXPECT_FALSE(FindLookupRecordForField(query.FieldByName("id"), result));
  EXPECT_EQ(result, query.FieldByName("id"));
}

TEST_F(FamilyDataSetsTest, BrokenLookupLinksAreReportedOnceAndTheOthersGoOn) {
  TTestDialogSink sink;
  LookupQuery lookup(&connection_);
  TdcQuery& query = lookup.query;
  // Only the first entry names a table that does not exist. Six records pass and the columns are
  // read twice, yet there is one message; title stays empty while title2 is filled as usual.
  query.LookupFields()->SetText(QStringLiteral("title;db;nosuch;title;\ntitle2;db;kinds;title;"));
  query.LookupLinks()->SetText(QStringLiteral("kind;kind\nkind;kind"));
  query.Open();
  EXPECT_EQ(Column(query, "title2"), (QStringList{"pens", "pencils", "", "pencils", "glue", ""}));
  EXPECT_EQ(Column(query, "title"), (QStringList{"", "", "", "", "", ""}));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_TRUE(sink.Calls[0].Text.startsWith(QStringLiteral("Lookup kind;kind: ")));

  query.Close();
  query.LookupFields()->SetText(QStringLiteral("title;db;kinds;title;\ntitle2;db;kinds;title;"));
  // Now the query's side of the first link is wrong. That entry brings the messages to two and its
  // field is hidden, while the second entry goes on and gives pens for kind 9.
  query.LookupLinks()->SetText(QStringLiteral("nofield;kind\nkind;kind"));
  query.Open();
  EXPECT_EQ(query.FieldByName("title2")->AsString(), QStringLiteral("pens"));
  EXPECT_FALSE(query.FieldByName("title")->Visible());
  EXPECT_EQ(sink.Calls.size(), 2u);
}

TEST_F(FamilyDataSetsTest, IncrementalSearchOnTheIndex) {
  TTestDialogSink sink;
  table_.SetIndexName(QStringLiteral("ix_code"));
  table_.Open();
  // Bound controls can tell the table's own search from a user's move.
  int searchingMoves = 0;
  // Adds one for each scroll that happens while FindRecordCount is above zero. The count must be
  // raised during the search and be back at zero once the search has returned.
  table_.AfterScroll = [&](TDataSet*) { searchingMoves += table_.FindRecordCount() > 0; };
  // A beginning is enough for a match and case does not count, so B stops at b2.
  EXPECT_TRUE(table_.FindIndexedValue(QStringLiteral("B"), 0));
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 1);
  EXPECT_GT(searchingMoves, 0);
  EXPECT_EQ(table_.FindRecordCount(), 0);
  // The index in force is on code, so it is no help for a search by name.
  EXPECT_TRUE(SearchFieldSequentially(&table_, QStringLiteral("钢笔"), QStringLiteral("name"), mtExactMatch, true));
  EXPECT_TRUE(SearchFieldSequentially(&table_, QStringLiteral("橡皮"), QStringLiteral("name"), mtExactMatch, true));
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 3);
  // The handler refers to a local variable of this test while table_ belongs to the fixture and
  // lives longer, so it is taken off before the test ends.
  table_.AfterScroll = nullptr;
  EXPECT_FALSE(SearchTableByIndex(&table_, QStringLiteral("bz"), 0));

  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  EXPECT_TRUE(SearchTableByIndex(&table_, QStringLiteral("10"), 0));
  EXPECT_EQ(table_.FieldByName("kind")->AsInteger(), 10);
  // On a numeric field the text has to be a whole number to match: 10 was found, but 10a is
  // refused, and the table must stay on the record it had.
  const int before = table_.RecNo();
  EXPECT_FALSE(SearchTableByIndex(&table_, QStringLiteral("10a"), 0));
  EXPECT_EQ(table_.RecNo(), before);

  // A narrow search keeps the keys that begin with the text.
  table_.SetIndexName(QStringLiteral("ix_code"));
  table_.SetNarrowSearch(true);
  EXPECT_TRUE(SearchTableByIndex(&table_, QStringLiteral("a"), 0));
  EXPECT_EQ(Column(table_, "code"), (QStringList{"a0", "A1"}));
  // Searching for an empty text ends the narrowing, so the five rows are back.
  SearchTableByIndex(&table_, QString(), 0);
  EXPECT_EQ(table_.RecordCount(), 5);

  // This table is fed by a statement and has no index. The search returns false and shows a
  // message, and it does not fall back to reading through the rows.
  TdcTable unordered;
  unordered.SetConnection(&connection_);
  unordered.Query()->SetText(QStringLiteral("select * from goods"));
  unordered.Open();
  EXPECT_FALSE(SearchTableByIndex(&unordered, QStringLiteral("a"), 0));
  EXPECT_EQ(sink.LastText(), QStringLiteral("Table : Table index not found"));
}

TEST_F(FamilyDataSetsTest, QueryAnswerTableAndQueryByExample) {
  TdcQuery query;
  query.SetConnection(&connection_);
  query.SQL()->SetText(QStringLiteral("select id, code from goods where kind = :kind"));
  query.ParamByName(QStringLiteral("kind"))->SetValue(10);
  // Opening the query also stores its rows in a table of this name. A second query on the same
  // connection then reads them like any other table.
  query.SetAnswerTable(QStringLiteral("answer"));
  query.Open();
  TADOQuery answer;
  answer.SetConnection(&connection_);
  answer.SQL()->SetText(QStringLiteral("select id from answer order by id"));
  answer.Open();
  EXPECT_EQ(Column(answer, "id"), (QStringList{"2", "4"}));

  TdcQBE qbe;
  qbe.SetConnection(&connection_);
  qbe.QBE()->SetText(QStringLiteral("Query\ngoods | kind |\n"));
  // As with the table's Query text, the example grid is accepted when set and refused on Open.
  EXPECT_THROW(qbe.Open(), EDatabaseError);
}

TEST_F(FamilyDataSetsTest, StoredProceduresAreNamedStatements) {
  connection_.RegisterProcedure(QStringLiteral("GoodsOfKind"),
                                QStringLiteral("select id from goods where kind = :kind order by id"));
  connection_.RegisterProcedure(QStringLiteral("Reprice"),
                                QStringLiteral("update goods set price = price * :factor where kind = :kind"));
  TdcStoredProc proc;
  proc.SetConnection(&connection_);
  // Procedure names are matched without regard to case: this finds GoodsOfKind.
  proc.SetStoredProcName(QStringLiteral("goodsofkind"));
  // The parameter is named in the registered statement and not in proc, so Prepare comes before it
  // is asked for by name.
  proc.Prepare();
  proc.ParamByName(QStringLiteral("kind"))->SetValue(10);
  proc.Open();
  EXPECT_EQ(Column(proc, "id"), (QStringList{"2", "4"}));
  // Its record filter runs whatever the options say.
  proc.SetOnFilter([](TDataSet* dataSet, bool& accept) { accept = dataSet->FieldByName("id")->AsInteger() == 4; });
  proc.SetOnFilterOptions(TdcOnFilterOptions());
  EXPECT_EQ(Column(proc, "id"), (QStringList{"4"}));
  proc.Close();

  proc.SetStoredProcName(QStringLiteral("Reprice"));
  // The object now stands for another statement with parameters of its own, so it is prepared
  // again before they are given values.
  proc.Prepare();
  proc.ParamByName(QStringLiteral("factor"))->SetValue(2);
  proc.ParamByName(QStringLiteral("kind"))->SetValue(10);
  proc.ExecProc();
  // Two goods, ids 2 and 4, have kind 10.
  EXPECT_EQ(proc.RowsAffected(), 2);

  // Setting an unregistered name raises nothing by itself; the error comes when the procedure is
  // opened or executed.
  proc.SetStoredProcName(QStringLiteral("Missing"));
  EXPECT_THROW(proc.Open(), EDatabaseError);
  EXPECT_THROW(proc.ExecProc(), EDatabaseError);
}
