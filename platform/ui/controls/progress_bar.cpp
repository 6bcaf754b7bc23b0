// TProgressBar: the values live in the control, the widget shows them.
#include "platform/ui/controls/progress_bar.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/control_widget.h"

#include <QtWidgets/QProgressBar>
#include <algorithm>

namespace {

// Keeps the range, position and step in the control's own fields, so they can be set before a
// widget exists, and copies what is shown to a QProgressBar once there is one. Changes of the
// range or the position run through SetPosition, which clamps and then calls ShowPosition.
// CreateWnd pushes the stored values into a new widget.
const bool progress_bar_registered = [] {
  RegisterClassInfo<TProgressBar, TWinControl>(QStringLiteral("TProgressBar"))
      .Property(QStringLiteral("Max"), &TProgressBar::Max, &TProgressBar::SetMax, 100)
      .Property(QStringLiteral("Min"), &TProgressBar::Min, &TProgressBar::SetMin, 0)
      .Property(QStringLiteral("Position"), &TProgressBar::Position, &TProgressBar::SetPosition, 0)
      .Property(QStringLiteral("Smooth"), &TProgressBar::Smooth, &TProgressBar::SetSmooth, false)
      .Property(QStringLiteral("Step"), &TProgressBar::Step, &TProgressBar::SetStep, 10);
  return true;
}();

}  // namespace

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(Left(), Top(), 150, 16);
}

void TProgressBar::SetMin(int value) {
  min_ = value;
  // Max is pulled along before SetPosition runs, since std::clamp needs a low bound that isn't
  // above the high one: Min 150 over 0..100 gives 150..150 and position 150.
  if (max_ < min_) max_ = min_;
  SetPosition(position_);
}

void TProgressBar::SetMax(int value) {
  max_ = value;
  if (min_ > max_) min_ = max_;
  SetPosition(position_);
}

void TProgressBar::SetPosition(int value) {
  position_ = std::clamp(value, min_, max_);
  ShowPosition();
}

void TProgressBar::StepIt() {
  StepBy(step_);
}

void TProgressBar::StepBy(int delta) {
  int value = position_ + delta;
  // The overshoot carries on from Min: in 0..100, 95 + 10 = 105 becomes 5. A step below Min
  // doesn't wrap; SetPosition clamps it.
  if (value > max_) value = min_ + (value - max_);
  SetPosition(value);
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
  orientation_ = value;
  if (HandleAllocated())
    static_cast<QProgressBar*>(Handle())->setOrientation(value == pbVertical ? Qt::Vertical : Qt::Horizontal);
}

void TProgressBar::ShowPosition() {
  if (!HandleAllocated()) return;
  auto* bar = static_cast<QProgressBar*>(Handle());
  // The range goes first, because QProgressBar ignores a value outside the range it has at that
  // moment.
  bar->setRange(min_, max_);
  bar->setValue(position_);
}

QWidget* TProgressBar::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QProgressBar>(this, params.WndParent);
}

void TProgressBar::CreateWnd() {
  TWinControl::CreateWnd();
  auto* bar = static_cast<QProgressBar*>(Handle());
  bar->setTextVisible(false);
  SetOrientation(orientation_);
  ShowPosition();
}
