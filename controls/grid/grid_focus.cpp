// TdcCustomDBGrid focus entry and exit. Entry installs the shared keyboard
// hook. On exit an untouched new record is dropped (with dgCancelOnExit),
// otherwise the editor is written back. When that fails the user sees the
// error once, the record stays in edit state with the typed text, and the
// focus comes back to the grid.
#include "controls/grid/custom_db_grid.h"

#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/grid_keyboard_hook.h"
#include "platform/ui/core/application.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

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
    try {
      if ((d.options & dgCancelOnExit) && dataSet->State() == dsInsert && !dataSet->Modified() &&
          !link->Modified() && CanCancelOnExit())
        dataSet->Cancel();
      else
        link->UpdateRecord();
    } catch (...) {
      Application->HandleException(this);
      // Queued: the focus change that caused the exit is still under way.
      QPointer<QWidget> self = Handle();
      QMetaObject::invokeMethod(
          self, [this, self] { if (self) SetFocus(); }, Qt::QueuedConnection);
      return;
    }
  }
  if (!(d.options & dgAlwaysShowSelection)) InvalidateCurrentRow();
  TCustomGrid::CMExit(message);
}
