// Streams: bounds of reads and seeks, little-endian and 10-byte float
// layouts, length-prefixed bytes, copying, and file stream modes and errors.
#include "platform/rtl/stream.h"

#include "platform/rtl/exceptions.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Checks streams at the level of raw bytes, position and size, so a fault in a write cannot be
// hidden by a matching fault in the read. The helpers turn hex text into bytes and convert doubles
// to and from the ten-byte form without a stream, which keeps layout checks apart from stream
// behaviour. Streams over memory serve the bounds, value, prefix and copy tests, while the file
// tests work in a temporary folder. Within a test the calls depend on their order, because a read
// or write starts at the position left by the one before.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

QByteArray ExtendedBytes(double value) {
  unsigned char bytes[10];
  DoubleToExtended(value, bytes);
  return QByteArray(reinterpret_cast<const char*>(bytes), 10);
}

// ExtendedToDouble receives a bare pointer and no length, so the array passed in must hold at
// least ten bytes.
double FromExtendedBytes(const QByteArray& bytes) {
  return ExtendedToDouble(reinterpret_cast<const unsigned char*>(bytes.constData()));
}

// The marker text keeps a file that cannot be opened distinct from an empty one, which matters
// where a test expects no bytes after fmCreate.
QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves just this helper, and the calling test carries on. The QFile closes on
// return, so the bytes are flushed before a test opens the same path.
void WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// --- bounds ---

TEST(StreamBounds, ShortReadReturnsCountAndReadBufferRaises) {
  TBytesStream stream(QByteArray("abcd"));
  stream.SetPosition(2);
  char buffer[8] = {};
  // From position 2 of 4 just two bytes are left, so a request for eight gives 2 and moves to the
  // end. Read reports a shortage by its count and does not raise.
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2);
  EXPECT_EQ(QByteArray(buffer, 2), "cd");
  EXPECT_EQ(stream.Position(), 4);
  EXPECT_EQ(stream.Read(buffer, 1), 0);

  stream.SetPosition(3);
  // Caught by hand because the message is checked along with the type.
  try {
    stream.ReadBuffer(buffer, 2);
    FAIL() << "no EReadError";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  // At most one byte is left here, whether or not the failed ReadBuffer consumed it, so a
  // four-byte integer cannot be read either way.
  EXPECT_THROW(stream.ReadInt32(), EReadError);
}

TEST(StreamBounds, ReadingFromBeyondTheEndGivesNothing) {
  TBytesStream stream(QByteArray("abc"));
  // Seeking past the end is legal and does not grow the stream: the size is still 3 afterwards.
  EXPECT_EQ(stream.Seek(10, soBeginning), 10);
  char c = 'x';
  EXPECT_EQ(stream.Read(&c, 1), 0);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(stream.Size(), 3);
}

TEST(StreamBounds, WritingBeyondTheEndGrowsWithZeros) {
  TBytesStream stream(QByteArray("ab"));
  // Two past the end of "ab" is position 4. The one-byte write there makes the size 5, and the gap
  // at offsets 2 and 3 must read as zeros.
  stream.Seek(2, soEnd);
  stream.WriteBuffer("Z", 1);
  EXPECT_EQ(stream.Size(), 5);
  // The explicit length is needed because a plain C string would stop at the first zero byte.
  EXPECT_EQ(stream.Bytes(), QByteArray("ab\0\0Z", 5));
  EXPECT_EQ(stream.Position(), 5);
}

TEST(StreamBounds, SeekOriginsAndNegativeTarget) {
  TBytesStream stream(QByteArray("0123456789"));
  EXPECT_EQ(stream.Seek(4, soBeginning), 4);
  EXPECT_EQ(stream.Seek(-1, soCurrent), 3);
  EXPECT_EQ(stream.Seek(-2, soEnd), 8);
  // Both targets come to -1, the second as 10 - 11. A refused seek must leave the position at 8,
  // where the last good one put it.
  EXPECT_THROW(stream.Seek(-1, soBeginning), EStreamError);
  EXPECT_THROW(stream.Seek(-11, soEnd), EStreamError);
  EXPECT_EQ(stream.Position(), 8);
}

