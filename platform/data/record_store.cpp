// The packed row format, the arena that holds loaded rows, and the record
// store's bookkeeping of base order, visible order and row ids (see
// invariants 1-3 and 9 in data_set.cpp).
#include "platform/data/record_store.h"

#include "platform/rtl/exceptions.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

enum Tag : std::uint8_t { tagNull, tagFalse, tagTrue, tagInt, tagDouble, tagCurrency, tagDate,
                          tagAscii, tagUtf16, tagBytes, tagUtf8 };

constexpr std::size_t kSizeBytes = 4;

using TBytes = std::vector<std::uint8_t>;

void PutVarint(TBytes& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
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
void PutRaw(TBytes& out, T value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

template <class T>
T GetRaw(const std::uint8_t*& p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

// A tag, a length, then the bytes.
void PutRun(TBytes& out, Tag tag, std::uint64_t length, const void* data, std::size_t byteCount) {
  out.push_back(tag);
  PutVarint(out, length);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + byteCount);
}

// UTF-8 text keeps its length in QChars ahead of its bytes: reading it back
// then sizes the string without a pass over the bytes.
void PutUtf8(TBytes& out, const void* data, std::size_t byteCount, qsizetype utf16Length) {
  out.push_back(tagUtf8);
  PutVarint(out, static_cast<std::uint64_t>(utf16Length));
  PutVarint(out, byteCount);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + byteCount);
}

bool IsAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// What packing needs to know of UTF-8 text, found in one pass that moves
// eight bytes at a time over ASCII: whether it is all ASCII, whether it is
// valid (no overlong forms, no surrogates, nothing past U+10FFFF: the bytes
// QString keeps as they are), and how many QChars (UTF-16 units) it decodes
// to, two for a four-byte character.
struct TUtf8Shape {
  bool ascii;
  bool valid;
  qsizetype utf16Length;
};

constexpr std::uint64_t kTopBits = 0x8080808080808080;

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of a valid multi-byte sequence at p (lead byte p[0], n bytes
// left), else 0.
qsizetype ValidSequenceLength(const std::uint8_t* p, qsizetype n) {
  const std::uint8_t lead = p[0];
  // The second byte's range narrows after E0, ED, F0 and F4.
  std::uint8_t low = 0x80, high = 0xBF;
  qsizetype length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (n < length || p[1] < low || p[1] > high) return 0;
  for (qsizetype k = 2; k < length; ++k)
    if (!IsContinuation(p[k])) return 0;
  return length;
}

// The end of the ASCII run from i: eight bytes at a time, then one by one.
qsizetype AsciiRunEnd(const std::uint8_t* p, qsizetype i, qsizetype n) {
  for (std::uint64_t word; i + 8 <= n; i += 8) {
    std::memcpy(&word, p + i, 8);
    if (word & kTopBits) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

TUtf8Shape ShapeOf(QByteArrayView utf8) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const qsizetype n = utf8.size();
  qsizetype units = 0;
  for (qsizetype i = 0;;) {
    const qsizetype asciiEnd = AsciiRunEnd(p, i, n);
    units += asciiEnd - i;
    i = asciiEnd;
    if (i == n) return {units == n, true, units};
    do {
      const qsizetype length = ValidSequenceLength(p + i, n - i);
      if (length == 0) return {false, false, 0};
      i += length;
      units += length == 4 ? 2 : 1;
    } while (i < n && p[i] >= 0x80);
  }
}

// Decodes UTF-8 that ShapeOf found valid, into utf16Length QChars, without
// the checks QString::fromUtf8 makes again.
QString DecodeValidUtf8(const std::uint8_t* p, qsizetype n, qsizetype utf16Length) {
  QString text(utf16Length, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (qsizetype i = 0; i < n;) {
    const std::uint32_t lead = p[i];
    if (lead < 0x80) {
      *out++ = static_cast<char16_t>(lead);
      ++i;
    } else if (lead < 0xE0) {
      *out++ = static_cast<char16_t>((lead & 0x1F) << 6 | (p[i + 1] & 0x3F));
      i += 2;
    } else if (lead < 0xF0) {
      *out++ = static_cast<char16_t>((lead & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
      i += 3;
    } else {
      const std::uint32_t point =
          ((lead & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F)) - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (point >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
      i += 4;
    }
  }
  return text;
}

bool StartsWithByteOrderMark(QByteArrayView utf8) {
  return utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF';
}

// Any value but a string: TRowPacker::AddText packs those.
void PutValue(TBytes& out, const Variant& v) {
  switch (v.Type()) {
    case varEmpty:
    case varNull: out.push_back(tagNull); return;
    case varBoolean: out.push_back(v.AsBoolean() ? tagTrue : tagFalse); return;
    case varSingle:
    case varDouble: out.push_back(tagDouble); PutRaw(out, v.AsDouble()); return;
    case varCurrency: out.push_back(tagCurrency); PutRaw(out, v.AsCurrency().scaled); return;
    case varDate: out.push_back(tagDate); PutRaw(out, v.AsDateTime()); return;
    case varArray: {
      const QByteArray bytes = VariantToBytes(v);
      PutRun(out, tagBytes, static_cast<std::uint64_t>(bytes.size()), bytes.constData(),
             static_cast<std::size_t>(bytes.size()));
      return;
    }
    case varObject: throw EVariantError(QStringLiteral("An object cannot be stored in a record"));
    default: {  // the integer kinds, zigzag-encoded
      const std::int64_t i = v.AsInt64();
      out.push_back(tagInt);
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
    case tagUtf8: GetVarint(p); [[fallthrough]];  // past the length in QChars
    case tagAscii:
    case tagBytes: { const auto n = GetVarint(p); p += n; return; }
    case tagUtf16: { const auto n = GetVarint(p); p += n * 2; return; }
    default: return;
  }
}

bool IsTextTag(std::uint8_t tag) { return tag == tagAscii || tag == tagUtf8 || tag == tagUtf16; }

// p points at the tag of a text value.
QString ReadText(const std::uint8_t* p) {
  const std::uint8_t tag = *p++;
  if (tag == tagUtf8) {
    const auto utf16Length = static_cast<qsizetype>(GetVarint(p));
    const auto n = static_cast<qsizetype>(GetVarint(p));
    return DecodeValidUtf8(p, n, utf16Length);
  }
  const auto n = static_cast<qsizetype>(GetVarint(p));
  if (tag == tagAscii) return QString::fromLatin1(reinterpret_cast<const char*>(p), n);
  QString s(n, Qt::Uninitialized);
  std::memcpy(s.data(), p, static_cast<std::size_t>(n) * 2);
  return s;
}

Variant ReadValue(const std::uint8_t* p) {
  if (IsTextTag(*p)) return Variant(ReadText(p));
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
    case tagBytes: {
      const auto n = static_cast<qsizetype>(GetVarint(p));
      return BytesToVariant(QByteArray(reinterpret_cast<const char*>(p), n));
    }
    default: return Variant::Null();
  }
}

}  // namespace

// --- TRowPacker ---
// Texts: ASCII as one byte a character; other texts as UTF-8 or UTF-16,
// whichever is shorter. Both Add paths give the same bytes for the same text.

void TRowPacker::Add(const Variant& value) {
  if (VarIsStr(value)) AddText(value.AsString());
  else PutValue(bytes_, value);
  ++count_;
}

void TRowPacker::AddText(const QString& text) {
  if (IsAscii(text)) {
    bytes_.push_back(tagAscii);
    PutVarint(bytes_, static_cast<std::uint64_t>(text.size()));
    for (QChar c : text) bytes_.push_back(static_cast<std::uint8_t>(c.unicode()));
    return;
  }
  const QByteArray utf8 = text.toUtf8();
  if (utf8.size() <= text.size() * 2)
    PutUtf8(bytes_, utf8.constData(), static_cast<std::size_t>(utf8.size()), text.size());
  else
    PutRun(bytes_, tagUtf16, static_cast<std::uint64_t>(text.size()), text.utf16(),
           static_cast<std::size_t>(text.size()) * 2);
}

// Valid UTF-8 round-trips through QString unchanged, so it can be stored as
// given, except for a leading byte order mark, which QString::fromUtf8 drops;
// that and invalid bytes (replaced by QString) take the QString path.
void TRowPacker::AddUtf8(QByteArrayView utf8) {
  const auto length = static_cast<std::uint64_t>(utf8.size());
  const auto byteCount = static_cast<std::size_t>(utf8.size());
  const TUtf8Shape shape = ShapeOf(utf8);
  if (shape.ascii)
    PutRun(bytes_, tagAscii, length, utf8.data(), byteCount);
  else if (shape.valid && utf8.size() <= shape.utf16Length * 2 && !StartsWithByteOrderMark(utf8))
    PutUtf8(bytes_, utf8.data(), byteCount, shape.utf16Length);
  else
    AddText(QString::fromUtf8(utf8));
  ++count_;
}

namespace {

// The value last found in a block: reading a row's fields in order then
// skips each value once, not once for every later field. A block's bytes
// never change while it lives; a block that goes is forgotten here first
// (a new one may take its address).
struct TLastSeek {
  const std::uint8_t* block = nullptr;
  int column = 0;
  const std::uint8_t* value = nullptr;
};
TLastSeek lastSeek;  // the program runs on one thread

}  // namespace

// --- TRowArena ---

namespace {
constexpr std::size_t kFirstChunk = 4 * 1024;
constexpr std::size_t kLargestChunk = 2 * 1024 * 1024;  // the huge page size of x86-64 and arm64
// A huge page is resident as a whole once touched, however little of it the
// last rows use: huge pages wait until the arena holds 3 MiB, which keeps that
// waste under two thirds of the rows, and small for the long tables they serve.
constexpr std::size_t kHugePagesFrom = 3 * 1024 * 1024;
}  // namespace

void TFreeRowChunk::operator()(std::uint8_t* chunk) const { std::free(chunk); }

TRowChunk NewRowChunk(std::size_t size, bool huge) {
  const std::size_t align = huge ? kLargestChunk : alignof(std::max_align_t);
  const std::size_t rounded = (size + align - 1) / align * align;
  TRowChunk chunk(static_cast<std::uint8_t*>(std::aligned_alloc(align, rounded)));
  if (!chunk) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  if (huge) madvise(chunk.get(), rounded, MADV_HUGEPAGE);  // only advice: failure is harmless
#endif
  return chunk;
}

std::uint8_t* TRowArena::Allocate(std::size_t size) {
  if (size > left_) {
    // A row too big to share a largest chunk gets one of its own; the current chunk keeps filling.
    if (size > kLargestChunk / 8) {
      held_ += size;
      return chunks_.emplace_back(NewRowChunk(size, false)).get();
    }
    // Chunks double, and take at least eight rows of this size.
    const std::size_t chunkSize =
        std::min(std::max({chunkSize_ * 2, kFirstChunk, std::bit_ceil(size * 8)}), kLargestChunk);
    const bool huge = chunkSize == kLargestChunk && held_ >= kHugePagesFrom;
    next_ = chunks_.emplace_back(NewRowChunk(chunkSize, huge)).get();
    held_ += chunkSize;
    left_ = chunkSize_ = chunkSize;
  }
  std::uint8_t* block = next_;
  next_ += size;
  left_ -= size;
  return block;
}

void TRowArena::Clear() {
  lastSeek = {};  // its block may be in a chunk that goes
  chunks_.clear();
  next_ = nullptr;
  left_ = chunkSize_ = held_ = 0;
}

// --- TPackedRow ---

namespace {
std::size_t BlockSize(const TRowPacker& values) { return kSizeBytes + values.Bytes().size(); }

std::uint8_t* WriteBlock(const TRowPacker& values, std::uint8_t* block) {
  const auto size = static_cast<std::uint32_t>(values.Bytes().size());
  std::memcpy(block, &size, kSizeBytes);
  std::memcpy(block + kSizeBytes, values.Bytes().data(), size);
  return block;
}

TRowPacker Pack(std::span<const Variant> values) {
  TRowPacker packer;
  for (const Variant& v : values) packer.Add(v);
  return packer;
}
}  // namespace

TPackedRow::TPackedRow(std::span<const Variant> values) : TPackedRow(Pack(values)) {}

TPackedRow::TPackedRow(const TRowPacker& values)
    : owned_(std::make_unique_for_overwrite<std::uint8_t[]>(BlockSize(values))) {
  bytes_ = WriteBlock(values, owned_.get());
}

TPackedRow::TPackedRow(const TRowPacker& values, TRowArena& arena)
    : bytes_(WriteBlock(values, arena.Allocate(BlockSize(values)))) {}

TPackedRow::TPackedRow(TPackedRow&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), owned_(std::move(other.owned_)) {}

TPackedRow& TPackedRow::operator=(TPackedRow&& other) noexcept {
  ForgetSeek(bytes_);
  bytes_ = std::exchange(other.bytes_, nullptr);
  owned_ = std::move(other.owned_);
  return *this;
}

TPackedRow::~TPackedRow() { ForgetSeek(bytes_); }

void TPackedRow::ForgetSeek(const std::uint8_t* block) {
  if (lastSeek.block == block) lastSeek = {};
}

const std::uint8_t* TPackedRow::Seek(int column) const {
  const bool onward = lastSeek.block == bytes_ && lastSeek.column <= column;
  const std::uint8_t* p = onward ? lastSeek.value : bytes_ + kSizeBytes;
  for (int i = onward ? lastSeek.column : 0; i < column; ++i) SkipValue(p);
  lastSeek = {bytes_, column, p};
  return p;
}

Variant TPackedRow::Value(int column) const {
  if (!bytes_) return Variant::Null();
  return ReadValue(Seek(column));
}

bool TPackedRow::IsNull(int column) const { return !bytes_ || *Seek(column) == tagNull; }

std::optional<QString> TPackedRow::Text(int column) const {
  if (!bytes_) return std::nullopt;
  const std::uint8_t* p = Seek(column);
  if (!IsTextTag(*p)) return std::nullopt;
  return ReadText(p);
}

QByteArray TPackedRow::Bytes(int column) const {
  if (!bytes_) return {};
  const std::uint8_t* p = Seek(column);
  const std::uint8_t tag = *p++;
  if (tag != tagBytes && tag != tagAscii && tag != tagUtf8) return VarToStr(ReadValue(p - 1)).toUtf8();
  if (tag == tagUtf8) GetVarint(p);  // the length in QChars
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
  const std::uint8_t* p = bytes_ + kSizeBytes;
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
  std::memcpy(&size, bytes_, kSizeBytes);
  copy.owned_ = std::make_unique_for_overwrite<std::uint8_t[]>(kSizeBytes + size);
  std::memcpy(copy.owned_.get(), bytes_, kSizeBytes + size);
  copy.bytes_ = copy.owned_.get();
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

// --- TRowPool ---

namespace {
// The chunk holding index, and the index of its first row.
std::pair<std::size_t, std::size_t> ChunkOf(std::size_t index, std::size_t firstChunkRows) {
  const std::size_t chunk = static_cast<std::size_t>(std::bit_width(index / firstChunkRows + 1)) - 1;
  return {chunk, firstChunkRows * ((std::size_t{1} << chunk) - 1)};
}


TStoredRow* RowsOf(const TRowChunk& chunk) { return reinterpret_cast<TStoredRow*>(chunk.get()); }
}  // namespace

TStoredRow& TRowPool::Add() {
  const auto [chunk, first] = ChunkOf(size_, kFirstChunkRows);
  if (chunk == chunks_.size()) {
    const std::size_t bytes = (kFirstChunkRows << chunk) * sizeof(TStoredRow);
    chunks_.emplace_back(NewRowChunk(bytes, bytes >= kLargestChunk));
  }
  TStoredRow* row = new (RowsOf(chunks_[chunk]) + (size_ - first)) TStoredRow();
  ++size_;
  return *row;
}

TStoredRow& TRowPool::operator[](std::size_t index) const {
  const auto [chunk, first] = ChunkOf(index, kFirstChunkRows);
  return RowsOf(chunks_[chunk])[index - first];
}

void TRowPool::Clear() {
  for (std::size_t i = 0; i < size_; ++i) std::destroy_at(&(*this)[i]);
  size_ = 0;
  chunks_.clear();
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
  ForgetKept();
  view_.clear();
  rows_.clear();
  pool_.Clear();
  arena_.Clear();
  generation_ = NextGeneration();
}

TStoredRow* TRecordStore::NewRow() {
  TStoredRow& row = pool_.Add();
  row.index = static_cast<std::int32_t>(pool_.Size() - 1);
  return &row;
}

TStoredRow* TRecordStore::AddLoaded(const TRowPacker& values) {
  TStoredRow* row = NewRow();
  row->data = TPackedRow(values, arena_);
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
  ShowNewRow(row, index);
  return row;
}

void TRecordStore::ShowNewRow(TStoredRow* row, int index) {
  view_.insert(view_.begin() + std::clamp(index, 0, ViewCount()), row);
  RenumberView();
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
  EndRow(row);
}

// A row that is gone keeps its place in the pool (ids stay unique) and nothing else.
void TRecordStore::EndRow(TStoredRow* row) {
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

void TRecordStore::Keep(TStoredRow* row) {
  if (!keepingOrder_) keepingOrder_ = rows_;
  if (!keptRows_.insert(row).second) return;
  kept_.push_back({row, row->data.Clone(), row->original ? std::make_unique<TPackedRow>(row->original->Clone()) : nullptr,
                   row->status});
}

void TRecordStore::TakeBack() {
  if (!keepingOrder_) return;
  // The rows of the base order, marked by their place in the pool: one
  // allocation, where a set of them allocated a node a row.
  std::vector<bool> before(pool_.Size());
  for (const TStoredRow* row : *keepingOrder_) before[static_cast<std::size_t>(row->index)] = true;
  const auto wasStored = [&](const TStoredRow* row) { return before[static_cast<std::size_t>(row->index)]; };
  for (TStoredRow* row : rows_)
    if (!wasStored(row)) EndRow(row);
  for (TKeptRow& kept : kept_) {
    if (!wasStored(kept.row)) continue;
    kept.row->data = std::move(kept.data);
    kept.row->original = std::move(kept.original);
    kept.row->status = kept.status;
  }
  rows_ = std::move(*keepingOrder_);
  ForgetKept();
}

void TRecordStore::ForgetKept() {
  keepingOrder_.reset();
  kept_.clear();
  keptRows_.clear();
}

std::int64_t TRecordStore::IdOf(const TStoredRow* row) const {
  return (generation_ << 32) | (static_cast<std::int64_t>(row->index) + 1);
}

TStoredRow* TRecordStore::RowById(std::int64_t id) const {
  if ((id >> 32) != generation_) return nullptr;
  const std::int64_t index = (id & 0xFFFFFFFF) - 1;
  if (index < 0 || index >= static_cast<std::int64_t>(pool_.Size())) return nullptr;
  TStoredRow* row = &pool_[static_cast<std::size_t>(index)];
  return row->status == TRowStatus::Dead ? nullptr : row;
}
