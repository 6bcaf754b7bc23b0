// The PropData byte layout (see the header), written and read bounds-checked.
#include "xmlreport/xml/prop_data.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QtEndian>
#include <cstring>

namespace {

// These values are the kind bytes in stored data, so renumbering one would make existing reports
// decode as other kinds.
enum : char { kNull, kFalse, kTrue, kInteger, kFloat, kText, kBytes, kCollection };
// Top-level records are read at depth 0, so sixteen nested collections are accepted and the
// seventeenth raises.
constexpr int kMaxCollectionDepth = 16;

class PropDataWriter {
public:
  QByteArray bytes;

  void Records(const TxrPropRecords& records) {
    for (const TxrPropRecord& record : records) Record(record);
  }

private:
  void Length(std::uint32_t value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
  }

  void Record(const TxrPropRecord& record) {
    const QByteArray name = record.Name.toUtf8();
    // The limit counts UTF-8 bytes, not characters, because the length must fit one byte: 200
    // characters of two bytes each take 400 and are refused.
    if (name.isEmpty() || name.size() > 255)
      throw EWriteError(QStringLiteral("Invalid PropData name '%1'").arg(record.Name));
    bytes.append(static_cast<char>(name.size())).append(name);
    switch (record.Kind) {
      case TxrPropRecord::Bytes:
        bytes.append(kBytes);
        Length(static_cast<std::uint32_t>(record.Raw.size()));
        bytes.append(record.Raw);
        return;
      case TxrPropRecord::Collection:
        // Nested lists have no end mark, so the item count and each item's record count go before
        // the data. Only the outermost list runs uncounted to the end.
        bytes.append(kCollection);
        Length(static_cast<std::uint32_t>(record.Items.size()));
        for (const TxrPropRecords& item : record.Items) {
          Length(static_cast<std::uint32_t>(item.size()));
          Records(item);
        }
        return;
      case TxrPropRecord::Value:
        Value(record);
        return;
    }
  }

  void Value(const TxrPropRecord& record) {
    const Variant& value = record.Data;
    switch (VarType(value)) {
      case varEmpty:
      case varNull:
        bytes.append(kNull);
        return;
      case varBoolean:
        // The kind byte alone carries a Boolean; no value bytes follow it, and the reader takes
        // none.
        bytes.append(value.AsBoolean() ? kTrue : kFalse);
        return;
      case varSingle:
      case varDouble:
      case varCurrency:
      // Currency and date values share the float form, so their own type is lost and they are read
      // back as plain doubles.
      case varDate: {
        bytes.append(kFloat);
        const double number = value.AsDouble();
        char raw[8];
        qToLittleEndian(number, raw);
        bytes.append(raw, 8);
        return;
      }
      case varString: {
        // Protection comes before the length is written, since the length counts protected bytes:
        // "é" is C3 A9, becomes 01 43 01 29 and is stored with length 4.
        const QByteArray text = ProtectText(value.AsString().toUtf8());
        bytes.append(kText);
        Length(static_cast<std::uint32_t>(text.size()));
        bytes.append(text);
        return;
      }
      default:
        if (!VarIsNumeric(value))
          throw EWriteError(QStringLiteral("PropData cannot hold the value of '%1'").arg(record.Name));
        // Integers of every width are widened to 8 bytes and come back as 64-bit values.
        bytes.append(kInteger);
        char raw[8];
        qToLittleEndian(static_cast<qint64>(value.AsInt64()), raw);
        bytes.append(raw, 8);
    }
  }
};

class PropDataReader {
public:
  // Keeps only a reference, so the bytes must outlive the reader.
  explicit PropDataReader(const QByteArray& bytes) : bytes_(bytes) {}

  TxrPropRecords Records(std::uint32_t count, int depth) {
    TxrPropRecords records;
    // With kToEnd the loop stops cleanly when the bytes run out. With a real count it goes on, and
    // Take raises if data is missing.
    for (std::uint32_t i = 0; i < count && (count != kToEnd || position_ < bytes_.size()); ++i)
      records.push_back(Record(depth));
    return records;
  }

  static constexpr std::uint32_t kToEnd = 0xFFFFFFFFu;

private:
  [[noreturn]] void Fail(const QString& what) const {
    throw EReadError(QStringLiteral("Invalid PropData: %1 at byte %2").arg(what).arg(position_));
  }

  QByteArray Take(qsizetype count) {
    // Comparing with the bytes left, rather than adding count to the position, cannot overflow, as
    // position_ never passes the size.
    if (count < 0 || count > bytes_.size() - position_) Fail(QStringLiteral("data past the end"));
    const QByteArray taken = bytes_.mid(position_, count);
    position_ += count;
    return taken;
  }

