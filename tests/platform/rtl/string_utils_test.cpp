// The runtime's string routines: 1-based editing at and past the edges,
// integer syntax and range, quoting, collation, line wrapping and file names.
#include "platform/rtl/string_utils.h"

#include "platform/rtl/exceptions.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Space, tab, CR, LF, U+0001 and NUL all go from the ends, while the blank between a and b stays.
// TrimLeft and TrimRight must each leave the other end exactly as it was, including the trailing
// control characters.
TEST(StringUtilsTest, TrimRemovesBlanksAndControlCharacters) {
  const QString s = QStringLiteral("\t\r\n a b \x01 ") + QChar(u'\0');
  EXPECT_EQ(Trim(s), QStringLiteral("a b"));
  EXPECT_EQ(TrimLeft(s), QStringLiteral("a b \x01 ") + QChar(u'\0'));
  EXPECT_EQ(TrimRight(s), QStringLiteral("\t\r\n a b"));
  // A text of blanks alone trims to nothing. Qt treats a null QString and an empty one as equal,
  // so comparisons with QString() here and below check for no characters, not for nullness.
  EXPECT_EQ(Trim(QStringLiteral("  ")), QString());
  EXPECT_EQ(Trim(QStringLiteral("\u3000中\u3000")), QStringLiteral("\u3000中\u3000"));  // ideographic space is text
}

// Two families with different reach. The plain routines fold the 26 ASCII letters and pass the
// rest through, so ä survives UpperCase; the Ansi ones also pair ä with Ä. 中 has no case and comes
// through both.
TEST(StringUtilsTest, PlainCaseRoutinesTouchAsciiOnly) {
  const QString s = QStringLiteral("abcÄä中Z");
  EXPECT_EQ(UpperCase(s), QStringLiteral("ABCÄä中Z"));
  EXPECT_EQ(LowerCase(s), QStringLiteral("abcÄä中z"));
  EXPECT_EQ(AnsiUpperCase(s), QStringLiteral("ABCÄÄ中Z"));
  EXPECT_EQ(AnsiLowerCase(s), QStringLiteral("abcää中z"));
  // SameText shares the ASCII-only folding of UpperCase, which is why ä and Ä differ for it and
  // match for AnsiSameText.
  EXPECT_TRUE(SameText(QStringLiteral("Abc"), QStringLiteral("aBC")));
  EXPECT_FALSE(SameText(QStringLiteral("ä"), QStringLiteral("Ä")));
  EXPECT_TRUE(AnsiSameText(QStringLiteral("ä"), QStringLiteral("Ä")));
}

