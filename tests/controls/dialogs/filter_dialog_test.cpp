// The filter dialog's value syntax and SQL scans as tables; then one small
// SQLite table filtered by the same criteria through the record test, the
// Filter text and the rewritten SQL, which must keep the same records (typed
// wildcards taken as themselves, the case box followed); typed values with
// quotes, "--", ";" and Chinese text found verbatim through
// parameters; a failing SQL run puts the previous text back; the catalogue
// from given tables and from the fields' origins, under the tables'
// aliases; the SQL property found by name; index ranges on a family table
// that keep every record the record test keeps and go with the dialog.
#include "controls/dialogs/filter_dialog.h"
#include "controls/foundation/dc_table.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/parameters.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "tests/controls/dialogs/filter_fixture.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// An operator word splits the text only between two values and in either case of letters, so "or
// smith" stays one piece. Runs of spaces shrink to one, double quotes protect an operator word and
// are dropped from the piece, and empty text gives no pieces at all.
TEST(FilterValueSyntax, PiecesAndOperators) {
  // Left at its defaults, which are the words "and" and "or".
  const TdcFieldOperators words;
  struct Case {
    const char* text;
    TdcValueOperator op;
    QStringList pieces;
  } cases[] = {
      {"smith or jones", voOr, {"smith", "jones"}},
      {"or smith", voSingle, {"or smith"}},
      {"a  b AND c", voAnd, {"a b", "c"}},
      {"\"x or y\" or z", voOr, {"x or y", "z"}},
      {"", voSingle, {}},
  };
  for (const Case& c : cases) {
    const TdcFilterValue value = ParseFilterValue(QString::fromUtf8(c.text), words);
    EXPECT_EQ(value.Operator, c.op) << c.text;
    EXPECT_EQ(value.Pieces, c.pieces) << c.text;
  }
}

// An old condition is put in parentheses because "And" binds tighter than "or": without them "b=1
// or c=2" would let every b=1 record past the new criterion. Keywords inside a subquery or a
// quoted string do not count, so the inner "where" and "order by" stay where they are and 'order'
// is not taken for a clause.
TEST(FilterSqlText, WhereGoesBeforeFollowingClausesAndWrapsAnOldCondition) {
  const QStringList criteria{QStringLiteral("(a = :dcFilter1)")};
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"select * from t", "select * from t\nWhere\n(a = :dcFilter1)"},
      {"select * from t order by a", "select * from t\nWhere\n(a = :dcFilter1)\norder by a"},
      {"select * from t where b=1 or c=2 order by a",
       "select * from t where ( b=1 or c=2\n)\nAnd\n(a = :dcFilter1)\norder by a"},
      {"select * from t where x in (select y from u where z=1 order by y)",
       "select * from t where ( x in (select y from u where z=1 order by y)\n)\nAnd\n(a = :dcFilter1)"},
      {"select 'order' from t", "select 'order' from t\nWhere\n(a = :dcFilter1)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InsertWhereClause(QString::fromUtf8(c.sql), criteria), QString::fromUtf8(c.expected)) << c.sql;
  // With no criteria the statement comes back as it was, without an empty Where.
  EXPECT_EQ(InsertWhereClause(QStringLiteral("select 1"), {}), QStringLiteral("select 1"));
}

// Each table as table/alias; the list after FROM goes on only past ",",
// the whole FROM clause past joins too.
TEST(FilterSqlText, TablesAfterFromWithTheirAliases) {
  auto listed = [](const std::vector<TdcSQLTable>& tables) {
    QStringList names;
    for (const TdcSQLTable& table : tables) names << table.TableName + u'/' + table.AliasName;
    return names;
  };
  struct Case {
    const char* sql;
    // A table without an alias repeats its own name, as in "wp/wp", and quotes around a name are
    // dropped. In the last case the first scan ends at "left", so pp is found only by the scan of
    // the whole clause, although a comma stands before it.
    QStringList afterFrom, wholeClause;
  } cases[] = {
      {"select * from wp, \"kc\" k\n where 1=1", {"wp/wp", "kc/k"}, {"wp/wp", "kc/k"}},
      {"select * from wp w order by w.id", {"wp/w"}, {"wp/w"}},
      {"select * from wp as w\n join kc k on w.id = k.id where 1=1", {"wp/w"}, {"wp/w", "kc/k"}},
      {"select * from wp left outer join \"kc\" using (id), pp", {"wp/wp"}, {"wp/wp", "kc/kc", "pp/pp"}},
  };
  for (const Case& c : cases) {
    const QString sql = QString::fromUtf8(c.sql);
    EXPECT_EQ(listed(ScanFromTables(sql)), c.afterFrom) << c.sql;
    EXPECT_EQ(listed(FromClauseTables(sql)), c.wholeClause) << c.sql;
  }
}