// Sums near the largest position are checked before adding: each ends in
// one error and leaves position, size and bytes as they were.
TEST(StreamBounds, SumsPastTheLargestPositionRaiseAndChangeNothing) {
  const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  TBytesStream stream(QByteArray("abc"));
  // A position this large is allowed although the stream holds three bytes. The current-origin
  // seek would then pass the limit by one, the end-origin seek by three, and a two-byte write
  // would end one past it.
  stream.Seek(largest - 1, soBeginning);
  EXPECT_THROW(stream.Seek(2, soCurrent), EStreamError);
  EXPECT_THROW(stream.Seek(largest, soEnd), EStreamError);
  EXPECT_THROW(stream.WriteBuffer("xy", 2), EWriteError);
  EXPECT_EQ(stream.Position(), largest - 1);
  stream.Seek(largest, soBeginning);
  // At the limit itself even a single byte has no valid end position.
  EXPECT_THROW(stream.WriteBuffer("x", 1), EWriteError);
  EXPECT_EQ(stream.Position(), largest);
  EXPECT_EQ(stream.Size(), 3);
  EXPECT_EQ(stream.Bytes(), "abc");
}

TEST(StreamBounds, SetSizeZeroFillsAndPullsPositionBack) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  // The position stood at 6 after the write, beyond the new size, so it is pulled back to 3.
  stream.SetSize(3);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(stream.Bytes(), "abc");
  // Growing again must give zeros, not the "de" that was cut off a moment ago.
  stream.SetSize(5);
  EXPECT_EQ(stream.Bytes(), QByteArray("abc\0\0", 5));
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(StreamBounds, ManySmallWritesKeepEveryByte) {
  TMemoryStream stream;
  // The cast keeps the low eight bits, so the values run 0 to 255 and start over; the last byte is
  // 99999 % 256 = 159.
  for (int i = 0; i < 100000; ++i)
    stream.WriteByte(static_cast<std::uint8_t>(i));
  ASSERT_EQ(stream.Size(), 100000);
  const auto* bytes = static_cast<const unsigned char*>(stream.Memory());
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[99999], 99999 % 256);
}

// --- typed values ---

TEST(StreamValues, IntegersAndFloatsAreLittleEndian) {
  TMemoryStream stream;
  stream.WriteByte(0xAB);
  stream.WriteWord(0x1234);
  stream.WriteInt16(-2);
  stream.WriteInt32(-123456789);
  stream.WriteUInt32(0xDEADBEEF);
  stream.WriteInt64(0x0102030405060708LL);
  stream.WriteSingle(1.5f);
  stream.WriteDouble(-0.1);
  // Low byte first: -2 is 0xFFFE and gives "feff", 1.5f is 0x3FC00000 and gives "0000c03f".
  // Comparing hex text makes a failure readable.
  EXPECT_EQ(stream.Bytes().toHex(),
            "ab"
            "3412"
            "feff"
            "eb32a4f8"
            "efbeadde"
            "0807060504030201"
            "0000c03f"
            "9a9999999999b9bf");

  // The reads repeat the order and widths of the writes. Ending exactly at Size() shows that
  // together they consumed the 33 bytes written, no more and no fewer.
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadByte(), 0xAB);
  EXPECT_EQ(stream.ReadWord(), 0x1234);
  EXPECT_EQ(stream.ReadInt16(), -2);
  EXPECT_EQ(stream.ReadInt32(), -123456789);
  EXPECT_EQ(stream.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(stream.ReadInt64(), 0x0102030405060708LL);
  EXPECT_EQ(stream.ReadSingle(), 1.5f);
  EXPECT_EQ(stream.ReadDouble(), -0.1);
  EXPECT_EQ(stream.Position(), stream.Size());
}

// Spaces inside the hex text are there for the reader; QByteArray::fromHex skips them.
struct ExtendedCase {
  double value;
  const char* bytes;  // 10 bytes, little-endian: mantissa then sign and exponent
};

