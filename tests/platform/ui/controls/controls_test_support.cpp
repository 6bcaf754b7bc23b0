// Key and mouse events and field looks for the standard-control tests.
#include "controls_test_support.h"

#include "platform/ui/core/win_control.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>

// Plays a user's mouse click on a widget and reads colours from its rendered picture. ClickAt
// sends press and release synchronously, so the handlers have run when it returns; the release
// reports no button held, as Qt does. FieldLook samples the background and the darkest lightness
// found.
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

TFieldLook FieldLook(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  constexpr int kInside = 3;  // clear of the frame
  TFieldLook look;
  look.background = image.pixelColor(image.width() / 2, kInside);
  // Only the left half is searched, inside the frame on the left, top and bottom, so whatever is
  // drawn in the right half does not count as ink.
  for (int y = kInside; y < image.height() - kInside; ++y)
    for (int x = kInside; x < image.width() / 2; ++x) look.ink = std::min(look.ink, image.pixelColor(x, y).lightness());
  return look;
}
