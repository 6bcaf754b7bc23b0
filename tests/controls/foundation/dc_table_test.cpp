// The family's table over a SQLite file: index definitions from the schema,
// index choice and switching, key search, ranges, master fields, dcFilter
// and OnFilter, the Query text and the picture-mask check before a post.
#include "controls/foundation/dc_table.h"

#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own database file. Members are destroyed in reverse order, so the table and
// the connection are gone before the temporary directory is removed; keep them declared in this
// order.
class DcTableTest : public ::testing::Test {
protected:
  // Builds the schema and rows that the expected id lists below are worked out from. The table is
  // named but left closed, so that a test can set an index, filter or mask before opening it.
  DcTableTest() {
    const QString file = dir_.filePath(QStringLiteral("stock.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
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
         })
      connection_.Execute(QString::fromUtf8(sql));
    table_.SetConnection(&connection_);
    table_.SetTableName(QStringLiteral("goods"));
  }

  // One field's values over the records, in order.
  QStringList Column(TDataSet& dataSet, const QString& field) {
    QStringList values;
    // Moves the table's own cursor and leaves it past the last record, so a test that needs a
    // current record has to position the table again.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) values << dataSet.FieldByName(field)->AsString();
    return values;
  }

  QTemporaryDir dir_;
  TADOConnection connection_;
  TdcTable table_;
};

}  // namespace

TEST_F(DcTableTest, IndexDefinitionsComeFromTheSchema) {
  table_.UpdateIndexDefs();
  TIndexDefs& defs = *table_.IndexDefs();
  // An assertion that stops the test, because the lines below index into the list. The primary key
  // comes first and has an empty name; the three created indexes follow.
  ASSERT_EQ(defs.Count(), 4);
  EXPECT_EQ(defs[0].Name, QString());
  EXPECT_EQ(defs[0].Fields, QStringLiteral("id"));
  EXPECT_EQ(defs[0].Options, TIndexOptions(ixPrimary | ixUnique));
  EXPECT_EQ(defs[1].Name, QStringLiteral("ix_code"));
  // The flag stems from the column, declared with collate nocase, not from the index statement.
  EXPECT_EQ(defs[1].Options, TIndexOptions(ixCaseInsensitive));
  EXPECT_EQ(defs[2].Fields, QStringLiteral("kind;price"));
  EXPECT_EQ(defs[2].DescFields, QStringLiteral("price"));
  EXPECT_EQ(defs[3].Options, TIndexOptions(ixUnique));

  TdcTable lines;
  lines.SetConnection(&connection_);
  lines.SetTableName(QStringLiteral("lines"));
  lines.UpdateIndexDefs();
  ASSERT_EQ(lines.IndexDefs()->Count(), 1);
  EXPECT_EQ((*lines.IndexDefs())[0].Fields, QStringLiteral("doc;line"));
}

TEST_F(DcTableTest, IndexChoiceAndOrder) {
  // An empty name is a hit, namely the primary key, while a question mark means no index fits. A
  // field must lead the index, so kind is found and price is not; kin shows that part of a name
  // does not count.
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
  // Letter case is ignored in this order. Compared by character code, A1 and D4 would come before
  // a0.
  EXPECT_EQ(Column(table_, "code"), (QStringList{"a0", "A1", "b2", "c3", "D4"}));
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  // Kinds run 2, 9, 10, 100 upwards. Within kind 10 the price runs downwards, so record 4 at 3.0
  // comes before record 2 at 1.5.
  EXPECT_EQ(Column(table_, "id"), (QStringList{"5", "1", "4", "2", "3"}));
  EXPECT_FALSE(table_.SwitchToIndexOfField(QStringLiteral("price")));
  // Ordering by field names needs no matching index: price alone has none, which is why the switch
  // above failed, yet the rows come out from 1.5 to 6.0.
  table_.SetIndexFieldNames(QStringLiteral("price"));
  EXPECT_EQ(table_.FirstIndexField(), QStringLiteral("price"));
  EXPECT_EQ(Column(table_, "id"), (QStringList{"2", "3", "4", "1", "5"}));
  EXPECT_THROW(table_.SetIndexName(QStringLiteral("nope")), EDatabaseError);
}

TEST_F(DcTableTest, KeySearchComparesNumbersAsNumbersAndTextsByTheIndex) {
  TTestDialogSink sink;
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  table_.Open();
  // The rows build on one another: the failed search for 11 expects id 2 because the row before it
  // left the table there. A key with fewer values than the index has fields finds the first record
  // of that group, so 10 alone gives id 4.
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
  for (const auto& k : keys) {
    EXPECT_EQ(table_.FindKey(k.key), k.found);
    EXPECT_EQ(table_.FieldByName("id")->AsInteger(), k.id);
  }
  // Without an exact match the search stops at the next higher key: after 50 that is kind 100,
  // record 3. For 500 there is none, and the table stays on the last record, again 3.
  table_.FindNearest({50});
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 3);
  table_.FindNearest({500});
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 3);

  table_.SetIndexName(QStringLiteral("ix_code"));
  EXPECT_TRUE(table_.FindKeyValues({QStringLiteral("B2")}));
  EXPECT_EQ(table_.FieldByName("id")->AsInteger(), 1);
  // One value too many for a one-field index is reported in a message, and the call returns false
  // without raising.
  EXPECT_FALSE(table_.FindKeyValues({QStringLiteral("b2"), 1}));
  EXPECT_EQ(sink.LastText(), QStringLiteral("Table : FindKey has too many lookup values for index ix_code"));
}

