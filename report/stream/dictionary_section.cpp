#include "report/stream/dictionary_section.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "report/stream/stream_primitives.h"

namespace {

constexpr std::int16_t DictionaryMarker = -2;

void ReadPairs(TStream& stream, TbrNamedValues& pairs) {
  pairs.clear();
  const std::int32_t count = ReadStreamInt(stream);
  // Every pair takes at least 6 bytes: a count larger than the rest of the
  // stream is a broken file, not a reason to loop.
  if (count < 0 || count > (stream.Size() - stream.Position()) / 6)
    throw EReadError(QStringLiteral("Dictionary list count %1 is out of range").arg(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const QString name = ReadStreamString(stream);
    pairs.append({name, ReadStreamString(stream)});
  }
}

void WritePairs(TStream& stream, const TbrNamedValues& pairs) {
  WriteStreamInt(stream, static_cast<std::int32_t>(pairs.size()));
  for (const auto& pair : pairs) {
    WriteStreamString(stream, pair.first);
    WriteStreamString(stream, pair.second);
  }
}

}  // namespace

void TbrDictionarySection::Clear() {
  Variables.clear();
  Aliases.clear();
  BandSourceAliases.clear();
}

// dictionary := marker variables aliases band-source-aliases
void TbrDictionarySection::LoadFromStream(TStream& stream) {
  if (stream.ReadInt16() != DictionaryMarker) throw EReadError(QStringLiteral("Dictionary marker missing"));
  ReadPairs(stream, Variables);
  ReadPairs(stream, Aliases);
  ReadPairs(stream, BandSourceAliases);
}

void TbrDictionarySection::SaveToStream(TStream& stream) const {
  stream.WriteInt16(DictionaryMarker);
  WritePairs(stream, Variables);
  WritePairs(stream, Aliases);
  WritePairs(stream, BandSourceAliases);
}
