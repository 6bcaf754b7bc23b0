// TScrollBox over a QScrollArea. Moves and resizes of the children's
// widgets are watched so the scroll range follows them.
#include "platform/ui/controls/scroll_box.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/core/control_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <algorithm>

namespace {

const bool scroll_box_registered = [] {
  RegisterClassInfo<TScrollingWinControl, TWinControl>(QStringLiteral("TScrollingWinControl"))
      .Property(QStringLiteral("AutoScroll"), &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll, true);
  RegisterClassInfo<TScrollBox, TScrollingWinControl>(QStringLiteral("TScrollBox"))
      .Property(QStringLiteral("BorderStyle"), BorderStyleType(), &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle, bsSingle);
  return true;
}();

}  // namespace

namespace {

// Watches the inner widget and its children, and asks once per batch of
// geometry changes for the scroll range to be recomputed.
class TRangeWatcher : public QObject {
public:
  TRangeWatcher(QWidget* inner, std::function<void()> update)
      : QObject(inner), update_(std::move(update)) {
    inner->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
          child->installEventFilter(this);
        Schedule();
        break;
      case QEvent::ChildRemoved:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        if (watched != parent() || event->type() == QEvent::ChildRemoved) Schedule();
        break;
      default:
        break;
    }
    return false;
  }

private:
  void Schedule() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      update_();
    });
  }

  std::function<void()> update_;
  bool pending_ = false;
};

}  // namespace

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}

void TScrollingWinControl::SetAutoScroll(bool value) {
  if (value == autoScroll_) return;
  autoScroll_ = value;
  UpdateScrollRange();
}

QWidget* TScrollingWinControl::ContainerWidget() {
  return static_cast<QScrollArea*>(Handle())->widget();
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  if (!control || control->Parent() != this) return;
  UpdateScrollRange();
  const TRect bounds = control->BoundsRect();
  auto* area = static_cast<QScrollArea*>(Handle());
  area->ensureVisible(bounds.Left + bounds.Width() / 2, bounds.Top + bounds.Height() / 2,
                      bounds.Width() / 2, bounds.Height() / 2);
}

QWidget* TScrollingWinControl::CreateWindowHandle(const TCreateParams& params) {
  auto* area = new TControlWidget<QScrollArea>(this, params.WndParent);
  area->setWidgetResizable(false);
  area->setWidget(new QWidget);
  area->widget()->setAutoFillBackground(false);
  return area;
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  auto* area = static_cast<QScrollArea*>(Handle());
  new TRangeWatcher(area->widget(), [this] { UpdateScrollRange(); });
  AddInputWidget(area->widget());
  UpdateScrollRange();
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
  TWinControl::AlignControls(control, rect);
  UpdateScrollRange();
}

void TScrollingWinControl::Resize() {
  TWinControl::Resize();
  UpdateScrollRange();
}

void TScrollingWinControl::UpdateScrollRange() {
  if (!HandleAllocated()) return;
  auto* area = static_cast<QScrollArea*>(Handle());
  const QSize viewport = area->maximumViewportSize();
  int width = viewport.width();
  int height = viewport.height();
  if (autoScroll_) {
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      if (!child->Visible() || child->Align() == alClient) continue;
      width = std::max(width, child->Left() + child->Width());
      height = std::max(height, child->Top() + child->Height());
    }
  }
  const Qt::ScrollBarPolicy policy = autoScroll_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  area->setHorizontalScrollBarPolicy(policy);
  area->setVerticalScrollBarPolicy(policy);
  area->widget()->resize(width, height);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetControlStyle(TControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks));
  SetBounds(Left(), Top(), 185, 41);
  SetTabStop(false);
}

void TScrollBox::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  if (HandleAllocated())
    static_cast<QScrollArea*>(Handle())->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  static_cast<QScrollArea*>(Handle())->setFrameShape(borderStyle_ == bsNone ? QFrame::NoFrame
                                                                            : QFrame::StyledPanel);
}
