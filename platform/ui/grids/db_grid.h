// TCustomDBGrid and TDBGrid: the platform's data grid. Rows are the buffered
// records of a data link (the vertical scroll bar shows the data set's
// position, not the grid's rows), columns are TColumn objects bound to
// fields, the first row holds the titles and the first column the record
// indicator. Cells are edited in place through the field's edit text and
// mask; Down at the last record appends, Insert inserts, Ctrl+Delete deletes.
//
// Invariants:
//  1. Grid row TitleOffset + n shows buffered record n of the data link;
//     grid column IndicatorOffset + i shows Columns[i] (width -1 when the
//     column is not visible).
//  2. The grid's Row follows the link's ActiveRecord after every data set
//     notification (UpdateActive).
//  3. Layout work (columns, widths, row counts) runs only under the layout
//     lock, once per outermost change.
#pragma once

#include "platform/data/data_set.h"
#include "platform/ui/grids/custom_grid.h"
#include "platform/ui/grids/db_grid_columns.h"

#include <QtCore/QFlags>
#include <functional>
#include <memory>

class TBookmarkList;
class TDataSource;
class TField;
class TFont;
class TGridDataLink;

// Scoped: the data-aware control family's grid uses the bare names.
enum class TDBGridOption : unsigned {
  dgEditing = 0x0001,
  dgAlwaysShowEditor = 0x0002,
  dgTitles = 0x0004,
  dgIndicator = 0x0008,
  dgColumnResize = 0x0010,
  dgColLines = 0x0020,
  dgRowLines = 0x0040,
  dgTabs = 0x0080,
  dgRowSelect = 0x0100,
  dgAlwaysShowSelection = 0x0200,
  dgConfirmDelete = 0x0400,
  dgCancelOnExit = 0x0800,
  dgMultiSelect = 0x1000,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

using TDrawColumnCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol,
                                                TColumn* Column, TGridDrawState State)>;
using TDrawDataCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDBGridClickEvent = std::function<void(TColumn* Column)>;

class TCustomDBGrid : public TCustomGrid {
public:
  explicit TCustomDBGrid(TComponent* owner);
  ~TCustomDBGrid() override;

  // --- Data ---
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  TDBGridColumns* Columns() const;
  void SetColumns(TDBGridColumns* value);  // copies
  // Fields of the columns that have one, in column order.
  int FieldCount() const;
  TField* Fields(int index) const;  // null out of range
  TField* SelectedField() const;
  void SetSelectedField(TField* value);
  // Index in Columns of the current column.
  int SelectedIndex() const;
  void SetSelectedIndex(int value);
  // The records chosen with dgMultiSelect.
  TBookmarkList* SelectedRows() const;

  // --- Look and behaviour ---
  TDBGridOptions Options() const;
  void SetOptions(TDBGridOptions value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  TFont* TitleFont() const;
  void SetTitleFont(TFont* value);  // copies
  // The grid draws cell texts itself (before OnDrawColumnCell).
  bool DefaultDrawing() const;
  void SetDefaultDrawing(bool value);

  // --- Drawing for handlers ---
  void DefaultDrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
  void DefaultDrawDataCell(const TRect& rect, TField* field, TGridDrawState state);

  bool ValidFieldIndex(int fieldIndex) const;

  TDBGridClickEvent OnCellClick;
  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TMovedEvent OnColumnMoved;
  TDrawColumnCellEvent OnDrawColumnCell;
  TDrawDataCellEvent OnDrawDataCell;
  TNotifyEvent OnEditButtonClick;
  TDBGridClickEvent OnTitleClick;

  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

protected:
  friend class TGridDataLink;
  friend class TDBGridColumns;
  friend class TColumn;
  friend class TColumnTitle;

  TGridDataLink* DataLink() const;
  int IndicatorOffset() const;
  int TitleOffset() const;
  int RawToDataColumn(int ACol) const;
  int DataToRawColumn(int ACol) const;
  // Takes the focus for a user action; false when it could not.
  bool AcquireFocus();

  // --- Layout ---
  void BeginLayout();
  void EndLayout();
  void LayoutChanged();
  virtual void InternalLayout();
  void BeginUpdate();
  void EndUpdate();
  int UpdateLock() const;

  // --- What the data link reports ---
  virtual void LinkActive(bool value);
  virtual void DataChanged();
  virtual void Scroll(int distance);
  virtual void RecordChanged(TField* field);
  virtual void EditingChanged();
  virtual void UpdateData();
  void UpdateActive();
  void UpdateRowCount();
  void UpdateScrollBar();

  // --- Steps descendants may change ---
  virtual void CellClick(TColumn* column);
  virtual void ColEnter();
  virtual void ColExit();
  virtual void DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
  virtual void DrawDataCell(const TRect& rect, TField* field, TGridDrawState state);
  virtual void EditButtonClick();
  virtual void TitleClick(TColumn* column);
  virtual bool HighlightCell(int dataCol, int dataRow, const QString& value, TGridDrawState state);
  // Moves to a grid column, stepping over hidden ones in the direction;
  // fires ColExit and ColEnter.
  void MoveCol(int rawCol, int direction);

  // --- The platform grid's steps ---
  bool CanEditAcceptKey(QChar key) override;
  bool CanGridAcceptKey(Word key, TShiftState shift) override;
  bool CanEditModify() override;
  bool CanEditShow() override;
  // A cell typed into or a record being edited: Escape gives back what is
  // stored.
  bool EscapeUndoesEdit() const override;
  TInplaceEdit* CreateEditor() override;
  QString GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const QString& value) override;
  QString GetEditMask(int ACol, int ARow) override;
  int GetEditLimit() override;
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void ColWidthsChanged() override;
  void DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) override;
  void TopLeftChanged() override;
  bool BeginColumnDrag(int& origin, int& destination, const TPoint& mousePt) override;
  bool CheckColumnDrag(int& origin, int& destination, const TPoint& mousePt) override;
  bool EndColumnDrag(int& origin, int& destination, const TPoint& mousePt) override;
  bool HasScrollBar(TScrollBarKind bar) const override;
  void CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                       TGridDrawInfo& fixedInfo) override;

  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int X, int Y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) override;
  void CreateWnd() override;
  void WMVScroll(TMessage& message) override;
  void WMSize(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMColorChanged(TMessage& message) override;

private:
  struct Private;
  void FinishLayout(bool outermost);
  void RebuildDefaultColumns();
  void SetColumnAttributes();
  void DrawTitleCell(int dataCol, const TRect& rect, TGridDrawState state);
  void DrawIndicatorCell(int dataRow, const TRect& rect);
  void DrawDataCellAt(int dataCol, int dataRow, const TRect& rect, TGridDrawState state);
  // field: the data cell's field (null for a title).
  void WriteCellText(const TRect& rect, const QString& text, TAlignment alignment, const TField* field);
  bool RowIsMultiSelected() const;
  bool InsertedAtEnd() const;
  void NextRow(bool select, TShiftState shift);
  void PriorRow(bool select, TShiftState shift);
  void MoveSelecting(bool select, TShiftState shift, int direction);
  void ClearSelection();
  void TabMove(bool forward);
  bool DeletePrompt() const;
  void TitleFontChanged();
  void ApplyEditorLook();

  std::unique_ptr<Private> db_;
};

class TDBGrid : public TCustomDBGrid {
public:
  explicit TDBGrid(TComponent* owner);
};
