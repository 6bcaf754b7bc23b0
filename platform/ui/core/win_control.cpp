// TWinControl: the widget (handle) lifecycle, children, alignment, focus and
// tab order, keys and timers. The numbered invariants are those of win_control.h.
#include "platform/ui/core/win_control.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/core/control_private.h"
#include "platform/ui/core/drag.h"
#include "platform/ui/core/focus_style.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <optional>

namespace {

const bool win_control_registered = [] {
  RegisterClassInfo<TWinControl, TControl>(QStringLiteral("TWinControl"));
  return true;
}();

// Delivers a control's Qt timers as WM_TIMER.
class TimerHost : public QObject {
public:
  explicit TimerHost(TWinControl* control) : control_(control) {}

protected:
  void timerEvent(QTimerEvent* event) override {
    const auto& timers = TControlAccess::Of(control_).timers;
    for (const auto& [id, qtId] : timers)
      if (qtId == event->timerId()) {
        // A copy: the handler may kill or restart this timer, which erases the map entry id refers
        // to. For the same reason the loop returns instead of going on.
        const int messageId = id;
        GuardedCall(control_, [&] { control_->Perform(WM_TIMER, static_cast<WPARAM>(messageId)); });
        return;
      }
  }

private:
  TWinControl* control_;
};

// WS_EX_TOOLWINDOW wins over WS_POPUP. CreateParams gives a control without a parent WS_POPUP, so
// unless the params are changed it opens as a frameless tooltip window.
Qt::WindowFlags TopLevelFlags(const TCreateParams& params) {
  if (params.ExStyle & WS_EX_TOOLWINDOW) return Qt::Tool | Qt::FramelessWindowHint;
  if (params.Style & WS_POPUP) return Qt::ToolTip | Qt::FramelessWindowHint;
  return Qt::Window;
}

// A move by alignment or anchors, which must not record new anchor distances.
void SetBoundsByLayout(TControl* control, int left, int top, int width, int height) {
  // Cleared on the exception path too; left on, a later move by the program would pass for a
  // layout move.
  bool& anchorMove = TControlAccess::Of(control).anchorMove;
  anchorMove = true;
  try {
    control->SetBounds(left, top, width, height);
  } catch (...) {
    anchorMove = false;
    throw;
  }
  anchorMove = false;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner), w_(std::make_unique<Private>()) {}

TWinControl::~TWinControl() {
  Destroying();  // no event reaches the control while its widget goes
  DestroyHandle();
  // The parent frees its children, whoever owns them.
  while (!w_->winControls.empty() || !w_->controls.empty()) {
    // The lists are read again on each pass, because deleting one child can take others out.
    TControl* child = !w_->winControls.empty() ? static_cast<TControl*>(w_->winControls.back())
                                               : w_->controls.back();
    // Unlinking first clears the child's Parent, so a windowed child's destructor does not call
    // back into the lists being emptied.
    RemoveControl(child);
    delete child;
  }
  // Must happen here, not in a base destructor: RemoveControl picks the list by dynamic_cast,
  // which still finds a TWinControl now but would fail once this part is gone.
  if (Parent()) Parent()->RemoveControl(this);
}

// --- Children ---

int TWinControl::ControlCount() const {
  return static_cast<int>(w_->controls.size() + w_->winControls.size());
}

// Graphic children come first, then windowed ones, both bottom to top: with 2 graphic and 3
// windowed children, index 3 is winControls[1].
TControl* TWinControl::Controls(int index) const {
  CheckListIndex(index, ControlCount() - 1);
  const auto graphic = static_cast<int>(w_->controls.size());
  return index < graphic ? w_->controls[static_cast<size_t>(index)]
                         : w_->winControls[static_cast<size_t>(index - graphic)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (; control; control = control->Parent())
    if (control == this) return true;
  return false;
}

// Takes pos in client coordinates and tries children from the top down, windowed ones first
// because widgets lie over what the parent paints. A child can refuse a point inside its bounds by
// answering CM_HITTEST with 0.
TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled,
                                    bool allowWinControls) const {
  const auto hits = [&](TControl* control) {
    if (!control->Visible() || (!control->Enabled() && !allowDisabled)) return false;
    if (!PtInRect(control->BoundsRect(), pos)) return false;
    const TPoint local{pos.X - control->Left(), pos.Y - control->Top()};
    return control->Perform(CM_HITTEST, 0, PointToLParam(local)) != 0;
  };
  if (allowWinControls)
    for (auto it = w_->winControls.rbegin(); it != w_->winControls.rend(); ++it)
      if (hits(*it)) return *it;
  for (auto it = w_->controls.rbegin(); it != w_->controls.rend(); ++it)
    if (hits(*it)) return *it;
  return nullptr;
}

// Links the child step by step: lists, inherited properties, widget, showing state, alignment.
// CM_CONTROLLISTCHANGE goes out before the child is listed and CM_CONTROLCHANGE at the end;
// RemoveControl sends them the other way round.
void TWinControl::InsertControl(TControl* control) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  TControlAccess::Of(control).parent = this;
  auto* win = dynamic_cast<TWinControl*>(control);
  if (win) {
    w_->winControls.push_back(win);
    w_->tabList.push_back(win);
    // A tab order set before there was a parent can be applied only now that the control is in
    // tabList.
    if (win->w_->pendingTabOrder >= 0) {
      win->SetTabOrder(win->w_->pendingTabOrder);
      win->w_->pendingTabOrder = -1;
    }
  } else {
    w_->controls.push_back(control);
  }
  // Parent is already set, so the child can read what it inherits, and does so before its widget
  // is made.
  control->Perform(CM_PARENTCOLORCHANGED);
  control->Perform(CM_PARENTFONTCHANGED);
  control->Perform(CM_PARENTSHOWHINTCHANGED);
  control->Perform(CM_PARENTBIDIMODECHANGED);
  control->Perform(CM_PARENTCTL3DCHANGED);
  if (win) {
    // Without a widget here the child's waits too; CreateHandle makes it later through
    // ChildrenHandlesNeeded.
    if (HandleAllocated()) win->CreateHandle();
    win->UpdateShowing();
  } else {
    control->Invalidate();
  }
  AlignControl(control);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
  if (control->Parent() != this) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // The form gives up the child while its widget and parent link still exist. Removal passes
    // true; hiding and disabling pass false.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, true);
    win->DestroyHandle();
    EraseValue(w_->winControls, win);
    EraseValue(w_->tabList, win);
    // Reset without CM_SHOWINGCHANGED; when the control is inserted again under a showing parent,
    // UpdateShowing finds the difference and sends it.
    win->w_->showing = false;
  } else {
    control->Invalidate();
    EraseValue(w_->controls, control);
  }
  TControlAccess::Of(control).parent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Realign();
}

