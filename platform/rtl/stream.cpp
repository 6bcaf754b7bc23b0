// Byte streams: typed little-endian helpers on TStream, the memory stream and
// the file stream over QFile. Bounds are checked here so no caller can read
// or write outside a stream's data.
#include "platform/rtl/stream.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/user_file.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

// Caps the buffer of CopyFrom, so a copy of any length holds at most 65536 bytes at a time.
constexpr std::int64_t CopyChunk = 64 * 1024;

// Goes through ReadBuffer, so a stream that ends inside the value raises EReadError and no
// half-filled number is returned. The bytes are converted from little-endian, which gives the same
// result on a host of either byte order.
template <typename T>
T ReadLittleEndian(TStream& stream) {
  unsigned char bytes[sizeof(T)];
  stream.ReadBuffer(bytes, sizeof bytes);
  return qFromLittleEndian<T>(bytes);
}

// T fixes how many bytes go out. The Write methods below let it be deduced from their parameter,
// so changing a parameter's type there changes the stored format.
template <typename T>
void WriteLittleEndian(TStream& stream, T value) {
  unsigned char bytes[sizeof(T)];
  qToLittleEndian<T>(value, bytes);
  stream.WriteBuffer(bytes, sizeof bytes);
}

[[noreturn]] void RaiseSeekError() { throw EStreamError(QStringLiteral("Stream seek error")); }

// Turns an offset and origin into an absolute position for both stream classes. There is no upper
// bound: a target past the end is accepted. With size 100, offset -30 from the end gives 70, while
// -130 raises.
std::int64_t SeekTarget(std::int64_t offset, TSeekOrigin origin, std::int64_t position,
                        std::int64_t size) {
  const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position : size;
  std::int64_t target = 0;
  // The overflow check comes first, because a wrapped sum could look like a valid position.
  if (__builtin_add_overflow(base, offset, &target) || target < 0)
    RaiseSeekError();
  return target;
}

// Shifts right by `shift` bits, rounding half to even (the FPU's default).
std::uint64_t ShiftRightRounded(std::uint64_t value, int shift) {
  // Without this exit the computation of `half` below would shift by -1.
  if (shift == 0)
    return value;
  // The value is below 2^64, so beyond 64 bits less than half a unit is left and the result rounds
  // to 0. At exactly 64 it can still round up to 1.
  if (shift > 64)
    return 0;
  // Shifting a 64-bit value by 64 is undefined in C++, so that case is spelled out here and in the
  // next line.
  const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
  const std::uint64_t rest = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // A tie goes to the even neighbour: 5 shifted by 1 keeps 2 with rest 1 equal to half, and stays
  // 2; 7 keeps 3, which is odd, and becomes 4.
  if (rest > half || (rest == half && (kept & 1)))
    return kept + 1;
  return kept;
}

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr std::uint64_t DoubleFractionMask = (std::uint64_t{1} << 52) - 1;
// The 80-bit format stores the leading 1 of the mantissa as its top bit, while a double only
// implies it. It has to be added on the way out.
constexpr std::uint64_t ExtendedIntegerBit = std::uint64_t{1} << 63;

}  // namespace

// Writes 10 bytes: the 64-bit mantissa, then 16 bits of sign and exponent, both little-endian. The
// conversion is exact, since the 53 significant bits of a double fit in 64. For 1.0 the exponent
// becomes 1023 - 1023 + 16383 = 16383 and the mantissa is just the integer bit.
void DoubleToExtended(double value, unsigned char out[10]) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = bits >> 63;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & DoubleFractionMask;

  // Zero matches none of the branches below and keeps both fields at 0; its sign is still added at
  // the end, so -0.0 survives.
  int extExponent = 0;
  std::uint64_t mantissa = 0;
  if (exponent == 0x7FF) {  // infinity or NaN, payload kept
    extExponent = 0x7FFF;
    mantissa = ExtendedIntegerBit | (fraction << 11);
  } else if (exponent != 0) {
    extExponent = exponent - DoubleBias + ExtendedBias;
    mantissa = ExtendedIntegerBit | (fraction << 11);
  } else if (fraction != 0) {  // double denormal: normal in the wider format
    const int shift = std::countl_zero(fraction);
    mantissa = fraction << shift;
    // A denormal is fraction * 2^-1074, and moving its top bit to bit 63 takes `shift` off the
    // exponent. The smallest one, fraction 1, has shift 63 and gets 16383 + 63 - 1074 - 63 =
    // 15309.
    extExponent = ExtendedBias + 63 - 1074 - shift;
  }
  qToLittleEndian<std::uint64_t>(mantissa, out);
  qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(extExponent | (negative ? 0x8000 : 0)),
                                 out + 8);
}

