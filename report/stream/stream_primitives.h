// The primitives of the template and prepared-page formats: little-endian
// integers, counted strings and lists (GBK bytes in the file, QString in
// memory), their zero-terminated forms of versions before 23, and the font
// style word. Every read is bounded by the stream: a short stream raises
// EReadError rather than looping or reading past its end.
#pragma once

#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>
#include <cstdint>

class TStream;
class TStrings;

std::uint8_t ReadStreamByte(TStream& stream);
void WriteStreamByte(TStream& stream, std::uint8_t value);
std::uint16_t ReadStreamWord(TStream& stream);
void WriteStreamWord(TStream& stream, std::uint16_t value);
std::int32_t ReadStreamInt(TStream& stream);
void WriteStreamInt(TStream& stream, std::int32_t value);
// A position, size or spacing, or a column count: a stored value beyond
// the ranges of view_bounds.h reads as the nearest bound.
std::int32_t ReadStreamCoordinate(TStream& stream);
std::int32_t ReadStreamColumns(TStream& stream);

// Booleans are int16: any non-zero value reads true, true is written as -1.
bool ReadStreamBool(TStream& stream);
void WriteStreamBool(TStream& stream, bool value);

// uint16 byte length, the bytes, one byte 0 (read and ignored).
QString ReadStreamString(TStream& stream);
void WriteStreamString(TStream& stream, const QString& text);
// uint16 count; 0 is followed by one byte 0; otherwise each line is uint16
// length and bytes, then 13 between lines and 0 after the last.
void ReadStreamLines(TStream& stream, TStrings& lines);
void WriteStreamLines(TStream& stream, const TStrings& lines);
// Bytes up to a byte 0.
QString ReadOldStreamString(TStream& stream);
// Bytes up to a byte 0, each 13 ending a line; the text before the 0 is a
// last line only when it is not empty.
void ReadOldStreamLines(TStream& stream, TStrings& lines);
// The old forms for a stream version below 23, the counted forms otherwise.
QString ReadVersionedString(TStream& stream, int version);
void ReadVersionedLines(TStream& stream, TStrings& lines, int version);

// An int32 placeholder for the absolute position after what follows it:
// written now, patched by Patch once that is written.
class TbrPatchedOffset {
public:
  explicit TbrPatchedOffset(TStream& stream);
  void Patch();

private:
  TStream& stream_;
  std::int64_t at_;
};
// Reads such a position; it must lie ahead within the stream (EReadError otherwise).
std::int64_t ReadStreamEnd(TStream& stream);

// The stored style word: bit 0 italic, bit 1 bold, bit 2 underline, bit 3 strike-out.
TFontStyles FontStyleFromInt(std::uint16_t word);
std::uint16_t FontStyleToInt(TFontStyles styles);