// Hands the same message to the children, graphic ones first, until one sets Result, which the
// sender then sees. The count is read again on each pass because a handler may add or remove
// children.
void TWinControl::Broadcast(TMessage& message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->WndProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(unsigned msg) {
  TMessage message{msg, 0, 0, 0};
  Broadcast(message);
}

// --- Alignment ---

void TWinControl::DisableAlign() { ++w_->alignLevel; }

// Calls nest: after two DisableAlign the first EnableAlign only lowers the level, and the second
// realigns if a request came meanwhile. A surplus call leaves the level at 0.
void TWinControl::EnableAlign() {
  if (--w_->alignLevel > 0) return;
  w_->alignLevel = 0;
  if (w_->alignPending) Realign();
}

bool TWinControl::AlignDisabled() const { return w_->alignLevel > 0; }

void TWinControl::Realign() { AlignControl(nullptr); }

// control is the child that changed, or null for none in particular. A request made while
// alignment is off only sets alignPending, and EnableAlign later answers it with a full Realign.
void TWinControl::AlignControl(TControl* control) {
  if (IsDestroying()) return;
  // A form's constructor places controls in any order: they align at DoCreate.
  if (w_->alignLevel > 0 || TControlAccess::FormCreating(this)) {
    w_->alignPending = true;
    return;
  }
  // Moving a child can ask for alignment again; with the level raised, that request only sets
  // alignPending instead of recursing.
  DisableAlign();
  TRect rect = ClientRect();
  try {
    AlignControls(control, rect);
  } catch (...) {
    w_->alignPending = false;
    EnableAlign();
    throw;
  }
  // Requests made by the moves themselves are answered already.
  w_->alignPending = false;
  EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

// Does nothing while the children all have alNone and plain left and top anchors, which neither
// take space nor follow the parent's size.
void TWinControl::AlignControls(TControl* control, TRect& rect) {
  const auto needsWork = [](TControl* c) {
    return c->Align() != alNone || c->Anchors() != (akLeft | akTop);
  };
  bool work = false;
  for (int i = 0; i < ControlCount() && !work; ++i) work = needsWork(Controls(i));
  if (!work) return;
  AdjustClientRect(rect);
  // The order decides who gets the corners: top and bottom take the full width, left and right the
  // height left between them, alClient the rest. alNone comes last and only applies anchors.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient, alNone})
    DoAlign(align, control, rect);
}

// Takes the space of one alignment's children from rect in turn. Their present positions give the
// order, so moving an aligned control can reorder it.
void TWinControl::DoAlign(TAlign align, TControl* moved, TRect& rect) {
  const auto before = [align](TControl* a, TControl* b) {
    switch (align) {
      case alTop: return a->Top() < b->Top();
      // Equal edges count as before here, unlike in alTop: another control with the same bottom
      // goes ahead of the moved one, while under alTop one with the same top goes behind it.
      case alBottom: return a->Top() + a->Height() >= b->Top() + b->Height();
      case alLeft: return a->Left() < b->Left();
      case alRight: return a->Left() + a->Width() >= b->Left() + b->Width();
      default: return false;
    }
  };
  // Hidden aligned controls take no space, but hidden alNone ones still follow their anchors.
  const auto takesPart = [align](TControl* c) {
    return c->Align() == align && (align == alNone || c->Visible());
  };
  // The order forms rely on: the control that changed starts the list; each other one,
  // in z-order, goes before the first it lies before.
  std::vector<TControl*> list;
  if (moved && takesPart(moved)) list.push_back(moved);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (control == moved || !takesPart(control)) continue;
    auto at = list.begin();
    while (at != list.end() && !before(control, *at)) ++at;
    list.insert(at, control);
  }
  for (TControl* control : list) {
    // Anchors go first, because AnchorControl may change the size that PositionAligned then
    // reserves, such as the height of an alTop control.
    if (align == alNone || control->Anchors() != AnchorAlign(align)) AnchorControl(control);
    if (align != alNone) PositionAligned(control, align, rect);
  }
}

// Works from the recorded anchorRules and originalParentSize, not from the last layout's position,
// so rounding does not add up over many resizes.
void TWinControl::AnchorControl(TControl* control) {
  TControl::Private& c = TControlAccess::Of(control);
  // Without a recorded parent size there is nothing to measure from, and the proportional cases
  // would divide by zero.
  if (c.originalParentSize.X == 0 || c.originalParentSize.Y == 0) return;
  int left = c.left, top = c.top, width = c.width, height = c.height;
  const TPoint parentSize = ClientRect().BottomRight();
  const TAnchors anchors = c.anchors;
  // anchorRules.X is the width when both sides are anchored and the left edge with akRight alone.
  // A width of 300 recorded at parent width 400 becomes 400 at 500, so the right gap stays the
  // same.
  if (anchors & akRight) {
    if (anchors & akLeft)
      width = parentSize.X - (c.originalParentSize.X - c.anchorRules.X);
    else
      left = parentSize.X - (c.originalParentSize.X - c.anchorRules.X);
  } else if (!(anchors & akLeft)) {
    // With neither side anchored, anchorRules.X is the centre, which moves in proportion: 100 in a
    // parent of 400 goes to 150 in one of 600, so a control 40 wide gets left 130.
    left = c.anchorRules.X * parentSize.X / c.originalParentSize.X - width / 2;
  }
  if (anchors & akBottom) {
    if (anchors & akTop)
      height = parentSize.Y - (c.originalParentSize.Y - c.anchorRules.Y);
    else
      top = parentSize.Y - (c.originalParentSize.Y - c.anchorRules.Y);
  } else if (!(anchors & akTop)) {
    top = c.anchorRules.Y * parentSize.Y / c.originalParentSize.Y - height / 2;
  }
  SetBoundsByLayout(control, left, top, width, height);
}

void TWinControl::PositionAligned(TControl* control, TAlign align, TRect& rect) {
  TControl::Private& c = TControlAccess::Of(control);
  int width = rect.Right - rect.Left;
  // A negative width means earlier controls took more than there was; the control then keeps its
  // own.
  if (width < 0 || align == alLeft || align == alRight) width = c.width;
  int height = rect.Bottom - rect.Top;
  if (height < 0 || align == alTop || align == alBottom) height = c.height;
  int left = rect.Left, top = rect.Top;
  switch (align) {
    case alTop: rect.Top += height; break;
    // The edge moves up first, since its new value is the control's top: with Bottom 300 and
    // height 25 both become 275.
    case alBottom: rect.Bottom -= height; top = rect.Bottom; break;
    case alLeft: rect.Left += width; break;
    case alRight: rect.Right -= width; left = rect.Right; break;
    default: break;
  }
  SetBoundsByLayout(control, left, top, width, height);
  // A control that refused its size leaves the rest of the space as it is.
  const int dw = width - c.width, dh = height - c.height;
  switch (align) {
    case alTop: rect.Top -= dh; break;
    case alBottom: rect.Bottom += dh; break;
    case alLeft: rect.Left -= dw; break;
    case alRight: rect.Right += dw; break;
    case alClient: rect.Right += dw; rect.Bottom += dh; break;
    default: break;
  }
}

// --- Focus and tab order ---

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // Stops below the form: the form's own Visible and Enabled do not count, so a hidden form's
  // controls can qualify.
  for (const TControl* control = this; control != form; control = control->Parent())
    if (!control->Visible() || !control->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  if (!HandleAllocated()) return false;
  const QWidget* focus = QApplication::focusWidget();
  return focus && ControlOfWidget(focus) == this;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this))
    form->FocusControl(this);
  else
    ValidParentForm(this);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->w_->tabList;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  const int current = TabOrder();
  // Not in a parent's list yet: the value is kept for InsertControl to apply.
  if (current < 0) {
    w_->pendingTabOrder = value;
    return;
  }
  auto& list = Parent()->w_->tabList;
  value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
  if (value == current) return;
  // Taking the control out first makes value its final index: in A B C D, moving A to 2 gives B C
  // A D.
  list.erase(list.begin() + current);
  list.insert(list.begin() + value, this);
}

