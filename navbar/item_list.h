// The ordered, owning item list behind the side bar's header and button
// collections: positions, moves, extraction for deletion and the generated
// names ("nbHeader1", "nbButton2", ...).
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QString>
#include <algorithm>
#include <memory>
#include <vector>

template <class TItem>
class TnbItemList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TItem* At(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  // EListError "List index out of bounds (n)" outside 0 .. Count - 1.
  TItem* Checked(int index) const {
    if (index < 0 || index >= Count())
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return At(index);
  }
  // Null outside 0 .. Count - 1.
  TItem* Find(int index) const { return index >= 0 && index < Count() ? At(index) : nullptr; }
  int IndexOf(const TItem* item) const {
    for (int i = 0; i < Count(); ++i)
      if (At(i) == item) return i;
    return -1;
  }

  TItem* Insert(int index, std::unique_ptr<TItem> item) {
    index = std::clamp(index, 0, Count());
    TItem* raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    return raw;
  }
  // Takes the item out of the list; the caller frees it.
  std::unique_ptr<TItem> Take(int index) {
    std::unique_ptr<TItem> item = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  // Moves the item at from to position to (clamped to the last position).
  void Move(int from, int to) {
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    std::unique_ptr<TItem> item = Take(from);
    items_.insert(items_.begin() + to, std::move(item));
  }

  // True when an item other than except bears name, compared without case.
  bool NameTaken(const QString& name, const TItem* except = nullptr) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) {
      return item.get() != except && SameText(item->Name(), name);
    });
  }
  // The first of pattern formatted with 1, 2, 3, ... that no item bears.
  QString UniqueName(const QString& pattern) const {
    for (int n = 1;; ++n) {
      const QString name = Format(pattern, {n});
      if (!NameTaken(name)) return name;
    }
  }

private:
  std::vector<std::unique_ptr<TItem>> items_;
};
