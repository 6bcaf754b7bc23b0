// TTimer over a QTimer; OnTimer runs guarded like every event handler.
#include "platform/ui/core/timer.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_private.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

namespace {

const bool timer_registered = [] {
  RegisterClassInfo<TTimer, TComponent>(QStringLiteral("TTimer"))
      .Property(QStringLiteral("Enabled"), &TTimer::Enabled, &TTimer::SetEnabled, true)
      .Property(QStringLiteral("Interval"), &TTimer::Interval, &TTimer::SetInterval, 1000);
  return true;
}();

}  // namespace

struct TTimer::Private {
  QTimer timer;
  bool enabled = true;
  int interval = 1000;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), d_(std::make_unique<Private>()) {
  // The QTimer lives in d_, so the connection ends with this component and needs no context
  // object. Timer() is virtual, and a descendant's override runs inside the same guard.
  QObject::connect(&d_->timer, &QTimer::timeout, [this] { GuardedCall(this, [this] { Timer(); }); });
  UpdateTimer();
}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const { return d_->enabled; }

void TTimer::SetEnabled(bool value) {
  if (value == d_->enabled) return;
  d_->enabled = value;
  UpdateTimer();
}

int TTimer::Interval() const { return d_->interval; }

void TTimer::SetInterval(int value) {
  if (value == d_->interval) return;
  d_->interval = value;
  UpdateTimer();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

// Stops first, so a change of Enabled or Interval starts a full new wait: going from 1000 to 500
// after 900 ms waits another 500. With no application object nothing starts, and a later change
// has to try again.
void TTimer::UpdateTimer() {
  d_->timer.stop();
  if (d_->enabled && d_->interval > 0 && QCoreApplication::instance()) d_->timer.start(d_->interval);
}
