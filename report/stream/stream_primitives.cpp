/*
 * Encodes and decodes the single fields from which the record readers and writers build their
 * records. Fields carry no type mark, so a reader must consume exactly the bytes its writer
 * produced, in the same order, or every later field is misread. Text passes through GBK on its way
 * in and out, in a counted form and an older terminated form, and the stream version picks between
 * them on reading. Record ends are written as a placeholder first and filled in later.
 */
#include "report/stream/stream_primitives.h"

#include "report/objects/view_bounds.h"

#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QByteArray>

namespace {

constexpr std::uint8_t LineSeparator = 13;

QByteArray ReadCountedBytes(TStream& stream) {
  // The 16-bit length caps the buffer at 65535 bytes. It can stay uninitialized because ReadBuffer
  // fills it or throws.
  QByteArray bytes(ReadStreamWord(stream), Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

void WriteCountedBytes(TStream& stream, const QByteArray& bytes) {
  // The limit counts encoded bytes, not characters: 40000 Chinese characters take 80000 bytes and
  // are refused. Without the check, a length of 65536 would be stored as 0.
  if (bytes.size() > 0xFFFF) throw EWriteError(QStringLiteral("Text too long for a report stream"));
  WriteStreamWord(stream, static_cast<std::uint16_t>(bytes.size()));
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

// Bytes up to a byte 0 or, when stopAtSeparator, a byte 13; returns the byte that ended them.
std::uint8_t ReadUntilTerminator(TStream& stream, QByteArray& bytes, bool stopAtSeparator) {
  bytes.clear();
  for (;;) {
    const std::uint8_t byte = ReadStreamByte(stream);
    if (byte == 0 || (stopAtSeparator && byte == LineSeparator)) return byte;
    bytes.append(static_cast<char>(byte));
  }
}

}  // namespace

std::uint8_t ReadStreamByte(TStream& stream) { return stream.ReadByte(); }
void WriteStreamByte(TStream& stream, std::uint8_t value) { stream.WriteByte(value); }
std::uint16_t ReadStreamWord(TStream& stream) { return stream.ReadWord(); }
void WriteStreamWord(TStream& stream, std::uint16_t value) { stream.WriteWord(value); }
std::int32_t ReadStreamInt(TStream& stream) { return stream.ReadInt32(); }
std::int32_t ReadStreamCoordinate(TStream& stream) { return BoundedCoordinate(stream.ReadInt32()); }
std::int32_t ReadStreamColumns(TStream& stream) { return BoundedColumns(stream.ReadInt32()); }
void WriteStreamInt(TStream& stream, std::int32_t value) { stream.WriteInt32(value); }
bool ReadStreamBool(TStream& stream) { return stream.ReadInt16() != 0; }
void WriteStreamBool(TStream& stream, bool value) { stream.WriteInt16(value ? -1 : 0); }

QString ReadStreamString(TStream& stream) {
  const QByteArray bytes = ReadCountedBytes(stream);
  ReadStreamByte(stream);
  return GbkDecode(bytes);
}

void WriteStreamString(TStream& stream, const QString& text) {
  WriteCountedBytes(stream, GbkEncode(text));
  WriteStreamByte(stream, 0);
}

void ReadStreamLines(TStream& stream, TStrings& lines) {
  lines.Clear();
  // The count only tells an empty list from a filled one; after that the byte behind each line
  // decides. A single empty line has count 1, so it stays distinct from no lines.
  if (ReadStreamWord(stream) == 0) {
    ReadStreamByte(stream);
    return;
  }
  do {
    lines.Add(GbkDecode(ReadCountedBytes(stream)));
  } while (ReadStreamByte(stream) != 0);
}

void WriteStreamLines(TStream& stream, const TStrings& lines) {
  if (lines.Count() > 0xFFFF) throw EWriteError(QStringLiteral("Too many lines for a report stream"));
  WriteStreamWord(stream, static_cast<std::uint16_t>(lines.Count()));
  for (int i = 0; i < lines.Count(); ++i) {
    WriteCountedBytes(stream, GbkEncode(lines.Get(i)));
    if (i + 1 < lines.Count()) WriteStreamByte(stream, LineSeparator);
  }
  // Ends the last line, or serves as the lone byte the reader expects after a count of 0.
  WriteStreamByte(stream, 0);
}

QString ReadOldStreamString(TStream& stream) {
  QByteArray bytes;
  ReadUntilTerminator(stream, bytes, false);
  return GbkDecode(bytes);
}

void ReadOldStreamLines(TStream& stream, TStrings& lines) {
  lines.Clear();
  // Splitting before decoding is sound, as 13 is never part of a two-byte GBK character. The bytes
  // a 13 13 b 0 give "a", "" and "b".
  QByteArray bytes;
  while (ReadUntilTerminator(stream, bytes, true) == LineSeparator) lines.Add(GbkDecode(bytes));
  if (!bytes.isEmpty()) lines.Add(GbkDecode(bytes));
}

QString ReadVersionedString(TStream& stream, int version) {
  return version < 23 ? ReadOldStreamString(stream) : ReadStreamString(stream);
}

void ReadVersionedLines(TStream& stream, TStrings& lines, int version) {
  if (version < 23) ReadOldStreamLines(stream, lines);
  else ReadStreamLines(stream, lines);
}

TFontStyles FontStyleFromInt(std::uint16_t word) {
  // Bits above the lowest four are dropped; a word of 6 gives bold and underline.
  TFontStyles styles;
  if (word & 1) styles |= fsItalic;
  if (word & 2) styles |= fsBold;
  if (word & 4) styles |= fsUnderline;
  if (word & 8) styles |= fsStrikeOut;
  return styles;
}

std::uint16_t FontStyleToInt(TFontStyles styles) {
  return (styles.testFlag(fsItalic) ? 1 : 0) | (styles.testFlag(fsBold) ? 2 : 0) |
         (styles.testFlag(fsUnderline) ? 4 : 0) | (styles.testFlag(fsStrikeOut) ? 8 : 0);
}

// The position is taken before the placeholder is written, so it points at the placeholder itself.
TbrPatchedOffset::TbrPatchedOffset(TStream& stream) : stream_(stream), at_(stream.Position()) {
  WriteStreamInt(stream, 0);
}

void TbrPatchedOffset::Patch() {
  const std::int64_t end = stream_.Position();
  stream_.SetPosition(at_);
  WriteStreamInt(stream_, static_cast<std::int32_t>(end));
  // Returns to the end so that the next write appends. With the placeholder at 100 and a 46-byte
  // record after it, 150 is stored.
  stream_.SetPosition(end);
}

std::int64_t ReadStreamEnd(TStream& stream) {
  const std::int32_t end = ReadStreamInt(stream);
  // The position is already past the field here, so an end equal to it means an empty record.
  // Negative values fail as well.
  if (end < stream.Position() || end > stream.Size())
    throw EReadError(QStringLiteral("Record end %1 lies outside the stream").arg(end));
  return end;
}
