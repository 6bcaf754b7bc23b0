// The drop-down window of an editor: a Qt pop-up of the editor's top-level
// window. Qt sends such a pop-up every key and every press while it shows;
// this hands the keys to the editor, a press on the editor to the editor,
// and turns a press elsewhere (or Qt's own closing) into the editor's
// outside-press handler.
#include "platform/ui/core/drop_down.h"

#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <utility>

TRect PlaceDropDown(const TRect& editor, int left, const TSize& size, const TRect& workArea) {
  int top = editor.Bottom;
  if (top + size.cy > workArea.Bottom && editor.Top - size.cy >= workArea.Top) top = editor.Top - size.cy;
  top = std::clamp(top, workArea.Top, std::max(workArea.Top, workArea.Bottom - size.cy));
  left = std::clamp(left, workArea.Left, std::max(workArea.Left, workArea.Right - size.cx));
  return Bounds(left, top, size.cx, size.cy);
}

TDropDown::TDropDown(TWinControl* editor, TWinControl* window, std::function<void()> outsidePress)
    : editor_(editor), window_(window), outsidePress_(std::move(outsidePress)) {}

TDropDown::~TDropDown() {
  if (filtering_) qApp->removeEventFilter(this);
}

QWidget* TDropDown::WindowWidget() const { return window_->HandleAllocated() ? window_->Handle() : nullptr; }
QWidget* TDropDown::EditorWidget() const { return editor_->HandleAllocated() ? editor_->Handle() : nullptr; }

TRect TDropDown::WorkArea() const {
  const QWidget* editor = EditorWidget();
  const QScreen* screen = editor ? editor->screen() : QGuiApplication::primaryScreen();
  return screen ? TRect::FromQRect(screen->availableGeometry()) : TRect{};
}

bool TDropDown::Showing() const {
  const QWidget* widget = WindowWidget();
  return widget && widget->isVisible();
}

void TDropDown::Show(const TRect& bounds) {
  QWidget* widget = window_->Handle();
  QWidget* topLevel = editor_->Handle()->window();
  if (widget->parentWidget() != topLevel || widget->windowType() != Qt::Popup) widget->setParent(topLevel, Qt::Popup);
  widget->setAttribute(Qt::WA_ShowWithoutActivating);
  // A press elsewhere is sent on here, once the editor has closed the drop-down.
  widget->setAttribute(Qt::WA_NoMouseReplay);
  // A pop-up with a focused widget would take the focus from the editor.
  widget->setFocusPolicy(Qt::NoFocus);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
  window_->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  window_->SetVisible(true);
  widget->setGeometry(bounds.ToQRect());
  widget->show();
  widget->raise();
  if (!filtering_) qApp->installEventFilter(this);
  filtering_ = true;
}

void TDropDown::ShowAt(const TRect& editor, int left, const TSize& size) {
  Show(PlaceDropDown(editor, left, size, WorkArea()));
}

void TDropDown::Hide() {
  if (filtering_) qApp->removeEventFilter(this);
  filtering_ = false;
  pressTarget_ = nullptr;
  pressInside_ = false;
  window_->SetVisible(false);
}

