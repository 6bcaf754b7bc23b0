// The drag of a control: one session at a time, watching the program's input
// through an application event filter, since the pointer leaves the source's
// window (the target may sit in another form, such as a tool window).
//
// Invariants:
//  1. At most one session lives; it holds the source from BeginDrag until the
//     drag ends, and the source or the target being freed ends or forgets it.
//  2. Before the drag starts (threshold not reached) input passes untouched;
//     once started, the pointer's moves, presses and releases and Esc belong
//     to the drag and reach no control.
//  3. A target that got dmDragEnter gets dmDragLeave or dmDragDrop before
//     another target hears of the drag; the source's OnEndDrag comes last,
//     once for every drag that started, even when a handler raised.
//  4. Only a form that takes input holds targets: a window waiting behind a
//     modal one does not (a modal window's tool windows belong to its session).
#include "platform/ui/core/drag.h"

#include "platform/ui/core/control.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/input_state.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <cstdlib>
#include <exception>
#include <memory>

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool accepted, int x, int y) {
  return accepted ? control_->DragCursor() : TDragObject::GetDragCursor(accepted, x, y);
}

class TDragSession : public QObject {
public:
  TDragSession(TControl* source, int threshold)
      : source_(source),
        sourceAlive_(TControlAccess::Of(source).lifeToken),
        threshold_(threshold < 0 ? QApplication::startDragDistance() : threshold),
        press_(CurrentPointerPos()) {
    qApp->installEventFilter(this);
  }
  ~TDragSession() override { Detach(); }
  TDragSession(const TDragSession&) = delete;
  TDragSession& operator=(const TDragSession&) = delete;

  TControl* Source() const { return source_; }
  // The session no longer watches input nor shapes the pointer.
  void Detach() {
    qApp->removeEventFilter(this);
    if (cursorShown_) QGuiApplication::restoreOverrideCursor();
    cursorShown_ = false;
  }
  // The drag starts with the pointer at a screen point.
  void Start(const TPoint& at);
  // Ends the session: a started drag drops or is cancelled, then the source
  // hears (also when the target's handler raises).
  void Finish(bool drop);
  // A started drag that a raising handler broke off: the source hears it cancelled.
  void FinishBroken();
  void Forget(TControl* control);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  LRESULT Send(TControl* target, TDragMessage message) {
    return target->Perform(CM_DRAG, message, reinterpret_cast<LPARAM>(&record_));
  }
  // The control under record_.Pos that hears of the drag, or null (invariant 4).
  TControl* FindTarget();
  void MoveTo(const TPoint& screen);
  void ShowCursor();
  // OnEndDrag of a source still alive; taker null: nothing took the drop.
  void TellSource(TControl* taker, const TPoint& at);

  TControl* source_;
  std::weak_ptr<int> sourceAlive_;  // a drop handler may free the source
  int threshold_;
  TPoint press_;
  bool started_ = false;
  bool accepted_ = false;
  bool cursorShown_ = false;
  std::unique_ptr<TDragObject> ownObject_;
  TDragRec record_;
};

namespace {

std::unique_ptr<TDragSession>& Session() {
  static std::unique_ptr<TDragSession> session;
  return session;
}

// The session is freed once the event that ended it is over: it is that
// event's filter.
void Dispose(std::unique_ptr<TDragSession> session) {
  if (!session) return;
  session->Detach();
  session.release()->deleteLater();
}

// Takes the session out first, so that the events it fires may start
// another drag; it goes even when one of them raises.
void EndSession(bool drop) {
  TDragSession* session = Session().release();
  if (!session) return;
  session->deleteLater();
  session->Finish(drop);
}

// A step of the drag; one that raises ends the drag, and the box telling it
// takes the pointer as any other window.
template <class Fn>
void DragStep(TObject* sender, Fn&& step) {
  try {
    step();
  } catch (...) {
    std::unique_ptr<TDragSession> broken = std::move(Session());
    if (broken) broken->Detach();
    HandleDispatchException(sender);
    if (broken) GuardedCall(sender, [&broken] { broken->FinishBroken(); });
    Dispose(std::move(broken));
  }
}

}  // namespace

void TDragSession::Start(const TPoint& at) {
  TDragObject* object = nullptr;
  TControlAccess::DoStartDrag(source_, object);
  started_ = true;
  if (!object) {
    ownObject_ = std::make_unique<TDragControlObject>(source_);
    object = ownObject_.get();
  }
  record_.Object = object;
  record_.Source = ownObject_ ? static_cast<TObject*>(source_) : object;
  // The press now belongs to the drag: its capture would route the pointer
  // to the source afterwards, and its release never comes.
  if (GetCaptureControl() == source_) SetCaptureControl(nullptr);
  source_->SetControlState(source_->ControlState() & ~TControlState(csLButtonDown | csClicked));
  QGuiApplication::setOverrideCursor(Screen->Cursors(object->GetDragCursor(false, 0, 0)));
  cursorShown_ = true;
  MoveTo(at);
}

