// TCustomGrid: the platform's string-less grid. Cells in columns and rows,
// fixed rows and columns at the top and left, a current cell with an anchor
// (the selection), scrolling, sizing and moving of columns and rows with the
// mouse, keyboard movement and an in-place editor. It draws nothing of a
// cell itself: descendants override DrawCell (and the other virtual steps
// below, in the order descendants know them).
//
// Invariants:
//  1. FixedCols < ColCount and FixedRows < RowCount (when counts allow).
//  2. The current cell, the anchor and the top-left cell lie in the
//     scrolling part: Col >= FixedCols, Row >= FixedRows.
//  3. Client coordinates are those of the painted area inside the border
//     and the scroll bars (the Qt viewport).
//  4. A column or row of extent <= 0 takes no pixels, its line included
//     (a data grid hides columns with width -1).
#pragma once

#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/grid_types.h"

#include <memory>

class TInplaceEdit;
class QWidget;

// How the in-place editor offers a value list or a button.
enum TEditStyle { esSimple, esEllipsis, esPickList };

class TCustomGrid : public TCustomControl {
public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  // --- Cells ---
  int ColCount() const;
  void SetColCount(int value);  // at least 1; lowers FixedCols when needed
  int RowCount() const;
  void SetRowCount(int value);
  // EInvalidGridOperation when negative or not below the count.
  int FixedCols() const;
  void SetFixedCols(int value);
  int FixedRows() const;
  void SetFixedRows(int value);
  // Changing a default resets every column (row) to it.
  int DefaultColWidth() const;
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int value);
  int ColWidths(int index) const;
  void SetColWidths(int index, int value);  // -1 hides the column
  int RowHeights(int index) const;
  void SetRowHeights(int index, int value);
  int GridLineWidth() const;
  void SetGridLineWidth(int value);
  // Whether Tab stops in a column (all do by default).
  bool TabStops(int index) const;
  void SetTabStops(int index, bool value);
  // Extent of the visible cells with their lines, at most the client's.
  int GridWidth() const;
  int GridHeight() const;

  // --- Current cell, selection, scrolling ---
  int Col() const;
  void SetCol(int value);
  int Row() const;
  void SetRow(int value);
  // The block between the anchor and the current cell.
  TGridRect Selection() const;
  void SetSelection(const TGridRect& value);
  int LeftCol() const;
  void SetLeftCol(int value);
  int TopRow() const;
  void SetTopRow(int value);
  // Scrolling columns (rows) fully visible from LeftCol (TopRow).
  int VisibleColCount() const;
  int VisibleRowCount() const;

  // --- Look and behaviour ---
  TGridOptions Options() const;
  void SetOptions(TGridOptions value);  // goRowSelect drops goAlwaysShowEditor
  TColor FixedColor() const;
  void SetFixedColor(TColor value);
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle value);
  TFormBorderStyle BorderStyle() const;
  void SetBorderStyle(TFormBorderStyle value);  // bsNone or bsSingle (a sunken edge)
  // The grid fills each cell and draws the focus before and after DrawCell.
  bool DefaultDrawing() const;
  void SetDefaultDrawing(bool value);

  // --- Editing ---
  bool EditorMode() const;
  void SetEditorMode(bool value);
  // Null until a cell was first edited.
  TInplaceEdit* InplaceEditor() const;

  // --- Geometry (client coordinates) ---
  // An empty rectangle (all 0) for a cell that is not visible.
  TRect CellRect(int ACol, int ARow) const;
  // Column and row under a point; both -1 when either is outside the cells.
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

  QWidget* ContainerWidget() override;

