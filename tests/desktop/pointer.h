// Input through the X server for the window tests: real pointer clicks
// (xdotool), waiting while events are pumped, and screen pictures.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class TControl;
class TWinControl;

// Pumps events until done() holds, for at most ten seconds (a busy machine).
bool WaitFor(const std::function<bool()>& done);
// Pumps events for a while, awaiting nothing.
void PumpFor(int milliseconds);
// A left click of the X server's pointer at a screen point.
void PointerClick(const QPoint& global);
// A click of the right button at a screen point.
void PointerRightClick(const QPoint& global);
// A double-click of the left button at a screen point.
void PointerDoubleClick(const QPoint& global);
// The pointer goes to a screen point with no button held.
void PointerMove(const QPoint& global);
// The left button goes down at a screen point, and up where the pointer is.
void PointerPress(const QPoint& global);
void PointerRelease();
// A left-button drag from one screen point to another, in small steps.
void PointerDrag(const QPoint& from, const QPoint& to);
// Keys typed on the X server's keyboard ("Down", "Return", "Escape").
void KeyboardKeys(const QStringList& keys);
// The screen point in the middle of a rectangle of control's client area,
// or of the whole client area.
QPoint CentreOf(TControl* control, const TRect& rect);
QPoint CentreOf(TWinControl* control);
// The same from the window's own place: a combo edit's pop-up is a control
// of the edit whose window opens elsewhere.
QPoint WindowCentreOf(TWinControl* control, const TRect& rect);
// The whole screen as it shows now, kept in the temporary folder to look at.
void SaveScreen(const QString& name);
