// The event routing: Qt events of a control's widgets become its messages
// (paint, keys, input-method text, mouse, wheel, focus, size, activation),
// and DefaultHandler hands the Qt event back to the widget's own handling.
//
// Invariants:
//  1. A Qt event is delivered to the widget's own handling at most once.
//  2. A key with characters reaches the widget only when WM_CHAR handed on
//     (edit controls type on WM_CHAR); a key without characters
//     only when WM_KEYDOWN handed on.
//  3. No exception leaves a routed event: it goes to HandleException (after
//     the paint for exceptions raised while painting).
//  4. After a refused focus change the first input event in that window
//     ends the refusal; the press that asked for the focus is dropped, also
//     where it goes to a part of the refusing control (a drop button's
//     panel, a grid's scroll bar: Qt gives their click focus to the control).
//  5. A modal window opening over a window whose mouse button is held ends
//     that press: the modal window takes the button's release, so a
//     control left pressed would go on repeating (scroll bars, spin and
//     repeat buttons, a grid's selecting) and raise the same box again.
#include "platform/ui/core/control_widget.h"

#include "platform/ui/core/application.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/input_state.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QEnterEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>
#include <exception>
#include <unordered_map>
#include <utility>

namespace {

enum class DefaultMode { Plain, KeyDownWithChars, CollectChars };

struct EventContext {
  EventContext(TWinControl* c, QWidget* w, QEvent* e, const TWidgetEventDefault* d)
      : control(c), widget(w), event(e), callDefault(d) {}

