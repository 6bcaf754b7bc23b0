// Packed prepared pages: bytes of any kind and size come back as they were
// through the one shared state, page after page, and a damaged packed form
// raises instead of giving wrong bytes.
#include "report/printing/page_packer.h"
#include "report/stream/template_error.h"

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QByteArray RandomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator generator(7);
  for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
  return bytes;
}

TEST(PagePacker, BytesComeBackWholePageAfterPage) {
  const QByteArray cases[] = {
      QByteArray(1, '\x1F'),                           // a fresh page: the version byte alone
      QByteArray("objects of a page ").repeated(500),  // packs small
      RandomBytes(1 << 20),                            // does not pack: larger than its input
      QByteArray(1, '\0'),
  };
  for (int round = 0; round < 2; ++round)
    for (const QByteArray& bytes : cases) {
      const QByteArray packed = TbrPagePacker::Pack(bytes);
      ASSERT_EQ(TbrPagePacker::Unpack(packed), bytes) << bytes.size();
    }
}

TEST(PagePacker, DamagedPackedBytesRaise) {
  const QByteArray packed = TbrPagePacker::Pack(QByteArray("objects of a page ").repeated(50));
  QByteArray wrongSize = packed;
  wrongSize[3] = static_cast<char>(wrongSize[3] + 1);
  for (const QByteArray& damaged : {packed.left(3), packed.left(packed.size() - 2), wrongSize,
                                    QByteArray("\0\0\0\x05garbage", 11)})
    EXPECT_THROW(TbrPagePacker::Unpack(damaged), EbrTemplateError) << damaged.toHex().toStdString();
  EXPECT_EQ(TbrPagePacker::Unpack(packed), QByteArray("objects of a page ").repeated(50));
}

}  // namespace
