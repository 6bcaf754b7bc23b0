// TDrawGrid: TCustomGrid's steps as events.
#include "platform/ui/grids/draw_grid.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/grids/grid_property_types.h"

// Hands the steps that TCustomGrid performs through virtual methods to event handlers. An override
// calls its event when one is assigned; without a handler, notifications pass silently and queries
// return their default. Cell contents are not kept here: text comes from one handler and goes back
// to another. A static initialiser at the end registers the class and its properties by name.
TDrawGrid::TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}

void TDrawGrid::ColumnMoved(int fromIndex, int toIndex) {
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, rect, state);
}

QString TDrawGrid::GetEditMask(int ACol, int ARow) {
  QString mask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}

QString TDrawGrid::GetEditText(int ACol, int ARow) {
  // The handler fills this string in place, so with no handler the editor starts from empty text.
  QString text;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, text);
  return text;
}

void TDrawGrid::RowMoved(int fromIndex, int toIndex) {
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

bool TDrawGrid::SelectCell(int ACol, int ARow) {
  // Starts as true, so a handler only has to act when it wants to refuse the cell.
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
  return canSelect;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const QString& value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, value);
}

void TDrawGrid::TopLeftChanged() {
  // The base step runs first, so the handler sees a grid that has already reacted to the change.
  TCustomGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

namespace {

// Initialising this constant runs the lambda at program start, which is what makes the
// registration happen.
const bool draw_grid_registered = [] {
  RegisterClassInfo<TDrawGrid, TCustomGrid>(QStringLiteral("TDrawGrid"))
      .Property(QStringLiteral("BorderStyle"), FormBorderStyleType(), &TDrawGrid::BorderStyle,
                &TDrawGrid::SetBorderStyle, bsSingle)
      .Property(QStringLiteral("ColCount"), &TDrawGrid::ColCount, &TDrawGrid::SetColCount, 5)
      .Property(QStringLiteral("DefaultColWidth"), &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth, 64)
      .Property(QStringLiteral("DefaultDrawing"), &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing, true)
      .Property(QStringLiteral("DefaultRowHeight"), &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight,
                24)
      .Property(QStringLiteral("FixedColor"), ColorType(), &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor,
                clBtnFace)
      .Property(QStringLiteral("FixedCols"), &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols, 1)
      .Property(QStringLiteral("FixedRows"), &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows, 1)
      .Property(QStringLiteral("GridLineWidth"), &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth, 1)
      .Property(QStringLiteral("Options"), GridOptionsType(), &TDrawGrid::Options, &TDrawGrid::SetOptions)
      .Property(QStringLiteral("RowCount"), &TDrawGrid::RowCount, &TDrawGrid::SetRowCount, 5)
      .Property(QStringLiteral("ScrollBars"), ScrollStyleType(), &TDrawGrid::ScrollBars, &TDrawGrid::SetScrollBars,
                ssBoth);
  return true;
}();

}  // namespace
