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
#include <QtWidgets/QStyle>
#include <algorithm>

namespace {

// Scrolls child controls by placing them on an inner widget inside a QScrollArea and sizing that
// widget to the extent to be scrolled. UpdateScrollRange does the sizing, and it is reached from
// the scroll bar settings, alignment, resizing and a watcher on the inner widget's events. The
// extent comes from the children with AutoScroll on, or from the set ranges with it off. Nothing
// is sized before the window exists, so CreateWnd ends with a first update.
const bool scroll_box_registered = [] {
  RegisterClassInfo<TControlScrollBar, TPersistent>(QStringLiteral("TControlScrollBar"));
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
  // The inner widget owns the watcher as its QObject child, so the two go together.
  TRangeWatcher(QWidget* inner, std::function<void()> update)
      : QObject(inner), update_(std::move(update)) {
    inner->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ChildAdded:
        // Move, resize, show and hide events go to the child itself, so each arriving child widget
        // needs the filter as well.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
          child->installEventFilter(this);
        Schedule();
        break;
      case QEvent::ChildRemoved:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        // The inner widget's own moves and resizes are passed over: scrolling moves it and
        // UpdateScrollRange resizes it, so reacting to them would make the update trigger itself.
        // A removed child counts wherever it is reported.
        if (watched != parent() || event->type() == QEvent::ChildRemoved) Schedule();
        break;
      default:
        break;
    }
    // False lets the event go on to its widget; the watcher only looks.
    return false;
  }

private:
  void Schedule() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the update, so that a change made during it can schedule another run. The
      // timer has this object as its context and doesn't fire once the watcher is gone.
      pending_ = false;
      update_();
    });
  }

  std::function<void()> update_;
  bool pending_ = false;
};

}  // namespace

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, Qt::Orientation kind)
    : control_(control), kind_(kind) {}

void TControlScrollBar::SetRange(int value) {
  // A negative range becomes 0. The value is kept in any case, but ScrolledExtent reads it only
  // while AutoScroll is off.
  range_ = std::max(0, value);
  control_->UpdateScrollRange();
}

void TControlScrollBar::SetIncrement(int value) {
  increment_ = std::max(1, value);
  control_->UpdateScrollRange();
}

void TControlScrollBar::SetMargin(int value) {
  margin_ = std::max(0, value);
  control_->UpdateScrollRange();
}

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner), horzScrollBar_(std::make_unique<TControlScrollBar>(this, Qt::Horizontal)),
      vertScrollBar_(std::make_unique<TControlScrollBar>(this, Qt::Vertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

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
  // The area can't scroll past the inner widget's present size, and a change the watcher noticed
  // may still be waiting for its timer.
  UpdateScrollRange();
  const TRect bounds = control->BoundsRect();
  auto* area = static_cast<QScrollArea*>(Handle());
  // ensureVisible takes a point and the space around it, so the child is given as its centre and
  // half its size: Left 100 and Width 50 give 125 with 25 on either side, plus the bar's margin.
  area->ensureVisible(bounds.Left + bounds.Width() / 2, bounds.Top + bounds.Height() / 2,
                      bounds.Width() / 2 + horzScrollBar_->Margin(), bounds.Height() / 2 + vertScrollBar_->Margin());
}

QWidget* TScrollingWinControl::CreateWindowHandle(const TCreateParams& params) {
  auto* area = new TControlWidget<QScrollArea>(this, params.WndParent);
  // With widgetResizable off, the inner widget keeps the size that UpdateScrollRange gives it.
  area->setWidgetResizable(false);
  area->setWidget(new QWidget);
  // This has to follow setWidget, which turns autoFillBackground on.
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
  // The extent is measured after the base class has placed the children, so it sees their new
  // bounds.
  UpdateScrollRange();
}

void TScrollingWinControl::Resize() {
  TWinControl::Resize();
  UpdateScrollRange();
}

int TScrollingWinControl::ScrolledExtent(const TControlScrollBar& bar) const {
  if (!autoScroll_) return bar.Range();
  const bool horizontal = bar.Kind() == Qt::Horizontal;
  int extent = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* child = Controls(i);
    // A hidden child takes no room. An alClient child fills the space it is given, so counting it
    // would hold the extent at its old size when the box shrinks.
    if (!child->Visible() || child->Align() == alClient) continue;
    extent = std::max(extent, horizontal ? child->Left() + child->Width() : child->Top() + child->Height());
  }
  // The margin is added only past a real child: Left 200, Width 100 and Margin 10 give 310, while
  // a box without counted children gives 0 and needs no bar.
  return extent > 0 ? extent + bar.Margin() : 0;
}

void TScrollingWinControl::UpdateScrollRange() {
  if (!HandleAllocated()) return;
  auto* area = static_cast<QScrollArea*>(Handle());
  // This is the viewport's size as if no bars were shown, so the result doesn't depend on which
  // bars are visible now.
  const QSize viewport = area->maximumViewportSize();
  const int width = ScrolledExtent(*horzScrollBar_);
  const int height = ScrolledExtent(*vertScrollBar_);
  // A bar takes room from the other direction, which may then need its bar too.
  const int thickness = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
  bool vertical = height > viewport.height();
  const bool horizontal = width > viewport.width() - (vertical ? thickness : 0);
  // Second look at the vertical bar: with a 200x100 viewport, 16 pixel bars and a 250x90 extent,
  // 90 fits in 100, but the horizontal bar leaves only 84, so both bars are needed.
  vertical = vertical || (horizontal && height > viewport.height() - thickness);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->horizontalScrollBar()->setSingleStep(horzScrollBar_->Increment());
  area->verticalScrollBar()->setSingleStep(vertScrollBar_->Increment());
  // The inner widget is at least as large as the area left beside the bars, so it fills the box
  // when the children are few. Using the full viewport there would make a bar appear for no
  // content.
  area->widget()->resize(std::max(width, viewport.width() - (vertical ? thickness : 0)),
                         std::max(height, viewport.height() - (horizontal ? thickness : 0)));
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
  // Applies a border style that was set before the window existed.
  static_cast<QScrollArea*>(Handle())->setFrameShape(borderStyle_ == bsNone ? QFrame::NoFrame
                                                                            : QFrame::StyledPanel);
}
