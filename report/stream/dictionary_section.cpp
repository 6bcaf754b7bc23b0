#include "report/stream/dictionary_section.h"

#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "report/engine/globals.h"
#include "report/stream/stream_primitives.h"

#include <QtCore/QHash>

namespace {

constexpr std::int16_t DictionaryMarker = -2;
constexpr std::int16_t PruningDictionaryMarker = -1;  // written by older designers

// The system names an old dictionary entry of kind 2 points at by index;
// index 1 stands for an expression held in the entry's field text.
const QString& SystemVariableName(std::int32_t index) {
  static const QString names[] = {QStringLiteral("PAGE#"),        QString(),
                                  QStringLiteral("DATE"),         QStringLiteral("TIME"),
                                  QStringLiteral("LINE#"),        QStringLiteral("LINETHROUGH#"),
                                  QStringLiteral("COLUMN#"),      QStringLiteral("CURRENT#"),
                                  QStringLiteral("TOTALPAGES")};
  static const QString none;
  return index >= 0 && index < static_cast<std::int32_t>(std::size(names)) ? names[index] : none;
}

QString ReadShortString(TStream& stream) { return GbkDecode(stream.ReadShortBytes()); }

// Throws unless count items of at least itemSize bytes each fit in the rest of the stream.
void CheckCount(TStream& stream, std::int32_t count, int itemSize) {
  if (count < 0 || count > (stream.Size() - stream.Position()) / itemSize)
    throw EReadError(QStringLiteral("Dictionary list count %1 is out of range").arg(count));
}

void ReadPairs(TStream& stream, TbrNamedValues& pairs) {
  pairs.clear();
  const std::int32_t count = ReadStreamInt(stream);
  // Every pair takes at least 6 bytes: a count larger than the rest of the
  // stream is a broken file, not a reason to loop.
  CheckCount(stream, count, 6);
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

// old-dictionary := count { kind index data-set field name } category-and-variable-lines
// Entries give the values, the lines the order; categories are the lines
// without a leading blank.
void ReadOldLayout(TStream& stream, TbrNamedValues& variables) {
  const std::int32_t count = ReadStreamInt(stream);
  CheckCount(stream, count, 8);
  QHash<QString, QString> values;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t kind = ReadStreamByte(stream);
    const std::int32_t index = ReadStreamInt(stream);
    const QString dataSet = ReadShortString(stream);
    const QString field = ReadShortString(stream);
    const QString name = ReadShortString(stream);
    QString value;
    if (kind == 2) value = index == 1 ? field : SystemVariableName(index);
    else if (kind == 1) value = dataSet + QStringLiteral(".\"") + field + u'"';
    values.insert(u' ' + name, value);
  }
  TStringList lines;
  ReadVersionedLines(stream, lines, RunState().StreamVersion);
  for (int i = 0; i < lines.Count(); ++i) {
    const QString line = lines.Get(i);
    if (!line.isEmpty() && !line.startsWith(u' '))
      variables.append({line, QString()});
    else
      variables.append({line, values.value(line)});
  }
}

// Dictionaries that marked variables rather than categories with a blank.
void InvertCategoryMarks(TbrNamedValues& variables) {
  if (variables.isEmpty() || variables.first().first.isEmpty() || variables.first().first.startsWith(u' ')) return;
  for (auto& entry : variables) entry.first = entry.first.startsWith(u' ') ? entry.first.mid(1) : u' ' + entry.first;
}

}  // namespace

void TbrDictionarySection::Clear() {
  Variables.clear();
  Aliases.clear();
  BandSourceAliases.clear();
  HiddenFieldsUnchecked = false;
}

// dictionary := marker variables aliases band-source-aliases
// old-dictionary when the marker is neither
void TbrDictionarySection::LoadFromStream(TStream& stream) {
  // Read whole or not at all: variables kept from a broken section would
  // keep the category marks of their stored form.
  TbrDictionarySection read;
  const std::int16_t marker = stream.ReadInt16();
  if (marker == DictionaryMarker || marker == PruningDictionaryMarker) {
    ReadPairs(stream, read.Variables);
    ReadPairs(stream, read.Aliases);
    ReadPairs(stream, read.BandSourceAliases);
  } else {
    stream.Seek(-2, soCurrent);
    ReadOldLayout(stream, read.Variables);
  }
  InvertCategoryMarks(read.Variables);
  read.HiddenFieldsUnchecked = marker == PruningDictionaryMarker;
  if (read.HiddenFieldsUnchecked)
    read.BandSourceAliases.removeIf([](const auto& entry) { return entry.second.isEmpty(); });
  read.ExcludedDataSets = ExcludedDataSets;
  *this = std::move(read);
}

void TbrDictionarySection::SaveToStream(TStream& stream) const {
  stream.WriteInt16(HiddenFieldsUnchecked ? PruningDictionaryMarker : DictionaryMarker);
  WritePairs(stream, Variables);
  WritePairs(stream, Aliases);
  WritePairs(stream, BandSourceAliases);
}