bool TWinControl::TabStop() const { return w_->tabStop; }

void TWinControl::SetTabStop(bool value) {
  if (value == w_->tabStop) return;
  w_->tabStop = value;
  Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::Ctl3D() const { return w_->ctl3D; }

void TWinControl::SetCtl3D(bool value) {
  // An explicit value ends following the parent, even when it equals the current one.
  w_->parentCtl3D = false;
  if (value == w_->ctl3D) return;
  w_->ctl3D = value;
  Perform(CM_CTL3DCHANGED);
}

bool TWinControl::ParentCtl3D() const { return w_->parentCtl3D; }

void TWinControl::SetParentCtl3D(bool value) {
  if (value == w_->parentCtl3D) return;
  w_->parentCtl3D = value;
  if (value && Parent()) Perform(CM_PARENTCTL3DCHANGED);
}

TImeMode TWinControl::ImeMode() const { return w_->imeMode; }

void TWinControl::SetImeMode(TImeMode value) { w_->imeMode = value; }

const QString& TWinControl::ImeName() const { return w_->imeName; }

void TWinControl::SetImeName(const QString& value) { w_->imeName = value; }

// Appends depth first, each control followed by its descendants, so Tab goes through a panel's
// contents before the panel's next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* control : w_->tabList) {
    list.push_back(control);
    control->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  const auto found = std::find(list.begin(), list.end(), current);
  // A current that is not in the list, null included, must not skip an end: with 3 controls,
  // forward starts at 2 and tries 0 first, backward starts at 0 and tries 2 first.
  int start = found != list.end() ? static_cast<int>(found - list.begin()) : (goForward ? count - 1 : 0);
  int i = start;
  // Tries start last, so current itself can be returned when no other control fits. Adding count -
  // 1 steps back without a negative index.
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* control = list[static_cast<size_t>(i)];
    if (control->CanFocus() && (!checkTabStop || control->TabStop()) &&
        (!checkParent || control->Parent() == this))
      return control;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // Without the tab stop check the search keeps to direct children, so it does not enter nested
  // containers.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
    next->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  TWinControl* control = FindNextControl(nullptr, true, true, false);
  if (!control) control = FindNextControl(nullptr, true, false, false);
  if (control) form->SetActiveControl(control);
}

