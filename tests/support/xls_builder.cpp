/*
 * Builds an .xls file from the inside out. Each sheet becomes a run of records while its texts
 * collect in one list shared by the sheets; then the workbook's opening part is written, with that
 * list as its string table and the place of each sheet; last, the stream is laid out in 512-byte
 * sectors behind a header, one FAT sector and one directory sector. The helpers append to a byte
 * array, so the order of calls is the order of bytes in the file.
 */
#include "xls_builder.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <cstring>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr int kSector = 512;
constexpr int kMiniStreamCutoff = 4096;

void U8(QByteArray& out, quint8 v) { out.append(static_cast<char>(v)); }
// Low byte first, whatever the host: 0x0600 goes out as 00 06. U32 sends its low half first in the
// same way.
void U16(QByteArray& out, quint16 v) { U8(out, v & 0xFF), U8(out, v >> 8); }
void U32(QByteArray& out, quint32 v) { U16(out, v & 0xFFFF), U16(out, v >> 16); }
void F64(QByteArray& out, double v) {
  char bytes[8];
  std::memcpy(bytes, &v, 8);  // little-endian host
  out.append(bytes, 8);
}
void Utf16(QByteArray& out, const QString& text) {
  for (QChar c : text) U16(out, c.unicode());
}

// The length field has 16 bits, so the data of one record must stay under 65536 bytes.
void Record(QByteArray& out, quint16 type, const QByteArray& data) {
  U16(out, type);
  U16(out, static_cast<quint16>(data.size()));
  out += data;
}

QByteArray Bof(quint16 kind) {
  QByteArray d;
  U16(d, 0x0600), U16(d, kind), U16(d, 0x0DBB), U16(d, 0x07CC), U32(d, 0), U32(d, 0x06);
  return d;
}

QByteArray Xf(quint16 format) {
  QByteArray d;
  U16(d, 0), U16(d, format);  // font, number format; the rest stays zero
  d.append(20 - d.size(), '\0');
  return d;
}

// Appends the sheet's texts to strings, which the caller hands on from sheet to sheet, so that an
// index counts through the whole workbook. Rows may differ in length: the widest sets the column
// count, 5 for rows of 3 and 5 cells.
QByteArray SheetStream(const TXlsFixtureSheet& sheet, QStringList& strings) {
  QByteArray out;
  Record(out, 0x0809, Bof(0x0010));
  quint16 columns = 0;
  for (const auto& row : sheet.rows) columns = qMax<quint16>(columns, static_cast<quint16>(row.size()));
  QByteArray dimensions;
  U32(dimensions, 0), U32(dimensions, static_cast<quint32>(sheet.rows.size())), U16(dimensions, 0),
      U16(dimensions, columns), U16(dimensions, 0);
  Record(out, 0x0200, dimensions);
  for (quint16 r = 0; r < sheet.rows.size(); ++r) {
    for (quint16 c = 0; c < sheet.rows[r].size(); ++c) {
      const Variant& value = sheet.rows[r][c];
      // A skipped cell shifts nothing, as each record carries its own row and column.
      if (VarIsEmpty(value) || VarIsNull(value)) continue;
      QByteArray d;
      U16(d, r), U16(d, c);
      if (VarIsStr(value)) {
        U16(d, 0);
        // The index is the list's length before the text joins it: 0 for the first text, 1 for the
        // next. A repeated text is added again, not looked up.
        U32(d, static_cast<quint32>(strings.size()));
        strings << value.AsString();
        Record(out, 0x00FD, d);  // LABELSST
      } else {
        U16(d, value.Type() == varDate ? 1 : 0);  // XF 1 carries the date format
        F64(d, value.AsDouble());
        Record(out, 0x0203, d);  // NUMBER
      }
    }
  }
  Record(out, 0x000A, {});
  return out;
}

