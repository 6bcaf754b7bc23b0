// Code pages: GBK's known code points, replacement of what GBK cannot hold
// or cannot decode, and byte counting that never splits a character.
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
