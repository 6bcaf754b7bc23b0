// TCustomGrid: construction, the cell counts and extents, the drawing
// geometry, the current cell and the selection, scrolling and the scroll
// bars. Painting, input and the editor are in the grid_*.cpp files.
#include "platform/ui/grids/custom_grid.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/grids/custom_grid_private.h"
#include "platform/ui/grids/grid_texts.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtWidgets/QScrollBar>
#include <algorithm>
#include <cstdlib>

namespace {

// Holds the grid's state in g_ and derives its geometry from it on demand: CalcFixedInfo and
// CalcAxis fill a TGridDrawInfo per axis, and the helpers here answer which pixels a cell covers,
// which cell a pixel hits and how far the grid can scroll. Setters change g_, then repaint and
// call UpdateScrollRange, which pulls topLeft back into range and sets the bars. Cell moves go
// through MoveCurrent, scrolling ends in TopLeftMoved. Scroll bar actions return as WM_HSCROLL and
// WM_VSCROLL messages through Dispatch to ModifyScrollBar. Positions on the bars count from the
// first scrolling cell.
[[noreturn]] void InvalidOp(TGridText text) { throw EInvalidGridOperation(GridText(text)); }

// An index outside the list, as with an empty list, gets the default extent.
int ExtentAt(const std::vector<int>& extents, int index, int defaultExtent) {
  return index >= 0 && index < static_cast<int>(extents.size()) ? extents[static_cast<std::size_t>(index)]
                                                                 : defaultExtent;
}

// Pixel span [from, to) of the visible cells among [first, last] on one axis,
// walked in display order: the fixed cells, then the cells from FirstGridCell.
bool AxisSpan(const TGridAxisDrawInfo& axis, int first, int last, bool includeLine, int& from, int& to) {
  // Cells scrolled out between the fixed cells and FirstGridCell aren't visited, so they add
  // nothing to pos. With one fixed cell of 64, a line of 1 and FirstGridCell 3, cell 3 spans 65 to
  // 129, or to 130 with its line.
  bool found = false;
  int pos = 0;
  const auto visit = [&](int cell) {
    const int extent = axis.GetExtent(cell);
    if (cell >= first && cell <= last && extent > 0 && pos < axis.GridExtent) {
      if (!found) from = pos;
      found = true;
      // Overwritten by each matching cell, so the last visible one sets the end. The extent is
      // clipped to the client before the line is added.
      to = std::min(pos + extent, axis.GridExtent) + (includeLine ? axis.EffectiveLineWidth : 0);
    }
    pos += extent + axis.EffectiveLineWidth;
    // False ends the walk: the next cell would start beyond the client.
    return pos <= axis.GridExtent;
  };
  for (int cell = 0; cell < axis.FixedCellCount; ++cell)
    if (!visit(cell)) return found;
  for (int cell = axis.FirstGridCell; cell < axis.GridCellCount && cell <= last; ++cell)
    if (!visit(cell)) break;
  return found;
}

// The cell under pixel n, or -1.
int CellAt(const TGridAxisDrawInfo& axis, int n) {
  if (n < 0) return -1;
  int line = 0;
  int start = 0;
  int stop = axis.FixedCellCount - 1;
  // The fixed cells and the scrolling cells are two separate runs; a pixel from FixedBoundary on
  // is searched from FirstGridCell.
  if (n >= axis.FixedBoundary) {
    line = axis.FixedBoundary;
    start = axis.FirstGridCell;
    stop = axis.GridCellCount - 1;
  }
  for (int cell = start; cell <= stop && line <= axis.GridExtent; ++cell) {
    // The line after a cell belongs to that cell: with an extent of 64 and a line of 1, pixel 64
    // still hits the first cell and pixel 65 the next one.
    line += axis.GetExtent(cell) + axis.EffectiveLineWidth;
    if (n < line) return cell;
  }
  return -1;
}

// The first cell from which cell `start` is the last one fully visible.
// Hidden cells take no pixels, so those before the first cell that fits
// count too: when everything fits the answer is the first scrolling cell
// and the scroll bar has nothing to scroll.
int MaxFirstCell(const TGridAxisDrawInfo& axis, int start) {
  int result = start;
  bool shown = false;  // some cell from result to start takes pixels
  int line = axis.GridExtent + axis.EffectiveLineWidth;
  for (int cell = start; cell >= axis.FixedCellCount; --cell) {
    const int extent = axis.GetExtent(cell);
    if (extent > 0) {
      line -= extent + axis.EffectiveLineWidth;
      if (line < axis.FixedBoundary) {
        if (!shown) result = cell;  // wider than the client: it stands alone
        break;
      }
      shown = true;
    }
    result = cell;
  }
  return result;
}

// Keeps an index on the same cell after a move. Moving 2 to 5 turns 2 into 5 and shifts 3, 4, 5 to
// 2, 3, 4; moving 5 to 2 shifts 2, 3, 4 up by one.
void AdjustForMove(int& cell, int fromIndex, int toIndex) {
  if (cell == fromIndex)
    cell = toIndex;
  else if (cell > fromIndex && cell <= toIndex)
    --cell;
  else if (cell < fromIndex && cell >= toIndex)
    ++cell;
}

template <class T>
void MoveEntry(std::vector<T>& list, int fromIndex, int toIndex) {
  // An empty list means that all entries have the default, so there is nothing to move.
  if (list.empty()) return;
  const T value = list[static_cast<std::size_t>(fromIndex)];
  list.erase(list.begin() + fromIndex);
  // toIndex is the final position, counted in the list already shortened by the erase: moving 0 to
  // 2 in a, b, c gives b, c, a.
  list.insert(list.begin() + toIndex, value);
}

}  // namespace

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner), g_(std::make_unique<Private>()) {
  SetControlStyle(TControlStyle(csCaptureMouse | csOpaque | csDoubleClicks));
  SetBounds(Left(), Top(), 320, 120);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  Initialize();
}

