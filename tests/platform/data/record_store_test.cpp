// The record store's packed rows: text packed from UTF-8 bytes matches text
// packed from a QString byte for byte, rows loaded into the arena read back
// across its chunks and the pool's, found by their ids, and rows written or removed after a load leave the rest.
#include "platform/data/record_store.h"

#include <QtCore/QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<std::uint8_t> Packed(const TRowPacker& packer) { return {packer.Bytes().begin(), packer.Bytes().end()}; }

TEST(RowPacker, Utf8BytesPackAsTheirString) {
  const QByteArray cases[] = {
      "",
      "plain ascii, longer than one eight-byte word",
      QByteArray("nul\0inside", 10),
      "\xE5\x8A\x9E\xE5\x85\xAC\xE7\x94\xA8\xE5\x93\x81",          // 办公用品: UTF-16 is shorter
      "\xE5\x8A\x9E\xE5\x85\xAC\xE7\x94\xA8\xE5\x93\x81" "0-12345",  // UTF-8 is shorter
      "abcdefgh\xE5\x8A\x9E",                                        // the first wide character after a word
      "caf\xC3\xA9 \xC3\xBC\xC3\x9F",                                 // two-byte characters
      "\xF0\x9F\x93\x8E clip \xF0\x9F\x93\x8E\xF0\x9F\x93\x8E",      // surrogate pairs
      "\xEF\xBB\xBF" "bom \xE5\x8A\x9E",  // QString drops a leading byte order mark
      "mid \xEF\xBB\xBF bom",
      "\xE5\x8A",          // cut short
      "\xC0\xAF" "A",      // overlong
      "\xED\xA0\x80" "x",  // an encoded surrogate
      "\xFF\xFE",
  };
  for (const QByteArray& utf8 : cases) {
    const QString text = QString::fromUtf8(utf8);
    TRowPacker fromBytes, fromString;
    fromBytes.AddUtf8(utf8);
    fromString.Add(Variant(text));
    EXPECT_EQ(Packed(fromBytes), Packed(fromString)) << utf8.toHex().toStdString();
    EXPECT_EQ(TPackedRow(fromBytes).Value(0).AsString(), text) << utf8.toHex().toStdString();
    EXPECT_EQ(TPackedRow(fromBytes).Text(0), text) << utf8.toHex().toStdString();
  }
}

// Text stored as UTF-8 is read back without checks: what a string with a
// lone surrogate is stored as must read back as its UTF-8 does.
TEST(RowPacker, TextWithALoneSurrogateReadsBackAsItsUtf8Does) {
  const QString text = QStringLiteral("abc") + QChar(0xD800) + QStringLiteral("defgh");
  TRowPacker packer;
  packer.Add(Variant(text));
  EXPECT_EQ(TPackedRow(packer).Text(0), QString::fromUtf8(text.toUtf8()));
}

TEST(RecordStore, LoadedRowsReadBackAcrossArenaAndPoolChunks) {
  TRecordStore store;
  TRowPacker packer;
  // Some 5 MB in all, so that the arena reaches its largest (huge-page)
  // chunks; one row is too big to share a chunk.
  auto textOf = [](int i) {
    return i == 777 ? QString(150000, u'\u957F') : QStringLiteral("row %1 \u884C").arg(i) + QString(i % 500, u'x');
  };
  constexpr int kRows = 20000;
  for (int i = 0; i < kRows; ++i) {
    packer.Clear();
    packer.Add(Variant(i));
    packer.AddUtf8(textOf(i).toUtf8());
    packer.Add(Variant::Null());
    store.AddLoaded(packer);
  }
  ASSERT_EQ(store.ViewCount(), kRows);
  for (int i = 0; i < kRows; ++i) {
    TStoredRow* stored = store.ViewRow(i);
    ASSERT_EQ(store.RowById(store.IdOf(stored)), stored) << i;
    const TPackedRow& row = stored->data;
    ASSERT_EQ(row.Value(0).AsInteger(), i);
    ASSERT_EQ(row.Value(1).AsString(), textOf(i)) << i;
    ASSERT_EQ(row.Bytes(1), textOf(i).toUtf8()) << i;
    ASSERT_TRUE(row.IsNull(2));
    ASSERT_FALSE(row.Text(0).has_value());
  }
}

TEST(RecordStore, RowsWrittenOrRemovedAfterLoadingLeaveTheOthersIntact) {
  TRecordStore store;
  TRowPacker packer;
  auto load = [&] {
    for (const char* text : {"a", "b", "c"}) {
      packer.Clear();
      packer.Add(Variant(text));
      store.AddLoaded(packer);
    }
  };
  load();
  TStoredRow* b = store.ViewRow(1);
  const TPackedRow original = b->data.Clone();
  b->data = TPackedRow(std::vector<Variant>{Variant("changed")});
  store.Remove(store.ViewRow(0));
  ASSERT_EQ(store.ViewCount(), 2);
  EXPECT_EQ(store.ViewRow(0)->data.Value(0).AsString(), "changed");
  EXPECT_EQ(store.ViewRow(1)->data.Value(0).AsString(), "c");

  {
    TPackedRow moved = std::move(store.ViewRow(1)->data);
    EXPECT_TRUE(store.ViewRow(1)->data.IsEmpty());
    EXPECT_EQ(moved.Value(0).AsString(), "c");
    store.ViewRow(1)->data = std::move(moved);
  }

  // A clone owns its bytes: it outlives the arena it was copied from.
  store.Clear();
  load();
  EXPECT_EQ(original.Value(0).AsString(), "b");
  EXPECT_EQ(store.ViewRow(2)->data.Value(0).AsString(), "c");
}

}  // namespace