TEST_F(DcTableTest, RangesNarrowTheRowsAndMasterFieldsFollowTheMaster) {
  table_.SetIndexName(QStringLiteral("ix_kind_price"));
  table_.Open();
  // Both ends belong to the range: kind 9 gives record 1, kind 10 gives 4 and 2.
  table_.SetRange({9}, {10});
  EXPECT_EQ(Column(table_, "id"), (QStringList{"1", "4", "2"}));
  // Sets a lower bound alone and replaces the earlier range, so kind 100 is back in as record 3.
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
  // Moving the master is enough: the detail rows change from those of doc 1 to those of doc 2
  // without reopening the table.
  docs.Next();
  EXPECT_EQ(Column(lines, "qty"), (QStringList{"7"}));
}

TEST_F(DcTableTest, FilterLinesAndRecordCallback) {
  TTestDialogSink sink;
  TStringList lines;
  lines.SetText(QStringLiteral("kind = 10\n  \nprice > 2  "));
  table_.SetdcFilter(&lines);
  // The lines are trimmed, the blank one is skipped, and the ones after the first are put in
  // brackets and joined with AND.
  EXPECT_EQ(table_.CombinedFilterText(), QStringLiteral("kind = 10 AND (price > 2)"));
  table_.Open();
  EXPECT_FALSE(table_.IsSequenced());
  EXPECT_EQ(Column(table_, "id"), (QStringList{"4"}));

  // The callback works on top of the filter lines. These leave record 4 alone, whose code is a0,
  // so refusing it empties the table.
  table_.SetOnFilter([](TDataSet* dataSet, bool& accept) { accept = dataSet->FieldByName("code")->AsString() != "a0"; });
  EXPECT_TRUE(table_.IsEmpty());
  // With the hourglass as the sole option the callback stays assigned but is not consulted, and
  // record 4 is back.
  table_.SetOnFilterOptions(TdcOnFilterOptions(ofoShowHourGlass));
  EXPECT_EQ(Column(table_, "id"), (QStringList{"4"}));
  table_.SetOnFilter(nullptr);

  lines.SetText(QStringLiteral("name = 钢笔 AND kind = 9"));
  table_.SetdcFilter(&lines);
  EXPECT_EQ(sink.LastText(), QStringLiteral("Fail to set filter"));
  // A filter that fails is not applied, and the previous one is gone as well, so the table shows
  // its 5 records. The text value needs quotes, as the next filter has them.
  EXPECT_EQ(table_.RecordCount(), 5);
  lines.SetText(QStringLiteral("name = \"钢笔\" AND kind = 9"));
  table_.SetdcFilter(&lines);
  EXPECT_EQ(Column(table_, "id"), (QStringList{"1"}));
}

TEST_F(DcTableTest, QueryTextReplacesTheTable) {
  TStringList query;
  query.SetText(QStringLiteral("select * from goods\nwhere kind = 10 order by id"));
  table_.SetQuery(&query);
  // Query text and table name exclude each other: setting one clears the other, as the end of this
  // test shows in the opposite direction.
  EXPECT_EQ(table_.TableName(), QString());
  table_.Open();
  EXPECT_EQ(Column(table_, "id"), (QStringList{"2", "4"}));
  EXPECT_FALSE(table_.SwitchToIndexOfField(QStringLiteral("code")));
  table_.Close();

  // This text is a grid layout and not an SQL statement. Assigning it is accepted; the error comes
  // when the table is opened.
  query.SetText(QStringLiteral("Query\ngoods | kind |\n     | Check 10 |"));
  table_.SetQuery(&query);
  EXPECT_THROW(table_.Open(), EDatabaseError);
  table_.SetTableName(QStringLiteral("goods"));
  EXPECT_EQ(table_.Query()->Count(), 0);
}

TEST_F(DcTableTest, FailedMaskCheckPostsNothing) {
  table_.PictureMasks()->SetText(QStringLiteral("code\t?#\tT\tT"));
  table_.Open();
  table_.Edit();
  // The mask asks for one letter and one digit, so x12 has a digit too many. Post raises before
  // anything is written, and Cancel then drops the pending edit.
  table_.FieldByName("code")->SetAsString(QStringLiteral("x12"));
  EXPECT_THROW(table_.Post(), EDatabaseError);
  table_.Cancel();
  // A separate query reads the stored row, so the comparison does not rest on the values the table
  // keeps for its own record.
  TADOQuery check;
  check.SetConnection(&connection_);
  check.SQL()->SetText(QStringLiteral("select code from goods where id = 1"));
  check.Open();
  EXPECT_EQ(check.FieldByName("code")->AsString(), QStringLiteral("b2"));
  table_.Edit();
  table_.FieldByName("code")->SetAsString(QStringLiteral("x1"));
  table_.Post();
  check.Requery();
  EXPECT_EQ(check.FieldByName("code")->AsString(), QStringLiteral("x1"));
}
