// TdcCustomDBGrid: the control family's data grid base. Rows are the buffered
// records of its data link, columns come from the data set's visible fields
// (UseTFields) or from the Selected lines ("field TAB width TAB title[TAB
// T|F[TAB group]]"); it paints titles with group headers, a record indicator,
// cells by control type, three line styles, a pad column and a footer, with
// the paint options' alternating rows, active-record colour and background.
// The published grid and the lookup grids derive from it.
//
// Coordinates (used throughout):
//  1. Data column = grid column - IndicatorOffset (1 with dgIndicator).
//  2. Data row = grid row - TitleRows (1 with dgTitles); data row N shows
//     buffered record N + RowOffset of the data link (RecordOfDataRow,
//     GridRowOfRecord).
//  3. ColumnByIndex and the data link's field map follow data columns.
#pragma once

#include "controls/foundation/control_routines.h"
#include "controls/grid/db_grid_types.h"
#include "platform/ui/grids/custom_grid.h"

#include <memory>

class TBitmap;
class TBrush;
class TDataSet;
class TDataSource;
class TdcColumn;
class TdcDittoAttributes;
class TdcGridDataLink;
class TdcGridHintWindow;
class TdcGridPaintOptions;
class TdcIButton;
class TField;
class TFont;
class TImageList;
class TStrings;
class TdcInplaceEdit;
enum TdcAlternatingRowRegion : unsigned;

class TdcCustomDBGrid : public TCustomGrid {
public:
  // A URL-link cell's text: the caption before the first "#" and the
  // address after it (the caption when there is none).
  static void SplitURLLink(const QString& text, QString& caption, QString& address);
  // The address a link stands for: "MailTo:" + address when it holds an "@"
  // after its first character and before its first "." and no "MAILTO:" in
  // any letter case; else the address as it is. Opening a link cell and the
  // HTML export both go by it.
  static QString MailToAddress(const QString& address);

  explicit TdcCustomDBGrid(TComponent* owner);
  ~TdcCustomDBGrid() override;

  // --- Data ---
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  TdcGridDataLink* DataLink() const;
  int FieldCount() const;
  TField* Fields(int index) const;  // null past the mapped fields
  TField* SelectedField() const;
  void SetSelectedField(TField* value);

  // --- Columns ---
  TStrings* Selected() const;
  void SetSelected(TStrings* value);  // copies
  bool UseTFields() const;
  void SetUseTFields(bool value);
  // Case-blind; the empty column when none matches.
  TdcColumn* ColumnByFieldName(const QString& name) const;
  TdcColumn* ColumnByIndex(int dataCol) const;
  TdcColumn* ColumnAt(int dataCol) const;  // by list position
  TdcColumn* EmptyColumn() const;
  // The field name shown in a grid column.
  QString FieldNameOfColumn(int ACol) const;
  TStrings* ControlType() const;
  void SetControlType(TStrings* value);
  bool ControlInfoInDataset() const;
  void SetControlInfoInDataset(bool value);
  TStrings* PictureMasks() const;
  void SetPictureMasks(TStrings* value);
  bool PictureMaskFromDataSet() const;
  void SetPictureMaskFromDataSet(bool value);