void TWinControl::ShowControl(TControl*) {
  // Each level names itself to the next, so an ancestor learns which of its own children holds the
  // control.
  if (Parent()) Parent()->ShowControl(this);
}

bool TWinControl::Showing() const { return w_->showing; }

void TWinControl::UpdateShowing() {
  const bool showing = Visible() && (Parent() ? Parent()->w_->showing : true);
  if (showing != w_->showing) {
    // Set before the message, because CMShowingChanged reads Showing(). On an exception the old
    // value comes back, so a later call sees the difference and tries again.
    w_->showing = showing;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      w_->showing = !showing;
      throw;
    }
  }
  // Goes over a copy, as a handler may change the list; the children read the value set above.
  for (TWinControl* child : std::vector<TWinControl*>(w_->winControls)) child->UpdateShowing();
}

// --- Handle ---

QWidget* TWinControl::Handle() {
  HandleNeeded();
  return w_->handle;
}

bool TWinControl::HandleAllocated() const { return !w_->handle.isNull(); }

void TWinControl::HandleNeeded() {
  if (HandleAllocated()) return;
  // Making the parent's widget makes its children's too, so this one may exist afterwards and is
  // checked again.
  if (Parent()) Parent()->HandleNeeded();
  if (!HandleAllocated()) CreateHandle();
}

