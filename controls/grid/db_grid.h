// TdcDBGrid: the data grid forms place. It publishes the grid base's
// properties and adds fixed data columns, the memo attributes, layout
// persistence and the selection of records (one by one with Ctrl or Shift
// clicks, a range with Shift from the previous anchor, or all), kept as
// bookmarks of the data set. When its data link becomes active it prunes the
// data set's lookup and control lists and applies Selected.
#pragma once

#include "controls/edit/memo_dialog.h"
#include "controls/grid/custom_db_grid.h"
#include "controls/grid/selected_records.h"
#include "platform/data/data_set.h"

#include <QtCore/QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TdcDBDateTimePicker;
class TdcDBGrid;
class TdcDBRichEdit;
class TdcExpandButton;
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
  const std::vector<TBookmark>& GridSelectedBookmarks() const { return selected_.Items(); }
  void SelectAllRecords();
  void UnselectAll() override;
  // Applies the Selected lines to the columns.
  void ApplyColumnList() { ApplySelected(); }

  // Data columns kept left of the scrolling ones (the indicator not
  // counted); a count that leaves no scrolling column is not applied.
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  TdcMemoAttributes MemoAttributes() const { return memoAttributes_; }
  // Re-applies the data-set link.
  void SetMemoAttributes(TdcMemoAttributes value);
  // Rich-text cells load their whole text instead of a preview.
  bool LoadAllRTF() const { return loadAllRTF_; }
  void SetLoadAllRTF(bool value) { loadAllRTF_ = value; }
  // Stored for forms that set them; the grid never draws themed.
  bool DisableThemes() const { return disableThemes_; }
  void SetDisableThemes(bool value) { disableThemes_ = value; }
  bool DisableThemesInTitle() const { return disableThemesInTitle_; }
  void SetDisableThemesInTitle(bool value) { disableThemesInTitle_ = value; }

  TDataSource* GetDataSource() const { return DataSource(); }
  int GetColCount() const { return ColCount(); }
  int GetRowCount() const { return RowCount(); }
  // The current row counted from the first data row.
  int GetCurrentDataRow() const { return Row() - TitleRows(); }
  TField* CurrentField() const { return SelectedField(); }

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
  // The windowed control a ControlType entry names: "name" on the search
  // form, or "frame.name" inside a frame (else on the data set's owner).
  TWinControl* FindCustomControl(const QString& name) const;
  // Makes the current cell's control the active one and places it over the
  // cell.
  void PositionCellControl();
  // The active cell control when it is an expand button, and whether its
  // child shows.
  TdcExpandButton* GetActiveExpandButton() const;
  bool IsExpandButtonExpanded() const;
  // The focus is in the active cell control or in an open expand button's child.
  bool IsCellControlFocused() const;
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
  // The column's control, not the grid's date picker; a rich edit only over
  // a blob field (grid_cell_controls.cpp).
  TWinControl* CellControlToCopy(int ACol, int ARow) override;
  void PaintCellControlCopy(TWinControl* control, TField* field, const TRect& rect) override;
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
  // Delete on a cell that is not being edited opens the editor and deletes there.
  void EraseCellOnDelete(Word& key, TShiftState shift);
  void CreateWnd() override;
  void ApplySelected() override;
  virtual void LoadLayoutFromIni();
  virtual void SaveLayoutToIni();
  // Makes the fixed data columns fixed in the platform grid, without tab stops.
  virtual void ApplyFixedCols();
  void ComputeColumnWidths() override;
  void LayoutChanged() override;
  TColor GetColumnColor(int ACol) override;
  void UpdateData() override;
  void DoFieldChanged(TField* field) override;
  // With dgFixedResizable the fixed data columns are sized by their edges
  // in the title row.
  void CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                       TGridDrawInfo& fixedInfo) override;

private:
  // Prunes the data set's lists to its fields and applies Selected (only
  // when no field is calculated).
  void ApplyDataSetLink();
  TDataSet* ActiveDataSet() const;
  // The entry of the selection that denotes the same record, or -1.
  int IndexOfSelected(const TBookmark& bookmark) const;
  bool AskSelect(bool selecting);
  // Adds the current record when the handler accepts it.
  void AddCurrent();
  bool CellIsEditable() const;
  bool FocusCellControl();
  void PlaceOverCell(TWinControl* control);
  void ClickCheckBoxCell(TMouseButton button, TShiftState shift, int X, int Y);
  // The hidden rich edit that reads rich-text cells, made on first need.
  TdcDBRichEdit* RichTextRenderer();
  // The rich edit's copy: the field's document laid out by the renderer.
  void PaintRichTextCopy(TdcDBRichEdit* control, TField* field, const TRect& rect);
  // Reads the field into the renderer: its start, or all of it with LoadAllRTF.
  void LoadRichTextRenderer(TField* field);
  // The cell text of a rich-text field, read by the hidden renderer.
  QString RichTextCellText(TField* field);

  std::unique_ptr<TdcIniAttributes> iniAttributes_;
  std::unique_ptr<TdcExportOptions> exportOptions_;
  TWinControl* activeCellControl_ = nullptr;
  TdcDBDateTimePicker* dateTimePicker_ = nullptr;  // owned as a component
  TdcDBRichEdit* richTextRenderer_ = nullptr;      // owned as a component
  bool controlsAttached_ = false;
  bool showPending_ = false;
  int fixedCols_ = 0;
  TdcMemoAttributes memoAttributes_ = TdcMemoAttributes(mSizeable | mWordWrap);
  bool loadAllRTF_ = false;
  bool disableThemes_ = false;
  bool disableThemesInTitle_ = false;
  bool applyingLink_ = false;
  bool firstWindow_ = true;
  bool destroying_ = false;
  TdcSelectedRecords selected_;
  TBookmark anchor_;
};
