/*
 * Checks the binary form of property records: what EncodePropData writes, DecodePropData must read
 * back in the same order with the same kinds and values. It also checks that ProtectText and
 * UnprotectText undo each other, and that damaged bytes or a record that cannot be encoded raise
 * an exception rather than give a partial result.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "xmlreport/xml/prop_data.h"

#include <gtest/gtest.h>

namespace {

TEST(PropDataTest, RecordsOfEveryKindRoundTrip) {
  // The nested collection has two items, the second without records, because an empty item must
  // survive as an item. The picture ends in a zero byte, so its length is passed explicitly.
  const TxrPropRecords records = {
      TxrPropRecord::OfValue("Null", Variant::Null()),
      TxrPropRecord::OfValue("Flag", Variant(true)),
      TxrPropRecord::OfValue("Count", Variant(qint64(-5))),
      TxrPropRecord::OfValue("Ratio", Variant(0.25)),
      TxrPropRecord::OfValue("名称", Variant(QString("数量\x01x"))),
      TxrPropRecord::OfBytes("Picture", QByteArray("\xff\xd8\x00", 3)),
      TxrPropRecord::OfCollection("Variables", {{TxrPropRecord::OfValue("Name", Variant(QString("合计")))}, {}}),
  };
  const QByteArray bytes = EncodePropData(records);
  const TxrPropRecords back = DecodePropData(bytes);
  ASSERT_EQ(back.size(), records.size());
  EXPECT_TRUE(VarIsNull(back[0].Data));
  EXPECT_TRUE(back[1].Data.AsBoolean());
  EXPECT_EQ(back[2].Data.AsInt64(), -5);
  EXPECT_DOUBLE_EQ(back[3].Data.AsDouble(), 0.25);
  EXPECT_EQ(back[4].Name, "名称");
  EXPECT_EQ(back[4].Data.AsString(), "数量\x01x");
  EXPECT_EQ(back[5].Raw, QByteArray("\xff\xd8\x00", 3));
  ASSERT_EQ(back[6].Items.size(), 2u);
  EXPECT_EQ(back[6].Items[0].at(0).Data.AsString(), "合计");
  EXPECT_TRUE(back[6].Items[1].empty());
}

TEST(PropDataTest, ProtectionKeepsEveryByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QByteArray guarded = ProtectText(all);
  for (qsizetype i = 0; i < guarded.size(); ++i) {
    // Byte 1 announces an escaped byte, which is skipped here. What remains has to stay below 128.
    if (guarded[i] == '\x01') ++i;  // the escaped byte
    else EXPECT_LT(static_cast<unsigned char>(guarded[i]), 128);
  }
  EXPECT_EQ(UnprotectText(guarded), all);
}

TEST(PropDataTest, BrokenBytesRaiseOneError) {
  const QByteArray good = EncodePropData({TxrPropRecord::OfValue("Text", Variant(QString("abc")))});
  // The name's length and the name come first, then the kind. The literals are split after "\x01"
  // because a hex escape takes every hex digit that follows: "\x01a" would be the single byte
  // 0x1A.
  const QByteArray cases[] = {
      good.left(good.size() - 1),                   // text cut short
      QByteArray("\x00", 1),                        // empty name
      QByteArray("\x01" "a" "\x09", 3),             // unknown kind
      QByteArray("\x01" "a" "\x05\xff\xff\xff\x7f", 8),  // text longer than the bytes
      QByteArray("\x01" "a" "\x07\xff\xff\xff\xff", 8),  // more items than bytes
  };
  for (const QByteArray& bytes : cases) EXPECT_THROW(DecodePropData(bytes), EReadError) << bytes.toHex().toStdString();
  QByteArray deep;
  // Each round opens a collection of one item with one record, so 40 rounds nest 40 deep and the
  // bytes end inside the innermost.
  for (int i = 0; i < 40; ++i) deep += QByteArray("\x01" "c" "\x07\x01\x00\x00\x00\x01\x00\x00\x00", 11);
  EXPECT_THROW(DecodePropData(deep), EReadError);
  // The length of a name is stored in one byte, so 256 characters do not fit.
  EXPECT_THROW(EncodePropData({TxrPropRecord::OfValue(QString(256, u'n'), Variant(1))}), EWriteError);
}

}  // namespace
