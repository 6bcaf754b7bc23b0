/*
 * Checks how a memo's text is broken into lines and where words may be hyphenated. WrapLine gets
 * its text measure as a function, so the table runs with a fixed width per character and needs no
 * font. HyphenPositions is tested directly as well.
 */
#include "report/objects/memo_layout.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide, so that widths are easy to reason about.
int FixedWidth(const QString& text) { return 10 * static_cast<int>(text.size()); }

// Width is in pixels at 10 per UTF-16 unit, so 30 holds three letters, while a surrogate pair
// alone measures 20.
struct WrapCase {
  const char* name;
  const char* text;
  int width;
  bool wordBreak;
  QStringList expected;  // "|" stands for the paragraph mark
};

class WrapLineTest : public ::testing::TestWithParam<WrapCase> {};

// The hyphen counts towards the width: in "ДОМ КОЛОБОК" at 70 the first line "ДОМ КО-" is seven
// characters, exactly 70 pixels.
TEST_P(WrapLineTest, BreaksAsUsersExpect) {
  const WrapCase& c = GetParam();
  QStringList lines = WrapLine(QString::fromUtf8(c.text), c.width, c.wordBreak, FixedWidth);
  for (QString& line : lines) line.replace(ParagraphMark, u'|');
  EXPECT_EQ(lines, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrapLineTest,
    ::testing::Values(
        WrapCase{"fits", "abc def", 100, false, {"abc def|"}},
        WrapCase{"two words", "abc def", 50, false, {"abc", "def|"}},
        WrapCase{"long word", "abcdefgh", 30, false, {"abc", "def", "gh|"}},
        WrapCase{"long word with word break", "abcdefgh", 30, true, {"abc", "def", "gh|"}},
        WrapCase{"line breaks", "ab\r\ncd", 100, false, {"ab|", "cd|"}},
        WrapCase{"ending line break", "ab\r\n", 100, false, {"ab|"}},
        WrapCase{"run of line breaks", "ab\r\n\r\ncd", 100, false, {"ab|", "cd|"}},
        WrapCase{"empty", "", 100, false, {"|"}},
        WrapCase{"chinese by characters", "库存预警一览表", 30, true, {"库存预", "警一览", "表|"}},
        WrapCase{"surrogate pair kept whole", "a\U0001F600b", 10, false, {"a", "\U0001F600", "b|"}},
        WrapCase{"character wider than the line", "abc", 5, false, {"a", "b", "c|"}},
        WrapCase{"russian hyphenation", "ДОМ КОЛОБОК", 70, true, {"ДОМ КО-", "ЛОБОК|"}}),
    [](const auto& info) {
      // Test names in gtest may hold only letters, digits and underscores, so "two words" becomes
      // "two_words". Names must still differ after this.
      std::string name = info.param.name;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(Hyphenation, FindsRussianSyllablesAndNothingInChinese) {
  // A position is the number of letters before the break: 2 and 4 give ко-ло-бок.
  EXPECT_EQ(HyphenPositions(QStringLiteral("колобок")), (std::vector<int>{2, 4}));
  EXPECT_TRUE(HyphenPositions(QStringLiteral("库存盘点记录")).empty());
  EXPECT_TRUE(HyphenPositions(QStringLiteral("report")).empty());
  EXPECT_TRUE(HyphenPositions(QStringLiteral("дом")).empty());
}

}  // namespace
