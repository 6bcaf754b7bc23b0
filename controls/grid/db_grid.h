// TdcDBGrid: the data grid forms place. It adds to the grid base the
// selection of records (one by one with Ctrl or Shift clicks, a range with
// Shift from the previous anchor, or all), kept as bookmarks of the data set.
#pragma once

#include "controls/grid/custom_db_grid.h"
#include "platform/data/data_set.h"

#include <QtCore/QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TdcDBGrid;
class TdcIniAttributes;

// Accept is true on entry; a handler vetoes with false.
using TdcMultiSelectEvent = std::function<void(TdcDBGrid* Grid, bool Selecting, bool& Accept)>;

class TdcDBGrid : public TdcCustomDBGrid {
public:
  explicit TdcDBGrid(TComponent* owner);
  ~TdcDBGrid() override;

  // The selected records in the order they were selected.
  const std::vector<TBookmark>& GridSelectedBookmarks() const { return selected_; }
  void SelectAllRecords();
  void UnselectAll() override;
  // Applies the Selected lines to the columns.
  void ApplyColumnList() { ApplySelected(); }

  // 0: the field write-back saw the field change; 1: keep a zero-sized
  // aligned grid; 2: the column being sized; 3: no blank retry while typing
  // through a mask; 4: column exit order; 5: a failed write-back on focus
  // exit propagates.
  std::array<QVariant, 6> BehaviorSwitches{false, false, 0, false, false, false};

  // Layout persistence: read at the first window creation and written at
  // destruction while enabled.
  TdcIniAttributes* IniAttributes() const { return iniAttributes_.get(); }

  TdcMultiSelectEvent OnMultiSelectRecord;
  TdcMultiSelectEvent OnMultiSelectAllRecords;

protected:
  void SelectRecord() override;
  void UnselectRecord() override;
  // Selects the records from anchor to clicked (either order); the range is
  // cleared first.
  virtual void SelectRange(const TBookmark& clicked, const TBookmark& anchor);
  virtual void UnselectRange(const TBookmark& first, const TBookmark& last);
  bool IsRecordSelected(int dataRow) override;
  bool IsCurrentRecordSelected() override;
  void DataLinkActiveChanged(bool active) override;
  void MouseDown(TMouseButton button, TShiftState shift, int X, int Y) override;
  void CreateWnd() override;
  void ApplySelected() override;
  virtual void LoadLayoutFromIni();
  virtual void SaveLayoutToIni();

private:
  TDataSet* ActiveDataSet() const;
  // The entry of the selection that denotes the same record, or -1.
  int IndexOfSelected(const TBookmark& bookmark) const;
  bool AskSelect(bool selecting);
  // Adds the current record when the handler accepts it.
  void AddCurrent();

  std::unique_ptr<TdcIniAttributes> iniAttributes_;
  bool firstWindow_ = true;
  bool destroying_ = false;
  std::vector<TBookmark> selected_;
  TBookmark anchor_;
};
