// The default beep: the application's system beep unless a handler replaces it.
#include "platform/ui/core/beep.h"

#include <QtWidgets/QApplication>

namespace {

TBeepHandler& Handler() {
  static TBeepHandler handler;
  return handler;
}

}  // namespace

void MessageBeep() {
  if (Handler())
    Handler()();
  else
    QApplication::beep();
}

TBeepHandler SetBeepHandler(TBeepHandler handler) {
  TBeepHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}
