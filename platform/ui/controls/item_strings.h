// TItemStrings: the Items of list-like controls (combo box, list box, check
// list box). The strings and their objects live here, so they survive the
// widget; every change is passed on to the control, which mirrors it into
// its widget while that exists.
#pragma once

#include "platform/rtl/string_list.h"

#include <vector>

class TItemStrings : public TStrings {
public:
  // What the owning control does with each change.
  class Sink {
  public:
    virtual ~Sink() = default;
    virtual void ItemInserted(int index, const QString& text) = 0;
    virtual void ItemDeleted(int index) = 0;
    virtual void ItemChanged(int index, const QString& text) = 0;
    // Cleared, or reordered by sorting: the widget is refilled.
    virtual void ItemsReset() = 0;
    virtual void ItemsUpdating(bool /*updating*/) {}
  };

  explicit TItemStrings(Sink* sink);

  // Adding to a sorted list keeps it in order (without regard to case).
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);

  int Count() const override { return static_cast<int>(items_.size()); }
  QString Get(int index) const override;
  void Put(int index, const QString& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(const QString& s) override;
  int AddObject(const QString& s, TObject* object) override;
  void Insert(int index, const QString& s) override;
  void InsertObject(int index, const QString& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  int IndexOf(const QString& s) const override;

protected:
  void SetUpdateState(bool updating) override;

private:
  struct Item {
    QString text;
    TObject* object = nullptr;
  };
  void CheckIndex(int index) const;
  int SortedPosition(const QString& s) const;

  Sink* sink_;
  std::vector<Item> items_;
  bool sorted_ = false;
};