TCustomGrid::~TCustomGrid() {
  // The editor goes first, while the grid it reports to is whole.
  if (TInplaceEdit* editor = g_->inplaceEdit) {
    // Cleared before the editor is detached and deleted, so code that looks at g_->inplaceEdit
    // meanwhile finds none.
    g_->inplaceEdit = nullptr;
    editor->SetGrid(nullptr);
    delete editor;
  }
}

// --- Cells ---

int TCustomGrid::ColCount() const { return g_->colCount; }
int TCustomGrid::RowCount() const { return g_->rowCount; }
int TCustomGrid::FixedCols() const { return g_->fixedCols; }
int TCustomGrid::FixedRows() const { return g_->fixedRows; }
int TCustomGrid::DefaultColWidth() const { return g_->defaultColWidth; }
int TCustomGrid::DefaultRowHeight() const { return g_->defaultRowHeight; }
int TCustomGrid::GridLineWidth() const { return g_->gridLineWidth; }

void TCustomGrid::SetColCount(int value) {
  if (value == g_->colCount) return;
  value = std::max(value, 1);
  // At least one column must scroll: shrinking to 2 columns with 2 fixed leaves 1 fixed. This must
  // come before ChangeSize, while the old count still satisfies the check in SetFixedCols. That
  // call also resets the current cell through Initialize.
  if (value <= g_->fixedCols) SetFixedCols(value - 1);
  ChangeSize(value, g_->rowCount);
  // A row selection reaches to the last column, which has just changed.
  if (g_->options & goRowSelect) g_->anchor.X = g_->colCount - 1;
}

void TCustomGrid::SetRowCount(int value) {
  if (value == g_->rowCount) return;
  value = std::max(value, 1);
  if (value <= g_->fixedRows) SetFixedRows(value - 1);
  ChangeSize(g_->colCount, value);
}

void TCustomGrid::SetFixedCols(int value) {
  if (value == g_->fixedCols) return;
  if (value < 0) InvalidOp(gtIndexOutOfRange);
  // Must stay below the column count, so that a scrolling column remains for topLeft and the
  // current cell to stand on.
  if (value >= g_->colCount) InvalidOp(gtFixedColTooBig);
  g_->fixedCols = value;
  // Returns the view and the current cell to the first scrolling cell, as the old ones may now lie
  // in the fixed part.
  Initialize();
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value == g_->fixedRows) return;
  if (value < 0) InvalidOp(gtIndexOutOfRange);
  if (value >= g_->rowCount) InvalidOp(gtFixedRowTooBig);
  g_->fixedRows = value;
  Initialize();
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetDefaultColWidth(int value) {
  // The same default still has work to do when single columns have their own widths, because
  // setting it discards them.
  if (value == g_->defaultColWidth && g_->colWidths.empty()) return;
  g_->defaultColWidth = value;
  g_->colWidths.clear();
  InvalidateGrid();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  if (value == g_->defaultRowHeight && g_->rowHeights.empty()) return;
  g_->defaultRowHeight = value;
  g_->rowHeights.clear();
  InvalidateGrid();
  RowHeightsChanged();
}

int TCustomGrid::ColWidths(int index) const {
  if (index < 0 || index >= g_->colCount) InvalidOp(gtIndexOutOfRange);
  return ExtentAt(g_->colWidths, index, g_->defaultColWidth);
}

int TCustomGrid::RowHeights(int index) const {
  if (index < 0 || index >= g_->rowCount) InvalidOp(gtIndexOutOfRange);
  return ExtentAt(g_->rowHeights, index, g_->defaultRowHeight);
}

void TCustomGrid::SetColWidths(int index, int value) {
  if (index < 0 || index >= g_->colCount) InvalidOp(gtIndexOutOfRange);
  if (ColWidths(index) == value) return;
  // The list is created with the first width that differs; until then it is empty and ColWidths
  // answers with the default.
  if (g_->colWidths.empty()) g_->colWidths.assign(static_cast<std::size_t>(g_->colCount), g_->defaultColWidth);
  g_->colWidths[static_cast<std::size_t>(index)] = value;
  InvalidateGrid();
  ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int index, int value) {
  if (index < 0 || index >= g_->rowCount) InvalidOp(gtIndexOutOfRange);
  if (RowHeights(index) == value) return;
  if (g_->rowHeights.empty())
    g_->rowHeights.assign(static_cast<std::size_t>(g_->rowCount), g_->defaultRowHeight);
  g_->rowHeights[static_cast<std::size_t>(index)] = value;
  InvalidateGrid();
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
  value = std::max(value, 0);
  if (value == g_->gridLineWidth) return;
  g_->gridLineWidth = value;
  InvalidateGrid();
  UpdateScrollRange();
  UpdateEdit();
}

bool TCustomGrid::TabStops(int index) const {
  if (index < 0 || index >= g_->colCount) InvalidOp(gtIndexOutOfRange);
  // An empty list means that all columns are tab stops; SetTabStops creates it when the first one
  // is switched off.
  return g_->tabStops.empty() || g_->tabStops[static_cast<std::size_t>(index)] != 0;
}

