// TdcCustomDBGrid focus entry and exit. Entry installs the shared keyboard
// hook. On exit an untouched new record is dropped (with dgCancelOnExit),
// otherwise the editor is written back. When that fails the exit raises: the
// user sees the error once, the record stays in edit state with the typed
// text, and the form keeps the focus in the grid.
#include "controls/grid/custom_db_grid.h"

#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/grid_keyboard_hook.h"
#include "platform/data/data_set.h"

void TdcCustomDBGrid::CMEnter(TMessage& message) {
  TCustomGrid::CMEnter(message);
  if (dc_->paintOptions->ActiveRecordColor() != clNone && !(dc_->options & dgAlwaysShowSelection))
    InvalidateCurrentRow();
  TdcGridKeyboardHook::Install();
}

void TdcCustomDBGrid::CMExit(TMessage& message) {
  Private& d = *dc_;
  // A grid inside a grid's cell leaves the hook to the outer grid.
  if (!dynamic_cast<TdcCustomDBGrid*>(Parent())) TdcGridKeyboardHook::Remove(this);
  TdcGridDataLink* link = d.dataLink.get();
  if (link->Active()) {
    TDataSet* dataSet = link->DataSet();
    // A refused record raises: the form keeps the focus in the grid.
    if ((d.options & dgCancelOnExit) && dataSet->State() == dsInsert && !dataSet->Modified() &&
        !link->Modified() && CanCancelOnExit())
      dataSet->Cancel();
    else
      link->UpdateRecord();
  }
  if (!(d.options & dgAlwaysShowSelection)) InvalidateCurrentRow();
  TCustomGrid::CMExit(message);
}
