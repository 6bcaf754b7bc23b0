// TControl: the root of every visible control. Position and size inside the
// parent's client area, alignment and anchors, visibility, font, colour,
// cursor, hints, mouse input, and the message path WndProc -> Dispatch ->
// handlers that every descendant may hook at any level.
//
// Invariants:
//  1. A control is in its parent's control list exactly while Parent() is
//     that parent (the ownership of TComponent is separate).
//  2. Left/Top/Width/Height are the control's own record; a windowed
//     control's widget follows them (and reports user resizes back).
//  3. Every call from Qt's event loop into control code is wrapped so that an
//     escaping exception reaches Application->HandleException.
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <cstddef>
#include <functional>
#include <memory>

class TCanvas;
class TControl;
class TCustomForm;
class TFont;
class TPopupMenu;
class TWinControl;
class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind : unsigned { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

// The anchors an alignment implies (alNone: left and top).
TAnchors AnchorAlign(TAlign align);

// Reading order of a control (right-to-left modes are stored, not applied).
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// How a drag of a control starts (dmAutomatic: a left press starts one), and
// where a dragged object is over a target (platform/ui/core/drag.h).
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
class TDragObject;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;

// Transient states of a control.
enum TControlStateItem : unsigned {
  csLButtonDown = 0x0001,
  csClicked = 0x0002,
  csPalette = 0x0004,
  csReadingState = 0x0008,
  csAlignmentNeeded = 0x0010,
  csFocusing = 0x0020,
  csCreating = 0x0040,
  csPaintCopy = 0x0080,
  csCustomPaint = 0x0100,
  csDestroyingHandle = 0x0200,
  csDocking = 0x0400,
};
Q_DECLARE_FLAGS(TControlState, TControlStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TControlState)

// What a control class is: set by constructors.
enum TControlStyleItem : unsigned {
  csAcceptsControls = 0x00001,
  csCaptureMouse = 0x00002,     // a left press captures the mouse until release
  csDesignInteractive = 0x00004,
  csClickEvents = 0x00008,      // a left press and release inside fires Click
  csFramed = 0x00010,
  csSetCaption = 0x00020,       // the caption follows the name while they agree
  csOpaque = 0x00040,           // paints its whole client area: no background fill
  csDoubleClicks = 0x00080,     // double clicks fire DblClick (else a second press)
  csFixedWidth = 0x00100,
  csFixedHeight = 0x00200,
  csNoDesignVisible = 0x00400,
  csReplicatable = 0x00800,
  csNoStdEvents = 0x01000,      // no OnMouse*/OnKey* events
  csDisplayDragImage = 0x02000,
  csReflector = 0x04000,
  csActionClient = 0x08000,
  csMenuEvents = 0x10000,
};
Q_DECLARE_FLAGS(TControlStyle, TControlStyleItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TControlStyle)

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// What a control is asked to show as its hint (CM_HINTSHOW's LParam).
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;          // screen point of the hint window's top-left
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;        // moving out of it (client coordinates) hides the hint
  TPoint CursorPos;        // client coordinates
  int ReshowTimeout = 0;   // ms; non-zero shows the hint again after that time
  int HideTimeout = 0;     // ms; 0: Application->HintHidePause
  QString HintStr;
};

// Smallest and largest size a control may take; 0 means no limit.
class TSizeConstraints : public TPersistent {
public:
  explicit TSizeConstraints(TControl* control);

  void Assign(TPersistent* source) override;

  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int value);
  int MinHeight() const { return minHeight_; }
  void SetMinHeight(int value);
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int value);
  int MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int value);

  // The size brought within the limits.
  void Apply(int& width, int& height) const;

  TNotifyEvent OnChange;

private:
  void Change();

  TControl* control_;
  int minWidth_ = 0;
  int minHeight_ = 0;
  int maxWidth_ = 0;
  int maxHeight_ = 0;
};

