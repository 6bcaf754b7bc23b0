// Input for the standard-control tests: key and mouse events sent straight
// to a control's widget, as a user's typing and clicking arrive there.
#pragma once

#include "tests/support/key_input.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <Qt>

class QWidget;
class TWinControl;

// A left click (press and release) at a point of the widget.
void ClickAt(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The control's widget, made and shown with its form.
QWidget* WidgetOf(TWinControl* control);