  TWinControl* control;
  QWidget* widget;
  QEvent* event;
  const TWidgetEventDefault* callDefault;  // null: an input widget's event filter
  unsigned message = 0;
  DefaultMode mode = DefaultMode::Plain;
  bool defaultRan = false;
  bool defaultResult = false;
  bool keyDownPassed = false;
  QString chars;
  EventContext* outer = nullptr;
};

EventContext* current = nullptr;
const QEvent* bypassEvent = nullptr;  // handed to a widget's own handling, not routed again
unsigned pressesEnded = 0;  // held presses a modal window ended (invariant 5)

std::unordered_map<const QWidget*, TWinControl*>& WidgetControls() {
  static std::unordered_map<const QWidget*, TWinControl*> map;
  return map;
}

class ContextScope {
public:
  explicit ContextScope(EventContext& context) : context_(context) {
    context_.outer = current;
    current = &context_;
  }
  ~ContextScope() { current = context_.outer; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

private:
  EventContext& context_;
};

bool IsMouseMessage(unsigned msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

bool SameKind(unsigned a, unsigned b) {
  if (a == b) return true;
  if (IsMouseMessage(a) && IsMouseMessage(b)) return true;
  const auto keyDown = [](unsigned m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; };
  return keyDown(a) && keyDown(b);
}

LRESULT Send(EventContext& context, unsigned msg, WPARAM wParam, LPARAM lParam,
             DefaultMode mode = DefaultMode::Plain) {
  context.message = msg;
  context.mode = mode;
  return context.control->Perform(msg, wParam, lParam);
}

// The widget's own handling of the event: now (a control widget), or after
// the handlers (an input widget's filter).
bool RunDefault(EventContext& context) {
  if (!context.defaultRan) {
    context.defaultRan = true;
    if (context.callDefault) context.defaultResult = (*context.callDefault)(context.event);
  }
  return context.defaultResult;
}

// Hands a changed copy of the event to the widget.
void DeliverReplacement(EventContext& context, QEvent* replacement) {
  context.defaultRan = true;
  if (context.callDefault) {
    context.defaultResult = (*context.callDefault)(replacement);
    return;
  }
  const QEvent* outer = bypassEvent;
  bypassEvent = replacement;
  QCoreApplication::sendEvent(context.widget, replacement);
  bypassEvent = outer;
}

// What the routed event answers Qt: a control widget's event() result, or
// for a filter, whether to eat the event.
bool Finish(const EventContext& context) {
  if (context.callDefault) return context.defaultRan ? context.defaultResult : true;
  return !context.defaultRan;
}

unsigned MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned keys = ShiftStateToKeys(ShiftStateFromQtModifiers(modifiers.toInt()));
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  return keys;
}

TPoint ClientPoint(EventContext& context, const QPointF& local) {
  const QPoint p = local.toPoint();
  if (context.widget == context.control->ContainerWidget()) return {p.x(), p.y()};
  const QPoint global = context.widget->mapToGlobal(p);
  return context.control->ScreenToClient(TPoint{global.x(), global.y()});
}

unsigned MouseMessage(QEvent::Type type, Qt::MouseButton button) {
  const int offset = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 6 : 0;
  switch (type) {
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + offset;
    case QEvent::MouseButtonRelease: return WM_LBUTTONUP + offset;
    case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK + offset;
    default: return WM_MOUSEMOVE;
  }
}

// The control holding the mouse lets it go and ends what its press began.
void CancelCapture() {
  if (TControl* capture = GetCaptureControl()) capture->Perform(WM_CANCELMODE);
}

void TrackMouse(TWinControl* control, const TPoint& pos) {
  TControl* under = control->ControlAtPos(pos, false);
  Application->SetMouseControl(under ? under : control);
}

bool RouteMouse(EventContext& context, QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (button != Qt::NoButton && button != Qt::LeftButton && button != Qt::RightButton &&
      button != Qt::MiddleButton)
    return RunDefault(context);
  const unsigned msg = MouseMessage(event->type(), button);
  if (msg != WM_MOUSEMOVE) Application->CancelHint();
  const unsigned keys = MouseKeys(event->buttons(), event->modifiers());
  const QPoint global = event->globalPosition().toPoint();
  TInputStateScope state(KeysToShiftState(keys), TPoint{global.x(), global.y()});
  TPoint pos = ClientPoint(context, event->position());
  if (msg == WM_MOUSEMOVE) TrackMouse(context.control, pos);
  // A control capturing the mouse elsewhere gets the message in its own coordinates.
  TControl* capture = GetCaptureControl();
  TWinControl* captureWindow = capture ? dynamic_cast<TWinControl*>(capture) : nullptr;
  if (capture && !captureWindow) captureWindow = capture->Parent();
  const unsigned pressesEndedBefore = pressesEnded;
  if (captureWindow && captureWindow != context.control) {
    pos = captureWindow->ScreenToClient(TPoint{global.x(), global.y()});
    captureWindow->Perform(msg, keys, PointToLParam(pos));
  } else {
    Send(context, msg, keys, PointToLParam(pos));
  }
  // A box raised by this press ended it (invariant 5); what its handling
  // took up after the box (the capture, a grid's selecting) ends too.
  if (pressesEnded != pressesEndedBefore) CancelCapture();
  event->accept();  // an unhandled press must not reach the parent's control as well
  return Finish(context);
}

bool RouteWheel(EventContext& context, QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return RunDefault(context);
  const unsigned keys = MouseKeys(event->buttons(), event->modifiers());
  TInputStateScope state(KeysToShiftState(keys));
  const QPoint global = event->globalPosition().toPoint();
  const LRESULT result = Send(context, WM_MOUSEWHEEL, MakeWParam(static_cast<int>(keys), delta),
                              PointToLParam(TPoint{global.x(), global.y()}));
  if (result != 0) {
    event->accept();
    return true;
  }
  if (context.defaultRan) return Finish(context);
  event->ignore();  // Qt hands it to the parent widget (a filter: to the inner widget)
  return false;
}

bool RouteContextMenu(EventContext& context, QContextMenuEvent* event) {
  const LPARAM where = event->reason() == QContextMenuEvent::Keyboard
                           ? MakeLParam(-1, -1)
                           : PointToLParam(TPoint{event->globalPos().x(), event->globalPos().y()});
  if (Send(context, WM_CONTEXTMENU, 0, where) != 0) {
    event->accept();
    return true;
  }
  if (context.defaultRan) return Finish(context);
  event->ignore();
  return false;
}

bool HasChars(const QKeyEvent* event) {
  const QString text = event->text();
  return !text.isEmpty() && text != QStringLiteral("\x7f") &&
         !(event->modifiers() & Qt::AltModifier);
}

bool RouteKeyPress(EventContext& context, QKeyEvent* event) {
  Application->CancelHint();
  const TShiftState shift = ShiftStateFromQtModifiers(event->modifiers().toInt());
  TInputStateScope state(shift);
  const bool alt = shift & ssAlt;
  const bool hasChars = HasChars(event);
  const Word key = VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  const LPARAM keyData = ShiftStateToKeyData(shift) | (event->isAutoRepeat() ? KF_REPEAT : 0);
  if (key != 0) {
    if (Send(context, alt ? CN_SYSKEYDOWN : CN_KEYDOWN, key, keyData) != 0) return Finish(context);
    Send(context, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, keyData,
         hasChars ? DefaultMode::KeyDownWithChars : DefaultMode::Plain);
  }
  if (!hasChars) {
    if (alt && !event->text().isEmpty())
      for (const QChar ch : event->text()) Send(context, CN_SYSCHAR, ch.unicode(), keyData);
    return Finish(context);
  }
  context.chars.clear();
  const QString text = event->text();
  for (const QChar ch : text) {
    if (Send(context, CN_CHAR, ch.unicode(), keyData) != 0) continue;
    Send(context, WM_CHAR, ch.unicode(), keyData, DefaultMode::CollectChars);
  }
  if (context.chars == text) {
    context.mode = DefaultMode::Plain;
    RunDefault(context);
  } else if (!context.chars.isEmpty()) {
    QKeyEvent changed(event->type(), Qt::Key_unknown, event->modifiers(), context.chars,
                      event->isAutoRepeat(), static_cast<quint16>(event->count()));
    DeliverReplacement(context, &changed);
  }
  return Finish(context);
}

bool RouteKeyRelease(EventContext& context, QKeyEvent* event) {
  const TShiftState shift = ShiftStateFromQtModifiers(event->modifiers().toInt());
  TInputStateScope state(shift);
  const Word key = VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  if (key == 0) return RunDefault(context);
  const LPARAM keyData = ShiftStateToKeyData(shift) | KF_REPEAT | KF_UP;
  if (Send(context, CN_KEYUP, key, keyData) != 0) return Finish(context);
  Send(context, (shift & ssAlt) ? WM_SYSKEYUP : WM_KEYUP, key, keyData);
  return Finish(context);
}

bool RouteInputMethod(EventContext& context, QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (text.isEmpty()) return RunDefault(context);
  context.message = WM_CHAR;
  context.mode = DefaultMode::CollectChars;
  context.chars.clear();
  TControlAccess::ImeCommit(context.control, text);
  if (context.chars == text) {
    context.mode = DefaultMode::Plain;
    RunDefault(context);
  } else if (!context.chars.isEmpty() || !event->preeditString().isEmpty()) {
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    changed.setCommitString(context.chars, event->replacementStart(), event->replacementLength());
    DeliverReplacement(context, &changed);
  }
  return Finish(context);
}

// Focus changes always reach the widget: it must know whether it has the focus.
bool RouteFocus(EventContext& context, unsigned msg) {
  Send(context, msg, 0, 0);
  RunDefault(context);
  return Finish(context);
}

bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// The control a press asked the focus for when the control being left
// refused it (invariant 4).
QPointer<QWidget>& RefusedFocusTarget() {
  static QPointer<QWidget> target;
  return target;
}

bool IsPress(QEvent::Type type) { return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick; }

// A press on the control whose focus was refused, or on a part of it (its
// drop button's panel, its scroll bar), is the one that asked for the focus.
bool DropsRefusedPress(const QWidget* widget, const QEvent* event) {
  QPointer<QWidget>& target = RefusedFocusTarget();
  if (!target || target->window() != widget->window()) return false;
  const bool drop = IsPress(event->type()) && (target == widget || target->isAncestorOf(widget));
  target = nullptr;
  return drop;
}

// A form waiting behind a modal one takes no input.
bool BlockedByModal(TWinControl* control) {
  const TCustomForm* form = GetParentForm(control);
  return form && TControlAccess::BlockedByModal(form);
}

bool Route(EventContext& context) {
  TWinControl* control = context.control;
  QEvent* event = context.event;
  // Paint goes to the control for its client surface only (its container,
  // which may be an input widget such as a grid's viewport).
  const bool atContainer = context.widget == control->ContainerWidget();
  const bool atHandle = context.widget == control->Handle();
  switch (event->type()) {
    case QEvent::Paint:
      if (!atContainer) return RunDefault(context);
      Send(context, WM_PAINT, 0, 0);
      return Finish(context);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return RouteMouse(context, static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
      return RouteWheel(context, static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod: {
      const bool result =
          event->type() == QEvent::KeyPress ? RouteKeyPress(context, static_cast<QKeyEvent*>(event))
          : event->type() == QEvent::KeyRelease
              ? RouteKeyRelease(context, static_cast<QKeyEvent*>(event))
              : RouteInputMethod(context, static_cast<QInputMethodEvent*>(event));
      // Keys a control leaves alone do not go on to its parent's control.
      event->accept();
      return result;
    }
    case QEvent::ContextMenu:
      return RouteContextMenu(context, static_cast<QContextMenuEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      // A pop-up opening or closing over a control leaves it the focus.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return RunDefault(context);
      return RouteFocus(context, event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS);
    case QEvent::Enter:
      RunDefault(context);
      TrackMouse(control, ClientPoint(context, static_cast<QEnterEvent*>(event)->position()));
      return Finish(context);
    case QEvent::Leave: {
      RunDefault(context);
      TControl* mouse = Application->MouseControl();
      if (mouse == control || (mouse && mouse->Parent() == control && !dynamic_cast<TWinControl*>(mouse)))
        Application->SetMouseControl(nullptr);
      return Finish(context);
    }
    case QEvent::ToolTip:
      return true;  // hints are the application's own
    case QEvent::Resize:
      if (!atHandle) return RunDefault(context);
      Send(context, WM_SIZE, SIZE_RESTORED,
           MakeLParam(context.widget->width(), context.widget->height()));
      return Finish(context);
    case QEvent::Move:
      if (!atHandle) return RunDefault(context);
      Send(context, WM_MOVE, 0, MakeLParam(context.widget->x(), context.widget->y()));
      return Finish(context);
    case QEvent::Close:
      if (!atHandle) return RunDefault(context);
      Send(context, WM_CLOSE, 0, 0);
      event->ignore();  // the form's close protocol decides
      return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      RunDefault(context);
      if (atHandle)
        Send(context, WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
      return Finish(context);
    default:
      return RunDefault(context);
  }
}

bool RouteGuarded(TWinControl* control, QWidget* widget, QEvent* event,
                  const TWidgetEventDefault* callDefault) {
  EventContext context(control, widget, event, callDefault);
  if (!control || event == bypassEvent || control->IsDestroying() ||
      (control->ControlState() & csDestroyingHandle))
    return RunDefault(context), Finish(context);
  if (IsInputEvent(event->type()) && (BlockedByModal(control) || DropsRefusedPress(widget, event))) {
    event->accept();
    return true;
  }
  ContextScope scope(context);
  try {
    return Route(context);
  } catch (...) {
    HandleDispatchException(control, event->type() == QEvent::Paint);
    return true;
  }
}

class InputFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event == bypassEvent) return false;
    const auto it = WidgetControls().find(static_cast<QWidget*>(watched));
    if (it == WidgetControls().end()) return false;
    return RouteGuarded(it->second, static_cast<QWidget*>(watched), event, nullptr);
  }
};

InputFilter& TheInputFilter() {
  static InputFilter filter;
  return filter;
}

// The press of the first mouse button held down in a window, and the widget
// it went to, which Qt gives the release (invariant 5).
struct HeldPress {
  QPointer<QWindow> window;
  QPointer<QWidget> widget;
  Qt::MouseButton button = Qt::NoButton;
};

// The window's widget is looked up by its native id, so that a press costs
// the same however many widgets the program has.
QWidget* PressedWidget(QWindow* window, const QPointF& position) {
  QWidget* top = QWidget::find(window->winId());
  if (!top) return nullptr;
  QWidget* child = top->childAt(position.toPoint());
  return child ? child : top;
}

// The widget's own handling gets a release away from it (a button released
// off itself is not clicked); the controls get WM_CANCELMODE, as a press
// taken away ends for them.
void EndPress(const HeldPress& press) {
  ++pressesEnded;
  CancelCapture();
  if (!press.widget) return;
  if (TWinControl* control = ControlOfWidget(press.widget)) control->Perform(WM_CANCELMODE);
  if (!press.widget) return;
  const QPointF away(-1, -1);
  QMouseEvent release(QEvent::MouseButtonRelease, away, press.widget->mapToGlobal(away), press.button,
                      Qt::NoButton, QGuiApplication::keyboardModifiers());
  const QEvent* outer = std::exchange(bypassEvent, &release);
  static_cast<QObject*>(press.widget.data())->event(&release);
  bypassEvent = outer;
}

// A press whose click focus was refused reaches no widget of the refusing
// control that no control routes either (invariant 4).
bool DropsRefusedPressInPart(QObject* watched, const QEvent* event) {
  if (!watched->isWidgetType() || !IsPress(event->type())) return false;
  const auto* widget = static_cast<QWidget*>(watched);
  return !WidgetControls().count(widget) && DropsRefusedPress(widget, event);
}

// Watches the presses of every window: ends one held when a modal window
// opens (invariant 5) and drops one whose click focus was refused (invariant 4).
class PressWatch : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType()) return DropsRefusedPressInPart(watched, event);
    auto* window = static_cast<QWindow*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == mouse->button()) held_ = {window, PressedWidget(window, mouse->position()), mouse->button()};
        break;
      }
      case QEvent::MouseButtonRelease:
        if (!static_cast<QMouseEvent*>(event)->buttons()) held_ = {};
        break;
      case QEvent::WindowBlocked:
        if (held_.window == window) EndPress(std::exchange(held_, {}));
        break;
      default:
        break;
    }
    return false;
  }

