// Small helpers the standard controls share: running control code from Qt
// signal handlers with the application's exception handling, icons from
// image lists, and the look of disabled edit fields.
#pragma once

#include "platform/ui/core/application.h"
#include "platform/ui/graphics/color.h"

class QColor;
class QIcon;
class QWidget;
class TBasicAction;
class TControl;
class TImageList;

// Runs fn; an escaping exception is shown by Application->HandleException,
// as for every other call from the event loop into control code.
template <class Fn>
void CallGuarded(TObject* sender, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    Application->HandleException(sender);
  }
}

// Image index of images as an icon; a null icon without a list or for a bad index.
QIcon ImageListIcon(TImageList* images, int index, bool enabled = true);

// True when text marks key as its accelerator ("&File" and 'f').
bool IsAccel(QChar key, const QString& text);

// A disabled edit field shows the greyed text of the palette's disabled
// group whatever its Font.Color, and the group's background unless its
// Color (color) is one of its own rather than clWindow (a number shown in
// aqua while it may not be changed): users take that look for "not
// available". Called after the control's colours reach the widget (they set
// every group).
void UseDisabledEditColors(QWidget* widget, TColor color);
// The background UseDisabledEditColors gives, for edit fields that paint
// themselves (widget may be null).
QColor DisabledEditBackground(const QWidget* widget, TColor color);

// A control follows its action: Caption, Enabled, Hint and Visible of a
// TCustomAction (others are ignored).
void ApplyActionToControl(TControl* control, TBasicAction* action);
