// The packed row format and the record store's bookkeeping of base order,
// visible order and row ids (see invariants 1-3 in data_set.cpp).
#include "platform/data/record_store.h"

#include "platform/rtl/exceptions.h"

#include <cstring>

namespace {

enum Tag : std::uint8_t { tagNull, tagFalse, tagTrue, tagInt, tagDouble, tagCurrency, tagDate,
                          tagAscii, tagUtf16, tagBytes, tagUtf8 };

constexpr std::size_t kSizeBytes = 4;

void PutVarint(QByteArray& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.append(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.append(static_cast<char>(v));
}

std::uint64_t GetVarint(const std::uint8_t*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

template <class T>
void PutRaw(QByteArray& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T GetRaw(const std::uint8_t*& p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

bool IsAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// ASCII as one byte a character; other texts as UTF-8 or UTF-16, whichever is shorter.
void PutText(QByteArray& out, const QString& s) {
  if (IsAscii(s)) {
    out.append(static_cast<char>(tagAscii));
    PutVarint(out, static_cast<std::uint64_t>(s.size()));
    out.append(s.toLatin1());
    return;
  }
  const QByteArray utf8 = s.toUtf8();
  if (utf8.size() <= s.size() * 2) {
    out.append(static_cast<char>(tagUtf8));
    PutVarint(out, static_cast<std::uint64_t>(utf8.size()));
    out.append(utf8);
  } else {
    out.append(static_cast<char>(tagUtf16));
    PutVarint(out, static_cast<std::uint64_t>(s.size()));
    out.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
  }
}

void PutValue(QByteArray& out, const Variant& v) {
  switch (v.Type()) {
    case varEmpty:
    case varNull: out.append(static_cast<char>(tagNull)); return;
    case varBoolean: out.append(static_cast<char>(v.AsBoolean() ? tagTrue : tagFalse)); return;
    case varSingle:
    case varDouble: out.append(static_cast<char>(tagDouble)); PutRaw(out, v.AsDouble()); return;
    case varCurrency: out.append(static_cast<char>(tagCurrency)); PutRaw(out, v.AsCurrency().scaled); return;
    case varDate: out.append(static_cast<char>(tagDate)); PutRaw(out, v.AsDateTime()); return;
    case varString: PutText(out, v.AsString()); return;
    case varArray: {
      const QByteArray bytes = VariantToBytes(v);
      out.append(static_cast<char>(tagBytes));
      PutVarint(out, static_cast<std::uint64_t>(bytes.size()));
      out.append(bytes);
      return;
    }
    case varObject: throw EVariantError(QStringLiteral("An object cannot be stored in a record"));
    default: {  // the integer kinds, zigzag-encoded
      const std::int64_t i = v.AsInt64();
      out.append(static_cast<char>(tagInt));
      PutVarint(out, (static_cast<std::uint64_t>(i) << 1) ^ static_cast<std::uint64_t>(i >> 63));
    }
  }
}

// Skips one value; p points at its tag.
void SkipValue(const std::uint8_t*& p) {
  switch (*p++) {
    case tagInt: GetVarint(p); return;
    case tagDouble:
    case tagCurrency:
    case tagDate: p += 8; return;
    case tagAscii:
    case tagUtf8:
    case tagBytes: { const auto n = GetVarint(p); p += n; return; }
    case tagUtf16: { const auto n = GetVarint(p); p += n * 2; return; }
    default: return;
  }
}

Variant ReadValue(const std::uint8_t* p) {
  switch (*p++) {
    case tagFalse: return Variant(false);
    case tagTrue: return Variant(true);
    case tagInt: {
      const std::uint64_t z = GetVarint(p);
      const auto i = static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
      if (i >= INT32_MIN && i <= INT32_MAX) return Variant(static_cast<int>(i));
      return Variant(i);
    }
    case tagDouble: return Variant(GetRaw<double>(p));
    case tagCurrency: return Variant(Currency::FromScaled(GetRaw<std::int64_t>(p)));
    case tagDate: return Variant::FromDate(GetRaw<double>(p));
    case tagAscii: {
      const auto n = static_cast<qsizetype>(GetVarint(p));
      return Variant(QString::fromLatin1(reinterpret_cast<const char*>(p), n));
    }
    case tagUtf8: {
      const auto n = static_cast<qsizetype>(GetVarint(p));
      return Variant(QString::fromUtf8(reinterpret_cast<const char*>(p), n));
    }
    case tagUtf16: {
      const auto n = static_cast<qsizetype>(GetVarint(p));
      QString s(n, Qt::Uninitialized);
      std::memcpy(s.data(), p, static_cast<std::size_t>(n) * 2);
      return Variant(std::move(s));
    }
    case tagBytes: {
      const auto n = static_cast<qsizetype>(GetVarint(p));
      return BytesToVariant(QByteArray(reinterpret_cast<const char*>(p), n));
    }
    default: return Variant::Null();
  }
}

}  // namespace

// --- TPackedRow ---

TPackedRow::TPackedRow(std::span<const Variant> values) {
  // One encoding buffer for all rows: loading must not allocate twice per row.
  static QByteArray out;
  out.truncate(0);
  for (const Variant& v : values) PutValue(out, v);
  const auto size = static_cast<std::uint32_t>(out.size());
  bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(kSizeBytes + size);
  std::memcpy(bytes_.get(), &size, kSizeBytes);
  std::memcpy(bytes_.get() + kSizeBytes, out.constData(), size);
}

const std::uint8_t* TPackedRow::Seek(int column) const {
  const std::uint8_t* p = bytes_.get() + kSizeBytes;
  for (int i = 0; i < column; ++i) SkipValue(p);
  return p;
}

Variant TPackedRow::Value(int column) const {
  if (!bytes_) return Variant::Null();
  return ReadValue(Seek(column));
}

bool TPackedRow::IsNull(int column) const { return !bytes_ || *Seek(column) == tagNull; }

QByteArray TPackedRow::Bytes(int column) const {
  if (!bytes_) return {};
  const std::uint8_t* p = Seek(column);
  const std::uint8_t tag = *p++;
  if (tag != tagBytes && tag != tagAscii && tag != tagUtf8) return VarToStr(ReadValue(p - 1)).toUtf8();
  const auto n = static_cast<qsizetype>(GetVarint(p));
  return QByteArray(reinterpret_cast<const char*>(p), n);
}

std::vector<Variant> TPackedRow::Values(int columnCount) const {
  std::vector<Variant> values;
  values.reserve(static_cast<std::size_t>(columnCount));
  if (!bytes_) {
    values.resize(static_cast<std::size_t>(columnCount), Variant::Null());
    return values;
  }
  const std::uint8_t* p = bytes_.get() + kSizeBytes;
  for (int i = 0; i < columnCount; ++i) {
    values.push_back(ReadValue(p));
    SkipValue(p);
  }
  return values;
}

TPackedRow TPackedRow::Clone() const {
  TPackedRow copy;
  if (!bytes_) return copy;
  std::uint32_t size;
  std::memcpy(&size, bytes_.get(), kSizeBytes);
  copy.bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(kSizeBytes + size);
  std::memcpy(copy.bytes_.get(), bytes_.get(), kSizeBytes + size);
  return copy;
}

// --- Byte arrays ---

bool IsByteArrayVariant(const Variant& value) {
  if (!VarIsArray(value)) return false;
  for (const Variant& e : value.AsArray())
    if (!VarIsNumeric(e)) return false;
  return true;
}

Variant BytesToVariant(const QByteArray& bytes) {
  std::vector<Variant> elements;
  elements.reserve(static_cast<std::size_t>(bytes.size()));
  for (char c : bytes) elements.emplace_back(static_cast<unsigned char>(c));
  return VarArrayOf(std::move(elements));
}

QByteArray VariantToBytes(const Variant& value) {
  if (VarIsNull(value) || VarIsEmpty(value)) return {};
  if (VarIsStr(value)) return value.AsString().toUtf8();
  QByteArray bytes;
  const auto& elements = value.AsArray();
  bytes.reserve(static_cast<qsizetype>(elements.size()));
  for (const Variant& e : elements) bytes.append(static_cast<char>(e.AsInteger()));
  return bytes;
}

bool SameVariant(const Variant& a, const Variant& b) {
  const bool na = VarIsNull(a) || VarIsEmpty(a), nb = VarIsNull(b) || VarIsEmpty(b);
  if (na || nb) return na && nb;
  if (a.Type() != b.Type()) return false;
  try {
    return a == b;
  } catch (const Exception&) {
    return false;
  }
}

// --- TRecordStore ---

namespace {
std::int64_t NextGeneration() {
  static std::int64_t counter = 0;
  return ++counter;
}
}  // namespace

TRecordStore::TRecordStore() : generation_(NextGeneration()) {}

void TRecordStore::Clear() {
  view_.clear();
  rows_.clear();
  pool_.clear();
  generation_ = NextGeneration();
}

TStoredRow* TRecordStore::NewRow() {
  TStoredRow& row = pool_.emplace_back();
  row.index = static_cast<std::int32_t>(pool_.size() - 1);
  return &row;
}

TStoredRow* TRecordStore::AddLoaded(std::span<const Variant> values) {
  TStoredRow* row = NewRow();
  row->data = TPackedRow(values);
  row->viewPos = static_cast<std::int32_t>(view_.size());
  rows_.push_back(row);
  view_.push_back(row);
  return row;
}

int TRecordStore::ViewIndexOf(const TStoredRow* row) const { return row ? row->viewPos : -1; }

void TRecordStore::RenumberView() {
  for (std::size_t i = 0; i < view_.size(); ++i) view_[i]->viewPos = static_cast<std::int32_t>(i);
}

TStoredRow* TRecordStore::NewRowInView(int index) {
  TStoredRow* row = NewRow();
  row->status = TRowStatus::Inserted;
  view_.insert(view_.begin() + index, row);
  RenumberView();
  return row;
}

void TRecordStore::CommitNewRow(TStoredRow* row) {
  const std::size_t next = static_cast<std::size_t>(row->viewPos) + 1;
  auto at = rows_.end();
  if (next < view_.size()) at = std::find(rows_.begin(), rows_.end(), view_[next]);
  rows_.insert(at, row);
}

void TRecordStore::DropNewRow(TStoredRow* row) {
  view_.erase(view_.begin() + row->viewPos);
  RenumberView();
  row->viewPos = -1;
  row->data = TPackedRow();
  row->status = TRowStatus::Dead;
}

void TRecordStore::Remove(TStoredRow* row) {
  if (row->viewPos >= 0) view_.erase(view_.begin() + row->viewPos);
  rows_.erase(std::find(rows_.begin(), rows_.end(), row));
  RenumberView();
  row->viewPos = -1;
  row->data = TPackedRow();
  row->original.reset();
  row->status = TRowStatus::Dead;
}

void TRecordStore::MarkDeleted(TStoredRow* row) {
  if (row->viewPos >= 0) view_.erase(view_.begin() + row->viewPos);
  RenumberView();
  row->viewPos = -1;
  row->status = TRowStatus::Deleted;
}

std::int64_t TRecordStore::IdOf(const TStoredRow* row) const {
  return (generation_ << 32) | (static_cast<std::int64_t>(row->index) + 1);
}

TStoredRow* TRecordStore::RowById(std::int64_t id) const {
  if ((id >> 32) != generation_) return nullptr;
  const std::int64_t index = (id & 0xFFFFFFFF) - 1;
  if (index < 0 || index >= static_cast<std::int64_t>(pool_.size())) return nullptr;
  TStoredRow* row = const_cast<TStoredRow*>(&pool_[static_cast<std::size_t>(index)]);
  return row->status == TRowStatus::Dead ? nullptr : row;
}
