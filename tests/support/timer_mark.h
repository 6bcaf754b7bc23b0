// A moment marked by a timer of the test's own, for tests of what a
// control's timers do or must not do by then. Qt fires the timers that have
// fallen due in the order they fell due, so once the mark's timer has fired,
// every timer due before it has fired too: however late a busy machine lets
// the events be pumped, the order, not the clock, decides the verdict.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class TTimerMark {
public:
  // The mark falls this many milliseconds from now, never early.
  explicit TTimerMark(int milliseconds) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { passed_ = true; });
    timer_.start(milliseconds);
  }
  TTimerMark(const TTimerMark&) = delete;
  TTimerMark& operator=(const TTimerMark&) = delete;

  // Pumps events until the mark has passed; false only for a test stuck
  // for 30 seconds.
  bool Pass() {
    const QDeadlineTimer stuck(30000);
    while (!passed_ && !stuck.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return passed_;
  }

private:
  QTimer timer_;
  bool passed_ = false;
};