  // --- Options ---
  TdcDBGridOptions Options() const;
  void SetOptions(TdcDBGridOptions value);
  TdcDBGridKeyOptions KeyOptions() const;
  void SetKeyOptions(TdcDBGridKeyOptions value);
  TdcMultiSelectOptions MultiSelectOptions() const;
  void SetMultiSelectOptions(TdcMultiSelectOptions value);
  TdcEditControlOptions EditControlOptions() const;
  void SetEditControlOptions(TdcEditControlOptions value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  bool DefaultDrawing() const;
  void SetDefaultDrawing(bool value);
  bool EditCalculated() const;
  void SetEditCalculated(bool value);

  // --- Titles ---
  TAlignment TitleAlignment() const;
  void SetTitleAlignment(TAlignment value);
  TFont* TitleFont() const;
  void SetTitleFont(TFont* value);  // copies
  int TitleLines() const;
  void SetTitleLines(int value);  // values below 1 are ignored
  bool TitleButtons() const;
  void SetTitleButtons(bool value);
  TColor TitleColor() const;
  void SetTitleColor(TColor value);
  TImageList* TitleImageList() const;
  void SetTitleImageList(TImageList* value);
  TImageList* ImageList() const;
  void SetImageList(TImageList* value);

  // --- Rows, indicator, scroll bars ---
  int RowHeightPercent() const;
  void SetRowHeightPercent(int value);  // 0 or below: 100 without relayout
  // Back to the percentage last given (a row resize changed it); relayouts.
  void RestoreRowHeightPercent();
  TIndicatorColorType IndicatorColor() const;
  void SetIndicatorColor(TIndicatorColorType value);
  TColor IndicatorIconColor() const;
  void SetIndicatorIconColor(TColor value);
  TdcIButton* IndicatorButton() const;
  void SetIndicatorButton(TdcIButton* value);
  int IndicatorWidth() const;
  void SetIndicatorWidth(int value);
  bool ShowVertScrollBar() const;
  void SetShowVertScrollBar(bool value);
  bool ShowHorzScrollBar() const;
  void SetShowHorzScrollBar(bool value);

  // --- Lines, footer, pad column, painting ---
  TdcGridLineStyle LineStyle() const;
  void SetLineStyle(TdcGridLineStyle value);
  TdcGridLineColors* LineColors() const;
  bool HideAllLines() const;
  void SetHideAllLines(bool value);
  TColor FooterColor() const;
  void SetFooterColor(TColor value);
  TColor FooterCellColor() const;
  void SetFooterCellColor(TColor value);
  int FooterHeight() const;
  void SetFooterHeight(int value);  // negative is stored as 0 (one text line)
  int DragVertOffset() const;
  void SetDragVertOffset(int value);
  TdcPadColumnStyle PadColumnStyle() const;
  void SetPadColumnStyle(TdcPadColumnStyle value);
  TdcGridPaintOptions* PaintOptions() const;
  QString GroupFieldName() const;
  void SetGroupFieldName(const QString& value);
  // The canvas cells are painted on now.
  TCanvas* GetPaintCanvas();
  // The paint options' ActiveRecordColor, or clHighlight when it is clNone.
  TColor GetActiveRecordColor() const;

  // --- Moving between columns ---
  // Makes data column dataCol current (clamped), writing the editor back.
  void SetSelectedIndex(int dataCol);
  // Scrolls grid column ACol into view on the current row.
  void MakeColumnVisible(int ACol);

  // --- Ditto ---
  TdcDittoAttributes* DittoAttributes() const;
  // Copies the field's value from the record above (mode 0), below (1), or
  // above and else below (2); false when nothing was copied.
  bool DittoField(TField* field, int mode);
  // Runs the ditto shortcut of the key; false when it is none.
  bool DittoKey(Word key, TShiftState shift);
  // The named field's text in the buffered record before (after) the
  // current one; false when there is none.
  bool PriorRecordValue(const QString& fieldName, QString& value);
  bool NextRecordValue(const QString& fieldName, QString& value);

  // --- Drawing for handlers ---
  void DefaultDrawDataCell(const TRect& rect, TField* field, TGridDrawState state);
  // flags: 1 prefixes, 2 end ellipsis, 4 word wrap, 16 no fill.
  void WriteCellText(TCanvas* canvas, const TRect& rect, int leftMargin, unsigned flags, TAlignment alignment,
                     const QString& text, int topMargin);

  // --- Geometry ---
  int IndicatorOffset() const;
  int TitleRows() const;
  bool HasHorzLines() const;
  int RowOffset() const;
  void SetRowOffset(int value);
  // While an expand button shows a child grid the rows move up by the row
  // offset: data row N shows buffered record N + offset, so a record's grid
  // row is record + title rows - offset.
  int RecordOfDataRow(int dataRow) const;
  int GridRowOfRecord(int record) const;
  // Shrinks (never grows) the grid to its rows, its footer and a needed
  // horizontal bar.
  void ShrinkHeightToRows();
  void InvalidateCurrentRow();
  void BeginRedrawLock();
  void EndRedrawLock(bool invalidate);
  // The parity the alternating colour follows (flips with odd scrolls).
  bool AlternatingPhase() const;

  // --- Events ---
  TTitleButtonClickEvent OnTitleButtonClick;
  TCalcCellColorsEvent OnCalcCellColors;
  TCalcTitleAttributesEvent OnCalcTitleAttributes;
  TdcDrawTitleCellEvent OnDrawTitleCell;
  TdcDrawGroupHeaderCellEvent OnDrawGroupHeaderCell;
  TdcCalcTitleImageEvent OnCalcTitleImage;
  TDrawFooterCellEvent OnDrawFooterCell;
  TColWidthChangedEvent OnColWidthChanged;
  TdcLeftColChangedEvent OnLeftColChanged;
  TdcCreateGridHintWindowEvent OnCreateHintWindow;
  TdcFieldChangedEvent OnFieldChanged;
  TdcDrawDataCellEvent OnDrawDataCell;
  TdcCustomDrawCellEvent OnBeforeDrawCell;
  TdcCustomDrawCellEvent OnAfterDrawCell;
  TdcGridURLOpenEvent OnURLOpen;
  TdcDittoEvent OnDitto;
  TdcCheckValueEvent OnCheckValue;
  TMovedEvent OnColumnMoved;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TNotifyEvent OnTopRowChanged;
  TNotifyEvent OnRowChanged;
  TNotifyEvent OnCellChanged;
  TNotifyEvent OnUpdateFooter;
  TNotifyEvent OnBeforePaint;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  friend class TdcGridDataLink;
  friend class TdcColumn;
  friend class TdcIButton;
  friend class TdcInplaceEdit;
  friend class TdcGridKeyboardHook;
  friend class TdcExpandButton;

  // --- Operations the class introduces, in the order of its table ---
  // (Hooks of the editor, keys, hints, cell controls and multi-select are
  // added in their places by the classes and files that build them.)
  virtual bool UseDirectCanvas();
  virtual int GetLastRowBottom();
  virtual bool IsProportionalResize() const;
  virtual void DoURLOpen(QString& urlLink, TField* field, bool& useDefault);
  virtual void PaintAlternatingRow(const TRect& rect);
  virtual void LayoutChanged();
  virtual void DataSetScrolled(int distance);
  virtual bool IsRowHighlighted(int dataCol, int dataRow, TGridDrawState state, const QString& text);
  virtual void BuildColumnList();
  virtual void FitColumnsToWidth();
  virtual void ComputeColumnWidths();
  virtual void DataLinkActiveChanged(bool active);
  virtual bool CellHasCustomControl(int ACol, int ARow);
  virtual void InvalidateTitles();
  virtual void DoTitleButtonClick(const QString& fieldName);
  virtual void DoDrawTitleCell(TCanvas* canvas, TField* field, const TRect& rect, bool& defaultDrawing);
  virtual void DoDrawGroupHeaderCell(TCanvas* canvas, const QString& groupHeaderName, const TRect& rect,
                                     bool& defaultDrawing);
  virtual void DoCalcTitleImage(TField* field, TdcTitleImageAttributes& attributes);
  virtual TColor GetColumnColor(int ACol);
  virtual void DrawCheckBox(const TRect& rect, int ACol, bool checked, int ARow);
  virtual void RefreshSelectedRowFlags();
  virtual void HideCellControl();
  virtual void UnselectAll();
  virtual void DataSetChanged();
  virtual void TopRowChanged();
  virtual void RowChanged();
  virtual void CellChanged();
  virtual void CheckRowChanged();
  // The control type word and its parameters of a grid column (from the
  // ControlType list, cached per column).
  virtual void GetControlInfo(int ACol, QString& controlType, QString& parameters);
  virtual void DoFieldChanged(TField* field);
  virtual void DoUpdateFooter();
  virtual TRect GetFooterRect();
  virtual void UpdateFooter();
  virtual void HideCellHint();
  virtual void PaintGridLines();
  virtual void DrawTitleButtonDown();
  virtual void RebuildControlInfoCache();
  virtual void PaintDataCellBackground(const TRect& rect, int dataRow, TColor color);
  virtual void PaintFixedCellBackground(const TRect& rect, int dataRow, TColor color);
  virtual void UpdateData();
  virtual TRect GetTitleCellRect(int ACol, int ARow);
  virtual TRect GetGroupHeaderRect(int ACol, bool visibleOnly, int& firstCol, int& lastCol);
  virtual void GetTitleRectAt(int ACol, TRect& rect, int y);
  virtual TRect GetCellRect(int ACol, int ARow);
  virtual void ApplySelected();
  virtual bool IsMemoCell(int ACol, int ARow);
  virtual void SelectRecord();
  virtual void UnselectRecord();
  virtual void DoCalcTitleAttributes(const QString& name, TFont* font, TAlignment& alignment, TBrush* brush);
  virtual void DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font, TBrush* brush);
  // Answers whether the brush colour changed.
  virtual bool CalcCellColors(TField* field, TGridDrawState state, TBrush* brush, TFont* font, bool highlight);
  virtual void ComputeRowHeights();
  virtual bool CanCancelOnExit();
  virtual void ColEnter();
  virtual void ColExit();
  virtual QString GetCellText(int dataCol);
  virtual void DoDrawDataCell(const TRect& rect, TField* field, TGridDrawState state);
  // A "CustomEdit" or "RichEdit" column that paints in every row shows a
  // copy of its control in the cells: the control whose copy this grid
  // paints in the cell, or null (the cell then shows its text).
  virtual TWinControl* CellControlToCopy(int ACol, int ARow);
  // Paints the copy of the control into the cell, with the active record
  // at the cell's row and the cell's colours on the paint canvas.
  virtual void PaintCellControlCopy(TWinControl* control, TField* field, const TRect& rect);
  virtual bool IsRecordSelected(int dataRow);
  virtual bool IsCurrentRecordSelected();
  // Cell hints, URL links and column fitting (grid_hints.cpp,
  // grid_column_sizing.cpp).
  virtual void DoCreateHintWindow(TdcGridHintWindow* window, TField* field, TRect rect, bool& wordWrap,
                                  int& maxWidth, int& maxHeight, bool& doDefault);
  virtual TdcGridHintWindow* CreateCellHintWindow(TField* field);
  // Sets the width of a grid column to its widest text on the visible rows.
  void FitColumnToContents(int ACol);
  void ResetURLHotTracking();

