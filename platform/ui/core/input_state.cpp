// The input state of the event being dispatched (see input_state.h).
#include "platform/ui/core/input_state.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

// Holds the current input state in file-wide variables that TInputStateScope saves, replaces and
// restores, so nested dispatches work like a stack. The two readers fall back to Qt when nothing
// is set.
bool active = false;
TShiftState current;
std::optional<TPoint> currentPointer;

}  // namespace

TShiftState CurrentInputShiftState() {
  if (active) return current;
  // Without an application object there is no keyboard or mouse to ask, so no key counts as down.
  if (!QGuiApplication::instance()) return {};
  TShiftState shift = ShiftStateFromQtModifiers(QGuiApplication::keyboardModifiers().toInt());
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

TPoint CurrentPointerPos() {
  if (currentPointer) return *currentPointer;
  const QPoint pos = QCursor::pos();
  return TPoint{pos.x(), pos.y()};
}

TInputStateScope::TInputStateScope(TShiftState shift, std::optional<TPoint> pointer)
    : hadPrevious_(active), previous_(current), previousPointer_(currentPointer) {
  active = true;
  current = shift;
  // An absent point is stored too: within such a scope CurrentPointerPos reads the live cursor.
  currentPointer = pointer;
}

TInputStateScope::~TInputStateScope() {
  active = hadPrevious_;
  current = previous_;
  currentPointer = previousPointer_;
}