// The reverse of DoubleToExtended, but it can lose precision: 11 mantissa bits are rounded away,
// values too large become infinity and values too small become a denormal or zero. The sign is
// kept in every case.
double ExtendedToDouble(const unsigned char in[10]) {
  std::uint64_t mantissa = qFromLittleEndian<std::uint64_t>(in);
  const auto signExponent = qFromLittleEndian<std::uint16_t>(in + 8);
  const std::uint64_t sign = std::uint64_t{signExponent & 0x8000u} << 48;
  const int exponent = signExponent & 0x7FFF;

  if (exponent == 0x7FFF) {
    std::uint64_t fraction = (mantissa >> 11) & DoubleFractionMask;
    // Shifting left by one drops the integer bit, which says nothing about NaN. If payload bits
    // remain but none reach the double's fraction, one must be set, or the NaN would turn into
    // infinity.
    if ((mantissa << 1) != 0 && fraction == 0)
      fraction = std::uint64_t{1} << 51;  // NaN whose payload sits in the dropped bits
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52) | fraction);
  }
  if (mantissa == 0)
    return std::bit_cast<double>(sign);

  // Normalise so the top bit is set; value = mantissa * 2^(e - 63).
  const int leading = std::countl_zero(mantissa);
  mantissa <<= leading;
  // An exponent field of 0 has the same scale as a field of 1, hence the max. Each place the
  // mantissa was moved left lowers the exponent by one.
  const int e = std::max(exponent, 1) - ExtendedBias - leading;
  if (e > DoubleBias)
    return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
  // A carry out of the rounded mantissa steps the exponent field, which is
  // exactly what the IEEE layout wants (also into infinity or out of denormals).
  if (e >= 1 - DoubleBias) {
    // The rounded mantissa still has its leading 1 at bit 52, which adds one to the exponent
    // field; that is why the field is written as e + bias - 1. For 1.0, e is 0: 1022 in the field
    // plus the carry gives 1023.
    const std::uint64_t rounded = ShiftRightRounded(mantissa, 11);
    return std::bit_cast<double>(sign + (static_cast<std::uint64_t>(e + DoubleBias - 1) << 52) +
                                 rounded);
  }
  // Below the normal range the exponent field stays 0 and the mantissa moves further right, one
  // bit for each step under -1022. With e = -1023 the shift is 12.
  return std::bit_cast<double>(sign | ShiftRightRounded(mantissa, 11 + (1 - DoubleBias - e)));
}

// --- TStream ---

TStream::~TStream() = default;

// All or nothing for the caller, unlike Read, which may return fewer bytes. A count of 0 never
// reaches Read. After a failure the position may already have moved past the bytes that were
// there.
void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count)
    throw EReadError(QStringLiteral("Stream read error"));
}

// Turns a short count from Write into EWriteError. What was written before the failure is not
// taken back.
void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count)
    throw EWriteError(QStringLiteral("Stream write error"));
}

// A count of 0 or less means the whole source from its start; a positive count copies from the
// source's current position. 150000 bytes go as 65536, 65536 and 18928. If the source ends early
// EReadError is raised, with the earlier chunks already in this stream.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  QByteArray chunk(static_cast<qsizetype>(std::min(count, CopyChunk)), Qt::Uninitialized);
  for (std::int64_t left = count; left > 0;) {
    const std::int64_t n = std::min(left, CopyChunk);
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.constData(), n);
    left -= n;
  }
  return count;
}

std::uint8_t TStream::ReadByte() { return ReadLittleEndian<std::uint8_t>(*this); }
std::uint16_t TStream::ReadWord() { return ReadLittleEndian<std::uint16_t>(*this); }
std::int16_t TStream::ReadInt16() { return ReadLittleEndian<std::int16_t>(*this); }
std::int32_t TStream::ReadInt32() { return ReadLittleEndian<std::int32_t>(*this); }
std::uint32_t TStream::ReadUInt32() { return ReadLittleEndian<std::uint32_t>(*this); }
std::int64_t TStream::ReadInt64() { return ReadLittleEndian<std::int64_t>(*this); }

float TStream::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }

double TStream::ReadDouble() {
  return std::bit_cast<double>(ReadLittleEndian<std::uint64_t>(*this));
}