// A data set of a class that keeps its statement in a "CommandText" string.
class CommandTextQuery : public TADOQuery {
public:
  using TADOQuery::TADOQuery;
  // Reads the inherited SQL list, which SetCommand() also writes, so "CommandText" and SQL are two
  // views of one statement.
  QString Command() const { return SQL()->Text(); }
  void SetCommand(const QString& text) {
    TStringList lines;
    lines.SetText(text);
    SetSQL(&lines);
  }
};

// A wrapper whose SQL lives in the data set it holds.
class WrappingQuery : public TADOQuery {
public:
  using TADOQuery::TADOQuery;
  TADOQuery* Inner() const { return inner_; }
  void SetInner(TADOQuery* inner) { inner_ = inner; }

private:
  // Not owned; it must outlive its use through the wrapper.
  TADOQuery* inner_ = nullptr;
};

// Initialising this constant runs the registration before any test starts. The registry entries
// let the dialog find "CommandText" and "DataSet" by name on objects it knows only as data sets.
const bool filter_test_queries_registered = [] {
  RegisterClassInfo<CommandTextQuery, TADOQuery>(QStringLiteral("TADODataSet"))
      .Property(QStringLiteral("CommandText"), &CommandTextQuery::Command, &CommandTextQuery::SetCommand);
  RegisterClassInfo<WrappingQuery, TADOQuery>(QStringLiteral("TSimpleDataSet"))
      .Property(QStringLiteral("DataSet"), &WrappingQuery::Inner, &WrappingQuery::SetInner);
  return true;
}();

// The rows hold a NULL in each of mc, dj and rq, and row 4 mixes an apostrophe, double quotes,
// "--" and ";". Dates are day numbers, 46024 being 2026-01-02: row 1 is that day at 10:30, row 3
// its midnight, and row 5 lies just before it on the day before.
class FilterDialogOverSqlite : public FilterFixture {
protected:
  FilterDialogOverSqlite()
      : FilterFixture(QStringLiteral("create table wp (id INTEGER, mc TEXT(20), sl INTEGER, dj REAL, rq DATETIME)"),
                      QStringLiteral("insert into wp values (1,'Smith',5,1.0,46024.4375), (2,'Jones',10,2.00005,46025),"
                                     " (3,'smithy',15,3.5,46024), (4,'O''Brien \"x\" --;',20,2.5,NULL),"
                                     " (5,'钢笔',25,NULL,46023.999), (6,NULL,30,0.5,46026)")) {
    // Execute() then applies the criteria directly instead of opening the form.
    dialog_.SetShowDialogForm(false);
  }
  // The records kept for the same criteria by the record test, the Filter
  // text, the Filter text whose case-blind columns are in the upper-case
  // function, and the rewritten SQL, in that order.
  QList<QList<int>> KeptByEachBuilder(const QList<TdcFieldInfo>& criteria) {
    // Four results in a fixed order; callers index them, 0 being the record test and 3 the
    // rewritten SQL.
    QList<QList<int>> kept;
    dialog_.FieldInfo() = criteria;
    dialog_.FilterPropertyOptions().UseLikeOperator = true;
    // Runs one of the record-filtering roads and then removes the filter, its text and the record
    // handler. Anything left behind would narrow the next road's result and hide a difference
    // between them.
    auto keepByRecords = [&](TdcDatasetFilterType type, bool upperKeyword) {
      dialog_.FilterPropertyOptions().DatasetFilterType = type;
      dialog_.FilterPropertyOptions().LikeSupportsUpperKeyword = upperKeyword;
      EXPECT_TRUE(dialog_.Execute());
      kept << KeptIds();
      query_.SetFiltered(false);
      query_.SetFilter(QString());
      query_.OnFilterRecord = nullptr;
    };
    keepByRecords(fdUseOnFilter, false);
    keepByRecords(fdUseFilterProp, false);
    keepByRecords(fdUseFilterProp, true);
    dialog_.SetFilterMethod(fdByQueryModify);
    EXPECT_TRUE(dialog_.Execute());
    kept << KeptIds();
    // The SQL road has changed the statement itself, so the method and the base SQL are put back
    // and the query reopened. The next call then starts from the unfiltered table.
    dialog_.SetFilterMethod(fdByFilter);
    SetSQL(dialog_.BaseSQL());
    query_.Open();
    return kept;
  }
  static TdcFieldInfo Value(const char* field, TdcFilterMatchType type, const char* value) {
    TdcFieldInfo info;
    info.FieldName = QString::fromUtf8(field);
    info.MatchType = type;
    info.FilterValue = QString::fromUtf8(value);
    return info;
  }
  // An empty bound leaves that side open: "10" to "" on sl keeps records 2 to 6.
  static TdcFieldInfo Range(const char* field, const char* min, const char* max) {
    TdcFieldInfo info = Value(field, fdMatchRange, "");
    info.MinValue = QString::fromUtf8(min);
    info.MaxValue = QString::fromUtf8(max);
    return info;
  }
};

