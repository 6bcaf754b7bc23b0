// The input state of the event being dispatched (see input_state.h).
#include "platform/ui/core/input_state.h"

#include <QtGui/QGuiApplication>

namespace {

bool active = false;
TShiftState current;

}  // namespace

TShiftState CurrentInputShiftState() {
  if (active) return current;
  if (!QGuiApplication::instance()) return {};
  TShiftState shift = ShiftStateFromQtModifiers(QGuiApplication::keyboardModifiers().toInt());
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

TInputStateScope::TInputStateScope(TShiftState shift) : hadPrevious_(active), previous_(current) {
  active = true;
  current = shift;
}

TInputStateScope::~TInputStateScope() {
  active = hadPrevious_;
  current = previous_;
}
