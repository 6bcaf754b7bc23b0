// The record buffer behind TDataSet: every row of an open data set packed
// into one compact byte block (the blocks of a load share an arena), the
// visible order (filter and sort applied), and stable row ids for bookmarks.
// Knows nothing of fields or events.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

// Encodes one row, value by value, into a buffer that is reused from row to
// row: loading a table allocates nothing per value.
class TRowPacker {
public:
  void Clear() {
    bytes_.clear();
    count_ = 0;
  }
  void Add(const Variant& value);
  // Text given as UTF-8 bytes, packed exactly as Add(QString::fromUtf8(utf8))
  // packs it, without building the string when the bytes can stay as they are.
  void AddUtf8(QByteArrayView utf8);
  int Count() const { return count_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
  void AddText(const QString& text);

  std::vector<std::uint8_t> bytes_;
  int count_ = 0;
};

// A heap block for many rows; one of 2 MiB or more sits on a huge-page
// boundary and asks for huge pages: a load fills it densely, and one page
// fault then maps all of it instead of one 4 KiB page, which is most of what
// touching fresh memory costs.
struct TFreeRowChunk {
  void operator()(std::uint8_t* chunk) const;
};
using TRowChunk = std::unique_ptr<std::uint8_t[], TFreeRowChunk>;
TRowChunk NewRowChunk(std::size_t size, bool huge);

// Bump storage for the blocks of loaded rows: one heap chunk per many rows
// instead of a heap block per row. Chunks double from a small first one up to
// 2 MiB, so a short table stays small and a long one takes few chunks, on huge
// pages once it is long enough. Everything goes at once, in Clear.
class TRowArena {
public:
  TRowArena() = default;
  TRowArena(const TRowArena&) = delete;
  TRowArena& operator=(const TRowArena&) = delete;

  std::uint8_t* Allocate(std::size_t size);
  void Clear();

private:
  std::vector<TRowChunk> chunks_;
  std::uint8_t* next_ = nullptr;
  std::size_t left_ = 0;       // in the current chunk
  std::size_t chunkSize_ = 0;  // of the current chunk
  std::size_t held_ = 0;       // in all chunks
};

// Values of one row in a byte block: a tag per value, then its payload
// (variable-length integers, 8-byte reals, ASCII, UTF-8 with its length in
// QChars or UTF-16 text, raw bytes).
// A Variant costs 24 bytes plus a shared string; a packed ASCII text costs
// its length plus two bytes, which is what keeps large tables in memory.
// A packed row either owns its block or borrows one from a TRowArena; a
// borrowing row must not outlive the arena's next Clear (invariant 9 in
// data_set.cpp). Clone and the Variant constructor always give an owner.
class TPackedRow {
public:
  TPackedRow() = default;
  explicit TPackedRow(std::span<const Variant> values);
  explicit TPackedRow(const TRowPacker& values);
  TPackedRow(const TRowPacker& values, TRowArena& arena);
  TPackedRow(TPackedRow&& other) noexcept;
  TPackedRow& operator=(TPackedRow&& other) noexcept;
  ~TPackedRow();

  bool IsEmpty() const { return !bytes_; }
  Variant Value(int column) const;
  bool IsNull(int column) const;
  // The text of a text value without going through a Variant; none for others.
  std::optional<QString> Text(int column) const;
  // The bytes of a blob or text column without going through a Variant.
  QByteArray Bytes(int column) const;
  std::vector<Variant> Values(int columnCount) const;
  TPackedRow Clone() const;

private:
  static void ForgetSeek(const std::uint8_t* block);
  const std::uint8_t* Seek(int column) const;

  const std::uint8_t* bytes_ = nullptr;  // 4-byte size, then the values; in owned_ or an arena
  std::unique_ptr<std::uint8_t[]> owned_;
};

// Byte arrays (varArray of integers 0..255) are how blobs travel in Variants.
Variant BytesToVariant(const QByteArray& bytes);
QByteArray VariantToBytes(const Variant& value);  // raises EVariantError for other kinds
bool IsByteArrayVariant(const Variant& value);
// Same kind and value (Null and Empty alike); never raises, unlike ==.
bool SameVariant(const Variant& a, const Variant& b);

enum class TRowStatus : std::uint8_t { Unmodified, Modified, Inserted, Deleted, Dead };

struct TStoredRow {
  TPackedRow data;
  std::unique_ptr<TPackedRow> original;  // batch mode: the values last stored
  std::int32_t viewPos = -1;             // index in the view; -1 when not visible
  std::int32_t index = 0;                // in the store's pool; gives the id
  TRowStatus status = TRowStatus::Unmodified;
};

// The rows of a store at stable addresses, found by index. Chunks double from
// kFirstChunkRows rows (chunk k starts at index kFirstChunkRows * (2^k - 1)), so
// a long load takes a few heap blocks, not one per handful of rows, and an
// index finds its chunk with no search. A chunk's rows are made as they are
// added: the unused end of the last chunk is never touched.
class TRowPool {
public:
  TRowPool() = default;
  TRowPool(const TRowPool&) = delete;
  TRowPool& operator=(const TRowPool&) = delete;
  ~TRowPool() { Clear(); }