void TCustomGrid::SetTabStops(int index, bool value) {
  if (index < 0 || index >= g_->colCount) InvalidOp(gtIndexOutOfRange);
  if (g_->tabStops.empty()) {
    if (value) return;
    g_->tabStops.assign(static_cast<std::size_t>(g_->colCount), 1);
  }
  g_->tabStops[static_cast<std::size_t>(index)] = value ? 1 : 0;
}

int TCustomGrid::GridWidth() const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // Covers the fixed columns and those from LeftCol on. Once a column doesn't fit, CalcAxis caps
  // the value at the client width, so this isn't the total width of a scrolled or oversized grid.
  return info.Horz.GridBoundary;
}

int TCustomGrid::GridHeight() const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  return info.Vert.GridBoundary;
}

// Expects both counts to be at least 1, as SetColCount and SetRowCount ensure; otherwise the
// clamps below would have a lower bound above the upper one.
void TCustomGrid::ChangeSize(int newColCount, int newRowCount) {
  const int oldColCount = g_->colCount;
  const int oldRowCount = g_->rowCount;
  if (newColCount <= g_->fixedCols) g_->fixedCols = newColCount - 1;
  if (newRowCount <= g_->fixedRows) g_->fixedRows = newRowCount - 1;
  g_->colCount = newColCount;
  g_->rowCount = newRowCount;
  // Lists in use must match the new count; added columns get the default width and, below, a tab
  // stop.
  if (!g_->colWidths.empty()) g_->colWidths.resize(static_cast<std::size_t>(newColCount), g_->defaultColWidth);
  if (!g_->rowHeights.empty())
    g_->rowHeights.resize(static_cast<std::size_t>(newRowCount), g_->defaultRowHeight);
  if (!g_->tabStops.empty()) g_->tabStops.resize(static_cast<std::size_t>(newColCount), 1);
  // A fixed column the grid made current (grids that let one be entered)
  // stays current; any other cell is kept in the scrolling part.
  const auto clampCell = [this](TGridCoord& cell, bool keepFixedCol) {
    // With one fixed column, a current cell in column 0 stays there, while topLeft is moved to
    // column 1.
    const bool fixedCol = keepFixedCol && cell.X < g_->fixedCols;
    cell.X = std::clamp(cell.X, fixedCol ? 0 : g_->fixedCols, g_->colCount - 1);
    cell.Y = std::clamp(cell.Y, g_->fixedRows, g_->rowCount - 1);
  };
  clampCell(g_->current, true);
  clampCell(g_->anchor, true);
  clampCell(g_->topLeft, false);
  // The editor's cell no longer exists.
  if (g_->inplaceCol >= newColCount || g_->inplaceRow >= newRowCount) HideEdit();
  InvalidateGrid();
  // Called once counts, lists and cells agree, so an override sees a consistent grid. The scroll
  // range follows, since it may move topLeft and call further hooks.
  SizeChanged(oldColCount, oldRowCount);
  UpdateScrollRange();
}

void TCustomGrid::SizeChanged(int, int) {}

// --- Current cell, selection, scrolling ---

int TCustomGrid::Col() const { return g_->current.X; }
int TCustomGrid::Row() const { return g_->current.Y; }
int TCustomGrid::LeftCol() const { return g_->topLeft.X; }
int TCustomGrid::TopRow() const { return g_->topLeft.Y; }

void TCustomGrid::SetCol(int value) {
  // Goes through FocusCell, so SelectCell can refuse the move, and the editor update and Click
  // follow.
  if (value != g_->current.X) FocusCell(value, g_->current.Y, true);
}

void TCustomGrid::SetRow(int value) {
  if (value != g_->current.Y) FocusCell(g_->current.X, value, true);
}

TGridRect TCustomGrid::Selection() const {
  // The current cell and the anchor are opposite corners in either order, hence the min and max.
  const TGridCoord& a = g_->current;
  const TGridCoord& b = g_->anchor;
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& value) {
  const TGridRect oldSel = Selection();
  // The bottom right corner becomes the current cell. SelectCell isn't asked and the view doesn't
  // scroll.
  g_->anchor = {value.Left, value.Top};
  g_->current = {value.Right, value.Bottom};
  SelectionMoved(oldSel);
}

void TCustomGrid::SetLeftCol(int value) {
  value = std::clamp(value, g_->fixedCols, g_->colCount - 1);
  if (value != g_->topLeft.X) MoveTopLeft(value, g_->topLeft.Y);
}

void TCustomGrid::SetTopRow(int value) {
  value = std::clamp(value, g_->fixedRows, g_->rowCount - 1);
  if (value != g_->topLeft.Y) MoveTopLeft(g_->topLeft.X, value);
}

int TCustomGrid::VisibleColCount() const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // Counts scrolling columns only. It is at least 1, since CalcAxis starts LastFullVisibleCell at
  // the first scrolling cell even if that one is wider than the client.
  return info.Horz.LastFullVisibleCell - LeftCol() + 1;
}

int TCustomGrid::VisibleRowCount() const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  return info.Vert.LastFullVisibleCell - TopRow() + 1;
}

void TCustomGrid::Initialize() {
  g_->topLeft = {g_->fixedCols, g_->fixedRows};
  g_->current = g_->topLeft;
  g_->anchor = g_->current;
  if (g_->options & goRowSelect) g_->anchor.X = g_->colCount - 1;
}