TEST_F(FilterDialogOverSqlite, EveryBuilderKeepsTheSameRecords) {
  // Used with the range 1 to 16 on sl, which keeps records 1, 2 and 3. Both criteria must hold,
  // and this one removes Smith and smithy, leaving 2.
  TdcFieldInfo notSmith = Value("mc", fdMatchStart, "smith");
  notSmith.NonMatching = true;
  // A maximum given as a date alone covers its whole day, so 2026-01-02 to 2026-01-02 keeps row 1
  // at 10:30 as well as row 3 at midnight. With the time 10:00 added, row 1 falls out. A maximum
  // of 2.0 on the real column still takes in 2.00005, and a NULL never lies in a range.
  struct Case {
    QList<TdcFieldInfo> criteria;
    QList<int> expected;
  } cases[] = {
      {{Value("mc", fdMatchStart, "smith or jones")}, {1, 2, 3}},
      {{Value("mc", fdMatchAny, "ITH")}, {1, 3}},
      {{Value("mc", fdMatchExact, "钢笔")}, {5}},
      {{Value("sl", fdMatchExact, "10 or 20")}, {2, 4}},
      {{Range("dj", "1.0", "2.0")}, {1, 2}},
      {{Range("sl", "10", "")}, {2, 3, 4, 5, 6}},
      {{Range("mc", "a", "k")}, {2}},
      {{Range("rq", "2026-01-02", "2026-01-02")}, {1, 3}},
      {{Range("rq", "", "2026-01-02 10:00")}, {3, 5}},
      {{Range("sl", "1", "16"), notSmith}, {2}},
  };
  for (const Case& c : cases) {
    const QList<QList<int>> kept = KeptByEachBuilder(c.criteria);
    // Compares against four copies of the expected list, so a single road that differs fails the
    // case, and its place in the printed result tells which one it was.
    EXPECT_EQ(kept, QList<QList<int>>(4, c.expected)) << c.criteria.first().FieldName.toStdString();
  }
}

// Typed wildcards are taken as themselves, a case-blind criterion meets
// every case form of a letter beyond ASCII too, and a case-sensitive
// criterion keeps its case, on every road.
TEST_F(FilterDialogOverSqlite, TypedWildcardsAndCaseKeepTheSameRecords) {
  connection_.Execute(QStringLiteral("insert into wp (id, mc) values (7, 'A_1'), (8, 'AB1'), (9, '50%'), (10, '5000'),"
                                     " (11, 'a\\*?[x'), (12, 'Élan'), (13, 'éLAN ärger'), (14, 'ÄRGER'),"
                                     " (15, 'ΣΟΦΙΑ'), (16, 'σοφος'), (17, 'Straße'), (18, 'STRASSE'),"
                                     " (19, 'ＡＢＣ'), (20, 'ａｂｃ'), (21, '钢笔盒')"));
  // The rows went in through the connection, behind the open query; it has to be reopened to read
  // them.
  query_.Close();
  query_.Open();
  const auto caseSensitive = [](TdcFieldInfo info) {
    info.CaseSensitive = true;
    return info;
  };
  // As a pattern "A_" would also meet "AB1", and "0%" would also meet "5000"; taken literally they
  // keep only 7 and 9. The Greek cases join the two lower-case forms of sigma, the German ones
  // treat ß and ss as equal, and full-width letters fold among themselves. The case-sensitive
  // entries here have no rival in another case, so the Filter text gives the same answer too.
  struct Case {
    TdcFieldInfo criterion;
    QList<int> expected;
  } cases[] = {
      {Value("mc", fdMatchStart, "A_"), {7}},
      {Value("mc", fdMatchAny, "0%"), {9}},
      {Value("mc", fdMatchStart, "a\\*?["), {11}},
      {Value("mc", fdMatchAny, "_"), {7}},
      {caseSensitive(Value("mc", fdMatchExact, "A_1")), {7}},
      {caseSensitive(Value("mc", fdMatchStart, "A_")), {7}},
      {caseSensitive(Value("mc", fdMatchStart, "a\\*?[")), {11}},
      {Value("mc", fdMatchStart, "élan"), {12, 13}},
      {Value("mc", fdMatchAny, "Ärger"), {13, 14}},
      {Value("mc", fdMatchExact, "σοφια"), {15}},
      {Value("mc", fdMatchExact, "ΣΟΦΟΣ"), {16}},
      {Value("mc", fdMatchStart, "Σοφ"), {15, 16}},
      {Value("mc", fdMatchAny, "strasse"), {17, 18}},
      {Value("mc", fdMatchExact, "STRAẞE"), {17, 18}},
      {Value("mc", fdMatchStart, "ａＢ"), {19, 20}},
      {Value("mc", fdMatchAny, "钢笔"), {5, 21}},
      {Range("mc", "é", "é"), {12, 13}},
  };
  for (const Case& c : cases) {
    const QList<QList<int>> kept = KeptByEachBuilder({c.criterion});
    EXPECT_EQ(kept, QList<QList<int>>(4, c.expected)) << c.criterion.FilterValue.toStdString();
  }
  // The Filter text compares as the data set does, without case; the
  // record test and the SQL road follow the box, for ranges too.
  const struct {
    // These criteria have rivals that differ only in case: "Smith" at the start must drop smithy,
    // and "a_" must find nothing because the only candidate is "A_1".
    TdcFieldInfo criterion;
    QList<int> expected;
  } caseCases[] = {
      {caseSensitive(Value("mc", fdMatchStart, "Smith")), {1}},
      {caseSensitive(Value("mc", fdMatchAny, "mith")), {1, 3}},
      {caseSensitive(Value("mc", fdMatchExact, "smith")), {}},
      {caseSensitive(Value("mc", fdMatchStart, "a_")), {}},
      {Value("mc", fdMatchExact, "smith"), {1}},
      {caseSensitive(Value("mc", fdMatchStart, "Élan")), {12}},
      {caseSensitive(Value("mc", fdMatchExact, "Straße")), {17}},
      {caseSensitive(Value("mc", fdMatchAny, "ς")), {16}},
      {caseSensitive(Value("mc", fdMatchAny, "ｂ")), {20}},
      {caseSensitive(Range("mc", "a", "k")), {11}},
  };
  for (const auto& c : caseCases) {
    const QList<QList<int>> kept = KeptByEachBuilder({c.criterion});
    // Only the first and last results are checked; the two between come from the Filter text.
    EXPECT_EQ(kept[0], c.expected) << "record test " << c.criterion.FilterValue.toStdString();
    EXPECT_EQ(kept[3], c.expected) << "SQL " << c.criterion.FilterValue.toStdString();
  }
}

