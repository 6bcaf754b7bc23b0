// The family's text routines: delimited fields, splitting, trimming and the
// quote-aware tokenizer.
#include "controls/foundation/string_routines.h"

#include "platform/rtl/string_list.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

// Pins down text helpers that mostly work with 1-based positions passed by reference: each call
// returns one piece and moves the position on for the next. The readers signal their end
// differently. TakeUntilSeparator sets the position to -1 after the last field, while the token
// readers return an empty string. A position of 0 is before the text and gives an empty result.
TEST(FoundationStrings, TakeUntilSeparatorWalksFieldsAndEnds) {
  const QString text = QStringLiteral("a;b;c");
  int pos = 1;
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral(";"), pos), QStringLiteral("a"));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral(";"), pos), QStringLiteral("b"));
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral(";"), pos), QStringLiteral("c"));
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral(";"), pos), QString());
  EXPECT_EQ(pos, -1);

  // Position 0 is left as it was, whereas 9, beyond the 5 characters, is turned into the end mark
  // -1.
  pos = 0;
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral(";"), pos), QString());
  EXPECT_EQ(pos, 0);
  pos = 9;
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral(";"), pos), QString());
  EXPECT_EQ(pos, -1);
}

// A word separator counts only with a blank on both sides, so the AND that begins ANDERSON is
// passed over. The separator and its blanks are consumed: "and" stands at 17 to 19, and the next
// field starts at 21.
TEST(FoundationStrings, WordSeparatorIsBlankPaddedAndCaseBlind) {
  const QString text = QStringLiteral("NAME = ANDERSON and KIND = 2");
  int pos = 1;
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral("AND"), pos), QStringLiteral("NAME = ANDERSON"));
  EXPECT_EQ(pos, 21);
  EXPECT_EQ(TakeUntilSeparator(text, QStringLiteral("AND"), pos), QStringLiteral("KIND = 2"));
  EXPECT_EQ(pos, -1);
}

// Three separators give four pieces, including the empty one between the doubled separators and
// the one after the last.
TEST(FoundationStrings, SplitKeepsEmptyPieces) {
  TStringList list;
  SplitAtSeparator(QStringLiteral("a;;b;"), u';', &list);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0], QStringLiteral("a"));
  EXPECT_EQ(list[1], QString());
  EXPECT_EQ(list[2], QStringLiteral("b"));
  EXPECT_EQ(list[3], QString());
  // The list is reused without clearing it. A count of 1 shows that splitting replaces the old
  // contents, and that an empty text still yields one empty piece.
  SplitAtSeparator(QString(), u';', &list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], QString());
}

TEST(FoundationStrings, TrimsReplacesAndCounts) {
  QString text = QStringLiteral(" \t 12.5cm' \t");
  TrimBlanksAndTabs(text);
  EXPECT_EQ(text, QStringLiteral("12.5cm'"));
  // Strips any characters of the set from the end, in any order, and stops at the first one
  // outside it: the quote, m and c go, the 5 stays. The set lists both letter cases.
  TrimRightCharSet(text, QStringLiteral(" 'CMcm"));
  EXPECT_EQ(text, QStringLiteral("12.5"));
  TrimLeftCharSet(text, QStringLiteral("1"));
  EXPECT_EQ(text, QStringLiteral("2.5"));

  EXPECT_EQ(RemoveChar(QStringLiteral("a~b~c"), u'~'), QStringLiteral("abc"));
  EXPECT_EQ(ReplaceChar(QStringLiteral("a~b~c"), u'~', u' '), QStringLiteral("a b c"));
  EXPECT_EQ(ReplaceCharByString(QStringLiteral("a'b"), u'\'', QStringLiteral("''")), QStringLiteral("a''b"));
  EXPECT_EQ(CountChar(QStringLiteral("a;b;c"), u';'), 2);
  EXPECT_TRUE(EqualTextIgnoreCase(QStringLiteral("Name"), QStringLiteral("NAME")));
  EXPECT_FALSE(EqualTextIgnoreCase(QStringLiteral("Name"), QStringLiteral("Names")));
  EXPECT_EQ(TextAfterChar(QStringLiteral("key=value"), u'='), QStringLiteral("value"));
  EXPECT_EQ(TextBeforeChar(QStringLiteral("key=value"), u'='), QStringLiteral("key"));
  // When the character is missing, both functions return an empty string, not the whole text.
  EXPECT_EQ(TextAfterChar(QStringLiteral("key"), u'='), QString());
  EXPECT_EQ(TextBeforeChar(QStringLiteral("key"), u'='), QString());
  EXPECT_EQ(MaxInt2(3, 7), 7);
}

