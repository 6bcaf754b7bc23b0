// The waiting window of a long reading on the X server: watched for while the
// reading pumps events, and given up by a real click on its 取消.
#pragma once

#include <QtCore/QString>
#include <QtCore/QTimer>

class QWindow;

// From its making on, looks in every 50 ms for the active modal waiting
// window; the first time it shows, keeps the window it belongs to, saves the
// screen under screenName and clicks its 取消, holding the wait (whose
// pumping it runs in) until the program has taken the click. Stops looking
// when it goes.
class TWaitingWindowCancel {
public:
  explicit TWaitingWindowCancel(QString screenName);

  bool Shown() const { return shown_; }
  // The window the waiting window belongs to, as the window manager sees it.
  QWindow* Owner() const { return owner_; }

private:
  void LookIn();

  QString screenName_;
  QTimer watch_;
  bool shown_ = false;
  QWindow* owner_ = nullptr;
};