TEST(StringUtilsTest, ComparisonSigns) {
  // The sign alone is the contract for these comparisons, not the magnitude. CompareStr goes by
  // character code: 'a' (0x61) is above 'B' (0x42). A text that is a prefix of the other one comes
  // first.
  EXPECT_GT(CompareStr(QStringLiteral("a"), QStringLiteral("B")), 0);
  EXPECT_LT(CompareStr(QStringLiteral("ab"), QStringLiteral("abc")), 0);
  EXPECT_EQ(CompareText(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
  // The underscore (0x5F) lies between 'Z' (0x5A) and 'a' (0x61). Folded up, it is compared with
  // 0x5A and is greater; folded down, it would meet 'z' (0x7A) and the sign would turn round.
  EXPECT_GT(CompareText(QStringLiteral("a_"), QStringLiteral("aZ")), 0);  // folds to upper case
  EXPECT_LT(CompareText(QStringLiteral("ab"), QStringLiteral("ABC")), 0);
  // Collation reverses the code order of a letter's two cases: a, then A, then b. Case decides
  // between equal letters and does not split the alphabet in two blocks.
  EXPECT_LT(AnsiCompareStr(QStringLiteral("a"), QStringLiteral("A")), 0);
  EXPECT_LT(AnsiCompareStr(QStringLiteral("A"), QStringLiteral("b")), 0);
  EXPECT_EQ(AnsiCompareText(QStringLiteral("Ä"), QStringLiteral("ä")), 0);
}

TEST(StringUtilsTest, AnsiCollationSortsChineseByPinyin) {
  // Code point order would give 张 < 白 < 阿; the Chinese desktop sorts by sound.
  QStringList names = {QStringLiteral("张三"), QStringLiteral("白五"), QStringLiteral("Zeta"),
                       QStringLiteral("阿四"), QStringLiteral("alpha")};
  // std::sort needs a strict "less than", so the three-way result is tested with < 0. Testing with
  // <= 0 would make equal names precede each other, which is undefined behaviour in std::sort.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
  // Latin names come before the Chinese ones. Case is ignored, so alpha precedes Zeta although 'Z'
  // has the lower code; then a, bai and zhang follow by sound.
  const QStringList expected = {QStringLiteral("alpha"), QStringLiteral("Zeta"), QStringLiteral("阿四"),
                                QStringLiteral("白五"), QStringLiteral("张三")};
  EXPECT_EQ(names, expected);
}

TEST(StringUtilsTest, AnsiCollationStaysTotalForCharactersOutsideGbk) {
  // Both encode as "?" in GBK; they must still compare unequal and antisymmetric.
  const QString thai = QStringLiteral("ก");
  // A four-byte UTF-8 sequence lies outside the basic plane, so this QString holds a surrogate
  // pair: one visible character, two QChars.
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
  // This check has to stand beside the next one: a comparison that returned 0 both ways would
  // satisfy the antisymmetry test, since 0 equals -0. The next line also demands equal magnitudes,
  // not just opposite signs.
  EXPECT_NE(AnsiCompareText(thai, grin), 0);
  EXPECT_EQ(AnsiCompareText(thai, grin), -AnsiCompareText(grin, thai));
}

TEST(StringUtilsTest, PosAndPosEx) {
  const QString s = QStringLiteral("abcabc");
  // Positions count from 1, which leaves 0 free to mean "not found". An empty pattern is not found
  // either, rather than matching at position 1.
  EXPECT_EQ(Pos(QStringLiteral("c"), s), 3);
  EXPECT_EQ(Pos(QStringLiteral("x"), s), 0);
  EXPECT_EQ(Pos(QString(), s), 0);
  EXPECT_EQ(Pos(QStringLiteral("a"), QString()), 0);
  // The offset is where the search starts, and that position is included: from 2 the next a is at
  // 4, and from 6 the c at 6 itself is found. Offsets 0 and 7, just outside the six characters,
  // give 0.
  EXPECT_EQ(PosEx(QStringLiteral("a"), s, 2), 4);
  EXPECT_EQ(PosEx(QStringLiteral("c"), s, 6), 6);
  EXPECT_EQ(PosEx(QStringLiteral("a"), s, 0), 0);
  EXPECT_EQ(PosEx(QStringLiteral("a"), s, 7), 0);
}

TEST(StringUtilsTest, CopyClampsEveryOutOfRangeArgument) {
  // Index and count are in QChars, not bytes: 中 and 文 take one each, so the text has length 5 and
  // its a is at 3.
  const QString s = QStringLiteral("中文abc");
  const struct {
    int index, count;
    QString expected;
  } cases[] = {
      {1, 2, QStringLiteral("中文")},
      {3, 10, QStringLiteral("abc")},
      {5, 1, QStringLiteral("c")},
      {6, 1, QString()},
      {INT_MAX, INT_MAX, QString()},
      {2, INT_MAX, QStringLiteral("文abc")},
      {0, 2, QStringLiteral("中文")},  // a low index starts at 1 without shortening count
      {INT_MIN, 1, QStringLiteral("中")},
      {2, 0, QString()},
      {2, -1, QString()},
  };
  // The extreme rows guard the arithmetic. With index 2 and count INT_MAX, index + count overflows
  // an int, and with INT_MIN so does index - 1, so the clamping has to happen before such sums are
  // formed.
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(s, c.index, c.count), c.expected) << c.index << ", " << c.count;
    EXPECT_EQ(MidStr(s, c.index, c.count), c.expected);
  }
  EXPECT_EQ(LeftStr(s, 3), QStringLiteral("中文a"));
  // A negative count yields an empty text, and a count beyond the length yields the whole text;
  // neither is an error.
  EXPECT_EQ(LeftStr(s, -1), QString());
  EXPECT_EQ(RightStr(s, 2), QStringLiteral("bc"));
  EXPECT_EQ(RightStr(s, 99), s);
}

