/*
 * Delivers each key's press and release synchronously through sendEvent, so their handlers have
 * run when the call returns.
 */
#include "tests/support/key_input.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

void TypeText(QWidget* widget, const QString& text) {
  // Qt's letter keys have uppercase codes: 'a' goes as Key_A with text "a"; 'A' differs only in
  // its text, without Shift.
  for (const QChar ch : text)
    PressKey(widget, static_cast<Qt::Key>(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
}