  std::uint32_t Length() { return qFromLittleEndian<std::uint32_t>(Take(4).constData()); }

  TxrPropRecord Record(int depth) {
    TxrPropRecord record;
    // Without the unsigned cast, lengths from 128 to 255 would turn negative where char is signed.
    const qsizetype nameLength = static_cast<unsigned char>(Take(1)[0]);
    if (nameLength == 0) Fail(QStringLiteral("empty name"));
    const QByteArray name = Take(nameLength);
    record.Name = QString::fromUtf8(name);
    // Decoding replaces malformed bytes instead of failing, so encoding the name again and
    // comparing reveals them.
    if (record.Name.toUtf8() != name) Fail(QStringLiteral("name is not UTF-8"));
    switch (Take(1)[0]) {
      case kNull:
        record.Data = Variant::Null();
        break;
      case kFalse:
        record.Data = Variant(false);
        break;
      case kTrue:
        record.Data = Variant(true);
        break;
      case kInteger:
        record.Data = Variant(qFromLittleEndian<qint64>(Take(8).constData()));
        break;
      case kFloat:
        record.Data = Variant(qFromLittleEndian<double>(Take(8).constData()));
        break;
      case kText:
        record.Data = Variant(QString::fromUtf8(UnprotectText(Take(Length()))));
        break;
      case kBytes:
        record.Kind = TxrPropRecord::Bytes;
        record.Raw = Take(Length());
        break;
      case kCollection: {
        if (depth >= kMaxCollectionDepth) Fail(QStringLiteral("collections nested too deep"));
        record.Kind = TxrPropRecord::Collection;
        const std::uint32_t count = Length();
        // Every item takes at least its 4-byte record count.
        if (count > static_cast<std::uint64_t>(bytes_.size() - position_) / 4) Fail(QStringLiteral("item count"));
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint32_t recordCount = Length();
          // A record takes at least 3 bytes: name length, one name byte and kind. With 10 bytes
          // left, a count of 4 is refused before any record is read.
          if (recordCount > static_cast<std::uint64_t>(bytes_.size() - position_) / 3)
            Fail(QStringLiteral("record count"));
          record.Items.push_back(Records(recordCount, depth + 1));
        }
        break;
      }
      default:
        Fail(QStringLiteral("unknown value kind"));
    }
    return record;
  }

  const QByteArray& bytes_;
  qsizetype position_ = 0;
};

}  // namespace

TxrPropRecord TxrPropRecord::OfValue(const QString& name, const Variant& value) {
  TxrPropRecord record;
  record.Name = name;
  record.Data = value;
  return record;
}

TxrPropRecord TxrPropRecord::OfBytes(const QString& name, const QByteArray& bytes) {
  TxrPropRecord record;
  record.Name = name;
  record.Kind = Bytes;
  record.Raw = bytes;
  return record;
}

// Takes the items by value and moves them, so a caller passing a temporary avoids copying the
// nested records.
TxrPropRecord TxrPropRecord::OfCollection(const QString& name, std::vector<TxrPropRecords> items) {
  TxrPropRecord record;
  record.Name = name;
  record.Kind = Collection;
  record.Items = std::move(items);
  return record;
}

QByteArray EncodePropData(const TxrPropRecords& records) {
  PropDataWriter writer;
  writer.Records(records);
  return writer.bytes;
}

// Any fault in the layout raises out of the whole call, so the caller never gets a partial list.
TxrPropRecords DecodePropData(const QByteArray& bytes) {
  PropDataReader reader(bytes);
  return reader.Records(PropDataReader::kToEnd, 0);
}

QByteArray ProtectText(const QByteArray& text) {
  QByteArray protectedText;
  protectedText.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Byte 1 is escaped as well, because UnprotectText would otherwise take it for the mark and
    // alter the byte after it.
    if (byte >= 128 || byte == 1)
      protectedText.append('\x01').append(static_cast<char>((byte - 128) & 0xFF));
    else
      protectedText.append(c);
  }
  return protectedText;
}

QByteArray UnprotectText(const QByteArray& text) {
  QByteArray plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The mark and its follower are consumed together, the addition wrapping at 256: 01 43 gives
    // C3, and 01 81 gives 01. A mark at the very end has no follower and is copied unchanged.
    if (text[i] == '\x01' && i + 1 < text.size())
      plain.append(static_cast<char>((static_cast<unsigned char>(text[++i]) + 128) & 0xFF));
    else
      plain.append(text[i]);
  }
  return plain;
}