protected:
  friend class TInplaceEdit;
  friend class TInplaceEditList;

  // --- Virtual steps ---
  virtual void ChangeSize(int newColCount, int newRowCount);
  virtual void CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos,
                               int& sizingOfs, TGridDrawInfo& fixedInfo);
  virtual bool CanEditAcceptKey(QChar key);
  virtual bool CanGridAcceptKey(Word key, TShiftState shift);
  virtual bool CanEditModify();
  virtual bool CanEditShow();
  // True while Escape undoes an edit in the grid: the key then goes to the
  // grid (through its editor too), not to the form's cancel button. False
  // here.
  virtual bool EscapeUndoesEdit() const;
  virtual TInplaceEdit* CreateEditor();
  virtual QString GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const QString& value);
  virtual QString GetEditMask(int ACol, int ARow);
  virtual int GetEditLimit();
  virtual TEditStyle GetEditStyle(int ACol, int ARow);
  virtual void ColumnMoved(int fromIndex, int toIndex);
  virtual void RowMoved(int fromIndex, int toIndex);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) = 0;
  virtual bool SelectCell(int ACol, int ARow);
  virtual void SizeChanged(int oldColCount, int oldRowCount);
  virtual void TopLeftChanged();
  virtual void TimedScroll(TGridScrollDirection direction);
  // Column and row dragging: Begin decides whether a drag starts, Check
  // may adjust the drop place while moving, End whether the move happens.
  virtual bool BeginColumnDrag(int& origin, int& destination, const TPoint& mousePt);
  virtual bool CheckColumnDrag(int& origin, int& destination, const TPoint& mousePt);
  virtual bool EndColumnDrag(int& origin, int& destination, const TPoint& mousePt);
  virtual bool BeginRowDrag(int& origin, int& destination, const TPoint& mousePt);
  virtual bool CheckRowDrag(int& origin, int& destination, const TPoint& mousePt);
  virtual bool EndRowDrag(int& origin, int& destination, const TPoint& mousePt);
  // Whether the grid shows a scroll bar of this kind at all (ScrollBars).
  virtual bool HasScrollBar(TScrollBarKind bar) const;
  // Sets the scroll bars' ranges and positions from the cells (ScrollBars only).
  virtual void UpdateScrollRange();

  // --- The editor ---
  void ShowEditor();
  void HideEditor();
  // Opens the editor and types ch into it.
  void ShowEditorChar(QChar ch);
  // Reloads the editor's text from the cell (the cell is re-entered).
  void InvalidateEditor();

  // --- Drawing geometry ---
  void CalcDrawInfo(TGridDrawInfo& drawInfo) const;
  // The fixed part only; the scrolling cells are not walked.
  void CalcFixedInfo(TGridDrawInfo& drawInfo) const;
  // Client rectangle of a block of cells (empty when not visible); with
  // includeLine the lines after the last cells are inside.
  TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom) const;
  TRect GridRectToScreenRect(const TGridRect& gridRect, bool includeLine) const;

  // --- Moving things ---
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);
  void DeleteColumn(int index);
  void DeleteRow(int index);
  // Makes (ACol, ARow) current; the anchor follows with moveAnchor, and
  // with show the cell is scrolled into view. Raises EInvalidGridOperation
  // for a cell outside the grid.
  void MoveColRow(int ACol, int ARow, bool moveAnchor, bool show);
  // MoveColRow with scrolling, then the editor follows and Click fires.
  void FocusCell(int ACol, int ARow, bool moveAnchor);
  void MoveTopLeft(int ALeft, int ATop);

  // --- Invalidation ---
  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateGrid();
  void InvalidateGridRect(const TGridRect& rect);
  // Moves the painted pixels of area (client coordinates) by dy, down when
  // positive, and repaints only the strip the move uncovered.
  void ScrollGridArea(const TRect& area, int dy);

  // --- Mouse interaction state (descendants sizing their own way) ---
  TGridState GridState() const;
  void SetGridState(TGridState state);
  int SizingIndex() const;
  int SizingPos() const;
  void SetSizingPos(int value);
  int SizingOfs() const;
  // Shows or hides the line that follows the mouse while sizing.
  void DrawSizingLine(const TGridDrawInfo& drawInfo);
  // Draws the sizing or moving line over the painted cells (the end of Paint).
  void DrawOverlayLines();
  // The part of the client area the present paint must cover.
  TRect PaintArea();

  // --- Scroll bars, with these ranges: max is the last
  // position covered by the page, page 0 means a thumb of fixed size ---
  void SetScrollBarInfo(TScrollBarKind bar, int min, int max, int page, int pos);
  void GetScrollBarInfo(TScrollBarKind bar, int& min, int& max, int& page, int& pos) const;
  // Where the thumb is (while it is dragged, or where it was let go).
  int ScrollBarTrackPos(TScrollBarKind bar) const;
  bool ScrollBarVisible(TScrollBarKind bar) const;
  // Applies HasScrollBar to the widget (after ScrollBars or a descendant's
  // choice changed).
  void UpdateScrollBarPolicy();

  // --- Overrides of the control ---
  void Paint() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int X, int Y) override;
  void MouseMove(TShiftState shift, int X, int Y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) override;
  TRect GetClientRect() const override;
  TPoint GetClientOrigin() const override;
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& message) override;

  // --- Message handlers ---
  virtual void WMHScroll(TMessage& message);
  virtual void WMVScroll(TMessage& message);
  void WMSize(TMessage& message) override;
  void WMChar(TMessage& message) override;
  void WMTimer(TMessage& message) override;
  void WMGetDlgCode(TMessage& message) override;
  void WMSetFocus(TMessage& message) override;
  void WMKillFocus(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void WMCancelMode(TMessage& message) override;

private:
  struct Private;

  void CalcAxis(TGridAxisDrawInfo& axis, int extent) const;
  TGridCoord CalcCoordFromPoint(int X, int Y, const TGridDrawInfo& drawInfo) const;
  TGridCoord CalcMaxTopLeft(const TGridCoord& coord, const TGridDrawInfo& drawInfo) const;
  void ClampInView(const TGridCoord& coord);
  void MoveCurrent(int ACol, int ARow, bool moveAnchor, bool show);
  void MoveAnchor(const TGridCoord& newAnchor);
  void SelectionMoved(const TGridRect& oldSel);
  void TopLeftMoved(const TGridCoord& oldTopLeft);
  void UpdateScrollPos();
  void ModifyScrollBar(TScrollBarKind bar, int code, int pos);
  void Initialize();
  void UpdateEdit();
  void HideEdit();
  void UpdateText();
  bool IsActiveControl() const;
  int ResizeLine(const TGridAxisDrawInfo& axis) const;
  void FinishMouseAction(TShiftState shift, int X, int Y);
  void DrawMove();
  void ClientSizeChanged();
  void DrawCells(const TGridDrawInfo& info, int ACol, int ARow, int startX, int startY, int stopX,
                 int stopY, TColor color, TGridDrawState includeState);
  void DrawLines(const TGridDrawInfo& info, bool doHorz, bool doVert, int ACol, int ARow,
                 const TRect& bounds, TColor onColor, TColor offColor);
  void SetMouseCursorShape(TGridState state);
  void TabMove(TGridCoord& current, bool forward) const;
  void ScrollBarAction(TScrollBarKind bar, int action);

  std::unique_ptr<Private> g_;
};