// Overrides answer false to refuse a cell; MoveCurrent then leaves everything as it was.
bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool moveAnchor, bool show) {
  if (ACol < 0 || ARow < 0 || ACol >= g_->colCount || ARow >= g_->rowCount) InvalidOp(gtIndexOutOfRange);
  if (!SelectCell(ACol, ARow)) return;
  // Taken before current and anchor change, so SelectionMoved can repaint the cells that lose the
  // selection.
  const TGridRect oldSel = Selection();
  g_->current = {ACol, ARow};
  if (!(g_->options & goAlwaysShowEditor)) HideEditor();
  // With goRangeSelect and moveAnchor false the anchor stays, and the selection stretches from it
  // to the new cell.
  if (moveAnchor || !(g_->options & goRangeSelect)) {
    g_->anchor = g_->current;
    if (g_->options & goRowSelect) g_->anchor.X = g_->colCount - 1;
  }
  // A row selection spans the scrolling columns: with 5 columns and 1 fixed, moving to column 3
  // sets the anchor to column 4 and the current cell to column 1.
  if (g_->options & goRowSelect) g_->current.X = g_->fixedCols;
  // Scrolls before SelectionMoved, which turns cells into pixels using the new topLeft.
  if (show) ClampInView(g_->current);
  SelectionMoved(oldSel);
}

