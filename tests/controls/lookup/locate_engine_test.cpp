// The locate engine on a real SQLite file: a table of searches and the
// record each reaches, a miss leaving the record where it was, Next after the
// last match, and the case rule kept even where the file compares text
// without case.
#include "controls/lookup/locate_engine.h"
#include "lookup_fixture.h"
#include "platform/data/field.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Drives FindFieldValue and LocateFirstFieldValue through the fixture's query and
// FieldValueMatches on bare strings. The database tests place the query on a chosen record,
// search, then read Current(), so the returned flag and the position left behind are checked
// together. A first argument of true searches from the first record; false goes on from the
// current one. The position is shared state inside a test, so the order of the searches matters.
class LocateEngine : public SupplierDatabase {};

// One search and its outcome. A null reached expects both a false result and the query still on
// G05, where the loop puts it before the search.
struct SearchCase {
  const char* field;
  const char* text;
  TdcLocateMatchType matchType;
  bool caseSensitive;
  const char* reached;  // the gysbm of the record reached; nullptr: no match
};

TEST_F(LocateEngine, FromFirstReachesTheFirstMatchingRecordOrStaysPut) {
  const SearchCase cases[] = {
      {"gysmc", "Beta Paper", mtExactMatch, false, "G02"},
      {"gysmc", "beta paper", mtExactMatch, false, "G02"},
      {"gysmc", "beta paper", mtExactMatch, true, nullptr},
      {"gysmc", "Beta", mtExactMatch, false, nullptr},
      {"gysmc", "gam", mtPartialMatchStart, false, "G03"},
      {"gysmc", "gam", mtPartialMatchStart, true, nullptr},
      {"gysmc", "Gam", mtPartialMatchStart, true, "G03"},
      {"gysmc", "paper", mtPartialMatchAny, false, "G02"},
      {"gysmc", "Paper", mtPartialMatchAny, true, "G04"},
      {"gysmc", "", mtPartialMatchStart, false, nullptr},
      {"gysmc", "", mtExactMatch, false, "G05"},
      {"gysmc", "文具", mtPartialMatchAny, false, "G01"},
      {"dj", "1.50", mtExactMatch, false, "G03"},
      {"dj", "one", mtExactMatch, false, nullptr},
      {"gysbm", "g04", mtExactMatch, false, "G04"},
  };
  for (const SearchCase& c : cases) {
    // Starting on the last record proves that the search goes back to the first, since G02 lies
    // before G05. The empty exact search also ends on G05, so there the returned flag alone tells
    // a hit from a miss.
    Query().Last();
    const bool found = FindFieldValue(true, &Query(), QString::fromUtf8(c.field), QString::fromUtf8(c.text),
                                      c.matchType, c.caseSensitive, false);
    SCOPED_TRACE(std::string(c.field) + " '" + c.text + "' type " + std::to_string(c.matchType) +
                 (c.caseSensitive ? " case" : " nocase"));
    EXPECT_EQ(found, c.reached != nullptr);
    EXPECT_EQ(Current(), QString::fromUtf8(c.reached ? c.reached : "G05"));
  }
}

TEST_F(LocateEngine, LocateRoadKeepsTheCaseRuleOfTheSearch) {
  // The file compares text without case; the engine must still skip "beta paper"-like records.
  Query().Last();
  EXPECT_TRUE(FindFieldValue(true, &Query(), QStringLiteral("gysmc"), QStringLiteral("Delta Paper"),
                             mtExactMatch, true, true));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  // Without case this text equals the name of G04, so a match made by the file alone would be
  // accepted. The false result shows that case still counts with the last argument set.
  EXPECT_FALSE(FindFieldValue(true, &Query(), QStringLiteral("gysmc"), QStringLiteral("DELTA PAPER"),
                              mtExactMatch, true, true));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
}

TEST_F(LocateEngine, NextFindsFollowingMatchesThenStaysOnTheLast) {
  const QString field = QStringLiteral("gysmc");
  const QString text = QStringLiteral("PAPER");
  ASSERT_TRUE(FindFieldValue(true, &Query(), field, text, mtPartialMatchAny, false, false));
  EXPECT_EQ(Current(), QStringLiteral("G02"));
  ASSERT_TRUE(FindFieldValue(false, &Query(), field, text, mtPartialMatchAny, false, false));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  // The search goes on after G04, where no later name holds the text. It does not wrap round to
  // G02.
  EXPECT_FALSE(FindFieldValue(false, &Query(), field, text, mtPartialMatchAny, false, false));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
}

TEST_F(LocateEngine, UnknownFieldWarnsAndLeavesTheRecord) {
  TTestDialogSink sink;
  // Standing on the second record makes a stray move to the first one visible.
  Query().Next();
  EXPECT_FALSE(FindFieldValue(true, &Query(), QStringLiteral("nosuch"), QStringLiteral("x"), mtExactMatch,
                              false, false));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Field nosuch not found."));
  EXPECT_EQ(Current(), QStringLiteral("G02"));
}

TEST_F(LocateEngine, LocateFirstAcceptsTheCurrentRecordWithoutMoving) {
  Query().Last();
  Query().Prior();  // G04, "Delta Paper"; G02 also contains "paper" but comes first
  // The text is the whole name of G04, apart from case, so the query stays there.
  EXPECT_TRUE(LocateFirstFieldValue(&Query(), QStringLiteral("delta paper"), QStringLiteral("gysmc"),
                                    mtPartialMatchAny, false));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  // G04 contains "paper" too, yet the query goes to G02: a partial match in the current record
  // does not hold it there.
  EXPECT_TRUE(LocateFirstFieldValue(&Query(), QStringLiteral("paper"), QStringLiteral("gysmc"),
                                    mtPartialMatchAny, false));
  EXPECT_EQ(Current(), QStringLiteral("G02"));
}

TEST(FieldValueMatchesTest, EmptySearchMatchesOnlyEmptyTextExactly) {
  EXPECT_TRUE(FieldValueMatches(QString(), QString(), mtExactMatch, true));
  EXPECT_FALSE(FieldValueMatches(QStringLiteral("a"), QString(), mtExactMatch, true));
  // An empty search text is contained in any string, but a partial match refuses it, as the
  // table's empty mtPartialMatchStart row also expects.
  EXPECT_FALSE(FieldValueMatches(QString(), QString(), mtPartialMatchAny, true));
  EXPECT_TRUE(FieldValueMatches(QStringLiteral("aBc"), QStringLiteral("ABC"), mtExactMatch, false));
  EXPECT_FALSE(FieldValueMatches(QStringLiteral("aBc"), QStringLiteral("ABC"), mtExactMatch, true));
}

}  // namespace
