// A moment marked by a timer of the test's own, for tests of what a
// control's timers have done, or must not have done, by then. Qt fires the
// timers that have fallen due in the order they fell due: when the mark's
// timer fires, every timer due before it has fired and none due after it,
// however late a busy machine lets the events be pumped. So the test looks
// at the moment the mark fires, and the order, not the clock, decides the
// verdict.
#pragma once

#include "tests/support/progress_wait.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <optional>
#include <type_traits>

template <class Value>
class TTimerMark {
public:
  // The mark falls this many milliseconds from now, never early; look()
  // tells what the test sees then.
  template <class Look>
  TTimerMark(int milliseconds, Look look) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this, look] { seen_ = look(); });
    timer_.start(milliseconds);
  }
  TTimerMark(const TTimerMark&) = delete;
  TTimerMark& operator=(const TTimerMark&) = delete;

  // Pumps events until the mark has passed: what the test saw then; none
  // only for a test that is stuck.
  std::optional<Value> Seen() {
    WaitFor([this] { return seen_.has_value(); }, TWait("the test's timer mark"));
    return seen_;
  }

private:
  QTimer timer_;
  std::optional<Value> seen_;
};

template <class Look>
TTimerMark(int, Look) -> TTimerMark<std::invoke_result_t<Look>>;
