/*
 * Implements a list of raw object pointers over a vector. Methods that take an index pass it
 * through CheckListIndex, with the highest index allowed, before touching the vector. Deleting or
 * replacing an entry never frees the object.
 */
#include "platform/rtl/list.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace {

// The initializer runs the registration at program start; the bool exists only to trigger it.
const bool list_registered = [] {
  RegisterClassInfo<TList, TObject>(QStringLiteral("TList")).Property(QStringLiteral("Count"), &TList::Count, nullptr);
  return true;
}();

}  // namespace

TObject* TList::Items(int index) const {
  // For an empty list the upper bound is -1, so no index passes.
  CheckListIndex(index, Count() - 1);
  return items_[static_cast<std::size_t>(index)];
}

void TList::SetItems(int index, TObject* item) {
  CheckListIndex(index, Count() - 1);
  items_[static_cast<std::size_t>(index)] = item;
}

int TList::Add(TObject* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
  CheckListIndex(index, Count());
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
  CheckListIndex(index, Count() - 1);
  items_.erase(items_.begin() + index);
}

int TList::IndexOf(const TObject* item) const {
  const auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

// Removes the first occurrence only; further entries for the same object stay.
int TList::Remove(const TObject* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}