QWidget* TWinControl::ContainerWidget() { return Handle(); }

void TWinControl::RecreateWnd() {
  if (!HandleAllocated()) return;
  DestroyHandle();
  CreateHandle();
}

void TWinControl::AddInputWidget(QWidget* inner) {
  // Kept so that DestroyHandle can detach it. The list is emptied there, so each new handle has to
  // register its inner widgets again.
  w_->inputWidgets.emplace_back(inner);
  AttachInputWidget(this, inner);
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = GetText();
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (TabStop()) params.Style |= WS_TABSTOP;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WndParent = Parent() ? Parent()->ContainerWidget() : nullptr;
  if (!Parent()) params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
}

QWidget* TWinControl::CreateWindowHandle(const TCreateParams& params) {
  auto* widget = new TControlWidget<QWidget>(this, params.WndParent);
  if (!params.WndParent) widget->setWindowFlags(TopLevelFlags(params));
  return widget;
}

void TWinControl::CreateWnd() {
  UseClassicFocusRectangles();
  TCreateParams params;
  CreateParams(params);
  QWidget* widget = CreateWindowHandle(params);
  if (!widget) throw EInvalidOperation(QStringLiteral("Error creating window"));
  // Stored before the steps below, because ApplyFontToHandle and ApplyColorToHandle work on
  // w_->handle.
  w_->handle = widget;
  // The widget may have been made under another parent. setParent hides a widget, so this has to
  // come before setVisible.
  if (params.WndParent && widget->parentWidget() != params.WndParent) widget->setParent(params.WndParent);
  widget->setMouseTracking(true);
  // A window without a parent gets its place too: Qt would show it at the
  // screen's top-left in a size of its own.
  if (params.WndParent) {
    widget->setGeometry(params.X, params.Y, params.Width, params.Height);
  } else {
    widget->move(params.X, params.Y);
    widget->resize(params.Width, params.Height);
  }
  ApplyFontToHandle();
  ApplyColorToHandle();
  if (Cursor() != crDefault) widget->setCursor(Screen->Cursors(Cursor()));
  widget->setEnabled(!(params.Style & WS_DISABLED));
  if (params.WndParent) {
    widget->raise();  // children are made bottom first (invariant 2)
    // Shown last, with place, font and colour set. A widget without a parent is shown by
    // CMShowingChanged instead.
    widget->setVisible(params.Style & WS_VISIBLE);
  }
}

void TWinControl::DestroyWnd() { delete w_->handle.data(); }

void TWinControl::CreateHandle() {
  // creatingHandle keeps a second widget from being made when something in CreateWnd asks for
  // Handle() before w_->handle is set. It is reset on an exception too, or the control could not
  // get a widget later.
  if (HandleAllocated() || w_->creatingHandle) return;
  w_->creatingHandle = true;
  try {
    CreateWnd();
    ChildrenHandlesNeeded();
  } catch (...) {
    w_->creatingHandle = false;
    throw;
  }
  w_->creatingHandle = false;
}

void TWinControl::ChildrenHandlesNeeded() {
  for (TWinControl* child : std::vector<TWinControl*>(w_->winControls)) child->CreateHandle();
}

// Children go first: deleting this widget would delete theirs along with it, before their own
// inner widgets were detached.
void TWinControl::DestroyHandle() {
  if (!HandleAllocated()) return;
  SetControlState(ControlState() | csDestroyingHandle);
  for (TWinControl* child : w_->winControls) child->DestroyHandle();
  for (const auto& inner : w_->inputWidgets)
    if (inner) DetachInputWidget(inner);
  w_->inputWidgets.clear();
  DestroyWnd();
  w_->handle.clear();
  SetControlState(ControlState() & ~TControlState(csDestroyingHandle));
}

void TWinControl::ApplyFontToHandle() {
  QWidget* widget = w_->handle;
  if (!widget) return;
  widget->setFont(Font()->ToQFont());
  QPalette palette = widget->palette();
  const QColor text = ColorToQColor(Font()->Color());
  const QColor disabledText = ColorToQColor(clGrayText);  // whatever Font.Color: users read grey as "not available"
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Active, role, text);
    palette.setColor(QPalette::Inactive, role, text);
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  widget->setPalette(palette);
}

