// TCollection: an ordered set of items it owns, all made by one item factory.
// Every item knows its collection, its position and an ID that no other item
// of the collection ever had.
#pragma once

#include "platform/rtl/persistent.h"

#include <functional>
#include <vector>

class TCollection;

class TCollectionItem : public TPersistent {
public:
  // Joins collection (when given) at its end.
  explicit TCollectionItem(TCollection* collection = nullptr);
  // Leaves its collection first, so the collection never holds a freed item.
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  // Moves the item to the end of another collection (null: to none).
  void SetCollection(TCollection* collection);
  int ID() const { return id_; }
  int Index() const;  // -1 outside a collection
  // Moves the item inside its collection; EListError outside 0..Count-1.
  void SetIndex(int index);

  TPersistent* GetOwner() const override;

private:
  friend class TCollection;

  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public TPersistent {
public:
  using ItemFactory = std::function<TCollectionItem*()>;

  // Plain TCollectionItem items unless a factory makes the item class's own.
  explicit TCollection(ItemFactory newItem = {});
  ~TCollection() override;  // frees the items

  int Count() const { return static_cast<int>(items_.size()); }
  // EListError "List index out of bounds (<index>)" outside 0..Count-1.
  TCollectionItem* Items(int index) const;

  TCollectionItem* Add();
  TCollectionItem* Insert(int index);  // index may be Count
  void Delete(int index);  // frees the item
  void Clear();            // frees every item
  TCollectionItem* FindItemID(int id) const;  // null when no item has it

  // From another collection: the items are replaced by new ones assigned from the source's.
  void Assign(TPersistent* source) override;

private:
  friend class TCollectionItem;

  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);

  ItemFactory newItem_;
  std::vector<TCollectionItem*> items_;
  int nextId_ = 0;
};