void TCustomGrid::MoveColRow(int ACol, int ARow, bool moveAnchor, bool show) {
  MoveCurrent(ACol, ARow, moveAnchor, show);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool moveAnchor) {
  MoveCurrent(ACol, ARow, moveAnchor, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::MoveAnchor(const TGridCoord& newAnchor) {
  // Without range selection there is no separate anchor, so this is an ordinary move of the
  // current cell.
  if (!(g_->options & goRangeSelect)) {
    MoveCurrent(newAnchor.X, newAnchor.Y, true, true);
    return;
  }
  const TGridRect oldSel = Selection();
  g_->anchor = newAnchor;
  if (g_->options & goRowSelect) g_->anchor.X = g_->colCount - 1;
  ClampInView(newAnchor);
  SelectionMoved(oldSel);
}

void TCustomGrid::SelectionMoved(const TGridRect& oldSel) {
  if (!HandleAllocated()) return;
  // The old and the new selection are both repainted; cells outside the visible part give an empty
  // area.
  InvalidateGridRect(oldSel);
  InvalidateGridRect(Selection());
}

TGridCoord TCustomGrid::CalcMaxTopLeft(const TGridCoord& coord, const TGridDrawInfo& drawInfo) const {
  return {MaxFirstCell(drawInfo.Horz, coord.X), MaxFirstCell(drawInfo.Vert, coord.Y)};
}

void TCustomGrid::ClampInView(const TGridCoord& coord) {
  if (!HandleAllocated()) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // A current cell in a fixed column (grids that let one be entered) is
  // always in view: the scrolling columns keep their place.
  const bool colInView =
      coord.X < g_->fixedCols || (coord.X >= LeftCol() && coord.X <= info.Horz.LastFullVisibleCell);
  if (colInView && coord.Y <= info.Vert.LastFullVisibleCell && coord.Y >= TopRow()) return;
  const TGridCoord oldTopLeft = g_->topLeft;
  const TGridCoord maxTopLeft = CalcMaxTopLeft(coord, info);
  // A cell left of the view becomes the first one; a cell to the right scrolls just far enough to
  // be the last one fully visible. Rows follow the same rule below.
  if (!colInView) g_->topLeft.X = coord.X < LeftCol() ? coord.X : maxTopLeft.X;
  if (coord.Y < TopRow())
    g_->topLeft.Y = coord.Y;
  else if (coord.Y > info.Vert.LastFullVisibleCell)
    g_->topLeft.Y = maxTopLeft.Y;
  // Both axes are set first, so a diagonal move reports once.
  if (!(g_->topLeft == oldTopLeft)) TopLeftMoved(oldTopLeft);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  if (ALeft == g_->topLeft.X && ATop == g_->topLeft.Y) return;
  const TGridCoord oldTopLeft = g_->topLeft;
  g_->topLeft = {ALeft, ATop};
  TopLeftMoved(oldTopLeft);
}

void TCustomGrid::TopLeftMoved(const TGridCoord& oldTopLeft) {
  UpdateScrollPos();
  // Only the scrolling parts move: the rows or columns whose first cell changed.
  TGridDrawInfo info;
  CalcFixedInfo(info);
  if (HandleAllocated()) {
    const TRect client = ClientRect();
    // The fixed rows scroll sideways with the columns, so the area starts at the top edge; the
    // fixed columns stay unpainted. A vertical move mirrors this.
    if (oldTopLeft.X != g_->topLeft.X)
      ContainerWidget()->update(TRect{info.Horz.FixedBoundary, 0, client.Right, client.Bottom}.ToQRect());
    if (oldTopLeft.Y != g_->topLeft.Y)
      ContainerWidget()->update(TRect{0, info.Vert.FixedBoundary, client.Right, client.Bottom}.ToQRect());
  }
  TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {
  // The open editor is placed by pixels and has to follow its cell.
  if (g_->editorMode && g_->inplaceEdit) g_->inplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

// --- Look and behaviour ---

TGridOptions TCustomGrid::Options() const { return g_->options; }

void TCustomGrid::SetOptions(TGridOptions value) {
  if (value == g_->options) return;
  // Row selection and a permanently shown editor exclude each other; row selection wins.
  if (value & goRowSelect) value &= ~TGridOptions(goAlwaysShowEditor);
  g_->options = value;
  if (!g_->editorMode) {
    if (value & goAlwaysShowEditor)
      ShowEditor();
    else
      HideEditor();
  }
  // Runs after the options are stored, because MoveCurrent reads them to spread the selection over
  // the row. The view stays where it is.
  if (value & goRowSelect) MoveCurrent(Col(), Row(), true, false);
  InvalidateGrid();
  UpdateScrollRange();
}

TColor TCustomGrid::FixedColor() const { return g_->fixedColor; }

void TCustomGrid::SetFixedColor(TColor value) {
  if (value == g_->fixedColor) return;
  g_->fixedColor = value;
  InvalidateGrid();
}

TScrollStyle TCustomGrid::ScrollBars() const { return g_->scrollBars; }

void TCustomGrid::SetScrollBars(TScrollStyle value) {
  if (value == g_->scrollBars) return;
  g_->scrollBars = value;
  // The policy comes first, since bars that appear or vanish change the client size the range is
  // computed from.
  UpdateScrollBarPolicy();
  UpdateScrollRange();
}

TFormBorderStyle TCustomGrid::BorderStyle() const { return g_->borderStyle; }

void TCustomGrid::SetBorderStyle(TFormBorderStyle value) {
  // The grid knows a frame or no frame; other styles count as bsSingle.
  value = value == bsNone ? bsNone : bsSingle;
  if (value == g_->borderStyle) return;
  g_->borderStyle = value;
  if (g_->widget) g_->widget->SetFramed(value == bsSingle);
  UpdateScrollRange();
  InvalidateGrid();
}

bool TCustomGrid::DefaultDrawing() const { return g_->defaultDrawing; }

void TCustomGrid::SetDefaultDrawing(bool value) {
  if (value == g_->defaultDrawing) return;
  g_->defaultDrawing = value;
  InvalidateGrid();
}

// --- Geometry ---

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& drawInfo) const {
  TGridAxisDrawInfo& horz = drawInfo.Horz;
  // With neither line option set, the line takes no pixels, whatever gridLineWidth says.
  horz.EffectiveLineWidth = (g_->options & (goFixedVertLine | goVertLine)) ? g_->gridLineWidth : 0;
  horz.FixedCellCount = g_->fixedCols;
  horz.FirstGridCell = g_->topLeft.X;
  horz.GridCellCount = g_->colCount;
  // Holds a plain pointer to the grid's private data, so a draw info must not outlive the grid.
  // Extents are read at the time of the call, not copied.
  horz.GetExtent = [g = g_.get()](int index) { return ExtentAt(g->colWidths, index, g->defaultColWidth); };
  TGridAxisDrawInfo& vert = drawInfo.Vert;
  vert.EffectiveLineWidth = (g_->options & (goFixedHorzLine | goHorzLine)) ? g_->gridLineWidth : 0;
  vert.FixedCellCount = g_->fixedRows;
  vert.FirstGridCell = g_->topLeft.Y;
  vert.GridCellCount = g_->rowCount;
  vert.GetExtent = [g = g_.get()](int index) { return ExtentAt(g->rowHeights, index, g->defaultRowHeight); };
  for (TGridAxisDrawInfo* axis : {&horz, &vert}) {
    // Includes the line after each fixed cell: two fixed columns of 64 with a line of 1 give 130.
    axis->FixedBoundary = 0;
    for (int cell = 0; cell < axis->FixedCellCount; ++cell)
      axis->FixedBoundary += axis->GetExtent(cell) + axis->EffectiveLineWidth;
  }
}

// Relies on FixedBoundary and GetExtent from CalcFixedInfo, which must run first. It needs only
// the fixed part and the cells that fit, not the whole grid.
void TCustomGrid::CalcAxis(TGridAxisDrawInfo& axis, int extent) const {
  axis.GridExtent = extent;
  axis.GridBoundary = axis.FixedBoundary;
  axis.FullVisBoundary = axis.FixedBoundary;
  axis.LastFullVisibleCell = axis.FirstGridCell;
  for (int cell = axis.FirstGridCell; cell < axis.GridCellCount; ++cell) {
    axis.GridBoundary += axis.GetExtent(cell) + axis.EffectiveLineWidth;
    if (axis.GridBoundary > axis.GridExtent + axis.EffectiveLineWidth) {
      axis.GridBoundary = axis.GridExtent;
      break;
    }
    axis.LastFullVisibleCell = cell;
    axis.FullVisBoundary = axis.GridBoundary;
  }
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& drawInfo) const {
  CalcFixedInfo(drawInfo);
  const TRect client = ClientRect();
  CalcAxis(drawInfo.Horz, client.Width());
  CalcAxis(drawInfo.Vert, client.Height());
}

TRect TCustomGrid::GridRectToScreenRect(const TGridRect& gridRect, bool includeLine) const {
  if (gridRect.Left > gridRect.Right || gridRect.Top > gridRect.Bottom) return {};
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TRect rect;
  // The cells must be visible on both axes; otherwise the result is an empty rectangle.
  if (!AxisSpan(info.Horz, gridRect.Left, gridRect.Right, includeLine, rect.Left, rect.Right) ||
      !AxisSpan(info.Vert, gridRect.Top, gridRect.Bottom, includeLine, rect.Top, rect.Bottom))
    return {};
  return rect;
}

TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
  return GridRectToScreenRect({ALeft, ATop, ARight, ABottom}, false);
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }

TGridCoord TCustomGrid::CalcCoordFromPoint(int X, int Y, const TGridDrawInfo& drawInfo) const {
  return {CellAt(drawInfo.Horz, X), CellAt(drawInfo.Vert, Y)};
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridCoord result = CalcCoordFromPoint(X, Y, info);
  // A miss on one axis is a miss altogether, so callers need to test just one of the two
  // coordinates.
  if (result.X < 0 || result.Y < 0) result = {-1, -1};
  return result;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord coord = MouseCoord(X, Y);
  ACol = coord.X;
  ARow = coord.Y;
}

// --- Moving and deleting columns and rows ---

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= g_->colCount || toIndex >= g_->colCount)
    InvalidOp(gtIndexOutOfRange);
  // Noted beforehand: with default widths alone a move changes no width, so ColWidthsChanged isn't
  // needed.
  const bool hadWidths = !g_->colWidths.empty();
  MoveEntry(g_->colWidths, fromIndex, toIndex);
  MoveEntry(g_->tabStops, fromIndex, toIndex);
  // The current cell, the anchor and the editor stay with their column's content, while topLeft
  // keeps its index.
  AdjustForMove(g_->current.X, fromIndex, toIndex);
  AdjustForMove(g_->anchor.X, fromIndex, toIndex);
  AdjustForMove(g_->inplaceCol, fromIndex, toIndex);
  InvalidateGrid();
  // Told after the lists and indexes have moved, so an override sees the new order.
  ColumnMoved(fromIndex, toIndex);
  if (hadWidths) ColWidthsChanged();
  UpdateEdit();
}