void TWinControl::ApplyColorToHandle() {
  QWidget* widget = w_->handle;
  if (!widget) return;
  QPalette palette = widget->palette();
  const QColor color = ColorToQColor(Color());
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

void TWinControl::UpdateHandleBounds() {
  QWidget* widget = w_->handle;
  if (!widget) return;
  if (Parent()) {
    widget->setGeometry(Left(), Top(), Width(), Height());
  } else {
    // For a top-level window move places the frame, while setGeometry would place the area inside
    // it.
    widget->move(Left(), Top());
    widget->resize(Width(), Height());
  }
}

// --- Timers ---

void TWinControl::SetTimer(int id, int milliseconds) {
  if (!w_->timerHost) w_->timerHost = std::make_unique<TimerHost>(this);
  // Setting an id that already runs restarts it instead of adding a second Qt timer.
  KillTimer(id);
  w_->timers[id] = w_->timerHost->startTimer(std::max(0, milliseconds));
}

void TWinControl::KillTimer(int id) {
  const auto it = w_->timers.find(id);
  if (it == w_->timers.end()) return;
  w_->timerHost->killTimer(it->second);
  w_->timers.erase(it);
}

// --- Overrides of TControl ---

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  // Refuses the control itself and its descendants: the Parent chain would become a ring, and a
  // walk such as ContainsControl might not end.
  if (parent && ContainsControl(parent))
    throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  TControl::SetParent(parent);
}

void TWinControl::SetZOrder(bool topMost) {
  if (!Parent()) {
    if (HandleAllocated() && topMost) w_->handle->raise();
    return;
  }
  // The parent's list and the widgets' stacking must agree, since ControlAtPos searches the list
  // while Qt draws the widgets.
  if (!MoveInZOrder(Parent()->w_->winControls, this, topMost)) return;
  if (HandleAllocated()) {
    if (topMost)
      w_->handle->raise();
    else
      w_->handle->lower();
  }
}

void TWinControl::Invalidate() {
  if (!HandleAllocated()) return;
  w_->handle->update();
  QWidget* container = ContainerWidget();
  // Graphic children are painted in the container, so it needs its own update when it is not the
  // handle.
  if (container != w_->handle) container->update();
}

void TWinControl::Update() {
  if (!HandleAllocated()) return;
  QWidget* container = ContainerWidget();
  if (container->isVisible()) container->repaint();
}

void TWinControl::DefaultHandler(TMessage& message) { RunWidgetDefault(this, message); }

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS:
      if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      if (ControlState() & csFocusing) return;
      break;
    default:
      if (message.Msg >= WM_MOUSEFIRST && message.Msg < WM_MOUSEWHEEL) {
        // Mouse messages over a graphic child (or to the one capturing) go to it.
        TControl* capture = GetCaptureControl();
        TControl* target = nullptr;
        // A child that holds the capture gets the message wherever the mouse is. A capture held
        // elsewhere leaves target null, and this control handles the message itself.
        if (capture && capture->Parent() == this)
          target = capture;
        else if (!capture)
          target = ControlAtPos(PointFromLParam(message.LParam), false);
        if (target) {
          const TPoint p = PointFromLParam(message.LParam);
          // The child expects its own coordinates: x 50 over a child at Left 30 becomes 20.
          message.Result = target->Perform(
              message.Msg, message.WParam,
              PointToLParam(TPoint{p.X - target->Left(), p.Y - target->Top()}));
          // A zero Result means the child did not claim the message, so the widget's default still
          // runs.
          if (message.Result == 0) DefaultHandler(message);
          return;
        }
      }
      break;
  }
  TControl::WndProc(message);
}

void TWinControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT: WMPaint(message); break;
    case WM_SIZE: WMSize(message); break;
    case WM_MOVE: WMMove(message); break;
    case WM_SETFOCUS: WMSetFocus(message); break;
    case WM_KILLFOCUS: WMKillFocus(message); break;
    case WM_KEYDOWN: WMKeyDown(message); break;
    case WM_KEYUP: WMKeyUp(message); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(message); break;
    case WM_SYSKEYUP: WMSysKeyUp(message); break;
    case WM_CHAR: WMChar(message); break;
    case WM_SYSCHAR: WMSysChar(message); break;
    case WM_TIMER: WMTimer(message); break;
    case WM_GETDLGCODE: WMGetDlgCode(message); break;
    case CN_KEYDOWN: CNKeyDown(message); break;
    case CN_KEYUP: CNKeyUp(message); break;
    case CN_CHAR: CNChar(message); break;
    case CN_SYSKEYDOWN: CNSysKeyDown(message); break;
    case CN_SYSCHAR: CNSysChar(message); break;
    case CM_ENTER: CMEnter(message); break;
    case CM_EXIT: CMExit(message); break;
    case CM_DIALOGKEY: CMDialogKey(message); break;
    case CM_DIALOGCHAR: CMDialogChar(message); break;
    case CM_CHILDKEY: CMChildKey(message); break;
    case CM_FOCUSCHANGED: CMFocusChanged(message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(message); break;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(message); break;
    default: TControl::Dispatch(message); break;
  }
}

