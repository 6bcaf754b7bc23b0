// Waiting for work done outside the program (a helper program drawing a
// picture) without freezing it: the windows keep painting and timers run,
// the hourglass shows at once, and a wait that lasts shows a small window
// saying what is awaited, whose 取消 gives it up; it belongs to the window
// the wait started from, so that the window manager keeps it above that
// one (a modal editor, say). No threads: the waiting
// code asks KeepWaiting every few milliseconds.
#pragma once

#include "platform/ui/core/cursors.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QProgressDialog;

class TBusyWait {
public:
  // text says what is awaited, in the window shown when the wait lasts.
  explicit TBusyWait(const QString& text);
  ~TBusyWait();
  TBusyWait(const TBusyWait&) = delete;
  TBusyWait& operator=(const TBusyWait&) = delete;

  // Handles the pending events; false once the user has given up. Until the
  // window shows, input waits: a click must not start other work meanwhile;
  // the window is modal, so then only it takes input.
  bool KeepWaiting();

private:
  QString text_;
  TCursor cursor_;
  QElapsedTimer waited_;
  QPointer<QProgressDialog> window_;  // owned by the window waited from, if any
};