TEST_F(FilterDialogOverSqlite, TypedValuesAreBoundAndFoundVerbatim) {
  dialog_.SetFilterMethod(fdByQueryModify);
  dialog_.FieldInfo() = {Value("mc", fdMatchAny, "'Brien")};
  // The apostrophe rule of the statement text has no part in bound values.
  for (bool doubled : {false, true}) {
    // Switching the option on and off must find the same record.
    dialog_.SQLQuoteOptions()[1] = doubled;
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(KeptIds(), QList<int>{4});
  }
  // The list's text ends its lines with a carriage return and a line feed; the expected text below
  // has line feeds only.
  const QString sql = query_.SQL()->Text().remove(u'\r');
  EXPECT_FALSE(sql.contains(QStringLiteral("Brien")));
  // Only a parameter name stands in the statement. The typed value is upper-cased to match Upper()
  // on the column and gets its percent signs when it is bound, while the escape clause is there
  // for wildcards typed by the user.
  EXPECT_EQ(sql, QStringLiteral("select * from wp\nWhere\n(Upper(wp.mc) like :dcFilter1 escape '\\')\norder by id\n"));
  EXPECT_EQ(query_.Parameters()->FindParam(QStringLiteral("dcFilter1"))->Value().AsString(), QStringLiteral("%'BRIEN%"));

  // Re-running starts from the statement as it first was.
  dialog_.FieldInfo()[0].FilterValue = QStringLiteral("--;");
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(KeptIds(), QList<int>{4});
  EXPECT_EQ(query_.SQL()->Text().count(QStringLiteral("Where")), 1);
}

TEST_F(FilterDialogOverSqlite, AFailingRunRestoresTheStatementAndWarns) {
  dialog_.SetFilterMethod(fdByQueryModify);
  // The database does not know this function, so it rejects the rewritten statement when the query
  // is opened.
  dialog_.SetSQLUpperString(QStringLiteral("NoSuchFunction"));
  dialog_.FieldInfo() = {Value("mc", fdMatchStart, "s")};
  const QString before = query_.SQL()->Text();
  EXPECT_THROW(dialog_.Execute(), Exception);
  EXPECT_EQ(query_.SQL()->Text(), before);
  // Putting the text back is not enough: the query must also be open again on it.
  EXPECT_TRUE(query_.Active());
  // Only the start is compared, because the rest depends on the error and the statement.
  EXPECT_TRUE(sink_.LastText().startsWith(QStringLiteral("Unable to Execute SQL:\r")));
}

