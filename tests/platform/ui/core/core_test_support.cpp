// Helpers of the core UI tests (see core_test_support.h).
#include "core_test_support.h"

#include "platform/ui/graphics/canvas.h"

#include "platform/ui/core/control_widget.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// The log is borrowed and used without a null check, so it must outlive the control, which may
// still write to it when it loses the focus.
TProbeControl::TProbeControl(TComponent* owner, QStringList* log, const QString& name)
    : TCustomControl(owner), log_(log) {
  SetName(name);
  SetTabStop(true);
  SetBounds(0, 0, 60, 20);
}

// With clNone nothing is drawn; any other colour fills the whole client area.
void TProbeControl::Paint() {
  if (Fill == clNone) return;
  Canvas()->Brush()->SetColor(Fill);
  Canvas()->FillRect(ClientRect());
}

void TProbeControl::DoEnter() {
  log_->append(Name() + QStringLiteral(":enter"));
  TCustomControl::DoEnter();
}

// The entry is written before the base call, so it is in the log even when an OnExit handler
// throws.
void TProbeControl::DoExit() {
  log_->append(Name() + QStringLiteral(":exit"));
  TCustomControl::DoExit();
}

// Logged as the numeric key code before the base class sees it: F2 gives "down:113".
void TProbeControl::KeyDown(Word& key, TShiftState shift) {
  log_->append(Name() + QStringLiteral(":down:%1").arg(key));
  TCustomControl::KeyDown(key, shift);
}

void TProbeControl::KeyPress(QChar& key) {
  log_->append(Name() + QStringLiteral(":press:") + key);
  TCustomControl::KeyPress(key);
}

// CanFocus is asked first because SetFocus raises on a control that cannot take the focus, such as
// a hidden one.
void TProbeControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && CanFocus()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
}

// DialogCode is read at each message, so a test can change it between two keys.
void TProbeControl::WMGetDlgCode(TMessage& message) { message.Result = DialogCode; }

TProbeForm::TProbeForm(TComponent* owner) : TForm(owner) {
  SetClientWidth(300);
  SetClientHeight(200);
  DoCreate();
}

// Tests wait for this before sending keys, since KeyClick and ImeCommit do nothing while no widget
// has the focus.
bool ShowActive(TCustomForm* form) {
  form->Show();
  QWidget* window = form->Handle();
  window->activateWindow();
  return WaitFor([window] { return window->isActiveWindow(); });
}

void Pump() { QCoreApplication::processEvents(); }

namespace {

// sendEvent delivers at once, so the handlers have run by the time this returns.
void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

// The move comes first, with no button down, so that the control under the point is entered before
// it is pressed. The release passes no held buttons, as Qt reports the state after the event.
void Click(QWidget* widget, int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const QPointF pos(x, y);
  SendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, modifiers);
  SendMouse(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
  SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

// Qt's order for a double click is press, release, double click, release: the double click event
// stands in for the second press.
void DoubleClick(QWidget* widget, int x, int y) {
  const QPointF pos(x, y);
  Click(widget, x, y);
  SendMouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void KeyClick(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  // The press may have moved the focus, as Tab does, or left none. The release therefore goes to
  // the widget focused now, and the old pointer is not used again.
  if (!(target = QApplication::focusWidget())) return;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void ImeCommit(const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return;
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
}

TWinControl* FocusedControl() { return ControlOfWidget(QApplication::focusWidget()); }
