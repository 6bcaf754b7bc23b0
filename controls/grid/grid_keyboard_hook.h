// TdcGridKeyboardHook: one application-wide key filter, shared by the data
// grids, installed while a grid holds the focus. It sees keys before the
// control that has them, so that Tab, Enter, the navigation keys and the
// ditto shortcuts typed into the grid's editor or a control in one of its
// cells reach the grid. Internal to the grid.
#pragma once

#include "platform/ui/core/keys.h"

#include <QtCore/QObject>

class TdcCustomDBGrid;
class TWinControl;

class TdcGridKeyboardHook : public QObject {
public:
  static void Install();
  // Removes the filter unless the focus is inside another grid than leaving
  // (null: any grid), which still needs it.
  static void Remove(const TdcCustomDBGrid* leaving);
  static bool Installed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Hands the key to the grid once the present event is done.
  static void Post(TdcCustomDBGrid* grid, Word key, TShiftState shift);
  static bool HandleKey(TWinControl* control, TdcCustomDBGrid* grid, Word key, TShiftState shift, bool press);
};