  // --- Data link work (not virtual) ---
  void SyncCurrentRow();
  void UpdateRowCount();
  void UpdateVertScrollBar();
  void RecordChanged(TField* field);
  void FieldChanged(TField* field);
  void EditingChanged();
  // Takes the focus for a user action; true when not possible to try.
  bool AcquireFocus();
  // Shows the editor unless ecoDisableEditorIfReadOnly keeps it off a
  // read-only column.
  void TryShowEditor();
  // dgEditing without ReadOnly.
  bool IsEditable() const;
  // While set, data-set changes leave the cell control showing.
  void SetKeepCellControl(bool value);
  // Makes row current without scrolling, the left column kept.
  void MoveToRowKeepingLeft(int row);
  // Forgets the base widths the proportional fit shares out.
  void ResetProportionalWidths();

  // --- Editing rules (grid_editing.cpp) ---
  virtual void ReportMaskError(TField* field);
  // Whether text passes the editor's picture mask (complete only); fires
  // OnCheckValue.
  virtual bool ValidateEditText(TdcInplaceEdit* editor, const QString& text);
  virtual bool IsPictureMaskActive(TdcInplaceEdit* editor);
  // Writes the editor's text into the selected field; false when nothing
  // was written (no field, or a text its mask refuses).
  bool WriteEditorText();
  // The text the editor holds for the current cell.
  const QString& CurrentEditText() const;

