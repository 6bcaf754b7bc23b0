// The report's own stored collections (data sets, variables, styles): items
// in insertion order, each a persistent object with published properties,
// stored as one PropData collection record whose items hold one record per
// property ("Font.Name" for a property of a sub-object). Texts pass through
// PropData's protection, so Chinese texts are stored and read unchanged.
#pragma once

#include "platform/rtl/persistent.h"
#include "xmlreport/xml/prop_data.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

// Items are owned; Add appends a new item.
template <class Item>
class TxrCollection {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  Item* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  Item* Add() {
    items_.push_back(std::make_unique<Item>());
    return items_.back().get();
  }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  std::vector<const TPersistent*> Persistents() const {
    std::vector<const TPersistent*> items;
    for (const auto& item : items_) items.push_back(item.get());
    return items;
  }

private:
  std::vector<std::unique_ptr<Item>> items_;
};

TxrPropRecord WriteCollectionProtected(const QString& name, const std::vector<const TPersistent*>& items);
// Adds one item per stored item through add and sets its properties; a
// property an item does not have, or a value it refuses, is skipped.
void ReadCollectionProtected(const TxrPropRecord& record, const std::function<TPersistent*()>& add);
