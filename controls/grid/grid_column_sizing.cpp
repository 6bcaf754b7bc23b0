// TdcCustomDBGrid sizing with the mouse: where a column edge may be dragged
// (between the columns of a group only below its header; never the last
// edge when columns share the width proportionally), rows sized by the
// percent of a text line, and a column fitted to its texts.
#include "controls/grid/custom_db_grid_private.h"
#include "platform/data/field.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

void TdcCustomDBGrid::CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                      TGridDrawInfo& fixedInfo) {
  Private& d = *dc_;
  state = gsNormal;
  const TGridCoord probe = MouseCoord(X - 5, Y);
  const bool inTitle = probe.Y >= 0 && probe.Y < d.titleRows;
  if ((d.options & dgTitles) && inTitle && probe.X >= d.indicatorOffset &&
      !ColumnByIndex(probe.X - d.indicatorOffset)->GetGroupName().isEmpty()) {
    int first = probe.X, last = probe.X;
    GetGroupHeaderRect(probe.X, false, first, last);
    if (probe.X < last && Y < GetTitleCellRect(probe.X, 0).Top) return;
  }
  if (IsProportionalResize() && (probe.X < 0 || (inTitle && probe.X == ColCount() - 1))) return;
  TCustomGrid::CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, fixedInfo);
}

// A row sized with the mouse sets the height of every row, as a percent of
// a text line, never below the percent the form gave.
void TdcCustomDBGrid::ApplyRowSizing(int ARow) {
  Private& d = *dc_;
  if (ARow < d.titleRows || ARow >= RowCount()) return;
  TCanvas* canvas = GetPaintCanvas();
  canvas->SetFont(Font());
  const int base = canvas->TextHeight(QStringLiteral("W")) + 2 + (HasHorzLines() ? 1 : 0);
  const int room = ClientHeight() - (d.titleRows > 0 ? RowHeights(0) : 0) - 1;
  const int height = std::min(RowHeights(ARow), room);
  d.rowHeightPercent = std::max(height * 100 / base, d.minRowResizePercent);
  LayoutChanged();
}

void TdcCustomDBGrid::FitColumnToContents(int ACol) {
  Private& d = *dc_;
  TdcGridDataLink* link = d.dataLink.get();
  const int dataCol = ACol - d.indicatorOffset;
  TField* field = Fields(dataCol);
  if (!field || !link->Active()) return;
  TCanvas* canvas = GetPaintCanvas();
  canvas->SetFont(Font());
  int widest = 0;
  for (int record = 0; record < link->RecordCount(); ++record) {
    TActiveRecordScope scope(link, record);
    widest = std::max(widest, canvas->TextWidth(field->DisplayText()));
  }
  const int width = widest + 4;
  const int current = ColWidths(ACol);
  // Growing is kept to half the grid's width.
  if (width > current && (Width() / 2 < current || Width() / 2 < width)) return;
  ColumnByIndex(dataCol)->SetDisplayWidth(width / CharWidth());
}
