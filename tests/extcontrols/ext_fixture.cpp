/*
 * Sends mouse events to a widget, renders widgets to images and keeps the form on which tests
 * place their controls. The constructor swaps in a beep handler that counts, and the destructor
 * puts the earlier one back. Focus goes through ShowForm, so a control gets the focus only after
 * its form has been shown.
 */
#include "ext_fixture.h"

#include "platform/ui/core/win_control.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button) {
  // Qt's held buttons describe the state after the event, so a release reports none and a press
  // includes its own button.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

void PressAt(QWidget* widget, const QPoint& point, Qt::MouseButton button) {
  SendMouse(widget, QEvent::MouseButtonPress, point, button);
}

void ReleaseAt(QWidget* widget, const QPoint& point, Qt::MouseButton button) {
  SendMouse(widget, QEvent::MouseButtonRelease, point, button);
}

void ClickAt(QWidget* widget, const QPoint& point) {
  PressAt(widget, point);
  ReleaseAt(widget, point);
}

QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void SaveRender(QWidget* widget, const QString& fileName) {
  const QString folder = QDir::temp().filePath(QStringLiteral("extcontrols-renders"));
  QDir().mkpath(folder);
  Grab(widget).save(QDir(folder).filePath(fileName));
}

ExtFixture::ExtFixture() : form_(std::make_unique<TForm>(nullptr)) {
  form_->SetBounds(100, 100, 400, 300);
  previousBeep_ = SetBeepHandler([this] { ++beeps; });
}

ExtFixture::~ExtFixture() {
  // The form goes first, while beeps and the handler that counts into it are both still there.
  form_.reset();
  SetBeepHandler(previousBeep_);
}

void ExtFixture::ShowForm() {
  if (form_->Visible()) return;
  form_->Show();
  form_->Handle()->activateWindow();
  QApplication::processEvents();
}

void ExtFixture::Focus(TWinControl* control) {
  ShowForm();
  control->SetFocus();
  QApplication::processEvents();
}