TEST(StringUtilsTest, DeleteAndInsertAtTheEdges) {
  const struct {
    int index, count;
    QString expected;
  } deletes[] = {
      {2, 2, QStringLiteral("adef")}, {5, 100, QStringLiteral("abcd")}, {6, INT_MAX, QStringLiteral("abcde")},
      {0, 2, QStringLiteral("abcdef")}, {7, 1, QStringLiteral("abcdef")}, {2, 0, QStringLiteral("abcdef")},
      {-1, 3, QStringLiteral("abcdef")},
  };
  // Delete treats a low index differently from Copy: Copy(s, 0, 2) starts at 1, while deleting at
  // 0 or -1 changes nothing. An excessive count is cut to what is left, so {5, 100} removes just
  // "ef".
  for (const auto& c : deletes) {
    // The text is edited in place, so each row needs a fresh one.
    QString s = QStringLiteral("abcdef");
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected) << c.index << ", " << c.count;
  }

  const struct {
    int index;
    QString expected;
  } inserts[] = {
      {1, QStringLiteral("Xabc")}, {2, QStringLiteral("aXbc")}, {4, QStringLiteral("abcX")},
      {0, QStringLiteral("Xabc")}, {INT_MIN, QStringLiteral("Xabc")}, {INT_MAX, QStringLiteral("abcX")},
  };
  // Insert clamps its position at both ends instead of ignoring the call: below 1 it inserts in
  // front, and above length + 1 it appends. For "abc", 4 is the ordinary append position and
  // INT_MAX behaves the same.
  for (const auto& c : inserts) {
    QString s = QStringLiteral("abc");
    Insert(QStringLiteral("X"), s, c.index);
    EXPECT_EQ(s, c.expected) << c.index;
  }
}

TEST(StringUtilsTest, StringReplaceFlags) {
  const QString s = QStringLiteral("Aaa");
  const QString a = QStringLiteral("a");
  const QString b = QStringLiteral("b");
  // The two flags are independent. With none, the first exact match changes, which is the second
  // character, as 'A' differs from 'a'. Ignoring case alone moves that single replacement to the
  // first character and gives "baa".
  EXPECT_EQ(StringReplace(s, a, b, {}), QStringLiteral("Aba"));
  EXPECT_EQ(StringReplace(s, a, b, rfReplaceAll), QStringLiteral("Abb"));
  EXPECT_EQ(StringReplace(s, a, b, rfIgnoreCase), QStringLiteral("baa"));
  EXPECT_EQ(StringReplace(s, a, b, rfReplaceAll | rfIgnoreCase), QStringLiteral("bbb"));
  // An empty pattern leaves the text unchanged, which also spares the scan a match that never
  // advances.
  EXPECT_EQ(StringReplace(s, QString(), b, rfReplaceAll), s);
  // The replacement contains the pattern. The scan must resume after the inserted text: two
  // matches give four letters, whereas rescanning the result would never end.
  EXPECT_EQ(StringReplace(QStringLiteral("aa"), a, QStringLiteral("aa"), rfReplaceAll), QStringLiteral("aaaa"));
}

TEST(StringUtilsTest, Quoting) {
  // A quote inside the text is doubled and the whole is wrapped, so it's becomes 'it''s' and an
  // empty text becomes two quotes.
  EXPECT_EQ(QuotedStr(QStringLiteral("it's")), QStringLiteral("'it''s'"));
  EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
  EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), u'"'), QStringLiteral("\"a\"\"b\""));

  const struct {
    QString in, expected;
  } dequoted[] = {
      {QStringLiteral("'it''s'"), QStringLiteral("it's")},
      {QStringLiteral("''"), QString()},
      {QStringLiteral("abc"), QStringLiteral("abc")},
      {QStringLiteral("'abc"), QStringLiteral("'abc")},  // not well formed: left alone
      {QStringLiteral("'ab' x"), QStringLiteral("ab")},
      {QString(), QString()},
  };
  // A leading quoted part is unwrapped and what follows its closing quote is dropped, so 'ab' x
  // gives ab. Text without an opening quote, or without a closing one, comes back unchanged, quote
  // included.
  for (const auto& c : dequoted)
    EXPECT_EQ(AnsiDequotedStr(c.in, u'\''), c.expected) << c.in.toStdString();

  // Extraction also consumes its source: src keeps what follows the closing quote, here " rest"
  // with its blank. If src does not begin with the quote, the result is empty and src stays as it
  // was, which the second case checks.
  QString src = QStringLiteral("'a''b' rest");
  EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), QStringLiteral("a'b"));
  EXPECT_EQ(src, QStringLiteral(" rest"));
  src = QStringLiteral("x'y'");
  EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), QString());
  EXPECT_EQ(src, QStringLiteral("x'y'"));
  // Extraction and AnsiDequotedStr disagree on this input: here the opening quote is removed and
  // src is used up, while AnsiDequotedStr returns 'abc with its quote.
  src = QStringLiteral("'abc");  // unterminated: the whole rest, last character included
  EXPECT_EQ(AnsiExtractQuotedStr(src, u'\''), QStringLiteral("abc"));
  EXPECT_EQ(src, QString());
}