  // --- Platform grid overrides ---
  bool CanEditShow() override;
  bool CanEditAcceptKey(QChar key) override;
  bool CanGridAcceptKey(Word key, TShiftState shift) override;
  bool CanEditModify() override;
  TInplaceEdit* CreateEditor() override;
  int GetEditLimit() override;
  QString GetEditMask(int ACol, int ARow) override;
  QString GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const QString& value) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int X, int Y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;
  void MouseMove(TShiftState shift, int X, int Y) override;
  void WMTimer(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                       TGridDrawInfo& fixedInfo) override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) override;
  void Paint() override;
  TRect GetClientRect() const override;
  void CreateWnd() override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void ColWidthsChanged() override;
  void TopLeftChanged() override;
  void TimedScroll(TGridScrollDirection direction) override;
  bool HasScrollBar(TScrollBarKind bar) const override;
  void WMVScroll(TMessage& message) override;
  void WMSize(TMessage& message) override;
  bool DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) override;
  void CMFontChanged(TMessage& message) override;

private:
  struct Private;
  friend struct Private;
  // Width of "0" in the grid's font.
  int CharWidth();
  int TitleWidth(const QString& title);
  void FinishLayout();
  void WriteBackWidths();
  void SetWidthOf(int ACol, int width);
  // Painting steps.
  void DrawCellWalk(const TGridDrawInfo& info);
  void DrawTitleCell(int ACol, const TRect& rect, TGridDrawState state);
  void DrawTitleText(const TRect& rect, const QString& title, int pressed);
  void DrawIndicatorCell(int dataRow, const TRect& rect);
  void DrawDataCellAt(int ACol, int dataRow, const TRect& rect, TGridDrawState state);
  bool DrawControlCell(int ACol, int dataRow, const TRect& rect, TGridDrawState state);
  void SetControlCellColors(TField* field, int dataRow, TGridDrawState state, const TRect& rect, bool& highlight);
  void DrawBitmapCell(TField* field, const QString& parameters, const TRect& rect, bool highlight,
                      bool insertingRow);
  void DrawImageCell(TField* field, const QString& parameters, const TRect& rect, int dataRow, bool selected);
  void DrawControlCopyCell(TWinControl* control, TField* field, int dataRow, const TRect& rect,
                           TGridDrawState state);
  void DrawRowLine(int ACol, int ARow, const TRect& rect);
  void PaintPadColumn(const TGridDrawInfo& info);
  void PaintFooter(const TGridDrawInfo& info);
  void PaintTitleLines(const TGridDrawInfo& info);
  void FillFixed(const TRect& rect, TColor color);
  void HLine(int x1, int x2, int y, TColor color);
  void VLine(int x, int y1, int y2, TColor color);
  bool CellIsWhite(TColor brushColor);
  // The alternating colour applies to this data row in this region.
  bool IsAlternatingRow(int dataRow, TdcAlternatingRowRegion region) const;
  int FooterBandHeight();
  void InvalidateFooter();
  void GroupFlagsForCell(int dataCol, int dataRow, TdcCustomDrawGridCellInfo& info);
  // Keys and mouse (grid_keys.cpp).
  // One record down or up; down may append at the end (keyboard only).
  void StepRecord(bool down, bool mayAppend);
  void MoveByTab(bool forward);
  void DeleteWithConfirmation();
  bool PressTitleButton(int X, int Y);
  void ReleaseTitleButton(int X, int Y);
  void OpenURLCell(TField* field);
  // Column dragging (grid_column_drag.cpp).
  void PressColumnTitle(int X, int Y);
  // False when no title press is under way.
  bool MoveColumnDrag(int X, int Y);
  // True when the press became a drag (which is then no title click).
  bool DropColumnDrag(int X);
  void StartColumnDrag();
  void PaintDragImage(TCanvas* canvas, const TRect& rect, int ACol, int part);
  // The drop target under x, kept to the dragged group's rules; a column
  // dragged within its group is kept inside it with clampToGroup.
  int ColumnDropTarget(int X, bool clampToGroup);
  void ScrollColumnDrag();
  void PaintColumnDrag(TCanvas* canvas);
  // Sizing (grid_column_sizing.cpp).
  void ApplyRowSizing(int ARow);
  // Ditto (grid_ditto.cpp).
  bool NeighbourValue(const QString& fieldName, int distance, QString& value);
  // Hints and URL cells (grid_hints.cpp).
  void TrackURLCell(const TGridCoord& cell);
  void RepaintHotCell();
  void UpdateCellHint(const TGridCoord& cell);
  void CellHintTick();

  std::unique_ptr<Private> dc_;
};
