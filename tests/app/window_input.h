// Mouse input for the application's window tests, sent straight to a
// control's widget as a user's click arrives there.
#pragma once

#include <QtCore/QPoint>

class QWidget;
class TControl;
class TWinControl;

// A left press and release at a point of the widget.
void ClickAt(QWidget* widget, const QPoint& at);
// A left click in the middle of a windowed control (a button).
void ClickControl(TWinControl* control);
// A left click in the middle of a control drawn on its parent (a tool button).
void ClickGraphicControl(TControl* control);