TEST_F(FilterDialogOverSqlite, FilterTextConnectorsAndQuotes) {
  // The first criterion leaves no trace in the expected text: a match at the end is not written as
  // a Filter condition. The second gives "smith*" and "o''b*" with the apostrophe doubled, and the
  // typed word null becomes "is NULL", negated by the flag set below.
  dialog_.FieldInfo() = {Value("mc", fdMatchEnd, "x"), Value("mc", fdMatchStart, "smith or o'b"),
                         Value("sl", fdMatchExact, "null")};
  dialog_.FieldInfo()[2].NonMatching = true;
  EXPECT_EQ(dialog_.FilterExpressionText(),
            QStringLiteral("([mc]='smith*' or [mc]='o''b*')   and not ([sl] is NULL)"));

  // AND pieces stay apart in the WHERE text too.
  dialog_.SetFilterMethod(fdByQueryModify);
  dialog_.FieldInfo() = {Value("mc", fdMatchAny, "s and h")};
  // BuildWhereLines() is called directly here, so the catalogue that gives the column its "wp."
  // has to be built first.
  dialog_.BuildFieldCatalog();
  const auto where = dialog_.BuildWhereLines();
  ASSERT_TRUE(where);
  // One criterion with two pieces gives two parameters inside one pair of parentheses. Smith and
  // smithy contain both letters; Jones has an s but no h.
  EXPECT_EQ(where->Lines, QStringList{"(Upper(wp.mc) like :dcFilter1 escape '\\' and Upper(wp.mc) like :dcFilter2 escape '\\')"});
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(KeptIds(), (QList<int>{1, 3}));
}

}  // namespace

TEST_F(FilterDialogOverSqlite, RefusalsWarnAndChangeNothing) {
  connection_.Execute(QStringLiteral("create table kc (id INTEGER, wz TEXT(10))"));
  TADOTable table;
  table.SetConnection(&connection_);
  table.SetTableName(QStringLiteral("kc"));
  // Declared before the dialog that uses it, so the dialog is destroyed first.
  TDataSource tableSource;
  tableSource.SetDataSet(&table);

  TdcFilterDialog onTable;
  onTable.SetDataSource(&tableSource);
  // A table has no statement to rewrite, so the method stays at fdByFilter. The table was never
  // opened either, which is why Execute() fails next for a different reason.
  onTable.SetFilterMethod(fdByQueryModify);
  EXPECT_EQ(onTable.FilterMethod(), fdByFilter);
  EXPECT_EQ(sink_.LastText(),
            QStringLiteral("Invalid FilterMethod for Dataset. \rOnly fdByFilter is supported for this type of Dataset"));
  EXPECT_FALSE(onTable.Execute());
  EXPECT_EQ(sink_.LastText(), QStringLiteral("Dataset must be active to perform local filtering (FilterMethod=fdByFilter)."));

  // Spaces and the tab are trimmed before the word is stored. It is stored although it now equals
  // the other operator, and the warning is the only sign of the clash.
  dialog_.SetAndChar(QStringLiteral(" OR\t"));
  EXPECT_EQ(dialog_.FieldOperators().AndChar, QStringLiteral("OR"));
  EXPECT_EQ(sink_.LastText(), QStringLiteral("Operators do not have a unique value."));
  // Put back so that the two operators differ again for the rest of the test.
  dialog_.SetAndChar(QStringLiteral("and"));

  dialog_.SetFilterMethod(fdByQueryModify);
  // An unknown field only causes a message. Its criterion is passed over and, as it is the only
  // one, the statement does not change and Execute() still succeeds with all six records.
  dialog_.FieldInfo() = {Value("zz", fdMatchStart, "a")};
  const QString before = query_.SQL()->Text();
  EXPECT_TRUE(dialog_.Execute());
  EXPECT_EQ(sink_.LastText(), QStringLiteral("TdcFilterDialog: Field not found (zz)"));
  EXPECT_EQ(query_.SQL()->Text(), before);
  EXPECT_EQ(KeptIds().size(), 6);
}

TEST_F(FilterDialogOverSqlite, SqlCatalogueTakesEachColumnOnceFromItsFirstTable) {
  connection_.Execute(QStringLiteral("create table kc (id INTEGER, wz TEXT(10))"));
  SetSQL(QStringLiteral("select * from wp, kc where wp.id = kc.id"));
  dialog_.SetFilterMethod(fdByQueryModify);
  int opened = 0;
  // Counts only calls made for the fixture's query. The catalogue opens one temporary data set per
  // table to learn its columns, so wp and kc make two.
  dialog_.OnInitTempDataSet = [&](TObject*, TDataSet* original, TDataSet*) { opened += original == &query_; };
  dialog_.BuildFieldCatalog();
  EXPECT_EQ(opened, 2);
  QStringList keys;
  for (const TdcDBFieldInfo& entry : dialog_.FieldCatalog()) keys << entry.TableName + u'.' + entry.FieldName;
  // "kc.id" is missing because wp already supplied an id; a criterion on id is therefore applied
  // to wp.
  EXPECT_EQ(keys, (QStringList{"wp.id", "wp.mc", "wp.sl", "wp.dj", "wp.rq", "kc.wz"}));
}

// The dialog has to tell its own closing of the data set from somebody else's. Both filter types
// are run first to show that the criteria survive the dialog's work, and only the plain Close() at
// the end may clear them.
TEST_F(FilterDialogOverSqlite, ClosingTheDataSetFromOutsideDropsTheCriteria) {
  dialog_.FieldInfo() = {Value("mc", fdMatchStart, "smith")};
  ASSERT_TRUE(dialog_.Execute());  // its own close and reopen keep them
  EXPECT_EQ(KeptIds(), (QList<int>{1, 3}));
  ASSERT_EQ(dialog_.FieldInfo().size(), 1);

  dialog_.FilterPropertyOptions().DatasetFilterType = fdUseFilterProp;
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(dialog_.FieldInfo().size(), 1);

  query_.Close();
  EXPECT_TRUE(dialog_.FieldInfo().isEmpty());
}