bool TDropDown::InWindow(const QObject* object) const {
  const QWidget* window = WindowWidget();
  if (!window || !object || !object->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(object);
  return widget == window || window->isAncestorOf(widget);
}

bool TDropDown::InEditor(const QPoint& global) const {
  const QWidget* editor = EditorWidget();
  return editor && editor->isVisible() && editor->rect().contains(editor->mapFromGlobal(global));
}

void TDropDown::ForwardMouse(QWidget* target, QMouseEvent* mouse) {
  const QPointF global = mouse->globalPosition();
  QMouseEvent forwarded(mouse->type(), target->mapFromGlobal(global), target->window()->mapFromGlobal(global), global,
                        mouse->button(), mouse->buttons(), mouse->modifiers());
  QCoreApplication::sendEvent(target, &forwarded);
}

bool TDropDown::ForwardWheel(QWheelEvent* wheel) {
  const QPointF global = wheel->globalPosition();
  QWidget* editor = EditorWidget();
  if (!InEditor(global.toPoint())) return false;
  // Qt drops a wheel turn sent to a window under a pop-up: it goes to the editor's control itself.
  QWheelEvent forwarded(editor->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                        wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
  RouteControlEvent(editor_, editor, &forwarded, [](QEvent*) { return false; });
  return true;
}

bool TDropDown::FilterMouse(QObject* watched, QMouseEvent* mouse) {
  const QEvent::Type type = mouse->type();
  // Qt aims every press at the pop-up while it shows, wherever it lands.
  const bool throughPopup = InWindow(watched);
  if (throughPopup && pressTarget_) {
    QPointer<QWidget> target = pressTarget_;
    if (type == QEvent::MouseButtonRelease) pressTarget_ = nullptr;
    ForwardMouse(target, mouse);
    return true;
  }
  const QPoint global = mouse->globalPosition().toPoint();
  QWidget* window = WindowWidget();
  const bool inside = window->rect().contains(window->mapFromGlobal(global));
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) {
    // Outside the window only the release of a press made in it counts: the
    // release of the press that opened the drop-down chooses nothing.
    const bool stray = throughPopup && !inside && !pressInside_;
    if (type == QEvent::MouseButtonRelease) pressInside_ = false;
    return stray;
  }
  pressInside_ = inside;
  if (inside) return false;
  // A menu of the drop-down's own is above it: its presses are its own.
  if (QWidget* popup = QApplication::activePopupWidget(); popup && !InWindow(popup)) return false;
  if (InEditor(global)) {
    if (!throughPopup) return false;
    QWidget* target = QApplication::widgetAt(global);
    if (!target || !(target == EditorWidget() || EditorWidget()->isAncestorOf(target))) target = EditorWidget();
    pressTarget_ = target;
    ForwardMouse(target, mouse);
    return true;
  }
  outsidePress_();
  if (Showing()) return throughPopup;
  // Qt aimed the press at the pop-up, or takes its release there: both go to
  // the control under the pointer, the release after the press.
  QWidget* under = QApplication::widgetAt(global);
  if (!under) return throughPopup;
  replayTarget_ = under;
  if (!filtering_) qApp->installEventFilter(this);
  filtering_ = true;
  GiveClickFocus(under);
  ForwardMouse(under, mouse);
  return true;
}

// What Qt does for a press it delivers itself: the nearest control taking
// the focus on a click gets it.
void TDropDown::GiveClickFocus(QWidget* pressed) {
  for (QWidget* widget = pressed; widget && !widget->isWindow(); widget = widget->parentWidget()) {
    if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
      widget->setFocus(Qt::MouseFocusReason);
      return;
    }
  }
}

bool TDropDown::SendReleaseOn(QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease || !event->spontaneous()) return false;
  const QPointer<QWidget> target = std::exchange(replayTarget_, nullptr);
  qApp->removeEventFilter(this);
  filtering_ = false;
  if (!target) return false;
  ForwardMouse(target, static_cast<QMouseEvent*>(event));
  return true;
}

bool TDropDown::eventFilter(QObject* watched, QEvent* event) {
  // Hidden, it filters only while a release is awaited.
  if (!Showing()) return SendReleaseOn(event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: {
      if (!InWindow(watched)) return false;
      QWidget* target = QApplication::focusWidget();
      if (!target || InWindow(target)) target = EditorWidget();
      if (target) QCoreApplication::sendEvent(target, event);
      return true;
    }
    case QEvent::Close:
      // Qt closes a pop-up on its own when the program loses the screen.
      if (watched != WindowWidget()) return false;
      event->ignore();
      outsidePress_();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      return FilterMouse(watched, static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
      return InWindow(watched) && ForwardWheel(static_cast<QWheelEvent*>(event));
    default:
      return false;
  }
}