void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= g_->rowCount || toIndex >= g_->rowCount)
    InvalidOp(gtIndexOutOfRange);
  const bool hadHeights = !g_->rowHeights.empty();
  MoveEntry(g_->rowHeights, fromIndex, toIndex);
  AdjustForMove(g_->current.Y, fromIndex, toIndex);
  AdjustForMove(g_->anchor.Y, fromIndex, toIndex);
  AdjustForMove(g_->inplaceRow, fromIndex, toIndex);
  InvalidateGrid();
  RowMoved(fromIndex, toIndex);
  if (hadHeights) RowHeightsChanged();
  UpdateEdit();
}

void TCustomGrid::DeleteColumn(int index) {
  // Moving the column to the end first lets the resize cut off the right entry of each list. A bad
  // index throws here, before the count changes. A single column remains, as SetColCount doesn't
  // go below 1.
  MoveColumn(index, g_->colCount - 1);
  SetColCount(g_->colCount - 1);
}

void TCustomGrid::DeleteRow(int index) {
  MoveRow(index, g_->rowCount - 1);
  SetRowCount(g_->rowCount - 1);
}

void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::ColWidthsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

// --- Invalidation ---

void TCustomGrid::InvalidateGridRect(const TGridRect& rect) {
  if (!HandleAllocated()) return;
  // Takes the grid lines along, which BoxRect leaves out.
  const TRect area = GridRectToScreenRect(rect, true);
  if (!IsRectEmpty(area)) ContainerWidget()->update(area.ToQRect());
}

void TCustomGrid::ScrollGridArea(const TRect& area, int dy) {
  if (!HandleAllocated() || IsRectEmpty(area)) return;
  // When the shift is as large as the area, no old pixels can be reused, so it is simply
  // repainted.
  if (std::abs(dy) >= area.Height())
    ContainerWidget()->update(area.ToQRect());
  else
    ContainerWidget()->scroll(0, dy, area.ToQRect());
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) { InvalidateGridRect({ACol, ARow, ACol, ARow}); }
void TCustomGrid::InvalidateCol(int ACol) { InvalidateGridRect({ACol, 0, ACol, g_->rowCount - 1}); }
void TCustomGrid::InvalidateRow(int ARow) { InvalidateGridRect({0, ARow, g_->colCount - 1, ARow}); }
void TCustomGrid::InvalidateGrid() { Invalidate(); }

// --- Scroll bars ---

bool TCustomGrid::HasScrollBar(TScrollBarKind bar) const {
  const TScrollStyle style = g_->scrollBars;
  return style == ssBoth || (bar == sbHorizontal ? style == ssHorizontal : style == ssVertical);
}

void TCustomGrid::UpdateScrollBarPolicy() {
  if (!g_->widget) return;
  const auto policy = [this](TScrollBarKind bar) {
    return HasScrollBar(bar) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  };
  g_->widget->setHorizontalScrollBarPolicy(policy(sbHorizontal));
  g_->widget->setVerticalScrollBarPolicy(policy(sbVertical));
  g_->widget->LayoutNow();
}

void TCustomGrid::SetScrollBarInfo(TScrollBarKind bar, int min, int max, int page, int pos) {
  TScrollBarRecord& record = g_->bars[bar];
  // Compared before the record is overwritten; a mere change of position needs no new layout.
  const bool rangeChanged = record.min != min || record.max != max || record.page != page;
  // The record is kept even without a widget, and CreateWnd applies it to the next one.
  record = {min, max, std::max(page, 0), pos};
  if (!g_->widget) return;
  QScrollBar* scrollBar = g_->widget->ScrollBar(bar);
  const int step = std::max(record.page, 1);
  // max is the last unit covered by the page, whereas Qt wants the last position of the thumb: 0
  // to 99 with a page of 10 ends at 90. With page 0 the step is 1 and the range ends at max.
  scrollBar->setRange(min, std::max(min, max - step + 1));
  scrollBar->setPageStep(step);
  scrollBar->setValue(pos);
  scrollBar->setSliderPosition(pos);
  if (rangeChanged) g_->widget->LayoutNow();
}

void TCustomGrid::GetScrollBarInfo(TScrollBarKind bar, int& min, int& max, int& page, int& pos) const {
  const TScrollBarRecord& record = g_->bars[bar];
  min = record.min;
  max = record.max;
  page = record.page;
  pos = record.pos;
}