TControl* TDragSession::FindTarget() {
  TWinControl* window = FindWindowControl(record_.Pos);
  if (!window || !window->Enabled()) return nullptr;
  const TCustomForm* form = GetParentForm(window);
  if (form && TControlAccess::BlockedByModal(form)) return nullptr;
  return reinterpret_cast<TControl*>(Send(window, dmFindTarget));
}

void TDragSession::MoveTo(const TPoint& screen) {
  TDragObject* object = record_.Object;
  record_.Pos = screen;
  object->dragPos_ = screen;
  TControl* target = FindTarget();
  if (target != object->dragTarget_) {
    if (object->dragTarget_) Send(object->dragTarget_, dmDragLeave);
    object->dragTarget_ = target;
    accepted_ = target && Send(target, dmDragEnter) != 0;
  } else if (target) {
    accepted_ = Send(target, dmDragMove) != 0;
  }
  ShowCursor();
}

void TDragSession::ShowCursor() {
  TDragObject* object = record_.Object;
  TPoint at = object->dragPos_;
  if (object->dragTarget_) at = object->dragTarget_->ScreenToClient(at);
  QGuiApplication::changeOverrideCursor(Screen->Cursors(object->GetDragCursor(accepted_, at.X, at.Y)));
}

void TDragSession::Finish(bool drop) {
  Detach();
  if (!started_) return;
  TDragObject* object = record_.Object;
  TControl* target = object->dragTarget_;
  object->dropped_ = drop && target && accepted_;
  TControl* taker = object->dropped_ ? target : nullptr;
  // The point in the taker's coordinates, or in the source's when nothing
  // took the drop; known before a drop handler may free the taker.
  const TPoint at = (taker ? taker : source_)->ScreenToClient(object->dragPos_);
  std::exception_ptr failure;
  try {
    if (taker)
      Send(taker, dmDragDrop);
    else if (target)
      Send(target, dmDragLeave);
  } catch (...) {
    failure = std::current_exception();
  }
  TellSource(taker, at);
  if (failure) std::rethrow_exception(failure);
}

void TDragSession::FinishBroken() {
  if (!sourceAlive_.expired()) TellSource(nullptr, source_->ScreenToClient(record_.Pos));
}

void TDragSession::TellSource(TControl* taker, const TPoint& at) {
  if (started_ && !sourceAlive_.expired()) TControlAccess::DoEndDrag(source_, taker, at.X, at.Y);
}

void TDragSession::Forget(TControl* control) {
  if (record_.Object && record_.Object->dragTarget_ == control) {
    record_.Object->dragTarget_ = nullptr;
    accepted_ = false;
  }
}

// Input is taken where it reaches a widget: the window's own handling
// before it keeps Qt's tracking of the pressed button right.
bool TDragSession::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* move = static_cast<QMouseEvent*>(event);
      const QPoint global = move->globalPosition().toPoint();
      const TPoint screen{global.x(), global.y()};
      if (!started_ && !(move->buttons() & Qt::LeftButton)) {
        // The release went where no filter saw it (a window the press opened).
        DragStep(source_, [] { EndSession(false); });
        return false;
      }
      if (!started_ && std::abs(screen.X - press_.X) < threshold_ && std::abs(screen.Y - press_.Y) < threshold_)
        return false;
      DragStep(source_, [this, screen] { started_ ? MoveTo(screen) : Start(screen); });
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return started_;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress: {
      const bool release = event->type() == QEvent::MouseButtonRelease;
      if (!release && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
      const bool started = started_;  // the session goes now
      DragStep(source_, [release] { EndSession(release); });
      return started;
    }
    default:
      return false;
  }
}

// --- The controls' side ---

void BeginControlDrag(TControl* source, bool immediate, int threshold) {
  if (Session()) return;
  Session() = std::make_unique<TDragSession>(source, threshold);
  if (!immediate) return;
  try {
    Session()->Start(CurrentPointerPos());
  } catch (...) {
    Dispose(std::move(Session()));  // a raising OnStartDrag leaves no drag behind
    throw;
  }
}

void EndControlDrag(TControl* source, bool drop) {
  if (Session() && Session()->Source() == source) EndSession(drop);
}

bool ControlDragging(const TControl* control) { return Session() && Session()->Source() == control; }

void ForgetDragControl(TControl* control) {
  if (!Session()) return;
  if (Session()->Source() == control)
    Dispose(std::move(Session()));  // the source is going: nobody is left to tell how it ended
  else
    Session()->Forget(control);
}
