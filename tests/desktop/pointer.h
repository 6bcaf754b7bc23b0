// Input through the X server for the window tests: real pointer clicks and
// keys (xdotool), waiting while events are pumped (WaitFor, from
// tests/support/progress_wait.h), and screen pictures.
//
// Each helper that sends input returns once the program has taken it: the
// X server and the window manager have passed on every event the input made
// and the program has handled them. What the test checks next sees the input's effect however
// slow the machine, and work that pumps events while the input is sent (a
// print, a reading) is held until the input has arrived, so that neither
// the speed of the machine nor that of starting xdotool decides a verdict.
#pragma once

#include "platform/ui/graphics/geometry.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TControl;
class TWinControl;

// Pumps events until the program has taken all input sent so far (and
// whatever it posted meanwhile); nothing is sent.
void InputTaken();
// A left click of the X server's pointer at a screen point.
void PointerClick(const QPoint& global);
// A click of the right button at a screen point.
void PointerRightClick(const QPoint& global);
// A click of the middle button at a screen point (it pastes the X selection).
void PointerMiddleClick(const QPoint& global);
// A double-click of the left button at a screen point.
void PointerDoubleClick(const QPoint& global);
// The pointer goes to a screen point with no button held.
void PointerMove(const QPoint& global);
// The left button goes down at a screen point, and up where the pointer is.
void PointerPress(const QPoint& global);
void PointerRelease();
// A left-button drag from one screen point to another in small steps, each
// taken before the next, as a hand moves.
void PointerDrag(const QPoint& from, const QPoint& to);
// Keys typed on the X server's keyboard ("Down", "Return", "Escape").
void KeyboardKeys(const QStringList& keys);

// While one lives, the helpers above send their input without waiting for
// the program: the X server keeps it for the program as it does while the
// program is busy.
// Its end waits until the program has taken all of it.
class TInputWhileBusy {
public:
  TInputWhileBusy();
  ~TInputWhileBusy();
  TInputWhileBusy(const TInputWhileBusy&) = delete;
  TInputWhileBusy& operator=(const TInputWhileBusy&) = delete;
};

// The screen point in the middle of a rectangle of control's client area,
// or of the whole client area.
QPoint CentreOf(TControl* control, const TRect& rect);
QPoint CentreOf(TWinControl* control);
// The same from the window's own place: a combo edit's pop-up is a control
// of the edit whose window opens elsewhere.
QPoint WindowCentreOf(TWinControl* control, const TRect& rect);
// The whole screen as it shows now, kept in the temporary folder to look at.
void SaveScreen(const QString& name);