TEST(StringUtilsTest, IntToStrAndIntToHex) {
  EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
  // The lowest value has no positive counterpart in 64 bits, so it cannot be formatted by negating
  // it first.
  EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
  EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
  EXPECT_EQ(IntToHex(0x1234ABCD, 2), QStringLiteral("1234ABCD"));  // digits is a minimum
  EXPECT_EQ(IntToHex(0, 0), QStringLiteral("0"));
  EXPECT_EQ(IntToHex(-1, 1), QStringLiteral("FFFFFFFF"));  // an int shows 32 bits
  // On 64-bit Linux qint64 is long long and std::int64_t is long, two distinct types of equal
  // width. Both calls must resolve without ambiguity and show all 64 bits.
  EXPECT_EQ(IntToHex(qint64(-1), 1), QStringLiteral("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(IntToHex(std::int64_t(-2), 1), QStringLiteral("FFFFFFFFFFFFFFFE"));
  EXPECT_EQ(IntToHex(short(-1), 1), QStringLiteral("FFFFFFFF"));  // widened to int
  EXPECT_EQ(IntToHex(0xFFFFFFFFu, 1), QStringLiteral("FFFFFFFF"));
}

TEST(StringUtilsTest, StrToIntAcceptsLeadingSpacesSignsAndHexPrefixes) {
  const struct {
    QString text;
    int expected;
  } cases[] = {
      {QStringLiteral("0"), 0},
      {QStringLiteral("   12"), 12},
      {QStringLiteral("+7"), 7},
      {QStringLiteral("-7"), -7},
      {QStringLiteral("007"), 7},
      {QStringLiteral("$FF"), 255},
      {QStringLiteral("0x1f"), 31},
      {QStringLiteral("X10"), 16},
      {QStringLiteral("-$10"), -16},
      {QStringLiteral("2147483647"), INT_MAX},
      {QStringLiteral("-2147483648"), INT_MIN},
      {QStringLiteral("$FFFFFFFF"), -1},  // hexadecimal fills the sign bit
      {QStringLiteral("$80000000"), INT_MIN},
  };
  // The sign precedes the hexadecimal prefix, so -$10 is -16. Decimal text must fit the signed
  // range, but hexadecimal text may use all 32 bits: $80000000 is read as the bit pattern of
  // INT_MIN.
  for (const auto& c : cases) {
    // A start value that no row expects exposes a call that reports success without storing a
    // result.
    int value = 12345;
    EXPECT_TRUE(TryStrToInt(c.text, value)) << c.text.toStdString();
    EXPECT_EQ(value, c.expected) << c.text.toStdString();
    EXPECT_EQ(StrToInt(c.text), c.expected);
  }
}

TEST(StringUtilsTest, StrToIntRejectsEverythingElse) {
  // Leading spaces are accepted, but a trailing space or a leading tab is not. Full-width digits
  // are refused although Unicode classes them as digits. $100000000 needs 33 bits, and the longest
  // decimal exceeds 64 bits, so overflow has to be noticed and not wrapped.
  const QString bad[] = {
      QString(),          QStringLiteral(" "),          QStringLiteral("12 "),       QStringLiteral("1.5"),
      QStringLiteral("abc"), QStringLiteral("0x"),      QStringLiteral("$"),         QStringLiteral("+"),
      QStringLiteral("--1"), QStringLiteral("1e3"),     QStringLiteral("\t5"),       QStringLiteral("１２"),
      QStringLiteral("2147483648"), QStringLiteral("-2147483649"), QStringLiteral("$100000000"),
      QStringLiteral("99999999999999999999999"),
  };
  for (const QString& text : bad) {
    int value = 12345;
    EXPECT_FALSE(TryStrToInt(text, value)) << text.toStdString();
    EXPECT_EQ(value, 12345) << "untouched on failure";
    // The same text must fail in three ways: a false result, the caller's default, and an
    // exception.
    EXPECT_EQ(StrToIntDef(text, -9), -9);
    EXPECT_THROW(StrToInt(text), EConvertError) << text.toStdString();
  }
  try {
    StrToInt(QStringLiteral("12a"));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'12a' is not a valid integer value"));
  }
}

TEST(StringUtilsTest, StrToInt64Range) {
  EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
  EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
  EXPECT_EQ(StrToInt64(QStringLiteral("2147483648")), 2147483648LL);
  // The same text gives -1 from StrToInt. With 64 bits available, eight hexadecimal digits stay
  // positive, and it takes sixteen to reach the sign bit, as the next line shows.
  EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFF")), 0xFFFFFFFFLL);
  EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
  EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
  EXPECT_THROW(StrToInt64(QStringLiteral("$10000000000000000")), EConvertError);
  EXPECT_EQ(StrToInt64Def(QStringLiteral("x"), 42), 42);
}

TEST(StringUtilsTest, Booleans) {
  // True is written as -1 by default; the second argument asks for words instead.
  EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
  EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
  EXPECT_EQ(BoolToStr(true, true), QStringLiteral("True"));
  EXPECT_EQ(BoolToStr(false, true), QStringLiteral("False"));

  const struct {
    QString text;
    bool expected;
  } cases[] = {
      {QStringLiteral("True"), true}, {QStringLiteral("true"), true},   {QStringLiteral("FALSE"), false},
      {QStringLiteral("0"), false},   {QStringLiteral("-1"), true},     {QStringLiteral("5"), true},
      {QStringLiteral(" 0 "), false}, {QStringLiteral("0.0"), false},   {QStringLiteral("0.5"), true},
  };
  // Text is matched with the two words in either case, otherwise read as a number where nonzero
  // means true. 0.5 is therefore true, not rounded to 0 first, and blanks on both sides are
  // accepted, unlike in StrToInt.
  for (const auto& c : cases) {
    EXPECT_EQ(StrToBool(c.text), c.expected) << c.text.toStdString();
    // What BoolToStr writes must be readable by StrToBool, so -1 and 0 have to survive the round
    // trip.
    EXPECT_EQ(StrToBool(BoolToStr(c.expected)), c.expected);
  }
  bool value = true;
  EXPECT_FALSE(TryStrToBool(QStringLiteral("yes"), value));
  EXPECT_FALSE(TryStrToBool(QString(), value));
  EXPECT_FALSE(TryStrToBool(QStringLiteral("inf"), value));
  EXPECT_TRUE(StrToBoolDef(QStringLiteral("nan"), true));
  EXPECT_THROW(StrToBool(QStringLiteral("maybe")), EConvertError);
}

TEST(StringUtilsTest, DupeStringAndStringOfChar) {
  EXPECT_EQ(DupeString(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
  // A negative count gives an empty text instead of failing, and so does a count of zero below.
  EXPECT_EQ(DupeString(QStringLiteral("ab"), -1), QString());
  EXPECT_EQ(StringOfChar(u'-', 3), QStringLiteral("---"));
  EXPECT_EQ(StringOfChar(u'-', 0), QString());
}

TEST(StringUtilsTest, Delimiters) {
  // The position counts from 1 and may lie outside the text: 0 and 4 answer false for the three
  // characters of "a;b" instead of reading past them.
  EXPECT_TRUE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 2));
  EXPECT_FALSE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 1));
  EXPECT_FALSE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 0));
  EXPECT_FALSE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 4));
  // Delimiters stand at 2 and 4, and the last one wins whichever character of the set it is.
  EXPECT_EQ(LastDelimiter(QStringLiteral(",;"), QStringLiteral("a,b;c")), 4);
  EXPECT_EQ(LastDelimiter(QStringLiteral(",;"), QStringLiteral("abc")), 0);
}

