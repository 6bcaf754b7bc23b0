#include "window_input.h"

#include "platform/ui/core/control.h"
#include "platform/ui/core/win_control.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

void ClickAt(QWidget* widget, const QPoint& at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

void ClickControl(TWinControl* control) {
  ClickAt(control->Handle(), QPoint(control->Width() / 2, control->Height() / 2));
}

void ClickGraphicControl(TControl* control) {
  ClickAt(control->Parent()->Handle(),
          QPoint(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2));
}