private:
  HeldPress held_;
};

// Starts watching the application's presses, once.
void WatchPresses() {
  static QPointer<PressWatch> watch;
  QCoreApplication* app = QCoreApplication::instance();
  if (watch || !app) return;
  watch = new PressWatch(app);  // freed with the application
  app->installEventFilter(watch);
}

// Code-sent key messages reach the widget as made-up Qt key events.
bool SendMadeUpKey(TWinControl* control, TMessage& message) {
  auto& w = TControlAccess::Of(control);
  if (!w.nativeDefault) return false;
  const auto modifiers = Qt::KeyboardModifiers::fromInt(
      QtModifiersFromShiftState(KeyDataToShiftState(message.LParam)));
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN;
      QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease,
                      QtKeyFromVirtualKey(static_cast<Word>(message.WParam)), modifiers);
      message.Result = w.nativeDefault(&event) ? 0 : 1;
      return true;
    }
    case WM_CHAR: {
      const QChar ch(static_cast<char16_t>(message.WParam));
      int key = Qt::Key_unknown;
      switch (ch.unicode()) {
        case 8: key = Qt::Key_Backspace; break;
        case 9: key = Qt::Key_Tab; break;
        case 13: key = Qt::Key_Return; break;
        case 27: key = Qt::Key_Escape; break;
        default: break;
      }
      QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(ch));
      message.Result = w.nativeDefault(&event) ? 0 : 1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool RouteControlEvent(TWinControl* control, QWidget* widget, QEvent* event,
                       const TWidgetEventDefault& callDefault) {
  return RouteGuarded(control, widget, event, &callDefault);
}