TEST_F(FilterDialogOverSqlite, RecordTestEdgeCases) {
  TdcFieldInfo notRange = Range("sl", "10", "20");
  notRange.NonMatching = true;  // ranges are never inverted
  TdcFieldInfo caseExact = Value("mc", fdMatchExact, "smith");
  caseExact.CaseSensitive = true;
  // The typed word null finds the record whose mc is NULL. "05" is compared as a number and so
  // meets 5, and pieces matched at the end ignore case unless the criterion asks for it, so "th"
  // finds Smith and "ITHY" finds smithy.
  struct Case {
    TdcFieldInfo criterion;
    QList<int> expected;
  } cases[] = {
      {Value("mc", fdMatchStart, "null"), {6}},
      {Value("mc", fdMatchEnd, "th or ITHY"), {1, 3}},
      {Value("sl", fdMatchExact, "05"), {1}},
      {Value("mc", fdMatchExact, "SMITH"), {1}},
      {caseExact, {}},
      {notRange, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    dialog_.FieldInfo() = {c.criterion};
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(KeptIds(), c.expected) << c.criterion.FilterValue.toStdString();
  }
}

// The SQL is read and rewritten in the property the data set's class keeps
// it in, or the one SQLPropertyName names; a data set without it refuses.
TEST_F(FilterDialogOverSqlite, TheSQLPropertyIsFoundByItsName) {
  // Its class was registered above with a "CommandText" property, and that is the name the dialog
  // must report without being told.
  CommandTextQuery command;
  command.SetConnection(&connection_);
  command.SetCommand(QStringLiteral("select * from wp order by id"));
  command.Open();
  TDataSource commandSource;
  commandSource.SetDataSet(&command);
  TdcFilterDialog dialog;
  dialog.SetShowDialogForm(false);
  dialog.SetDataSource(&commandSource);
  EXPECT_EQ(dialog.GetSQLPropertyName(), QStringLiteral("CommandText"));
  EXPECT_EQ(dialog.GetFilterDataSet(), &command);
  dialog.SetFilterMethod(fdByQueryModify);
  ASSERT_EQ(dialog.FilterMethod(), fdByQueryModify);
  dialog.FieldInfo() = {Value("sl", fdMatchExact, "10 or 20")};
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(command.Command().contains(QStringLiteral("(wp.sl = :dcFilter1 or wp.sl = :dcFilter2)")));
  // Counted by walking this data set, since KeptIds() reads the fixture's query.
  int kept = 0;
  for (command.First(); !command.Eof(); command.Next()) ++kept;
  EXPECT_EQ(kept, 2);

  WrappingQuery wrapper;
  // The dialog is given the wrapper but must work on the query inside it, which it reaches through
  // the registered "DataSet" property.
  wrapper.SetInner(&query_);
  TDataSource wrapperSource;
  wrapperSource.SetDataSet(&wrapper);
  dialog.SetDataSource(&wrapperSource);
  EXPECT_EQ(dialog.GetFilterDataSet(), &query_);
  EXPECT_EQ(dialog.GetSQLPropertyName(), QStringLiteral("CommandText"));
  // The wrapper and its source are destroyed before the dialog, which was declared earlier, so it
  // is detached while they still exist.
  dialog.SetDataSource(nullptr);

  dialog_.SetFilterMethod(fdByQueryModify);
  // An explicit name takes the place of the search. The query has no such property, so the run
  // ends in an exception before anything is rewritten.
  dialog_.SetSQLPropertyName(QStringLiteral("SelectSQL"));
  dialog_.FieldInfo() = {Value("mc", fdMatchStart, "s")};
  const QString before = query_.SQL()->Text();
  EXPECT_THROW(dialog_.Execute(), EDatabaseError);
  EXPECT_EQ(query_.SQL()->Text(), before);
  EXPECT_EQ(KeptIds().size(), 6);
}

TEST(FilterDateEncoding, PartsWithoutLeadingZerosInTheChosenOrder) {
  TdcFilterDialog dialog;
  // The whole part counts days and the fraction is the time: 0.5 is noon, and a day has 1440
  // minutes, so 5.0 / 1440 adds five.
  const TDateTime value = 46024 + 0.5 + 5.0 / 1440;  // 2026-01-02 12:05:00
  EXPECT_EQ(dialog.EncodeSQLDate(value, ftDate, QStringLiteral("rq")), QStringLiteral("1/2/2026"));
  EXPECT_EQ(dialog.EncodeSQLTime(value, ftTime, QStringLiteral("rq")), QStringLiteral("12:5:0"));
  // Moves the year to the front; the default order above is month, day, year.
  dialog.SetQueryFormatDateMode(qfdYearMonthDay);
  // The handler receives the finished text by reference, so its "!" lands after the time and
  // replaces nothing.
  dialog.OnEncodeDateTime = [](TDateTime, TFieldType, const QString&, QString& text) { text += u'!'; };
  EXPECT_EQ(dialog.EncodeSQLDateTime(value, ftDateTime, QStringLiteral("rq")), QStringLiteral("2026/1/2 12:5:0!"));
}

TEST_F(FilterDialogOverSqlite, CatalogueFromGivenTablesAndFromFieldOrigins) {
  connection_.Execute(QStringLiteral("create table kc (id INTEGER, wz TEXT(10))"));
  connection_.Execute(QStringLiteral("insert into kc values (1,'A1'), (2,'B2')"));
  dialog_.SetFilterMethod(fdByQueryModify);
  // Rebuilds the catalogue on each call, so every check reflects the tables and the fetch method
  // set just before it. An entry reads as qualifier, column, "=" and field name.
  auto entries = [this] {
    dialog_.BuildFieldCatalog();
    QStringList keys;
    for (const TdcDBFieldInfo& entry : dialog_.FieldCatalog())
      keys << entry.TableName + u'.' + entry.SQLFieldName + u'=' + entry.FieldName;
    return keys;
  };

  // Given tables replace the ones after FROM; an alias qualifies the columns.
  TdcSQLTablesCollectionItem* given = dialog_.SQLTables()->Add();
  given->SetTableName(QStringLiteral("kc"));
  given->SetTableAliasName(QStringLiteral("k"));
  EXPECT_EQ(entries(), (QStringList{"k.id=id", "k.wz=wz"}));
  EXPECT_EQ(given->DisplayName(), QStringLiteral("0 - k"));
  EXPECT_EQ(dialog_.SQLTables()->Add()->DisplayName(), QStringLiteral("1 - <Unassigned>"));
  // The unnamed item served only the display name check and must not take part in the catalogues
  // below.
  dialog_.SQLTables()->Delete(1);

  // From the fields: each qualified by its origin, else by the first given table.
  SetSQL(QStringLiteral("select wp.mc, kc.wz, wp.sl * 2 as dbl from wp, kc where wp.id = kc.id"));
  query_.Open();
  dialog_.SetFieldsFetchMethod(fmUseTFields);
  EXPECT_EQ(entries(), (QStringList{"wp.mc=mc", "kc.wz=wz", "k.dbl=dbl"}));
  dialog_.SQLTables()->Clear();
  query_.Close();
  EXPECT_EQ(entries().last(), QStringLiteral(".dbl=dbl"));
  // The fields are read from a closed query, which must be left closed.
  EXPECT_FALSE(query_.Active());
  // Without regard to case "b2" meets 'B2', the kc row with id 2, and the join brings in Jones.
  dialog_.FieldInfo() = {Value("wz", fdMatchExact, "b2")};
  ASSERT_TRUE(dialog_.Execute());
  query_.First();
  EXPECT_EQ(query_.RecordCount(), 1);
  EXPECT_EQ(query_.FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("Jones"));
}

// A family table narrowed by an index range before the record test; the
// range never loses a record the test keeps.
TEST_F(FilterDialogOverSqlite, IndexRangesNarrowAFamilyTable) {
  // The columns differ in how their index sorts: mc ignores ASCII case, bm respects it, and sl
  // runs downwards.
  connection_.Execute(QStringLiteral("create table pp (id INTEGER PRIMARY KEY, mc TEXT COLLATE NOCASE, bm TEXT,"
                                     " sl INTEGER)"));
  connection_.Execute(QStringLiteral("create index ix_mc on pp(mc)"));
  connection_.Execute(QStringLiteral("create index ix_bm on pp(bm)"));
  connection_.Execute(QStringLiteral("create index ix_sl on pp(sl desc)"));
  connection_.Execute(QStringLiteral("insert into pp values (1,'Smith','ab',5), (2,'smithy','AB',10),"
                                     " (3,'钢笔','x',15), (4,'钢z','y',20), (5,'Jones','abc',25), (6,NULL,NULL,30),"
                                     " (7,'Ｓmith','z',35), (8,'Straße','st',40), (9,'_a','u',45)"));
  TdcTable table;
  table.SetConnection(&connection_);
  table.SetTableName(QStringLiteral("pp"));
  table.Open();
  TDataSource tableSource;
  tableSource.SetDataSet(&table);
  dialog_.SetDataSource(&tableSource);
  dialog_.SetFilterOptimization(fdUseAllIndexes);
  // Sorts the ids because the rows may come in the order of whichever index is in use.
  auto keptIds = [&table] {
    QList<int> ids;
    for (table.First(); !table.Eof(); table.Next()) ids << table.FieldByName(QStringLiteral("id"))->AsInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
  };

  // With case respected the index on bm can find exactly "ab", so a range is allowed; the same
  // value without case has to look at "AB" too and goes without.
  TdcFieldInfo caseExact = Value("bm", fdMatchExact, "ab");
  caseExact.CaseSensitive = true;
  // ranged tells whether the index narrowed the table first; expected is what remains after the
  // record test. Two values joined by "or" do not form one continuous stretch of the index, so
  // that case runs on the record test alone, as does the search for NULL.
  struct Case {
    TdcFieldInfo criterion;
    bool ranged;
    QList<int> expected;
  } cases[] = {
      {Value("mc", fdMatchStart, "钢"), true, {3, 4}},   // past the pad character too
      {caseExact, true, {1}},
      // Letters with case are compared by the record test alone: the
      // database folds ASCII letters only and sorts "_" after them.
      {Value("mc", fdMatchStart, "SMITH"), false, {1, 2}},
      {Value("bm", fdMatchExact, "ab"), false, {1, 2}},
      {Value("mc", fdMatchStart, "ｓ"), false, {7}},
      {Value("mc", fdMatchStart, "STRASS"), false, {8}},
      {Range("mc", "A", "_"), false, {1, 2, 5, 8}},
      {Range("sl", "10", "20"), true, {2, 3, 4}},        // a descending index
      {Value("mc", fdMatchStart, "smith or jones"), false, {1, 2, 5}},
      {Value("mc", fdMatchExact, "null"), false, {6}},
  };
  for (const Case& c : cases) {
    dialog_.FieldInfo() = {c.criterion};
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(table.HasRange(), c.ranged) << c.criterion.FilterValue.toStdString();
    EXPECT_EQ(keptIds(), c.expected) << c.criterion.FilterValue.toStdString();
  }

  // The active index only: a criterion on another field is passed over.
  dialog_.SetFilterOptimization(fdUseActiveIndex);
  // Only sl can use this index. Its range up to 5 leaves record 1, and the record test then
  // confirms that its mc starts with smith. The dialog must not switch the table to ix_mc, though
  // that index exists.
  table.SetIndexName(QStringLiteral("ix_sl"));
  dialog_.FieldInfo() = {Value("mc", fdMatchStart, "smith"), Range("sl", "", "5")};
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_TRUE(table.HasRange());
  EXPECT_EQ(table.IndexName(), QStringLiteral("ix_sl"));
  EXPECT_EQ(keptIds(), QList<int>{1});
  // Running with no criteria must lift the earlier range, or the table would stay narrowed to one
  // record.
  dialog_.FieldInfo().clear();
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_FALSE(table.HasRange());
  EXPECT_EQ(keptIds().size(), 9);

  // Switched to another data source, the dialog leaves the table whole.
  dialog_.FieldInfo() = {Range("sl", "", "5")};
  ASSERT_TRUE(dialog_.Execute());
  ASSERT_TRUE(table.HasRange());
  // Leaving the table has to undo both halves of the filter, the index range and the record
  // handler, since the table lives on without the dialog.
  dialog_.SetDataSource(&source_);
  EXPECT_FALSE(table.HasRange());
  EXPECT_FALSE(table.OnFilterRecord);
  EXPECT_EQ(keptIds().size(), 9);
  dialog_.SetDataSource(nullptr);
}

// A query that names its table by an alias is filtered under that alias,
// whether the catalogue reads the tables or the fields' origins.
TEST_F(FilterDialogOverSqlite, AliasedTablesQualifyTheirColumns) {
  connection_.Execute(QStringLiteral("create table kc (id INTEGER, wz TEXT(10))"));
  connection_.Execute(QStringLiteral("insert into kc values (1,'A1'), (3,'B2')"));
  dialog_.SetFilterMethod(fdByQueryModify);
  // Once a table has an alias, SQLite no longer accepts its own name as a qualifier, so a
  // condition on "wp.mc" would make this statement fail.
  const QString sql = QStringLiteral("select w.id, w.mc, k.wz from wp as w, kc k where k.id = w.id order by w.id");
  for (TdcFilterFieldsFetchType fetch : {fmUseSQL, fmUseTFields}) {
    // The previous pass left the statement rewritten, so each pass starts by setting the original
    // again.
    SetSQL(sql);
    dialog_.SetFieldsFetchMethod(fetch);
    dialog_.FieldInfo() = {Value("mc", fdMatchStart, "smith"), Value("wz", fdMatchExact, "b2")};
    ASSERT_TRUE(dialog_.Execute()) << fetch;
    // Smith and smithy pass the first criterion with ids 1 and 3, and 'B2' belongs to id 3, so
    // only that record satisfies both.
    EXPECT_EQ(KeptIds(), QList<int>{3}) << fetch;
    EXPECT_TRUE(query_.SQL()->Text().contains(QStringLiteral("Upper(w.mc)"))) << fetch;
  }
}
