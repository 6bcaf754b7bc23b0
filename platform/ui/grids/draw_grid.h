// TDrawGrid: the grid whose cells the program draws in OnDrawCell; the
// other virtual steps of TCustomGrid become events.
#pragma once

#include "platform/ui/grids/custom_grid.h"

class TDrawGrid : public TCustomGrid {
public:
  explicit TDrawGrid(TComponent* owner);

  TMovedEvent OnColumnMoved;
  TDrawCellEvent OnDrawCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TMovedEvent OnRowMoved;
  TSelectCellEvent OnSelectCell;
  TSetEditEvent OnSetEditText;
  TNotifyEvent OnTopLeftChanged;

protected:
  void ColumnMoved(int fromIndex, int toIndex) override;
  void DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) override;
  QString GetEditMask(int ACol, int ARow) override;
  QString GetEditText(int ACol, int ARow) override;
  void RowMoved(int fromIndex, int toIndex) override;
  bool SelectCell(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const QString& value) override;
  void TopLeftChanged() override;
};
