// TGridWidget: the scroll area under a grid, with the classic sunken frame
// and scroll bars that report their actions instead of scrolling anything.
#include "platform/ui/grids/grid_widget.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QScrollBar>

namespace {

// The widget keeps Qt's scroll area for its layout and bars but takes over its behaviour. Scroll
// bar actions and viewport resizes go out through two callbacks, either of which may be unset, and
// input events are accepted and dropped. The size of the last layout is remembered so that
// EnsureLayout does work only after a change.
constexpr int kFrameWidth = 2;

}  // namespace

TGridWidget::TGridWidget(TWinControl* grid, QWidget* parent, bool framed)
    : TControlWidget<QAbstractScrollArea>(grid, parent) {
  SetFramed(framed);
  QWidget* port = viewport();
  port->setAutoFillBackground(false);
  // Qt no longer clears the viewport before painting, so whatever paints it must cover every
  // pixel.
  port->setAttribute(Qt::WA_OpaquePaintEvent);
  port->setAttribute(Qt::WA_NoSystemBackground);
  for (const TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    QScrollBar* bar = ScrollBar(kind);
    bar->setTracking(false);  // the grid decides where the thumb stays
    bar->setFocusPolicy(Qt::NoFocus);
    // The callback is looked up when the action arrives, so it can be assigned after construction.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, kind](int action) {
      if (OnScrollAction) OnScrollAction(kind, action);
    });
  }
  setFocusPolicy(Qt::StrongFocus);
}

QScrollBar* TGridWidget::ScrollBar(TScrollBarKind bar) const {
  return bar == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

void TGridWidget::SetFramed(bool framed) {
  setFrameStyle(framed ? QFrame::Panel | QFrame::Plain : QFrame::NoFrame);
  // The line width sets frameWidth, which reserves the room for the edge and which PaintFrame
  // tests for 0.
  setLineWidth(framed ? kFrameWidth : 0);
  LayoutNow();
}

void TGridWidget::LayoutNow() {
  laidOutSize_ = size();
  setViewportMargins(viewportMargins());  // lays out the bars and the viewport at once
}

void TGridWidget::EnsureLayout() {
  if (size() != laidOutSize_) LayoutNow();
}

bool TGridWidget::event(QEvent* event) {
  // Paint events for the widget itself end here, so QFrame never draws its plain panel over the
  // sunken edge.
  if (event->type() == QEvent::Paint) {
    PaintFrame();
    return true;
  }
  const bool result = TControlWidget<QAbstractScrollArea>::event(event);
  // The base class has laid out its children by now, so a following EnsureLayout has nothing to
  // do.
  if (event->type() == QEvent::Resize) laidOutSize_ = size();
  return result;
}

bool TGridWidget::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize: {
      // The base class goes first, so the callback runs after its resize handling.
      const bool result = QAbstractScrollArea::viewportEvent(event);
      if (OnViewportResized) OnViewportResized();
      return result;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      // Returning true without calling the base class keeps these events from the scroll area,
      // which would scroll on a wheel turn.
      event->accept();
      return true;
    default:
      return QAbstractScrollArea::viewportEvent(event);
  }
}

// Accepting the event stops Qt from passing it on to the parent widget.
void TGridWidget::keyPressEvent(QKeyEvent* event) { event->accept(); }
void TGridWidget::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void TGridWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TGridWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TGridWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void TGridWidget::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void TGridWidget::wheelEvent(QWheelEvent* event) { event->accept(); }

void TGridWidget::PaintFrame() {
  if (frameWidth() == 0) return;
  QPainter painter(this);
  TCanvas canvas;
  canvas.Attach(&painter);
  TRect rect = TRect::FromQRect(this->rect());
  DrawEdge(&canvas, rect, EDGE_SUNKEN, BF_RECT);
  canvas.Detach();
}
