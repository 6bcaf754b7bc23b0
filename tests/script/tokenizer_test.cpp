/*
 * Checks how the script tokenizer cuts source text into strings, numbers, words, symbols and line
 * ends, and where it stands after each read. Positions count from one, and the place just past the
 * last character is Size() + 1. The parser's settings for quotes, hex prefix, comments and line
 * ends decide which language it reads, so the tests set them before SetText and then call the read
 * methods in source order.
 */
#include "script/tokenizer.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Without cLike the parser keeps its defaults, which read the Pascal forms: single quotes and a $
// before hex digits.
void Prepare(TscParser& parser, bool cLike, const char* source) {
  if (cLike) {
    parser.StringQuotes = QStringLiteral("\"");
    parser.HexSequence = QStringLiteral("0x");
  }
  parser.SetText(QString::fromUtf8(source));
}

}  // namespace

TEST(ScriptTokenizer, StringsJoinQuotedAndCharacterParts) {
  struct Case {
    bool cLike;
    const char* source;
    const char* answer;
  };
  // Answers come in single quotes whichever quote the source used, and a string that can't be read
  // gives empty text. Adjoining parts merge, so 'a'#65 becomes 'aA'. An escape with no meaning of
  // its own keeps its letter: \q gives q.
  const Case cases[] = {
      {false, "'it''s'", "'it's'"},
      {false, "'a'#65", "'aA'"},
      {false, "#$41", "'A'"},
      {false, "'ab'#13#10'cd'", "'ab\r\ncd'"},
      {false, "'open", ""},
      {false, "#", ""},
      {false, "#99999999999", ""},
      {true, "\"\\x41\\q\\t\\n\"", "'Aqt\n'"},
      {true, "\"\\x41", ""},
      {true, "\"a\nb\"", ""},
  };
  for (const Case& c : cases) {
    TscParser parser;
    Prepare(parser, c.cLike, c.source);
    EXPECT_EQ(parser.ReadString(), QString::fromUtf8(c.answer)) << c.source;
  }
}

TEST(ScriptTokenizer, NumbersStopWhereTheirFormEnds) {
  struct Case {
    bool cLike;
    const char* source;
    const char* answer;
    int next;  // position after the read
  };
  // Hex comes back with $ in both languages. A dot or an exponent counts only when digits follow:
  // "1..5" stops after the 1, at position 2, which leaves both dots for a range, and "2e+" gives
  // just 2.
  const Case cases[] = {
      {false, "$1F", "$1F", 4},  {true, "0x1F", "$1F", 5}, {true, "0;", "0", 2},
      {false, "1.5e3", "1.5e3", 6}, {false, "1e5", "1e5", 4}, {false, "7", "7", 2},
      {false, "1.e5", "1", 2},  {false, "1..5", "1", 2},   {false, "2e+", "2", 2},
      {false, "x", "", 1},
  };
  for (const Case& c : cases) {
    TscParser parser;
    Prepare(parser, c.cLike, c.source);
    EXPECT_EQ(parser.ReadNumber(), QString::fromUtf8(c.answer)) << c.source;
    EXPECT_EQ(parser.Position(), c.next) << c.source;
  }
}

TEST(ScriptTokenizer, WordsIdentifiersAndKeywords) {
  TscParser parser;
  parser.AddKeyword(QStringLiteral("begin"));
  parser.SetText(QStringLiteral("  Begin 9a"));
  // Begin matches the keyword begin despite its capital, so it is no identifier; ReadWord below
  // doesn't make that distinction.
  EXPECT_EQ(parser.ReadIdentifier(), QString());
  EXPECT_EQ(parser.Position(), 8);  // a keyword is stepped over all the same
  parser.SetPosition(1);
  EXPECT_EQ(parser.ReadWord(), QStringLiteral("Begin"));
  EXPECT_EQ(parser.LastPosition(), 3);
  // What is left is "9a", and a word can't start with a digit.
  EXPECT_EQ(parser.ReadWord(), QString());
}

TEST(ScriptTokenizer, CommentsAndLineEnds) {
  TscParser parser;
  parser.SetText(QStringLiteral("{ a } (* b *) // c\r\n x"));
  EXPECT_EQ(parser.ReadWord(), QStringLiteral("x"));

  // Where line ends are tokens, a line comment stops before the carriage return.
  parser.SkipEol = false;
  parser.CommentLine1 = QStringLiteral("'");
  parser.SetText(QStringLiteral("a ' note\r\nb"));
  EXPECT_EQ(parser.ReadWord(), QStringLiteral("a"));
  EXPECT_TRUE(parser.ReadLineEnd());
  EXPECT_EQ(parser.ReadWord(), QStringLiteral("b"));
  EXPECT_FALSE(parser.ReadLineEnd());  // the terminator is no line end

  // A skip character before a line end joins the two lines, so no line end is reported between a
  // and b.
  parser.SkipChar = QStringLiteral("_");
  parser.SetText(QStringLiteral("a _\r\nb"));
  EXPECT_EQ(parser.ReadWord(), QStringLiteral("a"));
  EXPECT_FALSE(parser.ReadLineEnd());
  EXPECT_EQ(parser.ReadWord(), QStringLiteral("b"));

  parser.SetText(QStringLiteral("{ never closed"));
  parser.SkipBlanks();
  // An unclosed comment runs to the end of the text instead of failing or reading beyond it.
  EXPECT_EQ(parser.Position(), parser.Size() + 1);
}

TEST(ScriptTokenizer, SymbolsAndBracketedText) {
  TscParser parser;
  parser.SetText(QStringLiteral(" :"));
  EXPECT_EQ(parser.ReadSymbol(), QString());  // blanks are not skipped
  parser.SetText(QStringLiteral("a<b>c>rest"));
  // The opening bracket counts as already read. The inner pair is balanced, so reading ends at the
  // second >, at position 6, and stays on it.
  EXPECT_EQ(parser.ReadBracketedText(), QStringLiteral("a<b>c"));
  EXPECT_EQ(parser.Position(), 6);
  parser.SetText(QStringLiteral("'>'\">\">x"));
  // Brackets inside either kind of quote don't count.
  EXPECT_EQ(parser.ReadBracketedText(), QStringLiteral("'>'\">\""));
  parser.SetText(QStringLiteral("ab\r\n>"));
  // The closing bracket must be on the same line; otherwise nothing is read and the position stays
  // put.
  EXPECT_EQ(parser.ReadBracketedText(), QString());
  EXPECT_EQ(parser.Position(), 1);
}

TEST(ScriptTokenizer, PositionTextCountsLinesAndColumns) {
  TscParser parser;
  parser.SetText(QStringLiteral("ab\r\ncd\nef"));
  // The carriage return and the line feed still belong to the line they end, as columns 3 and 4
  // here. Position 10 is one past the last character.
  const std::pair<int, const char*> cases[] = {{1, "1:1"}, {3, "1:3"}, {4, "1:4"}, {5, "2:1"}, {8, "3:1"}, {10, "3:3"}};
  for (const auto& [position, text] : cases) EXPECT_EQ(parser.PositionText(position), QString::fromLatin1(text));
}
