// TdcDBGrid: the data grid forms place. It adds to the grid base the
// selection of records (one by one with Ctrl or Shift clicks, a range with
// Shift from the previous anchor, or all), kept as bookmarks of the data set.
#pragma once

#include "controls/edit/memo_dialog.h"
#include "controls/grid/custom_db_grid.h"
#include "platform/data/data_set.h"

#include <QtCore/QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TdcDBDateTimePicker;
class TdcDBGrid;
class TdcExportOptions;
class TdcIniAttributes;
struct TdcExportRun;

// Accept is true on entry; a handler vetoes with false.
using TdcMultiSelectEvent = std::function<void(TdcDBGrid* Grid, bool Selecting, bool& Accept)>;
// Export and memo pop-up events (grid_cell_controls.cpp, export_*.cpp).
using TdcExportFieldEvent = std::function<void(TdcDBGrid* Grid, TField* Field, bool& Accept)>;
using TdcExportSYLKFormatEvent = std::function<void(TdcDBGrid* Grid, TField* Field, QString& SYLKFormat)>;
using TdcMemoOpenEvent = std::function<void(TdcDBGrid* Grid, TdcMemoDialog* MemoDialog)>;
using TdcMemoCloseEvent = std::function<void(TdcDBGrid* Grid, bool Cancel)>;
using TdcCreateDateTimePickerEvent = std::function<void(TObject* Sender, TdcDBDateTimePicker* ADateTimePicker)>;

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

  // --- Export, cell controls and memo cells (grid_cell_controls.cpp) ---
  TdcExportOptions* ExportOptions() const { return exportOptions_.get(); }
  TdcMemoAttributes MemoAttributes() const { return memoAttributes_; }
  void SetMemoAttributes(TdcMemoAttributes value);
  // The windowed control a ControlType entry names: "name" on the search
  // form, or "frame.name" inside a frame (else on the data set's owner).
  TWinControl* FindCustomControl(const QString& name) const;
  TdcExportFieldEvent OnExportField;
  TdcExportSYLKFormatEvent OnExportSYLKFormat;
  TdcMemoOpenEvent OnMemoOpen;
  TdcMemoCloseEvent OnMemoClose;
  TdcCreateDateTimePickerEvent OnCreateDateTimePicker;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  friend struct TdcExportRun;
  virtual void DoExportField(TField* field, bool& accept);
  virtual void DoExportSYLKFormat(TField* field, QString& format);
  // The text the grid shows (and exports) for a cell of the active record.
  QString GetCellText(int dataCol) override;
  // Edits the current memo cell in the memo pop-up.
  virtual void OpenMemoDialog();
  // Flips a check-box cell of the current record; false when it is none
  // or may not change.
  bool ToggleCheckBoxCell(int ACol);
  void KeyDown(Word& key, TShiftState shift) override;
  void DblClick() override;
  void Paint() override;
  // --- Embedded cell controls (grid_cell_editors.cpp) ---
  // The control that edits a cell, or null.
  virtual TWinControl* GetCellControl(int ACol, int ARow);
  bool CellHasCustomControl(int ACol, int ARow) override;
  virtual bool CanShowCellControl();
  virtual void AttachCellControls();
  // Attaches the controls again at the next paint: the list may name others.
  void RebuildControlInfoCache() override;
  virtual void ShowCellControl();
  void HideCellControl() override;
  void WMChar(TMessage& message) override;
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
  bool CellIsEditable() const;
  bool FocusCellControl();
  void ClickCheckBoxCell(TMouseButton button, TShiftState shift, int X, int Y);

  std::unique_ptr<TdcIniAttributes> iniAttributes_;
  std::unique_ptr<TdcExportOptions> exportOptions_;
  TdcMemoAttributes memoAttributes_ = TdcMemoAttributes(mSizeable | mWordWrap);
  TWinControl* activeCellControl_ = nullptr;
  TdcDBDateTimePicker* dateTimePicker_ = nullptr;  // owned as a component
  bool controlsAttached_ = false;
  bool showPending_ = false;
  bool firstWindow_ = true;
  bool destroying_ = false;
  std::vector<TBookmark> selected_;
  TBookmark anchor_;
};