int TCustomGrid::ScrollBarTrackPos(TScrollBarKind bar) const {
  // During a drag this is the live thumb position, which may be ahead of the recorded one.
  return g_->widget ? g_->widget->ScrollBar(bar)->sliderPosition() : g_->bars[bar].pos;
}

bool TCustomGrid::ScrollBarVisible(TScrollBarKind bar) const {
  const TScrollBarRecord& record = g_->bars[bar];
  // The bar shows when the range holds more than one page: 0 to 7 with page 0 is 8 units against
  // 1, while 0 to 0 is 1 against 1 and hides it.
  return HasScrollBar(bar) && record.max - record.min + 1 > std::max(record.page, 1);
}

void TCustomGrid::UpdateScrollRange() {
  if (!HandleAllocated()) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // The furthest topLeft that still makes sense: from there the last column and row are fully
  // visible.
  const TGridCoord maxTopLeft = CalcMaxTopLeft({g_->colCount - 1, g_->rowCount - 1}, info);
  const TGridCoord oldTopLeft = g_->topLeft;
  // After the client grew or cells went, topLeft may lie too far on and is pulled back. It is set
  // before the bars, because their layout can resize the viewport and bring ClientSizeChanged back
  // here.
  g_->topLeft.X = std::min(g_->topLeft.X, std::max(maxTopLeft.X, g_->fixedCols));
  g_->topLeft.Y = std::min(g_->topLeft.Y, std::max(maxTopLeft.Y, g_->fixedRows));
  const TScrollStyle style = g_->scrollBars;
  // With 1 fixed column, a furthest first column of 8 and topLeft at 3, the range is 0 to 7 and
  // the position 2.
  if (style == ssHorizontal || style == ssBoth)
    SetScrollBarInfo(sbHorizontal, 0, std::max(0, maxTopLeft.X - g_->fixedCols), 0,
                     g_->topLeft.X - g_->fixedCols);
  if (style == ssVertical || style == ssBoth)
    SetScrollBarInfo(sbVertical, 0, std::max(0, maxTopLeft.Y - g_->fixedRows), 0,
                     g_->topLeft.Y - g_->fixedRows);
  if (!(g_->topLeft == oldTopLeft)) TopLeftMoved(oldTopLeft);
}

void TCustomGrid::UpdateScrollPos() {
  const TScrollStyle style = g_->scrollBars;
  const auto setPos = [this](TScrollBarKind bar, int pos) {
    const TScrollBarRecord record = g_->bars[bar];
    SetScrollBarInfo(bar, record.min, record.max, record.page, pos);
  };
  if (style == ssHorizontal || style == ssBoth) setPos(sbHorizontal, g_->topLeft.X - g_->fixedCols);
  if (style == ssVertical || style == ssBoth) setPos(sbVertical, g_->topLeft.Y - g_->fixedRows);
}

void TCustomGrid::ModifyScrollBar(TScrollBarKind bar, int code, int pos) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TGridAxisDrawInfo& axis = bar == sbHorizontal ? info.Horz : info.Vert;
  const TGridCoord maxTopLeft = CalcMaxTopLeft({g_->colCount - 1, g_->rowCount - 1}, info);
  const int fixed = axis.FixedCellCount;
  const int last = std::max(fixed, bar == sbHorizontal ? maxTopLeft.X : maxTopLeft.Y);
  const int first = axis.FirstGridCell;
  // The number of cells fully in view, at least 1. With cells 3 to 7 showing, the page is 5 and a
  // page down starts at 8, the first cell not fully seen.
  const int page = std::max(1, axis.LastFullVisibleCell - first + 1);
  int target = first;
  switch (code) {
    case SB_LINEUP: --target; break;
    case SB_LINEDOWN: ++target; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    // Thumb positions count from the first scrolling cell, so the fixed count is added back.
    case SB_THUMBPOSITION: target = pos + fixed; break;
    case SB_THUMBTRACK:
      // Without goThumbTracking the view stays still during the drag and moves when the thumb is
      // released.
      if (!(g_->options & goThumbTracking)) return;
      target = pos + fixed;
      break;
    case SB_TOP: target = fixed; break;
    case SB_BOTTOM: target = last; break;
    default: return;
  }
  // Hidden cells are stepped over in the direction of the move.
  const int direction = target < first ? -1 : 1;
  while (target > fixed && target < last && axis.GetExtent(target) <= 0) target += direction;
  target = std::clamp(target, fixed, last);
  if (bar == sbHorizontal)
    SetLeftCol(target);
  else
    SetTopRow(target);
  // Also needed when the target is unchanged: it sets the thumb back to the cell the grid really
  // shows.
  UpdateScrollPos();
}

void TCustomGrid::ScrollBarAction(TScrollBarKind bar, int action) {
  QScrollBar* scrollBar = g_->widget->ScrollBar(bar);
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
      // A held thumb is a drag still under way; other slider moves count as final positions.
      code = scrollBar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
      break;
    default: return;
  }
  const unsigned msg = bar == sbHorizontal ? WM_HSCROLL : WM_VSCROLL;
  const int pos = scrollBar->sliderPosition();
  CallGuarded(this, [&] {
    // Sent as a message instead of a direct call, so overrides of Dispatch or the scroll handlers
    // see it as they would any scroll message.
    Perform(msg, MakeWParam(code, pos), 0);
    if (code != SB_THUMBTRACK) Perform(msg, MakeWParam(SB_ENDSCROLL, 0), 0);
  });
  // The grid moved the thumb where it belongs; Qt must not move it further.
  if (code != SB_THUMBTRACK && g_->widget) scrollBar->setSliderPosition(g_->bars[bar].pos);
}

