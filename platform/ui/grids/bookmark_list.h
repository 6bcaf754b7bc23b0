// TBookmarkList: the records chosen in a data grid with multi-select, kept
// in the data set's record order.
#pragma once

#include "platform/data/data_set.h"

#include <vector>

class TCustomDBGrid;

class TBookmarkList {
public:
  explicit TBookmarkList(TCustomDBGrid* grid);
  TBookmarkList(const TBookmarkList&) = delete;
  TBookmarkList& operator=(const TBookmarkList&) = delete;

  int Count() const { return static_cast<int>(list_.size()); }
  TBookmark Items(int index) const;  // EListError out of range
  // The current record's bookmark (none without an active link).
  TBookmark CurrentRow() const;
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool value);
  void Clear();
  // Deletes the chosen records from the data set, then forgets them.
  void Delete();
  // True with index set when the bookmark is chosen.
  bool Find(const TBookmark& bookmark, int& index) const;
  int IndexOf(const TBookmark& bookmark) const;
  // Forgets bookmarks of records that no longer exist; true when any went.
  bool Refresh();

  // The link became active or inactive: the list is emptied.
  void LinkActive(bool value);

private:
  TDataSet* DataSet() const;
  void Invalidate() const;

  TCustomDBGrid* grid_;
  std::vector<TBookmark> list_;
};
