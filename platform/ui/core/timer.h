// TTimer: a component that fires OnTimer every Interval milliseconds while
// Enabled, over a QTimer. An exception in OnTimer is shown, and the timer
// goes on.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

#include <memory>

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  // True by default; the timer runs while Enabled and Interval > 0.
  bool Enabled() const;
  void SetEnabled(bool value);
  int Interval() const;  // ms, 1000 by default
  void SetInterval(int value);

  TNotifyEvent OnTimer;

protected:
  virtual void Timer();  // fires OnTimer

private:
  struct Private;
  void UpdateTimer();

  std::unique_ptr<Private> d_;
};
