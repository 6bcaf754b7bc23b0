// Private state of the controls and the access the core's own modules
// (event routing, forms, screen, application) need to it. Internal to the
// core of the UI layer: libraries above include the public headers only.
#pragma once

#include "platform/ui/core/application.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class QObject;

struct TControl::Private {
  TWinControl* parent = nullptr;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  TAlign align = alNone;
  TAnchors anchors = TAnchors(akLeft | akTop);
  TPoint anchorRules;
  TPoint originalParentSize;
  bool anchorMove = false;
  int wheelAccumulator = 0;
  std::unique_ptr<TSizeConstraints> constraints;
  bool autoSize = false;
  bool visible = true;
  bool enabled = true;
  TColor color = clWindow;
  bool parentColor = true;
  std::unique_ptr<TFont> font;
  bool parentFont = true;
  bool takingParentFont = false;  // a parent's font is being copied in
  TCursor cursor = crDefault;
  QString hint;
  bool showHint = false;
  bool parentShowHint = true;
  TBiDiMode biDiMode = bdLeftToRight;
  bool parentBiDiMode = true;
  TCursor dragCursor = crDrag;
  TDragMode dragMode = dmManual;
  TPopupMenu* popupMenu = nullptr;
  TComponent* popupMenuComponent = nullptr;
  QString text;
  std::shared_ptr<int> lifeToken = std::make_shared<int>(0);  // posted messages check it
  TControlState state;
  TControlStyle style = TControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
};

struct TWinControl::Private {
  QPointer<QWidget> handle;
  TWidgetEventDefault nativeDefault;  // the Qt handling of nativeWidget
  QWidget* nativeWidget = nullptr;    // the widget code-sent key messages reach
  std::vector<TControl*> controls;        // graphic children, bottom first
  std::vector<TWinControl*> winControls;  // windowed children, bottom first
  std::vector<TWinControl*> tabList;
  std::vector<QPointer<QWidget>> inputWidgets;
  bool tabStop = false;
  bool ctl3D = true;
  bool parentCtl3D = true;
  TImeMode imeMode = imDontCare;
  QString imeName;
  int pendingTabOrder = -1;  // asked for before the control had a parent
  bool showing = false;
  int alignLevel = 0;
  bool alignPending = false;
  bool creatingHandle = false;
  std::unique_ptr<QObject> timerHost;
  std::map<int, int> timers;  // control's id -> Qt timer id
};

// The core's way into the controls' private and protected members.
struct TControlAccess {
  static TControl::Private& Of(const TControl* control) { return *control->d_; }
  static TWinControl::Private& Of(const TWinControl* control) { return *control->w_; }

  static void ImeCommit(TWinControl* control, const QString& text) { control->ImeCommit(text); }
  static void UpdateAnchorRules(TControl* control) { control->UpdateAnchorRules(); }
  static void ForgetControl(TControl* control) { Application->ForgetControl(control); }
  static void DoDestroy(TCustomForm* form) { form->DoDestroy(); }
  static void DoStartDrag(TControl* control, TDragObject*& dragObject) { control->DoStartDrag(dragObject); }
  static void DoEndDrag(TControl* control, TObject* target, int x, int y) { control->DoEndDrag(target, x, y); }
  // Defined with the forms.
  static bool FormCreating(const TControl* control);  // its form's constructor runs
  static bool BlockedByModal(const TCustomForm* form);
  static void RunModalLoop(TCustomForm* form);  // the default modal wait
};

// DefaultHandler's road into the Qt widget: runs the Qt handling of the
// event behind message (or of an event made from it when code sent it).
// False when there is no widget handling for it.
bool RunWidgetDefault(TWinControl* control, TMessage& message);

// Routes an inner widget's input events to control (TWinControl::AddInputWidget).
void AttachInputWidget(TWinControl* control, QWidget* inner);
void DetachInputWidget(QWidget* inner);

// The control being left refused to let the focus go to control (its exit
// raised): the press asking for that focus, when one did, does nothing more,
// so that the refusal is the one thing the user sees.
void DropPressRefusedFocus(TWinControl* control);

// The drag of a control (drag.cpp): TControl's BeginDrag, EndDrag and
// Dragging, and a freed control leaving the drag.
void BeginControlDrag(TControl* source, bool immediate, int threshold);
void EndControlDrag(TControl* source, bool drop);
bool ControlDragging(const TControl* control);
void ForgetDragControl(TControl* control);

// Moves item to the top (end) or bottom (start) of a sibling list in paint
// order; false when the list does not hold it.
template <class T>
bool MoveInZOrder(std::vector<T*>& list, T* item, bool topMost) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  list.insert(topMost ? list.end() : list.begin(), item);
  return true;
}

// Runs fn and sends an escaping exception to Application->HandleException.
template <class Fn>
void GuardedCall(TObject* sender, Fn&& fn);
// afterPaint: shown once the paint is over (a box inside it would paint again).
void HandleDispatchException(TObject* sender, bool afterPaint = false);

template <class Fn>
void GuardedCall(TObject* sender, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    HandleDispatchException(sender);
  }
}