// The ten-byte form stores the leading 1 of the mantissa, unlike a double. For -2.5 = -1.25 * 2^1
// the mantissa is A000000000000000 and the exponent 16383 + 1 = 0x4000, with the sign bit 0xC000.
// Even the least denormal, 2^-1074, becomes a normal number here, with exponent 16383 - 1074 =
// 0x3BCD.
TEST(StreamValues, ExtendedLayoutOfDoubles) {
  const ExtendedCase cases[] = {
      {0.0, "00000000000000000000"},
      {-0.0, "00000000000000000080"},
      {1.0, "0000000000000080ff3f"},
      {-2.5, "00000000000000a000c0"},
      {0.1, "00d0cccccccccccc fb3f"},
      {DBL_MAX, "00f8ffffffffffff fe43"},
      {DBL_MIN, "0000000000000080 013c"},
      {std::numeric_limits<double>::denorm_min(), "0000000000000080 cd3b"},
      {3 * std::numeric_limits<double>::denorm_min(), "00000000000000c0 ce3b"},
      {std::numeric_limits<double>::infinity(), "0000000000000080ff7f"},
      {-std::numeric_limits<double>::infinity(), "0000000000000080ffff"},
  };
  for (const ExtendedCase& c : cases) {
    SCOPED_TRACE(c.value);
    const QByteArray expected = Hex(c.bytes);
    EXPECT_EQ(ExtendedBytes(c.value).toHex(), expected.toHex());
    const double back = FromExtendedBytes(expected);
    EXPECT_EQ(back, c.value);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
  }
}

// A double keeps 53 of the 64 mantissa bits, so for normal results the low 11 are rounded away:
// 0x800 is one ulp and 0x400 exactly half. The row starting "000c" holds 0xC00, one and a half
// ulps, a tie that goes up to the even 2 ulps, or 2^-51. Near the denormals more bits are lost,
// and the same rule must hold there.
TEST(StreamValues, ExtendedOutsideDoubleRoundsToNearestEven) {
  const struct {
    const char* bytes;
    double expected;
  } cases[] = {
      {"0100000000000080ff3f", 1.0},                         // 1 + 2^-63
      {"0004000000000080ff3f", 1.0},                         // exactly half an ulp: to even
      {"000c000000000080ff3f", 1.0 + std::ldexp(1.0, -51)},  // half an ulp above an odd one
      {"0104000000000080ff3f", 1.0 + std::ldexp(1.0, -52)},  // just over half
      {"00fcffffffffffff fe43", std::numeric_limits<double>::infinity()},  // carries past DBL_MAX
      {"0000000000000080 fe7f", std::numeric_limits<double>::infinity()},  // 2^16383
      {"0000000000000080 cc3b", 0.0},  // 2^-1075: half the least denormal
      {"0100000000000080 cc3b", std::numeric_limits<double>::denorm_min()},
      {"0000000000000080 0100", 0.0},      // far below the double range
      {"00fcffffffffffff 003c", DBL_MIN},  // denormal rounding up to normal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FromExtendedBytes(Hex(c.bytes)), c.expected);
  }
  // NaN is unequal to itself and so cannot sit in the table. The first pattern has the top
  // exponent but a clear integer bit, and must still read as NaN.
  EXPECT_TRUE(std::isnan(FromExtendedBytes(Hex("0000000000000040ff7f"))));
  EXPECT_TRUE(std::isnan(FromExtendedBytes(ExtendedBytes(std::nan("")))));
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// The x87 unit converts with the same rounding, so it checks us on many values.
TEST(StreamValues, ExtendedAgreesWithTheFloatingPointUnit) {
  // A fixed start makes the xorshift sequence the same on each run. It must not be zero, since
  // zero would stay zero for ever.
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 20000; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    // A long double takes 16 bytes in memory on this platform but has ten of content; the rest
    // stay zero.
    unsigned char raw[16] = {};
    std::memcpy(raw, &seed, 8);
    // Exponents clustered around the double range's edges and the middle.
    const std::uint16_t exponents[] = {0x3FFF, 0x3C00, 0x3BCC, 0x3BF0, 0x43FE, 0x43FF, 0x0010};
    // The top four bits of the seed give 0 to 15, so the exponent moves from 8 below to 7 above
    // the chosen centre.
    std::uint16_t exponent = static_cast<std::uint16_t>(exponents[i % 7] + (seed >> 60) - 8);
    // Byte 7 is the top of the little-endian mantissa. With this bit clear and a non-zero
    // exponent, the unit would treat the operand as invalid and give nothing to compare with.
    raw[7] |= 0x80;  // the integer bit of a normal extended
    exponent |= static_cast<std::uint16_t>((seed & 1) << 15);
    std::memcpy(raw + 8, &exponent, 2);
    long double hardware = 0;
    std::memcpy(&hardware, raw, 10);
    ASSERT_EQ(FromExtendedBytes(QByteArray(reinterpret_cast<char*>(raw), 10)),
              static_cast<double>(hardware))
        << QByteArray(reinterpret_cast<char*>(raw), 10).toHex().constData();

    const double d = std::bit_cast<double>(seed);
    // Loading a signalling NaN into the unit sets its quiet bit, so its bytes would be no fair
    // reference.
    if (std::isnan(d))
      continue;
    long double widened = d;
    unsigned char expected[16] = {};
    std::memcpy(expected, &widened, 10);
    // Widening a double is exact, so the bytes must match with no allowance for rounding.
    ASSERT_EQ(ExtendedBytes(d), QByteArray(reinterpret_cast<char*>(expected), 10)) << d;
  }
}
#endif

