// Input for the standard-control tests: key and mouse events sent straight
// to a control's widget, as a user's typing and clicking arrive there.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <Qt>

class QWidget;
class TWinControl;

// Types text one character at a time (key press and release each).
void TypeText(QWidget* widget, const QString& text);
// Presses and releases one key; text is what the key types (may be empty).
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString());
// A left click (press and release) at a point of the widget.
void ClickAt(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The control's widget, made and shown with its form.
QWidget* WidgetOf(TWinControl* control);
