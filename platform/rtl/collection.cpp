/*
 * Keeps a collection's list and each item's back pointer in step. An item joins, moves or leaves
 * through SetCollection, which calls the private InsertItem and RemoveItem, and Add, Insert,
 * Delete and Clear all come down to that call. Deleting an item takes it off the list by way of
 * its destructor, so code that frees an item must not erase it from the list as well.
 */
#include "platform/rtl/collection.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace {

const bool collection_registered = [] {
  RegisterClassInfo<TCollectionItem, TPersistent>(QStringLiteral("TCollectionItem"));
  RegisterClassInfo<TCollection, TPersistent>(QStringLiteral("TCollection"));
  return true;
}();

}  // namespace

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == collection_) return;
  if (collection_) collection_->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int current = Index();
  if (current < 0 || index == current) return;
  CheckListIndex(index, collection_->Count() - 1);
  auto& items = collection_->items_;
  // index is the final position, since the item is taken out first: moving A to 2 in A, B, C
  // leaves B, C and then gives B, C, A.
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
}

TPersistent* TCollectionItem::GetOwner() const { return collection_; }

TCollection::TCollection(ItemFactory newItem) : newItem_(std::move(newItem)) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int index) const {
  CheckListIndex(index, Count() - 1);
  return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = newItem_ ? newItem_() : new TCollectionItem;
  item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  // Checked before Add, so a bad index creates no item. Count is allowed because Add has made the
  // list one longer by the time SetIndex checks.
  CheckListIndex(index, Count());
  TCollectionItem* item = Add();
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  while (!items_.empty()) delete items_.back();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  const auto found = std::find_if(items_.begin(), items_.end(), [id](const TCollectionItem* item) { return item->ID() == id; });
  return found == items_.end() ? nullptr : *found;
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  Clear();
  for (TCollectionItem* item : other->items_) Add()->Assign(item);
}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  // Clear and Assign do not set the counter back, so items created by Assign get IDs beyond those
  // of the items they replace.
  item->id_ = nextId_++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
  items_.erase(std::find(items_.begin(), items_.end(), item));
  item->collection_ = nullptr;
}