TEST(StreamValues, ExtendedThroughTheStream) {
  TMemoryStream stream;
  stream.WriteExtended(12345.678);
  EXPECT_EQ(stream.Size(), 10);
  stream.SetPosition(0);
  // An exact comparison is right although 12345.678 has no exact binary form: the wider format
  // holds the nearest double in full.
  EXPECT_EQ(stream.ReadExtended(), 12345.678);
}

// --- length-prefixed bytes ---

TEST(StreamPrefixedBytes, LongAndShortForms) {
  // The long form puts a four-byte little-endian count before the data and the short form a single
  // byte. An empty value still takes its four count bytes, or the reads after it would lose their
  // place.
  TMemoryStream stream;
  stream.WriteLongBytes("abc");
  stream.WriteShortBytes("xy");
  stream.WriteLongBytes(QByteArray());
  stream.WriteShortBytes(QByteArray("\0\xff", 2));
  EXPECT_EQ(stream.Bytes().toHex(),
            "03000000616263"
            "027879"
            "00000000"
            "0200ff");

  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadLongBytes(), "abc");
  EXPECT_EQ(stream.ReadShortBytes(), "xy");
  EXPECT_EQ(stream.ReadLongBytes(), QByteArray());
  EXPECT_EQ(stream.ReadShortBytes(), QByteArray("\0\xff", 2));
}

TEST(StreamPrefixedBytes, LengthsBeyondTheDataRaise) {
  // The first claims 0x7FFFFFFF bytes with one present, so the count has to be checked against
  // what is left. The second is -1 or 4294967295 depending on sign and is refused as either. The
  // third claims five of three, the last three of one.
  const char* corrupt[] = {"ffffff7f41", "ffffffff", "05000000414243", "0341"};
  for (const char* hex : corrupt) {
    SCOPED_TRACE(hex);
    TBytesStream stream(Hex(hex));
    // The two-byte sample is the one meant for the short form; the others begin with a four-byte
    // count.
    if (stream.Size() == 2)
      EXPECT_THROW(stream.ReadShortBytes(), EReadError);
    else
      EXPECT_THROW(stream.ReadLongBytes(), EReadError);
  }
}

TEST(StreamPrefixedBytes, ShortFormRefusesMoreThan255Bytes) {
  TMemoryStream stream;
  EXPECT_NO_THROW(stream.WriteShortBytes(QByteArray(255, 'a')));
  EXPECT_THROW(stream.WriteShortBytes(QByteArray(256, 'a')), EWriteError);
  // One count byte plus 255 of data make 256.
  EXPECT_EQ(stream.Size(), 256);  // nothing of the refused one was written
}

// --- copying ---

TEST(StreamCopy, ZeroCopiesTheWholeSourceFromItsStart) {
  TBytesStream source(QByteArray("hello world"));
  // The source is left at its end on purpose: a count of zero must rewind it, or nothing would be
  // copied.
  source.Seek(0, soEnd);
  TMemoryStream target;
  target.WriteBuffer(">", 1);
  EXPECT_EQ(target.CopyFrom(source, 0), 11);
  EXPECT_EQ(target.Bytes(), ">hello world");
}

TEST(StreamCopy, CountCopiesFromTheCurrentPosition) {
  TBytesStream source(QByteArray("hello world"));
  source.SetPosition(6);
  TMemoryStream target;
  EXPECT_EQ(target.CopyFrom(source, 3), 3);
  EXPECT_EQ(target.Bytes(), "wor");
  // The first copy left the source at 9 of 11, so two bytes remain where five are asked for.
  EXPECT_THROW(target.CopyFrom(source, 5), EReadError);
}

TEST(StreamCopy, LargeSourceCrossesChunks) {
  QByteArray data(200000, Qt::Uninitialized);
  for (int i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i * 7);
  TBytesStream source(data);
  TMemoryStream target;
  target.CopyFrom(source, 0);
  EXPECT_EQ(target.Bytes(), data);
}

