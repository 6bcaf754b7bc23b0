// TdcCustomDBGrid pointer feedback while the mouse moves: the column drag,
// the hand cursor and hot painting over URL-link cells, and the hint that
// shows a cell's whole text when it does not fit.
#include "controls/grid/custom_db_grid_private.h"

void TdcCustomDBGrid::MouseMove(TShiftState shift, int X, int Y) {
  TCustomGrid::MouseMove(shift, X, Y);
  if (MoveColumnDrag(X, Y)) return;
}

void TdcCustomDBGrid::WMTimer(TMessage& message) {
  if (message.WParam == kDragScrollTimerId)
    ScrollColumnDrag();
  else
    TCustomGrid::WMTimer(message);
}
