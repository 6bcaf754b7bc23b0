// Key and mouse events for the standard-control tests.
#include "controls_test_support.h"

#include "platform/ui/core/win_control.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
    PressKey(widget, key, Qt::NoModifier, QString(ch));
  }
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

void ClickAt(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers) {
  const QPointF local(pos);
  const QPointF global(widget->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
  QApplication::sendEvent(widget, &release);
}

QWidget* WidgetOf(TWinControl* control) {
  return control->Handle();
}