// --- files ---

class FileStreamTest : public ::testing::Test {
protected:
  QString PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

TEST_F(FileStreamTest, OpenErrorsNameTheFile) {
  const QString missing = PathOf("missing.bin");
  const std::uint16_t modes[] = {fmOpenRead, fmOpenWrite, fmOpenReadWrite | fmShareDenyNone};
  for (std::uint16_t mode : modes) {
    try {
      TFileStream stream(missing, mode);
      // ADD_FAILURE rather than FAIL, so the remaining modes are still tried.
      ADD_FAILURE() << "opened a missing file, mode " << mode;
    } catch (const EFOpenError& e) {
      // Just the start is compared; the text after the full stop is left open.
      EXPECT_TRUE(e.Message().startsWith("Cannot open file \"" + missing + "\". ")) << e.what();
    }
  }
  try {
    TFileStream stream(PathOf("no/such/folder/x.bin"), fmCreate);
    ADD_FAILURE() << "created a file in a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(e.Message().startsWith("Cannot create file \"")) << e.what();
  }
  // A folder exists as a path but must not open as a file.
  EXPECT_THROW(TFileStream(dir_.path(), fmOpenRead), EFOpenError);
}

TEST_F(FileStreamTest, ModesKeepOrTruncateContents) {
  const QString path = PathOf("data.bin");
  WriteWholeFile(path, "0123456789");
  {
    // The inner blocks close each stream before the file is read back or opened in another mode.
    TFileStream stream(path, fmOpenWrite | fmShareExclusive);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.Size(), 10);
    stream.WriteBuffer("ab", 2);
    char c;
    EXPECT_EQ(stream.Read(&c, 1), 0);  // write-only
  }
  EXPECT_EQ(ReadFileBytes(path), "ab23456789");
  {
    TFileStream stream(path, fmOpenReadWrite);
    stream.Seek(-2, soEnd);
    // The last two bytes are '8' and '9', 0x38 and 0x39, which read low byte first as 0x3938.
    EXPECT_EQ(stream.ReadWord(), 0x3938);
    // Three past the end is 13, so the write makes 14 bytes and offsets 10 to 12 become zeros, as
    // in memory.
    stream.Seek(3, soEnd);
    stream.WriteBuffer("Z", 1);
    EXPECT_EQ(stream.Size(), 14);
  }
  EXPECT_EQ(ReadFileBytes(path), QByteArray("ab23456789\0\0\0Z", 14));
  {
    TFileStream stream(path, fmOpenRead);
    // Write reports refusal as a count of 0, and WriteBuffer turns the same shortage into an
    // exception.
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_THROW(stream.WriteBuffer("x", 1), EWriteError);
  }
  { TFileStream stream(path, fmCreate); }
  EXPECT_EQ(ReadFileBytes(path), QByteArray());
}

TEST_F(FileStreamTest, SetSizeTruncatesAndPositionFollows) {
  const QString path = PathOf("size.bin");
  TFileStream stream(path, fmCreate);
  stream.WriteBuffer("abcdef", 6);
  stream.SetSize(2);
  EXPECT_EQ(stream.Size(), 2);
  EXPECT_EQ(stream.Position(), 2);
  // Truncation moved the position from 6 to 2, so Z lands directly after "ab" with no gap between.
  stream.WriteBuffer("Z", 1);
  stream.SetPosition(0);
  char buffer[3];
  stream.ReadBuffer(buffer, 3);
  EXPECT_EQ(QByteArray(buffer, 3), "abZ");
}

TEST_F(FileStreamTest, MemoryStreamFilesRoundTrip) {
  const QString path = PathOf("memory.bin");
  TMemoryStream out;
  out.WriteLongBytes("payload");
  out.WriteExtended(-1.25);
  out.SaveToFile(path);

  TMemoryStream in;
  // The old bytes and the position of 5 show that loading replaces the contents and rewinds, so
  // the reads below need no SetPosition.
  in.WriteBuffer("stale", 5);
  in.LoadFromFile(path);
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(in.Bytes(), out.Bytes());
  EXPECT_EQ(in.ReadLongBytes(), "payload");
  EXPECT_EQ(in.ReadExtended(), -1.25);
  EXPECT_THROW(in.LoadFromFile(PathOf("missing")), EFOpenError);
}

}  // namespace
