// The records chosen in the family's grid with multi-select: in the order
// they were chosen, with a hashed index beside the list, since painting asks
// about every cell and a selection may hold thousands of records.
#pragma once

#include "platform/data/data_set.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

class TdcSelectedRecords {
public:
  const std::vector<TBookmark>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  bool Contains(const TBookmark& bookmark) const { return index_.contains(bookmark); }
  // The entry's place in the list, or -1.
  int IndexOf(const TBookmark& bookmark) const {
    if (!Contains(bookmark)) return -1;
    return static_cast<int>(std::find(items_.begin(), items_.end(), bookmark) - items_.begin());
  }
  // A bookmark already chosen is not added twice.
  void Add(const TBookmark& bookmark) {
    if (index_.insert(bookmark).second) items_.push_back(bookmark);
  }
  void EraseAt(std::size_t index) {
    index_.erase(items_[index]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  void Clear() {
    items_.clear();
    index_.clear();
  }

private:
  std::vector<TBookmark> items_;
  std::unordered_set<TBookmark> index_;
};
