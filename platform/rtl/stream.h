// Byte streams: an abstract TStream with
// little-endian typed helpers, an in-memory stream and a file stream over QFile.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <memory>

class QFile;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File stream modes. Share modes are accepted and ignored: Linux has no
// mandatory locking and the program never relied on it for correctness.
constexpr std::uint16_t fmCreate = 0xFF00;
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareCompat = 0x0000;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyRead = 0x0030;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

// The 10-byte x87 extended float, little-endian. Conversions are exact
// wherever the value is representable as a double; beyond the double range
// ExtendedToDouble gives +/-infinity, below it a rounded denormal or zero.
void DoubleToExtended(double value, unsigned char out[10]);
double ExtendedToDouble(const unsigned char in[10]);

class TStream {
public:
  TStream() = default;
  virtual ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Return the number of bytes actually moved; never touch memory outside
  // the stream's data.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Returns the new position; a resulting negative position raises EStreamError.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  virtual std::int64_t Position() const = 0;
  void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
  virtual std::int64_t Size() const = 0;
  virtual void SetSize(std::int64_t newSize) = 0;

  // Raise EReadError / EWriteError when fewer than count bytes move.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from source's current position; count 0 copies the
  // whole source from its start. Returns the bytes copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);

  // Little-endian values; a short read raises EReadError.
  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  std::int16_t ReadInt16();
  std::int32_t ReadInt32();
  std::uint32_t ReadUInt32();
  std::int64_t ReadInt64();
  float ReadSingle();
  double ReadDouble();
  double ReadExtended();  // 10 bytes on the stream

  void WriteByte(std::uint8_t value);
  void WriteWord(std::uint16_t value);
  void WriteInt16(std::int16_t value);
  void WriteInt32(std::int32_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteInt64(std::int64_t value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteExtended(double value);

  // Length-prefixed raw bytes: a 32-bit length (long form) or a one-byte
  // length (short form), then the bytes. Text encoding is the caller's.
  QByteArray ReadLongBytes();
  void WriteLongBytes(const QByteArray& bytes);
  QByteArray ReadShortBytes();
  // Raises EWriteError beyond 255 bytes rather than cutting the data.
  void WriteShortBytes(const QByteArray& bytes);
};

// A growable stream in memory. Seeking past the end and writing there
// fills the gap with zero bytes.
class TMemoryStream : public TStream {
public:
  TMemoryStream();
  ~TMemoryStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Position() const override { return position_; }
  std::int64_t Size() const override { return data_.size(); }
  void SetSize(std::int64_t newSize) override;

  void* Memory() { return data_.data(); }
  const void* Memory() const { return data_.constData(); }
  // The contents as bytes (shares the buffer; no copy until modified).
  const QByteArray& Bytes() const { return data_; }

  void Clear();
  // Loads replace the contents and rewind; saves write the whole contents.
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& target) const;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

private:
  QByteArray data_;
  std::int64_t position_ = 0;
};

// A memory stream that starts with given bytes (handy for tests and for
// reading a blob already in memory).
class TBytesStream : public TMemoryStream {
public:
  explicit TBytesStream(const QByteArray& bytes = QByteArray());
};

class TFileStream : public TStream {
public:
  // Raises EFOpenError ("Cannot open file ...") or, with fmCreate,
  // EFCreateError ("Cannot create file ..."); a pipe, a device or a folder
  // at fileName, in any mode, is refused at once by EUserFileRefused
  // (user_file.h), naming it.
  TFileStream(const QString& fileName, std::uint16_t mode);
  ~TFileStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Position() const override;
  std::int64_t Size() const override;
  void SetSize(std::int64_t newSize) override;

  const QString& FileName() const { return fileName_; }

private:
  QString fileName_;
  std::unique_ptr<QFile> file_;
};
