// TBookmarkList: the multi-selection of a data grid.
#include "platform/ui/grids/bookmark_list.h"

#include "platform/data/data_source.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/grid_texts.h"

#include <algorithm>

// Keeps the bookmarks of the chosen records in a sorted list without duplicates.
// SetCurrentRowSelected holds that order, looking bookmarks up through Find and placing them by
// the data set's own comparison. The data set is fetched from the grid on each use and counts as
// absent while inactive. Clear, Refresh and selection changes repaint the grid through Invalidate.
TBookmarkList::TBookmarkList(TCustomDBGrid* grid) : grid_(grid) {}

TDataSet* TBookmarkList::DataSet() const {
  TDataSource* source = grid_->DataSource();
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  return dataSet && dataSet->Active() ? dataSet : nullptr;
}

TBookmark TBookmarkList::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(GridText(gtListIndexOutOfBounds).arg(index));
  return list_[static_cast<std::size_t>(index)];
}

TBookmark TBookmarkList::CurrentRow() const {
  const TDataSet* dataSet = DataSet();
  return dataSet ? dataSet->GetBookmark() : TBookmark();
}

bool TBookmarkList::Find(const TBookmark& bookmark, int& index) const {
  const auto it = std::find(list_.begin(), list_.end(), bookmark);
  // On a miss index equals Count(), so callers must look at the result first; IndexOf turns a miss
  // into -1. A null bookmark is reported as not found.
  index = static_cast<int>(it - list_.begin());
  return it != list_.end() && !bookmark.IsNull();
}

int TBookmarkList::IndexOf(const TBookmark& bookmark) const {
  int index = -1;
  return Find(bookmark, index) ? index : -1;
}

bool TBookmarkList::CurrentRowSelected() const {
  int index = -1;
  return Find(CurrentRow(), index);
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
  const TDataSet* dataSet = DataSet();
  const TBookmark current = CurrentRow();
  if (!dataSet || current.IsNull()) return;
  int index = -1;
  const bool present = Find(current, index);
  if (present == value) return;
  if (value) {
    // In record order: before the first chosen record that comes after it.
    const auto at = std::find_if(list_.begin(), list_.end(), [&](const TBookmark& b) {
      // With records 1 and 4 chosen, adding 3 stops at 4 and inserts before it; if nothing
      // compares later, it goes to the end.
      return dataSet->CompareBookmarks(b, current) > 0;
    });
    list_.insert(at, current);
  } else {
    list_.erase(list_.begin() + index);
  }
  Invalidate();
}

void TBookmarkList::Clear() {
  if (list_.empty()) return;
  list_.clear();
  Invalidate();
}

void TBookmarkList::Delete() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  dataSet->DisableControls();
  try {
    // Goes from the last record to the first and skips records that are already gone.
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
      if (!dataSet->BookmarkValid(*it)) continue;
      dataSet->GotoBookmark(*it);
      dataSet->Delete();
    }
  } catch (...) {
    // A failed deletion also empties the list, and EnableControls must match the DisableControls
    // above before the exception goes on.
    list_.clear();
    dataSet->EnableControls();
    throw;
  }
  list_.clear();
  dataSet->EnableControls();
}

bool TBookmarkList::Refresh() {
  const TDataSet* dataSet = DataSet();
  // Without an active data set every bookmark counts as invalid, so the list is emptied.
  const auto invalid = [dataSet](const TBookmark& b) { return !dataSet || !dataSet->BookmarkValid(b); };
  const auto end = std::remove_if(list_.begin(), list_.end(), invalid);
  const bool removed = end != list_.end();
  list_.erase(end, list_.end());
  if (removed) Invalidate();
  return removed;
}

void TBookmarkList::LinkActive(bool) { list_.clear(); }

void TBookmarkList::Invalidate() const {
  if (grid_->HandleAllocated()) grid_->Invalidate();
}
