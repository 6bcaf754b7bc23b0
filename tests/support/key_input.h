// Key input sent straight to a widget, for the window tests of every layer.
#pragma once

#include <QtCore/QString>
#include <QtCore/Qt>

class QWidget;

// Presses and releases one key at the widget; text is what it types.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString());
// Types text one character at a time.
void TypeText(QWidget* widget, const QString& text);