QByteArray WorkbookStream(const std::vector<TXlsFixtureSheet>& sheets) {
  QStringList strings;
  std::vector<QByteArray> sheetStreams;
  for (const TXlsFixtureSheet& sheet : sheets) sheetStreams.push_back(SheetStream(sheet, strings));

  // Built after the sheet streams, as it needs the texts of every sheet. Repeats are entries of
  // their own, so both counts are the same number.
  QByteArray sst;
  U32(sst, static_cast<quint32>(strings.size())), U32(sst, static_cast<quint32>(strings.size()));
  for (const QString& s : strings) {
    // The length counts UTF-16 units, not bytes; the 1 marks the two-byte characters that follow.
    U16(sst, static_cast<quint16>(s.size())), U8(sst, 1);
    Utf16(sst, s);
  }

  auto globals = [&](const std::vector<quint32>& offsets) {
    QByteArray out;
    Record(out, 0x0809, Bof(0x0005));
    QByteArray codePage;
    U16(codePage, 1200);
    Record(out, 0x0042, codePage);
    // Cells name these two records by their order, so format 14 must stay second: a date cell's
    // index 1 picks it.
    Record(out, 0x00E0, Xf(0));
    Record(out, 0x00E0, Xf(14));
    for (size_t i = 0; i < sheets.size(); ++i) {
      QByteArray d;
      U32(d, offsets[i]), U8(d, 0), U8(d, 0), U8(d, static_cast<quint8>(sheets[i].name.size())), U8(d, 1);
      Utf16(d, sheets[i].name);
      Record(out, 0x0085, d);  // BOUNDSHEET
    }
    Record(out, 0x00FC, sst);
    Record(out, 0x000A, {});
    return out;
  };
  // The globals' size does not depend on the offsets: lay out once, then fill in.
  std::vector<quint32> offsets(sheets.size(), 0);
  // With globals of 300 bytes and a first sheet of 200, the sheets start at 300 and 500.
  quint32 at = static_cast<quint32>(globals(offsets).size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    offsets[i] = at;
    at += static_cast<quint32>(sheetStreams[i].size());
  }
  QByteArray stream = globals(offsets);
  for (const QByteArray& s : sheetStreams) stream += s;
  // Streams below the cutoff would live in the mini stream; padding keeps
  // this one in ordinary sectors.
  if (stream.size() < kMiniStreamCutoff) stream.append(kMiniStreamCutoff - stream.size(), '\0');
  return stream;
}

// An entry takes 128 bytes, so four fill a sector. The name field is fixed at 64 bytes, and the
// length after it is in bytes with the closing zero: "Workbook" gives (8 + 1) * 2 = 18, an empty
// name 0.
QByteArray DirectoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
  QByteArray d;
  Utf16(d, name);
  d.append(64 - d.size(), '\0');
  U16(d, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
  U8(d, type), U8(d, 1);
  U32(d, kNoStream), U32(d, kNoStream), U32(d, child);
  d.append(16 + 4 + 16, '\0');  // class id, state bits, times
  U32(d, start), U32(d, size), U32(d, 0);
  return d;
}

}  // namespace

QByteArray BuildXls(const std::vector<TXlsFixtureSheet>& sheets) {
  QByteArray stream = WorkbookStream(sheets);
  // Rounds up: 4100 bytes take 9 sectors and are padded to 4608, the size the directory then
  // records.
  const quint32 streamSectors = static_cast<quint32>((stream.size() + kSector - 1) / kSector);
  stream.append(static_cast<int>(streamSectors * kSector - stream.size()), '\0');

  QByteArray header;
  header += QByteArray::fromHex("d0cf11e0a1b11ae1");
  header.append(16, '\0');
  U16(header, 0x003E), U16(header, 0x0003), U16(header, 0xFFFE), U16(header, 9), U16(header, 6);
  header.append(6, '\0');
  U32(header, 0), U32(header, 1), U32(header, 1), U32(header, 0), U32(header, kMiniStreamCutoff);
  U32(header, kEndOfChain), U32(header, 0), U32(header, kEndOfChain), U32(header, 0);
  U32(header, 0);  // the one FAT sector
  // The 76 bytes before this list and its 109 entries of 4 bytes make a header of 512 bytes, so
  // sector 0 starts right behind it.
  for (int i = 1; i < 109; ++i) U32(header, kFreeSector);

  QByteArray fat;
  U32(fat, kFatSector), U32(fat, kEndOfChain);
  // Stream sector s lies in file sector s + 2, behind the FAT and the directory, so its entry
  // names s + 3 as the next. For 8 sectors, entries 2 to 8 read 3 to 9 and entry 9 ends the chain.
  // The one FAT sector holds 128 entries, two of them taken, so the stream may fill at most 126
  // sectors, 64512 bytes.
  for (quint32 s = 0; s < streamSectors; ++s) U32(fat, s + 1 < streamSectors ? s + 3 : kEndOfChain);
  while (fat.size() < kSector) U32(fat, kFreeSector);

  // The root's child 1 is the index of the Workbook entry, whose data starts at sector 2. Two
  // blank entries fill up the sector.
  QByteArray directory = DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
  directory += DirectoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 2, static_cast<quint32>(stream.size()));
  directory += DirectoryEntry(QString(), 0, kNoStream, 0, 0);
  directory += DirectoryEntry(QString(), 0, kNoStream, 0, 0);
  return header + fat + directory + stream;
}

bool WriteXlsFile(const QString& path, const std::vector<TXlsFixtureSheet>& sheets) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(BuildXls(sheets)) >= 0;
}
