// TList: an ordered list of object references that it does not own.
#pragma once

#include "platform/rtl/object.h"

#include <vector>

class TList : public TObject {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Raise EListError "List index out of bounds (<index>)" outside 0..Count-1.
  TObject* Items(int index) const;
  void SetItems(int index, TObject* item);

  int Add(TObject* item);  // answers the new item's index
  void Insert(int index, TObject* item);  // index may be Count
  void Delete(int index);
  int IndexOf(const TObject* item) const;  // -1 when absent
  int Remove(const TObject* item);  // the index the item had, or -1
  void Clear() { items_.clear(); }

private:

  std::vector<TObject*> items_;
};