  TStoredRow& Add();
  TStoredRow& operator[](std::size_t index) const;
  std::size_t Size() const { return size_; }
  void Clear();

private:
  static constexpr std::size_t kFirstChunkRows = 256;

  std::vector<TRowChunk> chunks_;
  std::size_t size_ = 0;
};

class TRecordStore {
public:
  // Ids of rows from an earlier load never match rows of a later one.
  TRecordStore();

  void Clear();
  // Adds a visible row, its values in the arena (invariant 9 in data_set.cpp).
  TStoredRow* AddLoaded(const TRowPacker& values);

  // --- The visible order ---
  int ViewCount() const { return static_cast<int>(view_.size()); }
  TStoredRow* ViewRow(int index) const { return view_[static_cast<std::size_t>(index)]; }
  // Position in the view; -1 when the row is not visible.
  int ViewIndexOf(const TStoredRow* row) const;
  // Rebuilds the view from the base order, keeping rows accept() passes.
  template <class Accept>
  void RebuildView(Accept accept) {
    view_.clear();
    for (TStoredRow* row : rows_) {
      const bool keep = row->status != TRowStatus::Deleted && accept(row);
      row->viewPos = keep ? static_cast<std::int32_t>(view_.size()) : -1;
      if (keep) view_.push_back(row);
    }
  }

  // --- Changing rows ---
  // A new, not yet stored row shown at view index (the end when index == ViewCount).
  TStoredRow* NewRowInView(int index);
  // Shows a new row again at view index (clamped) after the view was rebuilt without it.
  void ShowNewRow(TStoredRow* row, int index);
  // Gives a new row its place in the base order, before the row that follows it in the view.
  void CommitNewRow(TStoredRow* row);
  void DropNewRow(TStoredRow* row);
  // Removes the row for good.
  void Remove(TStoredRow* row);
  // Batch mode: the row leaves the view but keeps its place until applied.
  void MarkDeleted(TStoredRow* row);
  // Orders the base rows stably by the keys keyOf(row) gives, compared by
  // less(keyA, keyB); the view keeps its rows in the new order.
  template <class KeyOf, class Less>
  void Sort(KeyOf keyOf, Less less) {
    using Key = decltype(keyOf(rows_.front()));
    std::vector<std::pair<Key, TStoredRow*>> keyed;
    keyed.reserve(rows_.size());
    for (TStoredRow* row : rows_) keyed.emplace_back(keyOf(row), row);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].second;
    RebuildView([](const TStoredRow* row) { return row->viewPos >= 0; });
  }

  // --- Bookmarks ---
  std::int64_t IdOf(const TStoredRow* row) const;
  TStoredRow* RowById(std::int64_t id) const;  // null for stale or dead ids

  // Rows of the base order, deleted ones included (batch updates walk them).
  const std::vector<TStoredRow*>& Rows() const { return rows_; }

  // --- Taking changes back ---
  // While a change may still be undone (its transaction may be rolled back),
  // Keep is called before each row changes: the first call keeps the base
  // order, each row is kept as it stood before its first change. TakeBack
  // puts the base order and every kept row back as they were and ends the
  // rows made since (the view is then the caller's to rebuild); ForgetKept
  // drops what was kept. Clear forgets it too.
  bool Keeping() const { return keepingOrder_.has_value(); }
  void Keep(TStoredRow* row);
  void TakeBack();
  void ForgetKept();

private:
  struct TKeptRow {
    TStoredRow* row;
    TPackedRow data;
    std::unique_ptr<TPackedRow> original;
    TRowStatus status;
  };

  void RenumberView();
  TStoredRow* NewRow();
  static void EndRow(TStoredRow* row);

  TRowArena arena_;  // the blocks of loaded rows; outlives pool_
  TRowPool pool_;    // owns the rows; index + 1 is the row's id
  std::vector<TStoredRow*> rows_;
  std::vector<TStoredRow*> view_;
  std::int64_t generation_;
  std::optional<std::vector<TStoredRow*>> keepingOrder_;  // the base order at the first Keep
  std::vector<TKeptRow> kept_;
  std::unordered_set<const TStoredRow*> keptRows_;
};
