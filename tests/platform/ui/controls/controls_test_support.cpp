// Key and mouse events for the standard-control tests.
#include "controls_test_support.h"

#include "platform/ui/core/win_control.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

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