TEST(StringUtilsTest, LineBreaks) {
  // CR followed by LF is one break, but LF followed by CR is two, so the \n\r after d becomes two
  // CRLF pairs and leaves an empty line.
  EXPECT_EQ(AdjustLineBreaks(QStringLiteral("a\rb\nc\r\nd\n\re")), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne"));

  const QString nl = QStringLiteral("\n");
  const QString space = QStringLiteral(" ");
  // The break goes after the delimiter, so the blank stays at the end of the line and counts
  // towards its width: "The quick " is exactly 10.
  EXPECT_EQ(WrapText(QStringLiteral("The quick brown fox"), nl, space, 10), QStringLiteral("The quick \nbrown fox"));
  // No break inside quotes; an existing break starts a new line.
  EXPECT_EQ(WrapText(QStringLiteral("say 'a b c d' ok"), nl, space, 6), QStringLiteral("say \n'a b c d' \nok"));
  EXPECT_EQ(WrapText(QStringLiteral("ab cd\nef gh"), nl, space, 4), QStringLiteral("ab \ncd\nef \ngh"));
  // The width is a wish, not a guarantee: without a delimiter the line stays whole, longer than 4.
  EXPECT_EQ(WrapText(QStringLiteral("unbreakable"), nl, space, 4), QStringLiteral("unbreakable"));
  // The short form breaks with CRLF, and a hyphen is a place to break; "aa-" fills the width of 3.
  EXPECT_EQ(WrapText(QStringLiteral("aa-bb"), 3), QStringLiteral("aa-\r\nbb"));
}

TEST(StringUtilsTest, FileNameParts) {
  const struct {
    QString name, path, dir, file, ext;
  } cases[] = {
      {QStringLiteral("/a/b/c.txt"), QStringLiteral("/a/b/"), QStringLiteral("/a/b"), QStringLiteral("c.txt"),
       QStringLiteral(".txt")},
      {QStringLiteral("c.tar.gz"), QString(), QString(), QStringLiteral("c.tar.gz"), QStringLiteral(".gz")},
      {QStringLiteral("/a.b/c"), QStringLiteral("/a.b/"), QStringLiteral("/a.b"), QStringLiteral("c"), QString()},
      {QStringLiteral("/x"), QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("x"), QString()},
      {QStringLiteral("dir/"), QStringLiteral("dir/"), QStringLiteral("dir"), QString(), QString()},
      {QStringLiteral("a\\b.txt"), QString(), QString(), QStringLiteral("a\\b.txt"), QStringLiteral(".txt")},
  };
  // In each row path + file gives back the name. The folder form drops the final slash except for
  // the root, which stays "/". The extension starts at the last dot of the file part alone, so the
  // dot in /a.b/c does not count, and a backslash is an ordinary character.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(ExtractFilePath(c.name), c.path);
    EXPECT_EQ(ExtractFileDir(c.name), c.dir);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
  }
  // The new extension brings its own dot. It is appended when the name has none, even if a folder
  // has a dot, and an empty one removes the old extension.
  EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/c"), QStringLiteral(".ini")), QStringLiteral("/a.b/c.ini"));
  EXPECT_EQ(ChangeFileExt(QStringLiteral("c.txt"), QStringLiteral(".ini")), QStringLiteral("c.ini"));
  EXPECT_EQ(ChangeFileExt(QStringLiteral("c.txt"), QString()), QStringLiteral("c"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("/a/")), QStringLiteral("/a/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("/a/")), QStringLiteral("/a"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("/a")), QStringLiteral("/a"));
}

TEST(StringUtilsTest, FileOperations) {
  // QTemporaryDir deletes its folder when it goes out of scope, so nothing remains on disk even if
  // an ASSERT ends the test early.
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString dir = temp.path() + QStringLiteral("/a/b/c");
  EXPECT_FALSE(DirectoryExists(dir));
  // None of a, b and c exists yet, so all three levels have to be created. A repeated call
  // succeeds because the folder being there is the goal, while an empty name fails.
  EXPECT_TRUE(ForceDirectories(dir));
  EXPECT_TRUE(ForceDirectories(dir));  // already there
  EXPECT_TRUE(DirectoryExists(dir));
  // The two checks exclude each other: a folder is not a file here, and below a file is not a
  // folder.
  EXPECT_FALSE(FileExists(dir));
  EXPECT_FALSE(ForceDirectories(QString()));

  const QString file = dir + QStringLiteral("/库存.txt");
  QFile out(file);
  // Opening for writing is what creates the empty file.
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));

  const QString renamed = dir + QStringLiteral("/moved.txt");
  EXPECT_TRUE(RenameFile(file, renamed));
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(FileExists(renamed));
  EXPECT_TRUE(DeleteFile(renamed));
  EXPECT_FALSE(FileExists(renamed));
  // The second deletion reports failure because the file is already gone.
  EXPECT_FALSE(DeleteFile(renamed));
  EXPECT_FALSE(FileExists(QString()));
}

}  // namespace