void TCustomGrid::WMHScroll(TMessage& message) {
  ModifyScrollBar(sbHorizontal, message.WParamLo(), message.WParamHi());
}

void TCustomGrid::WMVScroll(TMessage& message) {
  ModifyScrollBar(sbVertical, message.WParamLo(), message.WParamHi());
}

// --- The window ---

QWidget* TCustomGrid::ContainerWidget() {
  // Handle comes before the look at g_->widget: if it creates the window, CreateWindowHandle sets
  // that field on the way.
  QWidget* handle = Handle();
  return g_->widget ? g_->widget->viewport() : handle;
}

QWidget* TCustomGrid::CreateWindowHandle(const TCreateParams& params) {
  auto* widget = new TGridWidget(this, params.WndParent, g_->borderStyle == bsSingle);
  widget->OnScrollAction = [this](TScrollBarKind bar, int action) { ScrollBarAction(bar, action); };
  widget->OnViewportResized = [this] { CallGuarded(this, [this] { ClientSizeChanged(); }); };
  g_->widget = widget;
  return widget;
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  AddInputWidget(g_->widget->viewport());
  UpdateScrollBarPolicy();
  for (const TScrollBarKind bar : {sbHorizontal, sbVertical}) {
    const TScrollBarRecord record = g_->bars[bar];
    // Emptied first so that a range other than the default counts as changed and the new widget is
    // laid out.
    g_->bars[bar] = {};
    SetScrollBarInfo(bar, record.min, record.max, record.page, record.pos);
  }
  // The restored range may come from a time without a window, so it is computed again from the
  // real client size.
  UpdateScrollRange();
}

void TCustomGrid::DestroyWnd() {
  TCustomControl::DestroyWnd();
  // The scroll records stay in g_ and serve the next CreateWnd.
  g_->widget = nullptr;
}

TRect TCustomGrid::GetClientRect() const {
  if (g_->widget) {
    // Brings the layout up to date first, so the viewport size already allows for scroll bars that
    // came or went.
    g_->widget->EnsureLayout();
    const QWidget* port = g_->widget->viewport();
    return Rect(0, 0, port->width(), port->height());
  }
  // Without a widget the size is estimated from the bounds: a framed width of 320 gives 316, with
  // no allowance for scroll bars.
  const int frame = g_->borderStyle == bsSingle ? 2 : 0;
  return Rect(0, 0, std::max(0, Width() - 2 * frame), std::max(0, Height() - 2 * frame));
}

TPoint TCustomGrid::GetClientOrigin() const {
  const TPoint origin = TCustomControl::GetClientOrigin();
  if (g_->widget) {
    // The client area is the viewport, which lies inside the widget's frame, so its offset is
    // added.
    const QPoint offset = g_->widget->viewport()->pos();
    return {origin.X + offset.x(), origin.Y + offset.y()};
  }
  const int frame = g_->borderStyle == bsSingle ? 2 : 0;
  return {origin.X + frame, origin.Y + frame};
}

// Guarded: scroll bars coming and going change the client size again.
void TCustomGrid::ClientSizeChanged() {
  // Allows three nested runs, entered with the counter at 0, 1 and 2; a fourth returns at once, so
  // bars that keep toggling can't recurse forever.
  if (g_->sizeNesting > 2) return;
  ++g_->sizeNesting;
  try {
    UpdateScrollRange();
    UpdateEdit();
  } catch (...) {
    // The counter must come back down on failure too, or later size changes would be ignored.
    --g_->sizeNesting;
    throw;
  }
  --g_->sizeNesting;
}

void TCustomGrid::WMSize(TMessage& message) {
  // The base class handles the new size first; the scroll range depends on it.
  TCustomControl::WMSize(message);
  ClientSizeChanged();
}

bool TCustomGrid::EscapeUndoesEdit() const { return false; }

void TCustomGrid::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_HSCROLL: WMHScroll(message); break;
    case WM_VSCROLL: WMVScroll(message); break;
    // Escape is claimed only where EscapeUndoesEdit says so; here it answers false, and derived
    // grids may override it.
    case CM_WANTSPECIALKEY: message.Result = message.WParam == VK_ESCAPE && EscapeUndoesEdit(); break;
    default: TCustomControl::Dispatch(message); break;
  }
}

void TCustomGrid::CMFontChanged(TMessage& message) {
  // The editor gets the new font as well, so its text matches the cells around it.
  if (g_->inplaceEdit) g_->inplaceEdit->SetFont(Font());
  TCustomControl::CMFontChanged(message);
}

// --- Mouse interaction state ---

TGridState TCustomGrid::GridState() const { return g_->gridState; }
void TCustomGrid::SetGridState(TGridState state) { g_->gridState = state; }
int TCustomGrid::SizingIndex() const { return g_->sizingIndex; }
int TCustomGrid::SizingPos() const { return g_->sizingPos; }
void TCustomGrid::SetSizingPos(int value) { g_->sizingPos = value; }
int TCustomGrid::SizingOfs() const { return g_->sizingOfs; }

namespace {

// The value itself isn't needed: initializing it runs the lambda, which registers the class under
// its name at program start.
const bool custom_grid_registered = [] {
  RegisterClassInfo<TCustomGrid, TCustomControl>(QStringLiteral("TCustomGrid"));
  return true;
}();

}  // namespace