void AttachControlWidget(TWinControl* control, QWidget* widget, TWidgetEventDefault callDefault) {
  WatchPresses();
  WidgetControls()[widget] = control;
  auto& w = TControlAccess::Of(control);
  w.nativeDefault = std::move(callDefault);
  w.nativeWidget = widget;
}

void DetachControlWidget(QWidget* widget) {
  const auto it = WidgetControls().find(widget);
  if (it == WidgetControls().end()) return;
  auto& w = TControlAccess::Of(it->second);
  if (w.nativeWidget == widget) {
    w.nativeDefault = nullptr;
    w.nativeWidget = nullptr;
  }
  WidgetControls().erase(it);
}

void AttachInputWidget(TWinControl* control, QWidget* inner) {
  WidgetControls()[inner] = control;
  inner->setMouseTracking(true);
  inner->installEventFilter(&TheInputFilter());
  // A Qt control may replace its inner widgets on its own.
  QObject::connect(inner, &QObject::destroyed, &TheInputFilter(),
                   [inner](QObject*) { WidgetControls().erase(inner); });
}

void DetachInputWidget(QWidget* inner) {
  inner->removeEventFilter(&TheInputFilter());
  WidgetControls().erase(inner);
}

TWinControl* ControlOfWidget(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const auto it = WidgetControls().find(widget);
    if (it != WidgetControls().end()) return it->second;
  }
  return nullptr;
}

bool RunWidgetDefault(TWinControl* control, TMessage& message) {
  EventContext* context = current;
  if (!context || context->control != control || !SameKind(context->message, message.Msg))
    return SendMadeUpKey(control, message);
  if (context->mode == DefaultMode::KeyDownWithChars && SameKind(message.Msg, WM_KEYDOWN)) {
    context->keyDownPassed = true;  // the characters decide (invariant 2)
    return true;
  }
  if (context->mode == DefaultMode::CollectChars && message.Msg == WM_CHAR) {
    context->chars += QChar(static_cast<char16_t>(message.WParam));
    return true;
  }
  RunDefault(*context);
  return true;
}

void DropPressRefusedFocus(TWinControl* control) {
  RefusedFocusTarget() = control->HandleAllocated() ? control->Handle() : nullptr;
}

void HandleDispatchException(TObject* sender, bool afterPaint) {
  if (!afterPaint) {
    Application->HandleException(sender);
    return;
  }
  // A message box inside a paint event would paint recursively: show it after.
  std::exception_ptr error = std::current_exception();
  QTimer::singleShot(0, [error] {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      Application->HandleException(nullptr);
    }
  });
}