// Both kinds of path separator are accepted. The stem ends at the first dot, so "report.tpl.bak"
// gives "report", and a name without a dot gives an empty string.
TEST(FoundationStrings, FileNameStemTakesTheNameUpToItsFirstDot) {
  EXPECT_EQ(FileNameStem(QStringLiteral("C:\\dir\\report.tpl.bak")), QStringLiteral("report"));
  EXPECT_EQ(FileNameStem(QStringLiteral("/home/u/入库单.brf")), QStringLiteral("入库单"));
  EXPECT_EQ(FileNameStem(QStringLiteral("C:\\dir\\README")), QString());
}

// The value 15 switches on all the options used here, including removal of the quotes. After the
// closing quote at 5 the position is 6, and the next call skips the blank there.
TEST(FoundationStrings, QuotedTokenWithAllOptions) {
  const QString text = QStringLiteral("\"a b\" c");
  int pos = 1;
  EXPECT_EQ(ReadQuotedToken(text, pos, 15, QString()), QStringLiteral("a b"));
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(ReadQuotedToken(text, pos, 15, QString()), QStringLiteral("c"));
  pos = 1;
  // Grouping alone keeps the blank inside the token but returns the quotes with it.
  EXPECT_EQ(ReadQuotedToken(text, pos, tokSkipBlanks | tokQuotedGroup, QString()), QStringLiteral("\"a b\""));

  // An unclosed quote is not an error for this reader: the rest of the text is the token, and the
  // position ends up past the last character.
  const QString open = QStringLiteral("  \"x y");
  pos = 1;
  EXPECT_EQ(ReadQuotedToken(open, pos, 15, QString()), QStringLiteral("x y"));
  EXPECT_GT(pos, open.size());
}

// A delimiter ends the token before it and is then returned by itself, so the caller sees which
// one stood there. An empty token marks the end.
TEST(FoundationStrings, DelimitersAreTokensOfTheirOwn) {
  const QString delimiters = QStringLiteral(",");
  QString text = QStringLiteral("ab,c");
  int pos = 1;
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QStringLiteral("ab"));
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QStringLiteral(","));
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QStringLiteral("c"));
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QString());

  // A one-character token leaves the delimiter after it for the next call: an
  // OR list "1,2" keeps its operator.
  text = QStringLiteral("1,2");
  pos = 1;
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QStringLiteral("1"));
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QStringLiteral(","));
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, delimiters), QStringLiteral("2"));
}

TEST(FoundationStrings, BlanksEndTokensUnlessAllowed) {
  const QString text = QStringLiteral("new york\tcity");
  int pos = 1;
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, QString()), QStringLiteral("new"));
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, QString()), QStringLiteral("york"));
  pos = 1;
  // With blanks allowed inside, the token runs across the blank but still ends at the tab.
  EXPECT_EQ(ReadQuotedToken(text, pos, tokSkipBlanks | tokBlanksInside, QString()), QStringLiteral("new york"));
  pos = 0;
  EXPECT_EQ(ReadQuotedToken(text, pos, 1, QString()), QString());
  EXPECT_EQ(pos, 0);
}

// Names keep dots, dollar signs and underscores, operators are tokens of their own, and quoted
// parts stay whole with their quotes.
TEST(FoundationStrings, SqlTokens) {
  // Collects tokens until the first empty one, which is the only stop condition.
  const auto tokens = [](const QString& text) {
    QStringList list;
    int pos = 1;
    for (QString t = ReadSQLToken(text, pos); !t.isEmpty(); t = ReadSQLToken(text, pos)) list << t;
    return list;
  };
  EXPECT_EQ(tokens(QStringLiteral("   NAME='x'")), (QStringList{"NAME", "=", "'x'"}));
  EXPECT_EQ(tokens(QStringLiteral("A=1")), (QStringList{"A", "=", "1"}));
  EXPECT_EQ(tokens(QStringLiteral("SELECT T.$X_1 FROM \"my table\" t")),
            (QStringList{"SELECT", "T.$X_1", "FROM", "\"my table\"", "t"}));
  // An unclosed literal gives an empty token and leaves the position where it was, unlike
  // ReadQuotedToken, which returns the rest. An empty result with the position still inside the
  // text therefore means malformed input, not the end.
  int pos = 1;
  EXPECT_EQ(ReadSQLToken(QStringLiteral("'open"), pos), QString());
  EXPECT_EQ(pos, 1);
  pos = 0;
  EXPECT_EQ(ReadSQLToken(QStringLiteral("A"), pos), QString());
}