// --- Keys ---

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

namespace {

// The form whose OnKey* events see a control's keys first, or null.
TWinControl* PreviewForm(TWinControl* control) {
  TCustomForm* form = GetParentForm(control);
  // Null for the form itself, or DoVirtualKey would call itself on the form without end.
  return form && form != control && form->KeyPreview() ? form : nullptr;
}

}  // namespace

bool TWinControl::DoKeyDown(TMessage& message) {
  return DoVirtualKey(message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& message) {
  return DoVirtualKey(message, &TWinControl::DoKeyUp, &TWinControl::KeyUp);
}

// Common part of DoKeyDown and DoKeyUp. The previewing form takes the same step first and may
// change the key in message.WParam, which the control reads only afterwards. True means the key
// was set to 0 and the widget must not get it.
bool TWinControl::DoVirtualKey(TMessage& message, bool (TWinControl::*previewStep)(TMessage&),
                               void (TWinControl::*keyStep)(Word&, TShiftState)) {
  if (TWinControl* form = PreviewForm(this); form && (form->*previewStep)(message)) return true;
  // False, not true: without events the key still goes to the widget's default.
  if (ControlStyle() & csNoStdEvents) return false;
  Word key = static_cast<Word>(message.WParam);
  (this->*keyStep)(key, KeyDataToShiftState(message.LParam));
  message.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& message) {
  if (TWinControl* form = PreviewForm(this); form && form->DoKeyPress(message)) return true;
  if (ControlStyle() & csNoStdEvents) return false;
  QChar key(static_cast<char16_t>(message.WParam));
  KeyPress(key);
  message.WParam = key.unicode();
  return key.isNull();
}

void TWinControl::ImeCommit(const QString& text) {
  // Committed text arrives as if typed, so OnKeyPress sees it. A character outside the basic plane
  // is two QChars and gives two messages.
  for (const QChar ch : text) Perform(WM_CHAR, ch.unicode(), 1);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// --- Painting ---

void TWinControl::PaintControls(QPainter* painter, TControl* first) {
  // Paints from the bottom up, beginning with first; a first that is not in the list paints
  // nothing.
  auto it = w_->controls.begin();
  if (first) it = std::find(w_->controls.begin(), w_->controls.end(), first);
  for (; it != w_->controls.end(); ++it) {
    TControl* control = *it;
    if (!control->Visible() || control->Width() <= 0 || control->Height() <= 0) continue;
    painter->save();
    painter->translate(control->Left(), control->Top());
    // Intersecting keeps the clip the painter came with; the origin is already the control's
    // corner.
    painter->setClipRect(0, 0, control->Width(), control->Height(), Qt::IntersectClip);
    try {
      control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(painter));
    } catch (...) {
      painter->restore();
      throw;
    }
    painter->restore();
  }
}

// --- Message handlers ---

void TWinControl::WMPaint(TMessage& message) {
  DefaultHandler(message);
  if (w_->controls.empty()) return;
  std::optional<QPainter> own;
  auto* painter = reinterpret_cast<QPainter*>(message.WParam);
  // Without a painter in WParam, own is filled and ends its painting when it goes out of scope.
  if (!painter) painter = &own.emplace(ContainerWidget());
  PaintControls(painter);
}

void TWinControl::WMSize(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMMove(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMSetFocus(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMKillFocus(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMKeyDown(TMessage& message) {
  if (!DoKeyDown(message)) DefaultHandler(message);
}

void TWinControl::WMKeyUp(TMessage& message) {
  if (!DoKeyUp(message)) DefaultHandler(message);
}

void TWinControl::WMSysKeyDown(TMessage& message) {
  if (!DoKeyDown(message)) DefaultHandler(message);
}

void TWinControl::WMSysKeyUp(TMessage& message) {
  if (!DoKeyUp(message)) DefaultHandler(message);
}

void TWinControl::WMChar(TMessage& message) {
  if (!DoKeyPress(message)) DefaultHandler(message);
}

void TWinControl::WMSysChar(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMTimer(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMGetDlgCode(TMessage& message) { DefaultHandler(message); }

// Offers the key to the form's shortcuts, then to the parent chain through CM_CHILDKEY, then to
// the form as a dialog key. Result 1 is set up front, so each early return means the key is used
// up; reaching the end resets it.
void TWinControl::CNKeyDown(TMessage& message) {
  message.Result = 1;
  TCustomForm* form = GetParentForm(this);
  if (form && form->IsShortCut(message)) return;
  if (!IsDesigning()) {
    if (Perform(CM_CHILDKEY, message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
    // The WM_GETDLGCODE bit by which a control claims this key. One that answers DLGC_WANTTAB
    // keeps Tab; otherwise the form gets CM_DIALOGKEY. Keys with mask 0 are not offered as dialog
    // keys.
    unsigned mask = 0;
    switch (message.WParam) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      default: break;
    }
    if (mask != 0 && form && Perform(CM_WANTSPECIALKEY, message.WParam) == 0 &&
        (Perform(WM_GETDLGCODE) & mask) == 0 &&
        form->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0)
      return;
  }
  message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& message) { message.Result = 0; }

void TWinControl::CNChar(TMessage& message) {
  message.Result = 0;
  if (IsDesigning()) return;
  TCustomForm* form = GetParentForm(this);
  // A control that wants characters keeps them; otherwise the form is asked first.
  if (form && (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0 &&
      form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
    message.Result = 1;
}

void TWinControl::CNSysKeyDown(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  message.Result = form && form->IsShortCut(message) ? 1 : 0;
}

void TWinControl::CNSysChar(TMessage& message) {
  message.Result = 0;
  // Space is left alone: Alt+Space opens the window's system menu on Windows.
  if (IsDesigning() || message.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm(this))
    message.Result = form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam);
}

void TWinControl::CMDrag(TMessage& message) {
  const auto* drag = reinterpret_cast<const TDragRec*>(message.LParam);
  // The answer to dmFindTarget is a control pointer in Result. A child under the mouse comes
  // before this control; otherwise the base class answers.
  TControl* child = message.WParam == dmFindTarget ? ControlAtPos(ScreenToClient(drag->Pos), false) : nullptr;
  if (child)
    message.Result = reinterpret_cast<LRESULT>(child);
  else
    TControl::CMDrag(message);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMDialogKey(TMessage& message) { Broadcast(message); }

void TWinControl::CMDialogChar(TMessage& message) { Broadcast(message); }

void TWinControl::CMChildKey(TMessage& message) {
  // Climbs the parents until one answers or there are no more; LParam still names the control the
  // key was meant for.
  if (Parent()) message.Result = Parent()->Perform(CM_CHILDKEY, message.WParam, message.LParam);
}

void TWinControl::CMFocusChanged(TMessage& message) { Broadcast(message); }

void TWinControl::CMShowingChanged(TMessage& message) {
  // Only a control without a parent is shown here. Handle() makes the widget on first showing, and
  // the check avoids making one merely to hide it.
  if (!Parent() && (Showing() || HandleAllocated())) Handle()->setVisible(Showing());
  DefaultHandler(message);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  // Equal values end the spread; a change goes further down through CM_CTL3DCHANGED, which
  // notifies this control's children.
  if (!w_->parentCtl3D || !Parent() || Parent()->Ctl3D() == w_->ctl3D) return;
  w_->ctl3D = Parent()->Ctl3D();
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage& message) {
  TControl::CMBiDiModeChanged(message);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMEnabledChanged(TMessage& message) {
  // The focus is moved away before the widget is disabled, or Qt would choose the next widget by
  // itself. A control without a parent skips this.
  if (!Enabled() && Parent())
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  if (HandleAllocated()) w_->handle->setEnabled(Enabled());
  TControl::CMEnabledChanged(message);
}

void TWinControl::CMVisibleChanged(TMessage& message) {
  if (!Visible() && Parent())
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  // Without a parent, UpdateShowing does this through CMShowingChanged.
  if (HandleAllocated() && Parent()) w_->handle->setVisible(Visible());
  UpdateShowing();
  TControl::CMVisibleChanged(message);
}

void TWinControl::CMColorChanged(TMessage& message) {
  ApplyColorToHandle();
  TControl::CMColorChanged(message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& message) {
  ApplyFontToHandle();
  TControl::CMFontChanged(message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMCursorChanged(TMessage& message) {
  if (HandleAllocated()) {
    // unsetCursor lets the widget show its parent's cursor, which an explicit arrow would hide.
    if (Cursor() == crDefault)
      w_->handle->unsetCursor();
    else
      w_->handle->setCursor(Screen->Cursors(Cursor()));
  }
  TControl::CMCursorChanged(message);
}
