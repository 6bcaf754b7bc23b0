// TItemStrings: strings with objects, optionally sorted, reporting each
// change to the control that shows them.
#include "platform/ui/controls/item_strings.h"

#include <algorithm>

// Keeps texts with their objects in items_ and tells the sink about changes to the lines. The list
// is altered first and the sink called afterwards, so the sink already finds the new state when it
// reads back. sink_ is used without a null test, so it must be valid and outlive its use here.
TItemStrings::TItemStrings(Sink* sink) : sink_(sink) {}

void TItemStrings::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

void TItemStrings::SetSorted(bool value) {
  if (value == sorted_) return;
  sorted_ = value;
  // Switching sorting off leaves the lines in their present order, so there is nothing to report.
  if (!sorted_) return;
  std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
    return CompareStrings(a.text, b.text) < 0;
  });
  sink_->ItemsReset();
}

QString TItemStrings::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].text;
}

void TItemStrings::Put(int index, const QString& s) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)].text = s;
  sink_->ItemChanged(index, s);
}

TObject* TItemStrings::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].object;
}

void TItemStrings::PutObject(int index, TObject* object) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)].object = object;
}

// Needs items_ in sorted order. A new string goes after its equals: "b" into "a", "b", "b", "c"
// gives 3.
int TItemStrings::SortedPosition(const QString& s) const {
  const auto it = std::upper_bound(items_.begin(), items_.end(), s, [this](const QString& v, const Item& item) {
    return CompareStrings(v, item.text) < 0;
  });
  return static_cast<int>(it - items_.begin());
}

int TItemStrings::Add(const QString& s) {
  return AddObject(s, nullptr);
}

int TItemStrings::AddObject(const QString& s, TObject* object) {
  const int index = sorted_ ? SortedPosition(s) : Count();
  items_.insert(items_.begin() + index, Item{s, object});
  sink_->ItemInserted(index, s);
  return index;
}

void TItemStrings::Insert(int index, const QString& s) {
  InsertObject(index, s, nullptr);
}

void TItemStrings::InsertObject(int index, const QString& s, TObject* object) {
  // Unlike CheckIndex this allows Count(), which appends.
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, Item{s, object});
  sink_->ItemInserted(index, s);
}

void TItemStrings::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  sink_->ItemDeleted(index);
}

void TItemStrings::Clear() {
  items_.clear();
  sink_->ItemsReset();
}

void TItemStrings::Exchange(int index1, int index2) {
  // Both indexes are checked before anything moves. The objects travel with their texts.
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
  sink_->ItemChanged(index1, items_[static_cast<size_t>(index1)].text);
  sink_->ItemChanged(index2, items_[static_cast<size_t>(index2)].text);
}

// Equality is decided by CompareStrings, as in sorting; the first match wins, and -1 means none.
int TItemStrings::IndexOf(const QString& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(items_[static_cast<size_t>(i)].text, s) == 0) return i;
  return -1;
}

void TItemStrings::SetUpdateState(bool updating) {
  sink_->ItemsUpdating(updating);
}