// How a control shows its PopupMenu at a screen point; true when shown. The
// menus unit installs it; until then a popup menu shows nothing.
using TPopupMenuPresenter = std::function<bool(TPopupMenu* menu, TControl* control, TPoint screenPos)>;
void SetPopupMenuPresenter(TPopupMenuPresenter presenter);

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // --- Parent and placement (client coordinates of the parent) ---
  TWinControl* Parent() const;
  virtual void SetParent(TWinControl* parent);
  // The form the control sits on (itself for a form), or null.
  TCustomForm* ParentForm() const;

  int Left() const;
  void SetLeft(int value);
  int Top() const;
  void SetTop(int value);
  int Width() const;
  void SetWidth(int value);
  int Height() const;
  void SetHeight(int value);
  // Every change of place or size goes through here. Constraints and AutoSize
  // may adjust the size; a changed size calls Resize (OnResize) and a changed
  // place or size of an aligned or anchored control realigns the parent.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  void SetBoundsRect(const TRect& rect);

  // The area children and painting use, from (0, 0).
  TRect ClientRect() const { return GetClientRect(); }
  int ClientWidth() const;
  void SetClientWidth(int value);
  int ClientHeight() const;
  void SetClientHeight(int value);
  // Screen point of the client area's (0, 0).
  TPoint ClientOrigin() const { return GetClientOrigin(); }
  TPoint ClientToScreen(const TPoint& point) const;
  TPoint ScreenToClient(const TPoint& point) const;
  // Between this control's client coordinates and those of an ancestor
  // (the parent when null).
  TPoint ClientToParent(const TPoint& point, TWinControl* ancestor = nullptr) const;
  TPoint ParentToClient(const TPoint& point, TWinControl* ancestor = nullptr) const;

  // Children of a parent take their alignment in the order top, bottom,
  // left, right, client. Within one alignment, forms rely on this order: the
  // control whose alignment, size or visibility changed comes first, and
  // each other one (in Controls order) goes before the first it lies before
  // (Top for alTop, bottom edge for alBottom, ...). So controls aligned one
  // by one at the same place stack newest first; a form aligns all of them
  // at once at DoCreate, by position alone.
  TAlign Align() const;
  void SetAlign(TAlign value);  // also sets Anchors to AnchorAlign(value)
  // Edges kept at their distance from the parent's edges when it resizes.
  TAnchors Anchors() const;
  void SetAnchors(TAnchors value);
  TSizeConstraints* Constraints() const;
  bool AutoSize() const;
  virtual void SetAutoSize(bool value);

  // --- Look ---
  bool Visible() const;
  void SetVisible(bool value);
  // Visible = true, after the parents made the control reachable (ShowControl).
  void Show();
  void Hide();
  bool Enabled() const;
  virtual void SetEnabled(bool value);
  TColor Color() const;
  void SetColor(TColor value);
  bool ParentColor() const;
  void SetParentColor(bool value);
  // Owned; changes to it reach the control (CM_FONTCHANGED).
  TFont* Font() const;
  void SetFont(TFont* value);  // copies
  bool ParentFont() const;
  void SetParentFont(bool value);
  TCursor Cursor() const;
  void SetCursor(TCursor value);
  // "short|long": the hint shows the text before '|'.
  const QString& Hint() const;
  void SetHint(const QString& value);
  bool ShowHint() const;
  void SetShowHint(bool value);
  bool ParentShowHint() const;
  void SetParentShowHint(bool value);
  TBiDiMode BiDiMode() const;
  void SetBiDiMode(TBiDiMode value);  // clears ParentBiDiMode
  // True: BiDiMode follows the parent's.
  bool ParentBiDiMode() const;
  void SetParentBiDiMode(bool value);
  TCursor DragCursor() const;
  void SetDragCursor(TCursor value);
  TDragMode DragMode() const;
  void SetDragMode(TDragMode value);

  // Shown on a right click or the menu key. The control watches the menu
  // and forgets it when the menu is freed. Callers hold the menu's full type.
  TPopupMenu* PopupMenu() const;
  template <class Menu>
  void SetPopupMenu(Menu* menu) { AssignPopupMenu(menu, menu); }
  void SetPopupMenu(std::nullptr_t) { AssignPopupMenu(nullptr, nullptr); }

  // Caption and Text are one property, read and written through GetText and
  // SetText; a change performs CM_TEXTCHANGED.
  QString Caption() const { return GetText(); }
  void SetCaption(const QString& value) { SetText(value); }
  QString Text() const { return GetText(); }
  virtual QString GetText() const;
  virtual void SetText(const QString& value);

  TControlState ControlState() const;
  void SetControlState(TControlState value);
  TControlStyle ControlStyle() const;
  void SetControlStyle(TControlStyle value);

  // --- Painting ---
  // Marks the control for painting at the next paint pass.
  virtual void Invalidate();
  // Paints what is marked now.
  virtual void Update();
  // Invalidate, then Update.
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // --- Z-order: graphic controls stay below their windowed siblings ---
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool topMost);

  // --- Mouse ---
  // The captured control gets every mouse message until released.
  bool MouseCapture() const;
  void SetMouseCapture(bool value);

  // --- Drag and drop between controls (platform/ui/core/drag.h) ---
  // Starts a drag of this control: at once, or once the pointer has moved
  // threshold pixels from where it is now (the desktop's drag distance when
  // negative; a move with the left button up ends such a wait). A left press
  // on a dmAutomatic control starts one that waits; the press still reaches
  // the control, so a list selects the item under it. Nothing happens while
  // another drag goes on.
  void BeginDrag(bool immediate, int threshold = -1);
  // Ends this control's drag: dropped on the target under the pointer when
  // drop is set and the target accepts, else cancelled.
  void EndDrag(bool drop);
  // From BeginDrag until the drag ends.
  bool Dragging() const;
  // A drop this control accepted: fires OnDragDrop (client coordinates).
  virtual void DragDrop(TObject* source, int x, int y);

  // --- Messages ---
  // Sends the message to WndProc now and returns its Result.
  LRESULT Perform(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // The first stop of every message: bookkeeping (double clicks become
  // presses without csDoubleClicks, csLButtonDown), then Dispatch.
  virtual void WndProc(TMessage& message);
  // Calls the handler of message.Msg, or DefaultHandler when there is none.
  // Descendants add handlers for their own messages by overriding this.
  virtual void Dispatch(TMessage& message);
  // What a message's handler does when it hands on: for a windowed control,
  // the Qt widget's own processing of the Qt event being dispatched.
  virtual void DefaultHandler(TMessage& message);

  // --- Events ---
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TContextPopupEvent OnContextPopup;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;

  void Notification(TComponent* component, TOperation operation) override;
  void SetName(const QString& newName) override;
  void Loaded() override;

  // Fires OnClick (buttons make it public).
  virtual void Click();

protected:
  virtual void DblClick();
  virtual TRect GetClientRect() const;
  virtual TPoint GetClientOrigin() const;
  // Sets Width and Height so that the client area gets this size.
  void SetClientSize(int width, int height);
  // With AutoSize: the size the content needs; false keeps the size asked for.
  virtual bool CanAutoSize(int& newWidth, int& newHeight);
  // Whether the new size is acceptable (it may be changed).
  virtual bool CanResize(int& newWidth, int& newHeight);
  // Applies AutoSize now (after a change of what the size depends on).
  void AdjustSize();
  // Fires OnResize.
  virtual void Resize();
  // Asks the parent to realign its children after this one's alignment changed.
  virtual void RequestAlign();
  // Tells the parent's form that a press happened here (closes drop-downs).
  void SendCancelMode(TControl* sender);
  // Records the anchor distances from the present size and the parent's size.
  void UpdateAnchorRules();

  // Mouse and wheel: the virtual steps of the mouse messages.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // OnMouseWheel, then DoMouseWheelDown/Up; true when handled.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos);
  virtual bool DoMouseWheelDown(TShiftState shift, const TPoint& mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, const TPoint& mousePos);
  // OnContextPopup, then the PopupMenu at the point (client coordinates).
  virtual void DoContextPopup(const TPoint& mousePos, bool& handled);
  // Shows the popup menu at a screen point through the installed presenter;
  // true when shown.
  virtual bool ShowPopupMenu(const TPoint& screenPos);

  // --- Drag and drop ---
  // A left press of a dmAutomatic control: a drag that waits for the
  // pointer to move.
  virtual void BeginAutoDrag();
  // Fires OnStartDrag, which may hand a drag object of its own.
  virtual void DoStartDrag(TDragObject*& dragObject);
  // Fires OnEndDrag; target is null when the drag was cancelled or refused.
  virtual void DoEndDrag(TObject* target, int x, int y);
  // Whether a drop here is taken: OnDragOver's answer (Accept starts true);
  // false without OnDragOver.
  virtual bool DragOver(TObject* source, int x, int y, TDragState state);

  // --- Message handlers (call the inherited one to hand on) ---
  virtual void WMLButtonDown(TMessage& message);
  virtual void WMLButtonUp(TMessage& message);
  virtual void WMLButtonDblClk(TMessage& message);
  virtual void WMRButtonDown(TMessage& message);
  virtual void WMRButtonUp(TMessage& message);
  virtual void WMRButtonDblClk(TMessage& message);
  virtual void WMMButtonDown(TMessage& message);
  virtual void WMMButtonUp(TMessage& message);
  virtual void WMMButtonDblClk(TMessage& message);
  virtual void WMMouseMove(TMessage& message);
  virtual void WMMouseWheel(TMessage& message);
  virtual void WMContextMenu(TMessage& message);
  virtual void WMCancelMode(TMessage& message);
  virtual void CMEnabledChanged(TMessage& message);
  virtual void CMVisibleChanged(TMessage& message);
  virtual void CMFontChanged(TMessage& message);
  virtual void CMColorChanged(TMessage& message);
  virtual void CMCursorChanged(TMessage& message);
  virtual void CMTextChanged(TMessage& message);
  virtual void CMParentFontChanged(TMessage& message);
  virtual void CMParentColorChanged(TMessage& message);
  virtual void CMParentShowHintChanged(TMessage& message);
  virtual void CMBiDiModeChanged(TMessage& message);
  virtual void CMParentBiDiModeChanged(TMessage& message);
  virtual void CMMouseEnter(TMessage& message);
  virtual void CMMouseLeave(TMessage& message);
  // Result 1 when the client point in LParam belongs to the control.
  virtual void CMHitTest(TMessage& message);
  // LParam: THintInfo* to adjust; Result non-zero: no hint.
  virtual void CMHintShow(TMessage& message);
  // WParam a TDragMessage, LParam its TDragRec*. Enter, move and leave
  // answer 1 when the drop is accepted; dmFindTarget answers the control
  // that is the target at the point (this one).
  virtual void CMDrag(TMessage& message);

private:
  struct Private;
  friend class TWinControl;
  friend struct TControlAccess;  // the event routing of this layer
  void AssignPopupMenu(TPopupMenu* menu, TComponent* asComponent);
  void MouseButtonDown(TMessage& message, TMouseButton button, TShiftState extra);
  void MouseButtonUp(TMessage& message, TMouseButton button);
  void FontChanged();

  std::unique_ptr<Private> d_;
};

// --- Free functions ---

// The form a control sits on, or null.
TCustomForm* GetParentForm(const TControl* control);
// Same, but raises EInvalidOperation "Control '<name>' has no parent window".
TCustomForm* ValidParentForm(const TControl* control);
// The control capturing the mouse, or null.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// The windowed control under the screen point, or null.
TWinControl* FindWindowControl(const TPoint& screenPos);
// Performs the message on the control now; 0 for a null control.
LRESULT SendMessage(TControl* control, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
// The same for the control a widget (or its nearest ancestor) belongs to.
LRESULT SendMessage(QWidget* handle, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message: the event loop performs it later, unless the control
// is freed first. An exception of its handler is shown as any other.
bool PostMessage(TControl* control, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostMessage(QWidget* handle, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);

// The text before '|' of a hint, and the text after it (or all of it).
QString GetShortHint(const QString& hint);
QString GetLongHint(const QString& hint);
