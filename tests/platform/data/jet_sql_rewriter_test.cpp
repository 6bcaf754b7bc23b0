// The Jet dialect rewriter and the parameter analysis, as pure text functions.
#include "platform/data/database_error.h"
#include "platform/data/jet_sql_rewriter.h"
#include "platform/data/sql_parameter_targets.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sql_values.h"
#include "tests/support/instruction_growth.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// Drives the SQL text layer from tables of input and expected output, without opening a database.
// Jet statements go through RewriteJetSql and must come out as exact SQLite text, or raise
// EDatabaseError where no faithful text exists. The quoting helpers, the date text parser and the
// mapping from declared types to column kinds are checked beside it. The parameter analysis is
// then asked which column a named parameter meets, through FindParamTargets and the stricter
// FindParamLinks, sometimes on text the rewriter has produced. A last test compares instruction
// counts at two text sizes to hold the rewriter and the analysis together to linear cost.
struct RewriteCase {
  const char* jet;
  // The whole output is compared character by character, so spacing, letter case and comments that
  // the rewrite should not touch are pinned too.
  const char* sqlite;
};

TEST(JetSqlRewriter, RewritesTheDialect) {
  // Comparisons with a string literal gain "collate nocase" because SQLite compares text
  // case-sensitively by default, while LIKE operands and unterminated literals stay as they are.
  // Slashed dates are read month first: #1/2/2024 12:00# is 2 January, day 45293, plus 0.5 for
  // noon. An impossible date such as month 13 is passed on unchanged. The limit must land before a
  // trailing "--" comment, a semicolon or the closing parenthesis of its own select; placed after
  // "-- newest first" it would be part of the comment and the query would return every row.
  const RewriteCase cases[] = {
      // delete * from
      {"delete * from qx_sygn ", "delete from qx_sygn "},
      {"DELETE  *  FROM sys_log where yh_dlsj<now", "DELETE  FROM sys_log where yh_dlsj<now()"},
      {"select count(*) from t", "select count(*) from t"},
      // double-quoted string literals, inner quotes of both kinds
      {R"(select * from hpcrkdj_tmp where djlx="i" and djbh=:pdjbh)",
       "select * from hpcrkdj_tmp where djlx='i' collate nocase and djbh=:pdjbh collate nocase"},
      {R"(select * from qx_yh where (pwd is null or pwd=""))", "select * from qx_yh where (pwd is null or pwd='' collate nocase)"},
      {R"(x="it's")", "x='it''s' collate nocase"},
      {R"(x="say ""hi""")", R"(x='say "hi"' collate nocase)"},
      // single-quoted literals are left alone, comment marks and keywords inside included
      {"x='a \"b\" -- now & left(c)'", "x='a \"b\" -- now & left(c)' collate nocase"},
      {"x='it''s' and y=\"--\"", "x='it''s' collate nocase and y='--' collate nocase"},
      // bracketed names
      {"select [add], [my col] from zd_gys", R"(select "add", "my col" from zd_gys)"},
      {R"(select [a"b] from t)", R"(select "a""b" from t)"},
      // functions that SQLite reads as keywords
      {"select * from qx_sygn where left(dm,1)='0'", "select * from qx_sygn where velmora_left(dm,1)='0' collate nocase"},
      {"select RIGHT (s, 2) from t", "select velmora_right (s, 2) from t"},
      {"select IIF(ISNULL(sum(sl)),0,sum(sl)) as rksl from hpcrkdj",
       "select IIF(velmora_isnull(sum(sl)),0,sum(sl)) as rksl from hpcrkdj"},
      {"select a from t left join u on t.id=u.id", "select a from t left join u on t.id=u.id"},
      {"select t.left(x) from t", "select t.left(x) from t"},
      {"select max(mid(bm_no,3,2)) as maxbm from zd_bm where mid(bm_no,1,2)='01'",
       "select max(mid(bm_no,3,2)) as maxbm from zd_bm where mid(bm_no,1,2)='01' collate nocase"},
      // now, bare and called
      {"where a<now and b<now() and t.now=1", "where a<now() and b<now() and t.now=1"},
      // date literals become day counts
      {"where d>=#2024-01-02#", "where d>=45293"},
      {"where d<#1/2/2024 12:00#", "where d<45293.5"},
      {"where d=#2024-13-45#", "where d=#2024-13-45#"},
      // a negative day count never joins a "-" before it into a comment
      {"select * from t where d > 1-#1800-01-01# and secret = 1",
       "select * from t where d > 1-(-36522) and secret = 1"},
      // top n -> limit n, per select level
      {"select top 5 * from t order by a", "select * from t order by a limit 5"},
      {"select distinct top 2 a from t;", "select distinct a from t limit 2;"},
      {"select top 5 * from t -- newest first", "select * from t limit 5 -- newest first"},
      {"select top 5 * from t /* a */ ; select top 2 * from u -- b\n",
       "select * from t limit 5 /* a */ ; select * from u limit 2 -- b\n"},
      {"select top 1 a from t; select b from u union select c from v",
       "select a from t limit 1; select b from u union select c from v"},
      {"select a from t where b in (select top 1 b from u) union select c from v",
       "select a from t where b in (select b from u limit 1) union select c from v"},
      {"select * from t where id in (select top 1 id from u order by id desc) and x=1",
       "select * from t where id in (select id from u order by id desc limit 1) and x=1"},
      // each of two selects side by side at one level keeps its own limit
      {"select top 1 a from t select top 2 b from u", "select a from t limit 1 select b from u limit 2"},
      {"select top 1 a from t\nselect b from u", "select a from t limit 1\nselect b from u"},
      {"(select top 1 a from t select top 2 b from u)", "(select a from t limit 1 select b from u limit 2)"},
      // & joins strings
      {"select a & ' ' & b from t", "select a || ' ' || b from t"},
      // native forms pass through
      {"select * from ywdj where sfjz=false and djlx='i' order by djbh desc",
       "select * from ywdj where sfjz=false and djlx='i' collate nocase order by djbh desc"},
      {"select * from ywdj where djlx='S'order by gycs,djbh", "select * from ywdj where djlx='S' collate nocase order by gycs,djbh"},
      {"select * from hpzl where pysm like 'AB%'", "select * from hpzl where pysm like 'AB%'"},
      {"select 'abc", "select 'abc"},
  };
  // The Jet text is streamed into the failure message to name the row, and EXPECT lets the
  // remaining rows run after a mismatch.
  for (const RewriteCase& c : cases) EXPECT_EQ(RewriteJetSql(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
}

// Forms whose rewrite would mean something else are refused with a message
// that says what.
TEST(JetSqlRewriter, RefusesFormsItCannotRewriteFaithfully) {
  struct Case {
    const char* jet;
    // Only a fragment that the error message must contain, so the surrounding wording may change
    // without breaking the test.
    const char* message;
  };
  // Adjacent tokens are refused because their rewritten forms would merge: "a"'b' would turn into
  // 'a''b', which SQLite reads as the single string a'b, and [a][b] into "a""b", a single name. A
  // LIMIT in SQLite covers a whole UNION or EXCEPT, so it can't stand for a TOP in one part, and
  // it takes a row count, not a percentage. In the last row, "#--#" left in the text would make
  // SQLite treat the rest of the line, including "and secret = 1", as a comment.
  const Case cases[] = {
      {R"(select * from t where a = "a"'b')", R"(near "'b'": syntax error)"},
      {R"(select * from t where a = 'a'"b")", R"(near ""b"": syntax error)"},
      {"select [a][b] from t", R"(near "[b]": syntax error)"},
      {"select top 1 a from t union select top 2 b from u", "TOP in one part of a UNION"},
      {"select top 1 a from t union all select b from u", "TOP in one part of a UNION"},
      {"select a from t except select top 2 b from u", "TOP in one part of a UNION"},
      {"select top 5 percent * from t", "TOP n PERCENT"},
      {"select * from t where d = #--# and secret = 1", "without changing its comments"},
  };
  for (const Case& c : cases) {
    try {
      RewriteJetSql(QString::fromUtf8(c.jet));
      // Reached only when the rewrite returned normally; the failure is non-fatal, so the later
      // cases still run.
      ADD_FAILURE() << "rewritten: " << c.jet;
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.jet << " / " << e.Message().toStdString();
      // The exception must carry the complete statement as the caller wrote it, not a partly
      // rewritten one.
      EXPECT_EQ(e.Statement(), QString::fromUtf8(c.jet));
    }
  }
}

TEST(JetSqlRewriter, QuotesValuesAndNames) {
  EXPECT_EQ(QuoteSqlString("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuoteSqlString(""), "''");
  EXPECT_EQ(QuoteSqlIdentifier("add"), "[add]");
  // The two steps have to agree: the name a"b is first quoted as [a"b], then the rewriter changes
  // the brackets to double quotes and doubles the inner one, giving "a""b".
  EXPECT_EQ(RewriteJetSql(QuoteSqlIdentifier("a\"b")), "\"a\"\"b\"");
  // A closing bracket inside the name would end the bracketed form early, so the name is refused
  // instead of quoted.
  EXPECT_THROW(QuoteSqlIdentifier("a]b"), EDatabaseError);
}

TEST(JetSqlRewriter, ReadsTheDateTextForm) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Values count days from 1899-12-30, which is therefore 0, with the time as a fraction of a day:
  // 06:00 adds 0.25, so 2024-01-02T06:00:00 is 45293.25. Surrounding blanks are accepted, but
  // trailing characters, a day-first order, a day the month doesn't have and hour 25 each make the
  // whole text fail.
  const Case cases[] = {
      {"2024-01-02", true, 45293},       {" 2024/1/2 ", true, 45293},
      {"2024-01-02 12:00", true, 45293.5}, {"2024-01-02T06:00:00", true, 45293.25},
      {"1899-12-30", true, 0},           {"2024-02-30", false, 0},
      {"2024-01-02x", false, 0},         {"02-01-2024", false, 0},
      {"", false, 0},                    {"2024-01-02 25:00", false, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the parser really stores a result: for 1899-12-30 the expected
    // value is 0, which a zero-initialised variable would match even if nothing were written.
    TDateTime value = -1;
    EXPECT_EQ(TryParseSqlDateText(c.text, value), c.ok) << c.text;
    // After a refusal only the return value is checked; the content of the output variable is left
    // open.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(JetSqlRewriter, MapsDeclaredTypesToKinds) {
  // Words after the type name, here a collation, must not affect the kind, just as the length in
  // the next case must not.
  EXPECT_EQ(ColumnKindOfDeclaredType("TEXT COLLATE NOCASE"), TSqlColumnKind::Text);
  EXPECT_EQ(ColumnKindOfDeclaredType("varchar(20)"), TSqlColumnKind::Text);
  EXPECT_EQ(ColumnKindOfDeclaredType("INTEGER"), TSqlColumnKind::Integer);
  EXPECT_EQ(ColumnKindOfDeclaredType("REAL"), TSqlColumnKind::Float);
  EXPECT_EQ(ColumnKindOfDeclaredType("DATE"), TSqlColumnKind::Date);
  // "datetime" contains the names of two other kinds, so a looser match on either "date" or "time"
  // would give the wrong answer here.
  EXPECT_EQ(ColumnKindOfDeclaredType("datetime"), TSqlColumnKind::DateTime);
  EXPECT_EQ(ColumnKindOfDeclaredType("TIME"), TSqlColumnKind::Time);
  EXPECT_EQ(ColumnKindOfDeclaredType("BOOLEAN"), TSqlColumnKind::Boolean);
  EXPECT_EQ(ColumnKindOfDeclaredType("BIT"), TSqlColumnKind::Boolean);
  EXPECT_EQ(ColumnKindOfDeclaredType("BIGINT"), TSqlColumnKind::Integer);
  EXPECT_EQ(ColumnKindOfDeclaredType("CURRENCY"), TSqlColumnKind::Currency);
  EXPECT_EQ(ColumnKindOfDeclaredType("BLOB"), TSqlColumnKind::Blob);
  // SQLite allows a column without a declared type, so empty text has to map to a kind of its own
  // and not fail.
  EXPECT_EQ(ColumnKindOfDeclaredType(""), TSqlColumnKind::Unknown);
}

TEST(JetSqlParamTargets, FindsTheColumnEachParameterMeets) {
  struct Case {
    const char* sql;
    const char* param;
    // The name written directly before the column, not resolved to a table: "y.ywrq" gives the
    // alias y, and "main.d.mid" gives d without the schema. Empty when the column stands alone.
    const char* qualifier;
    const char* column;
    bool equality;  // the column holds the parameter's value
  };
  // Equality is claimed only if every row returned must hold the parameter's value. With "mid =
  // :id + 100" and :id = 5 the rows hold 105, so the column is still found but equality is false.
  // The same goes for a comparison under OR, NOT, CASE, a function, a join condition or an inner
  // select. In "x between 1 and mid = :id" the AND belongs to BETWEEN and doesn't join two
  // conditions. A COLLATE on either side or extra parentheses leave the equality intact.
  const Case cases[] = {
      {"select * from ywdj where djlx='i' and (ywrq between :date1 and :date2)order by gycs", "date1", "", "ywrq",
       false},
      {"select * from ywdj where djlx='i' and (ywrq between :date1 and :date2)order by gycs", "date2", "", "ywrq",
       false},
      {"select * from t where d not between :a and :b", "b", "", "d", false},
      {"insert into ywdj(djbh,djlx,ywrq,zdry) values(:pdjbh,:pdjlx,:pywrq,upper(:pzdry))", "pywrq", "", "ywrq", false},
      {"update sys_log set yh_lksj=:pyhlksj where yh_name=:pyhname", "pyhlksj", "", "yh_lksj", false},
      {"update sys_log set yh_lksj=:pyhlksj where yh_name=:pyhname", "pyhname", "", "yh_name", true},
      {"select * from t where :p <= \"d\"", "p", "", "d", false},
      {"select * from ywdj y where y.ywrq >= :d", "d", "y", "ywrq", false},
      {"select * from d where mid=:id", "id", "", "mid", true},
      {"select * from d where :id == d.mid", "id", "d", "mid", true},
      {"select * from d where mid <> :id", "id", "", "mid", false},
      // Only a comparison with the parameter alone that the WHERE joins by
      // AND alone makes every row read hold the parameter's value.
      {"select * from d where (d.mid = :id collate nocase) and x = 1", "id", "d", "mid", true},
      {"select * from d where mid collate nocase = :id", "id", "", "mid", true},
      {"select * from d where :id collate nocase = mid collate nocase", "id", "", "mid", true},
      {"select * from d where main.d.mid = :id", "id", "d", "mid", true},
      {"select * from d where x between 1 and 2 and ((mid = :id)) order by 1", "id", "", "mid", true},
      {"select * from d where (x = 1 or y = 2) and mid = :id", "id", "", "mid", true},
      {"select * from d where mid = :id + 100", "id", "", "mid", false},
      {"select * from d where 100 + :id = mid", "id", "", "mid", false},
      {"select * from d where :id = mid || 'x'", "id", "", "mid", false},
      {"select * from d where not mid = :id", "id", "", "mid", false},
      {"select * from d where not (mid = :id)", "id", "", "mid", false},
      {"select * from d where (mid = :id) = 0", "id", "", "mid", false},
      {"select * from d where case when mid = :id then 1 end = 1", "id", "", "mid", false},
      {"select * from d where d.mid = :id or x = 1", "id", "d", "mid", false},
      {"select * from d where x = 1 or y = 2 and mid = :id", "id", "", "mid", false},
      {"select * from d where x between 1 and mid = :id", "id", "", "mid", false},
      {"select * from d where coalesce(mid = :id, 0)", "id", "", "mid", false},
      {"select * from d where mid in (select id from m where id = :id)", "id", "", "id", false},
      {"select * from d join m on mid = :id", "id", "", "mid", false},
      {"select * from d where mid = :id collate nocase + 1", "id", "", "mid", false},
      {"select * from d where mid = :id collate nocase collate binary", "id", "", "mid", true},
  };
  for (const Case& c : cases) {
    // FindParamLinks is used for the whole table because it is the variant that judges equality;
    // FindParamTargets reports false even for a plain "mid=:id", as checked further down.
    const TSqlParamTargets found = FindParamLinks(c.sql);
    const auto it = std::find_if(found.targets.begin(), found.targets.end(),
                                 [&c](const TSqlParamTarget& t) { return t.param == QLatin1String(c.param); });
    // Must stay an ASSERT: the lines below dereference the iterator, which is invalid when the
    // parameter was not found.
    ASSERT_NE(it, found.targets.end()) << c.sql << " / " << c.param;
    EXPECT_EQ(it->qualifier, QLatin1String(c.qualifier)) << c.sql;
    EXPECT_EQ(it->column, QLatin1String(c.column)) << c.sql;
    EXPECT_EQ(it->equality, c.equality) << c.sql;
  }
  // Parameters inside arithmetic or functions meet no column, and a
  // statement prepared for binding is not judged for links.
  EXPECT_TRUE(FindParamTargets("update hpzl set xkcl=xkcl+:pywsl where hpid=:phpid").targets.size() == 1);
  EXPECT_TRUE(FindParamTargets("insert into t(a) values(upper(:p))").targets.empty());
  EXPECT_TRUE(FindParamLinks("insert into t(a) values(upper(:p))").targets.empty());
  EXPECT_TRUE(FindParamLinks("select a, :p from t where x = 1 limit :n").targets.empty());
  // Neither the parameter wrapped in coalesce nor the one in an IN list gives a link, although
  // both stand next to mid.
  EXPECT_TRUE(FindParamLinks("select * from d where mid = coalesce(:id, 0) and mid in (:id)").targets.empty());
  EXPECT_FALSE(FindParamTargets("select * from d where mid=:id").targets.at(0).equality);
  // The rewriter adds a collation of its own after the one the text gives.
  EXPECT_TRUE(FindParamLinks(RewriteJetSql("select * from d where mid = :id collate nocase")).targets.at(0).equality);

  // Covers an alias with and without AS, a comma and a JOIN as separators, and the keyword "on",
  // which must not be taken for an alias of zd_bm. Tables are listed in the order of the text
  // under their real names.
  const TSqlParamTargets tables = FindParamTargets("select * from ywdj y, hpcrkdj as h join zd_bm on 1 where 1");
  EXPECT_EQ(tables.tables, QStringList({"ywdj", "hpcrkdj", "zd_bm"}));
  EXPECT_EQ(tables.aliases.value("y"), "ywdj");
  EXPECT_EQ(tables.aliases.value("h"), "hpcrkdj");
}

// Every token is looked at a bounded number of times: texts that made each
// INSERT or FROM scan to the end take about four times the instructions for
// four times the text, where a walk that grows with the square takes 16.
TEST(JetSqlParamTargets, TakesTimeInProportionToTheText) {
  SKIP_WHERE_INSTRUCTIONS_ARE_NOT_COUNTED();
  // Repeating a piece never finishes what it starts: the inserts have no end, the parentheses stay
  // open and the table list goes on. A scan from each one towards its end would therefore cross
  // all the text that follows.
  const char* const hostile[] = {"insert ", "insert into t(a) values(", "from a, "};
  std::vector<TSizedWork> works;
  for (const char* piece : hostile) {
    works.push_back([piece](int repeats) {
      // The repeated text is built in the capture, when the closure is created, so running the
      // closure costs only the rewrite and the analysis.
      return [sql = QString::fromLatin1(piece).repeated(repeats)] { FindParamTargets(RewriteJetSql(sql)); };
    });
  }
  const std::vector<std::vector<qint64>> counts = InstructionsBySize(works, {2000, 8000});
  // The loop below indexes hostile by the position in counts, so the two must have the same
  // length.
  ASSERT_EQ(counts.size(), std::size(hostile));
  // The text grows fourfold from 2000 to 8000 repeats. A linear walk that takes 1,000,000
  // instructions at the small size needs about 4,000,000 at the large one, under the limit of
  // 5,000,000; a quadratic one would need about 16,000,000.
  for (std::size_t i = 0; i < counts.size(); ++i)
    EXPECT_LT(counts[i][1], 5 * counts[i][0]) << hostile[i] << ": " << counts[i][0] << " then " << counts[i][1];
  // Values are matched to columns by position: (1) is the first value and belongs to a, so :p
  // belongs to b. The inner parentheses must not end the list or shift the count, and "or
  // replace", the schema and the alias must not hide the column list.
  const TSqlParamTargets found = FindParamTargets("insert or replace into main.t as x (a, b) values ((1), :p)");
  ASSERT_EQ(found.targets.size(), 1u);
  EXPECT_EQ(found.targets[0].column, "b");
}

}  // namespace
