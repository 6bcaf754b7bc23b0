// TScrollBar: the values live in the control; the widget shows them and
// reports the user's moves back.
#include "platform/ui/controls/scroll_bar.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"

#include <QtCore/QObject>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QScrollBar>
#include <algorithm>

namespace {

// Holds a scroll position and its limits in the control and mirrors them to a QScrollBar. Setters
// change the fields and call ShowState, which does nothing until the window exists; CreateWnd then
// shows the stored state. A move by the user comes back through valueChanged into SetPosition, the
// same road that code takes, so both clamp and fire OnChange alike.
const bool scroll_bar_registered = [] {
  RegisterClassInfo<TScrollBar, TWinControl>(QStringLiteral("TScrollBar"))
      .Property(QStringLiteral("LargeChange"), &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, 1)
      .Property(QStringLiteral("Max"), &TScrollBar::Max, &TScrollBar::SetMax, 100)
      .Property(QStringLiteral("Min"), &TScrollBar::Min, &TScrollBar::SetMin, 0)
      .Property(QStringLiteral("Position"), &TScrollBar::Position, &TScrollBar::SetPosition, 0)
      .Property(QStringLiteral("SmallChange"), &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, 1);
  return true;
}();

}  // namespace

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner), signals_(std::make_unique<QObject>()) {
  SetBounds(Left(), Top(), 121, 16);
  SetTabStop(true);
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(TScrollBarKind value) {
  if (kind_ == value) return;
  kind_ = value;
  // Width and height trade places on a change of direction: a 121x16 bar becomes 16x121.
  SetBounds(Left(), Top(), Height(), Width());
  ShowState();
}

void TScrollBar::SetMin(int value) {
  min_ = value;
  max_ = std::max(max_, min_);
  SetPosition(position_);
  // SetPosition returns early when the old position still fits, so the new range has to be shown
  // here.
  ShowState();
}

void TScrollBar::SetMax(int value) {
  max_ = value;
  min_ = std::min(min_, max_);
  SetPosition(position_);
  ShowState();
}

void TScrollBar::SetPosition(int value) {
  value = std::clamp(value, min_, max_);
  if (value == position_) return;
  position_ = value;
  ShowState();
  if (OnChange) OnChange(this);
}

void TScrollBar::SetSmallChange(int value) {
  smallChange_ = value;
  ShowState();
}

void TScrollBar::SetLargeChange(int value) {
  largeChange_ = value;
  ShowState();
}

void TScrollBar::ShowState() {
  if (!HandleAllocated()) return;
  auto* bar = static_cast<QScrollBar*>(Handle());
  // Without the blocker, setRange or setValue could emit valueChanged and re-enter SetPosition
  // through the connection made in CreateWnd.
  const QSignalBlocker blocker(bar);
  bar->setOrientation(kind_ == sbVertical ? Qt::Vertical : Qt::Horizontal);
  bar->setRange(min_, max_);
  bar->setSingleStep(smallChange_);
  bar->setPageStep(largeChange_);
  bar->setValue(position_);
}

QWidget* TScrollBar::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QScrollBar>(this, params.WndParent);
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  ShowState();
  auto* bar = static_cast<QScrollBar*>(Handle());
  // signals_ is the connection's context object. It is destroyed with this class's members, before
  // the TWinControl base, and takes the connection along, so a widget that lives longer can't call
  // into a dead control.
  QObject::connect(bar, &QScrollBar::valueChanged, signals_.get(),
                   [this](int value) { CallGuarded(this, [this, value] { SetPosition(value); }); });
}