double TStream::ReadExtended() {
  unsigned char bytes[10];
  ReadBuffer(bytes, sizeof bytes);
  return ExtendedToDouble(bytes);
}

void TStream::WriteByte(std::uint8_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteWord(std::uint16_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteInt16(std::int16_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteInt32(std::int32_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteUInt32(std::uint32_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteInt64(std::int64_t value) { WriteLittleEndian(*this, value); }
void TStream::WriteSingle(float value) { WriteUInt32(std::bit_cast<std::uint32_t>(value)); }

void TStream::WriteDouble(double value) {
  WriteLittleEndian(*this, std::bit_cast<std::uint64_t>(value));
}

void TStream::WriteExtended(double value) {
  unsigned char bytes[10];
  DoubleToExtended(value, bytes);
  WriteBuffer(bytes, sizeof bytes);
}

namespace {

// Reads `length` bytes, refusing lengths the stream cannot hold before
// allocating anything (a corrupt length must not exhaust memory).
QByteArray ReadCounted(TStream& stream, std::int64_t length) {
  // The length prefix has been consumed by now, so the difference is what really follows it. It is
  // negative when the position lies past the end, and then even length 0 raises.
  if (length < 0 || length > stream.Size() - stream.Position())
    throw EReadError(QStringLiteral("Stream read error"));
  QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), length);
  return bytes;
}

}  // namespace

QByteArray TStream::ReadLongBytes() { return ReadCounted(*this, ReadInt32()); }

void TStream::WriteLongBytes(const QByteArray& bytes) {
  // Checked before the prefix is written, so a refused array leaves nothing in the stream.
  if (bytes.size() > INT32_MAX)
    throw EWriteError(QStringLiteral("Stream write error"));
  WriteInt32(static_cast<std::int32_t>(bytes.size()));
  WriteBuffer(bytes.constData(), bytes.size());
}

QByteArray TStream::ReadShortBytes() { return ReadCounted(*this, ReadByte()); }

void TStream::WriteShortBytes(const QByteArray& bytes) {
  // The prefix is a single byte; 256 would be stored as 0 and the reader would take the data for
  // whatever comes next.
  if (bytes.size() > 255)
    throw EWriteError(QStringLiteral("Stream write error"));
  WriteByte(static_cast<std::uint8_t>(bytes.size()));
  WriteBuffer(bytes.constData(), bytes.size());
}

// --- TMemoryStream ---

TMemoryStream::TMemoryStream() = default;
TMemoryStream::~TMemoryStream() = default;

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // The position may lie past the end after a Seek, which makes the difference negative; the clamp
  // turns that into 0 bytes. The inner max keeps the upper bound from falling below the lower one,
  // as std::clamp requires.
  const std::int64_t n =
      std::clamp<std::int64_t>(Size() - position_, 0, std::max<std::int64_t>(count, 0));
  if (n > 0)
    std::memcpy(buffer, data_.constData() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

// Writes nothing (WriteBuffer then raises EWriteError) when the end would
// pass the largest position or memory cannot hold it.
std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t end = 0;
  if (count <= 0 || __builtin_add_overflow(position_, count, &end))
    return 0;
  if (end > Size()) {
    try {
      // Reserving here lets a lack of memory end as a return of 0, before the size or the position
      // has changed.
      if (end > data_.capacity())  // grow geometrically so byte-wise writes stay linear
        data_.reserve(static_cast<qsizetype>(std::max<std::int64_t>(end, data_.capacity() * 2)));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    // Zero-fills any gap between the old end and the position. It leaves position_ alone, because
    // that is below `end`.
    SetSize(end);
  }
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  position_ = SeekTarget(offset, origin, position_, Size());
  return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  if (newSize < 0)
    throw EStreamError(QStringLiteral("Invalid stream size (%1)").arg(newSize));
  const qsizetype oldSize = data_.size();
  try {
    data_.resize(static_cast<qsizetype>(newSize));
  } catch (const std::bad_alloc&) {
    throw EStreamError(QStringLiteral("Out of memory while expanding memory stream"));
  }
  // QByteArray::resize leaves added bytes uninitialised, so they are cleared here.
  if (newSize > oldSize)
    std::memset(data_.data() + oldSize, 0, static_cast<size_t>(newSize - oldSize));
  // Shrinking pulls the position back to the new end; growing does not move it.
  position_ = std::min(position_, newSize);
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

// Replaces the contents with the whole source, whatever its position was, and ends at position 0.
// The resize comes before the read, so a failed read does not bring the old contents back.
void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  SetSize(size);
  position_ = 0;
  source.ReadBuffer(data_.data(), size);
}

// Writes all the data regardless of position_, which stays where it is.
void TMemoryStream::SaveToStream(TStream& target) const {
  target.WriteBuffer(data_.constData(), data_.size());
}

void TMemoryStream::LoadFromFile(const QString& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const QString& fileName) const { SaveFileWhole(fileName, data_); }

// Filling through WriteBuffer leaves the position at the end, so it is set back for reading to
// start at the first byte.
TBytesStream::TBytesStream(const QByteArray& bytes) {
  WriteBuffer(bytes.constData(), bytes.size());
  SetPosition(0);
}

// --- TFileStream ---

namespace {

// Any file a stream opens may be one a user names (user_file.h): a pipe, a
// device, a folder or a file too large to read is refused at once in the
// users' words. The descriptor is opened there for every mode, as Qt's
// WriteOnly would empty a file the stream's write-only mode keeps whole.
TUserFileAccess AccessOf(std::uint16_t mode) {
  // All bits of fmCreate must be present, and this is tested first, so the low two bits have no
  // say when a file is created.
  if ((mode & fmCreate) == fmCreate) return TUserFileAccess::Create;
  switch (mode & 3) {
    case fmOpenWrite: return TUserFileAccess::Write;
    case fmOpenReadWrite: return TUserFileAccess::ReadWrite;
    default: return TUserFileAccess::Read;
  }
}

// Create falls to the default and is opened for both reading and writing.
QIODevice::OpenMode QtModeOf(TUserFileAccess access) {
  switch (access) {
    case TUserFileAccess::Read: return QIODevice::ReadOnly;
    case TUserFileAccess::Write: return QIODevice::WriteOnly;
    default: return QIODevice::ReadWrite;
  }
}

// Returns an error text or empty.
QString OpenChecked(QFile& file, TUserFileAccess access) {
  const bool reads = access == TUserFileAccess::Read || access == TUserFileAccess::ReadWrite;
  TUserFile opened(file.fileName(), reads ? UserFileLimit::Document : UserFileLimit::Written, access);
  // A refusal is reported by RaiseFailure, not through the returned text, so it is tested ahead of
  // the plain errno case.
  if (opened.Refused()) opened.RaiseFailure();
  if (opened.Failure() != 0) return QString::fromLocal8Bit(std::strerror(opened.Failure()));
  if (!file.open(opened.Descriptor(), QtModeOf(access), QFileDevice::AutoCloseHandle)) return file.errorString();
  // AutoCloseHandle makes the QFile close the descriptor, so `opened` must give it up. This comes
  // only after a successful open; on the failure path above `opened` still holds it.
  opened.Release();
  return QString();
}

}  // namespace

TFileStream::TFileStream(const QString& fileName, std::uint16_t mode)
    : fileName_(fileName), file_(std::make_unique<QFile>(fileName)) {
  const TUserFileAccess access = AccessOf(mode);
  const QString error = OpenChecked(*file_, access);
  if (error.isEmpty()) return;
  if (access == TUserFileAccess::Create)
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
  throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, error));
}

TFileStream::~TFileStream() = default;

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0)
    return 0;
  // QFile returns -1 on an error. It is reported as 0 bytes, which ReadBuffer turns into
  // EReadError; Write does the same for WriteBuffer.
  return std::max<std::int64_t>(file_->read(static_cast<char*>(buffer), count), 0);
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0)
    return 0;
  return std::max<std::int64_t>(file_->write(static_cast<const char*>(buffer), count), 0);
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t target = SeekTarget(offset, origin, Position(), Size());
  if (!file_->seek(target))
    RaiseSeekError();
  return target;
}

std::int64_t TFileStream::Position() const { return file_->pos(); }

std::int64_t TFileStream::Size() const { return file_->size(); }

void TFileStream::SetSize(std::int64_t newSize) {
  // Taken before the resize and restored afterwards, limited to the new end: position 100 in a
  // file cut to 40 bytes becomes 40.
  const std::int64_t position = Position();
  if (newSize < 0 || !file_->resize(newSize))
    throw EStreamError(
        QStringLiteral("Cannot set the size of \"%1\". %2").arg(fileName_, file_->errorString()));
  file_->seek(std::min(position, newSize));
}
