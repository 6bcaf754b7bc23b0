// The record buffer behind TDataSet: every row of an open data set packed
// into one compact byte block, the visible order (filter and sort applied),
// and stable row ids for bookmarks. Knows nothing of fields or events.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QByteArray>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Values of one row in a byte block: a tag per value, then its payload
// (variable-length integers, 8-byte reals, ASCII, UTF-8 or UTF-16 text, raw bytes).
// A Variant costs 24 bytes plus a shared string; a packed ASCII text costs
// its length plus two bytes, which is what keeps large tables in memory.
class TPackedRow {
public:
  TPackedRow() = default;
  explicit TPackedRow(std::span<const Variant> values);
  TPackedRow(TPackedRow&&) noexcept = default;
  TPackedRow& operator=(TPackedRow&&) noexcept = default;

  bool IsEmpty() const { return !bytes_; }
  Variant Value(int column) const;
  bool IsNull(int column) const;
  // The bytes of a blob or text column without going through a Variant.
  QByteArray Bytes(int column) const;
  std::vector<Variant> Values(int columnCount) const;
  TPackedRow Clone() const;

private:
  const std::uint8_t* Seek(int column) const;

  std::unique_ptr<std::uint8_t[]> bytes_;  // 4-byte size, then the values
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

class TRecordStore {
public:
  // Ids of rows from an earlier load never match rows of a later one.
  TRecordStore();

  void Clear();
  TStoredRow* AddLoaded(std::span<const Variant> values);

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

private:
  void RenumberView();
  TStoredRow* NewRow();

  std::deque<TStoredRow> pool_;  // owns the rows; index + 1 is the row's id
  std::vector<TStoredRow*> rows_;
  std::vector<TStoredRow*> view_;
  std::int64_t generation_;
};
