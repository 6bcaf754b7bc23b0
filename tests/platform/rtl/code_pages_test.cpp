// Code pages: GBK's known code points, replacement of what GBK cannot hold
// or cannot decode, byte counting that never splits a character; other code
// pages decoded whole.
#include "platform/rtl/code_pages.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP and GBK

TEST(GbkTest, EncodesKnownCodesAndRoundTripsChineseText) {
  EXPECT_EQ(GbkEncode(QStringLiteral("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
  EXPECT_EQ(GbkDecode(QByteArray("\xD6\xD0\xCE\xC4")), QStringLiteral("中文"));

  const QString text = QStringLiteral("办公用品库存管理：铅笔 12 支，单价￥3.50（含税）\r\n");
  const QByteArray bytes = GbkEncode(text);
  EXPECT_EQ(bytes.size(), GbkLength(text));
  EXPECT_EQ(GbkDecode(bytes), text);
}

TEST(GbkTest, UnencodableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(GbkEncode(QStringLiteral("a") + kGrin + QStringLiteral("b")), QByteArray("a?b"));
  EXPECT_EQ(GbkEncode(QStringLiteral("中ก文")), QByteArray("\xD6\xD0?\xCE\xC4"));  // Thai has no GBK code
}

TEST(GbkTest, InvalidBytesDecodeToReplacementCharacter) {
  const QString fffd(QChar(0xFFFD));
  const struct {
    QByteArray bytes;
    QString expected;
  } cases[] = {
      {QByteArray("\xFF"), fffd},
      {QByteArray("\xD6\xD0\xFF\xCE\xC4"), QStringLiteral("中") + fffd + QStringLiteral("文")},
      {QByteArray("ab\xD6"), QStringLiteral("ab") + fffd},  // lead byte cut off at the end
      {QByteArray(), QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GbkDecode(c.bytes), c.expected) << c.bytes.toHex().constData();
}

// A converter that holds a letter back for a combining mark that may follow
// gives it at the end of the bytes, and before a byte it cannot decode; a
// code page of one byte a character reads each byte as its converter does.
TEST(CodePagesTest, DecodesTheBytesWhole) {
  const struct {
    int codePage;
    QByteArray bytes;
    const char16_t* text;
  } cases[] = {
      {1255, "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},
      {1255, "\xE0\xFF\xE0", u"\u05D0\uFFFD\u05D0"},
      {1255, "\xEC\xC8", u"\u05DC\u05B8"},
      {1258, "Ti\xEA\xEC", u"Ti\u1EBF"},
      {1258, "Vi\xEA\xF2t\x8A", u"Vi\u1EC7t\uFFFD"},
      {1252, "\x80" "a\x81\xE9", u"\u20ACa\uFFFD\u00E9"},
      {1251, "\xCF\xF0\x98", u"\u041F\u0440\uFFFD"},
      {932, "\x93\xFA\x96", u"\u65E5\uFFFD"},  // a lead byte cut off at the end
      {12345, "caf\xE9", u"caf\u00E9"},  // no converter: Latin-1
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodePageDecode(c.bytes, c.codePage), QString::fromUtf16(c.text))
        << c.codePage << " " << c.bytes.toHex().constData();
}

TEST(GbkTest, LengthCountsAsciiOnceAndOtherCharactersTwice) {
  EXPECT_EQ(GbkLength(QString()), 0);
  EXPECT_EQ(GbkLength(QStringLiteral("abc")), 3);
  EXPECT_EQ(GbkLength(QStringLiteral("a中b")), 4);
  EXPECT_EQ(GbkLength(kGrin), 2);  // one character, though two QChars
}

TEST(GbkTest, CutKeepsWholeCharacters) {
  const QString text = QStringLiteral("中文字");
  const struct {
    QString text;
    int maxBytes;
    QString expected;
  } cases[] = {
      {text, 3, QStringLiteral("中")},  // the limit falls inside 文
      {text, 4, QStringLiteral("中文")},
      {text, 6, text},
      {text, 100, text},
      {text, 1, QString()},
      {text, 0, QString()},
      {text, -1, QString()},
      {QStringLiteral("a中b"), 2, QStringLiteral("a")},
      {QStringLiteral("a中b"), 3, QStringLiteral("a中")},
      {QStringLiteral("a") + kGrin + QStringLiteral("b"), 2, QStringLiteral("a")},  // no half surrogate pair
      {QStringLiteral("a") + kGrin + QStringLiteral("b"), 3, QStringLiteral("a") + kGrin},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GbkCut(c.text, c.maxBytes), c.expected) << c.text.toStdString() << " / " << c.maxBytes;
}

}  // namespace
