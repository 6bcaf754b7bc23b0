// TWinControl: a control with a window of its own (a Qt widget, its handle,
// made on demand), children, keyboard focus and tab order. Qt events of the
// widget become the control's messages (see control_widget.h); keys first go
// through the form's dialog-key handling (Tab, arrows, Enter, Escape) unless
// the control wants them (WM_GETDLGCODE).
//
// Invariants:
//  1. A parented control has a handle only while its parent has one; making
//     a handle makes the children's, removing a control from its parent
//     destroys its handle.
//  2. Child widgets stack in the order of the windowed children list.
//  3. Tab order is the order of the parent's tab list; TabOrder is the index.
//  4. Freeing a windowed control frees the controls it is parent of.
#pragma once

#include "platform/ui/core/control.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QPainter;
class QWidget;

// Window styles a control asks for in CreateParams. The base honours
// WS_VISIBLE and WS_DISABLED; a form honours WS_EX_TOPMOST and
// WS_EX_TOOLWINDOW; the others are for descendants that read them back.
constexpr unsigned WS_POPUP = 0x80000000u;
constexpr unsigned WS_CHILD = 0x40000000u;
constexpr unsigned WS_VISIBLE = 0x10000000u;
constexpr unsigned WS_DISABLED = 0x08000000u;
constexpr unsigned WS_CLIPSIBLINGS = 0x04000000u;
constexpr unsigned WS_CLIPCHILDREN = 0x02000000u;
constexpr unsigned WS_CAPTION = 0x00C00000u;
constexpr unsigned WS_BORDER = 0x00800000u;
constexpr unsigned WS_VSCROLL = 0x00200000u;
constexpr unsigned WS_HSCROLL = 0x00100000u;
constexpr unsigned WS_SYSMENU = 0x00080000u;
constexpr unsigned WS_THICKFRAME = 0x00040000u;
constexpr unsigned WS_MINIMIZEBOX = 0x00020000u;
constexpr unsigned WS_MAXIMIZEBOX = 0x00010000u;
constexpr unsigned WS_TABSTOP = 0x00010000u;
constexpr unsigned WS_EX_DLGMODALFRAME = 0x00000001u;
constexpr unsigned WS_EX_TOPMOST = 0x00000008u;
constexpr unsigned WS_EX_TRANSPARENT = 0x00000020u;
constexpr unsigned WS_EX_TOOLWINDOW = 0x00000080u;
constexpr unsigned WS_EX_CLIENTEDGE = 0x00000200u;
constexpr unsigned WS_EX_APPWINDOW = 0x00040000u;

// The input method state a control asks for (stored: the desktop's input
// method serves every control alike).
enum TImeMode {
  imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel,
  imHanguel
};

// What CreateWindowHandle is asked to make.
struct TCreateParams {
  QString Caption;
  unsigned Style = 0;
  unsigned ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  QWidget* WndParent = nullptr;  // the parent's container widget, or null for a window
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // --- Children ---
  // Graphic controls first, then windowed controls, each in z-order (bottom first).
  int ControlCount() const;
  TControl* Controls(int index) const;  // EListError out of range
  // True for the control itself and any control inside it.
  bool ContainsControl(const TControl* control) const;
  // The topmost visible child at a client point (graphic children only unless
  // allowWinControls); disabled ones only when allowDisabled.
  TControl* ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls = false) const;
  // SetParent calls these; they keep the lists (invariant 1 of control.h).
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // Sends the message to each child in turn until one sets a non-zero Result.
  void Broadcast(TMessage& message);
  // Sends msg (WParam 0, LParam 0) to every child.
  void NotifyControls(unsigned msg);

  // --- Alignment ---
  // Nesting pair: children are not aligned in between; the last EnableAlign
  // realigns when something asked for it.
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const;
  void Realign();

  // --- Focus and tab order ---
  // Visible and enabled up to its form.
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  // Makes this the form's active control; raises EInvalidOperation "Cannot
  // focus a disabled or invisible window" when it cannot take focus.
  virtual void SetFocus();
  int TabOrder() const;  // -1 without a parent
  void SetTabOrder(int value);
  bool TabStop() const;
  void SetTabStop(bool value);
  // Every windowed descendant in tab order, each followed by its own.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // The control after (or before) current in the tab order list, wrapping;
  // only focusable ones, with TabStop when checkTabStop, direct children
  // when checkParent. current may be null (start from the end or start).
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                               bool checkParent) const;
  // Focuses FindNextControl(current, goForward, checkTabStop, !checkTabStop).
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  void SelectFirst();
  // Makes a child reachable for showing: asks the parents in turn (a page
  // control brings the child's page to the front).
  virtual void ShowControl(TControl* control);
  // Visible with all its parents, the window being shown.
  bool Showing() const;

  // --- Handle: the Qt widget ---
  // Creates the widget (and the parent's first) when it does not exist.
  QWidget* Handle();
  bool HandleAllocated() const;
  void HandleNeeded();
  // The widget children's widgets go into; the handle unless a descendant
  // keeps its children in an inner widget (a form's client area, a scroll box).
  virtual QWidget* ContainerWidget();
  // Destroys the handle and makes it again (after CreateParams changes).
  void RecreateWnd();
  // Routes the input events of an inner Qt widget (a focus proxy, a
  // viewport) to this control's messages, with mouse points in the control's
  // client coordinates; when the inner widget is the ContainerWidget, its
  // paint events too. For these, DefaultHandler lets the inner widget
  // process the event after the handlers ran.
  void AddInputWidget(QWidget* inner);

  // --- Look and input method, stored for forms that set them ---
  bool Ctl3D() const;
  void SetCtl3D(bool value);  // clears ParentCtl3D
  // True: Ctl3D follows the parent's.
  bool ParentCtl3D() const;
  void SetParentCtl3D(bool value);
  TImeMode ImeMode() const;
  void SetImeMode(TImeMode value);
  const QString& ImeName() const;
  void SetImeName(const QString& value);

  // --- Timers: WM_TIMER with the id every interval until KillTimer ---
  void SetTimer(int id, int milliseconds);  // restarts an existing id
  void KillTimer(int id);

  void SetParent(TWinControl* parent) override;
  void SetZOrder(bool topMost) override;
  void Invalidate() override;
  void Update() override;
  void DefaultHandler(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void WndProc(TMessage& message) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

protected:
  // --- Handle lifecycle ---
  // The styles and geometry of the widget to make.
  virtual void CreateParams(TCreateParams& params);
  // The widget factory: a TControlWidget<QWidget> by default; descendants
  // wrapping a Qt widget return theirs (control_widget.h). The widget is
  // parented to params.WndParent by the caller.
  virtual QWidget* CreateWindowHandle(const TCreateParams& params);
  // CreateParams, CreateWindowHandle, then the widget takes the control's
  // place, size, visibility, font, colour and cursor. Override to set up
  // the widget after calling the inherited one.
  virtual void CreateWnd();
  // Frees the widget. Override to save widget state first.
  virtual void DestroyWnd();
  // CreateWnd, then the children's handles.
  virtual void CreateHandle();
  void DestroyHandle();

  // The widget takes the control's font (widget font and text colour) and
  // colour (background); descendants whose widget uses other palette roles
  // override these.
  virtual void ApplyFontToHandle();
  virtual void ApplyColorToHandle();

  // --- Alignment ---
  // Places the aligned and anchored children within rect (client area by AdjustClientRect).
  virtual void AlignControls(TControl* control, TRect& rect);
  // The area of the client rectangle aligned children share (default: all of it).
  virtual void AdjustClientRect(TRect& rect);
  void AlignControl(TControl* control);

  // --- Keys: the virtual steps of the key messages ---
  virtual void KeyDown(Word& key, TShiftState shift);  // fires OnKeyDown
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void KeyPress(QChar& key);
  // Form key preview first, then KeyDown; true when the key was consumed (set to 0).
  bool DoKeyDown(TMessage& message);
  bool DoKeyUp(TMessage& message);
  bool DoKeyPress(TMessage& message);
  // The steps DoKeyDown and DoKeyUp share, with the preview step and key step of each.
  bool DoVirtualKey(TMessage& message, bool (TWinControl::*previewStep)(TMessage&),
                    void (TWinControl::*keyStep)(Word&, TShiftState));
  // Committed input-method text (a Chinese phrase, say) arrives here whole.
  // The default sends each character as WM_CHAR (so KeyPress sees them one by
  // one) and hands the characters that survive to the widget; an edit may
  // take the text whole instead.
  virtual void ImeCommit(const QString& text);
  virtual void DoEnter();  // fires OnEnter
  virtual void DoExit();   // fires OnExit

  // --- Painting ---
  // Paints the visible graphic children (from first on) in z-order, each
  // translated to its place and clipped to its bounds.
  void PaintControls(QPainter* painter, TControl* first = nullptr);

  // --- Message handlers ---
  virtual void WMPaint(TMessage& message);
  virtual void WMSize(TMessage& message);
  virtual void WMMove(TMessage& message);
  virtual void WMSetFocus(TMessage& message);
  virtual void WMKillFocus(TMessage& message);
  virtual void WMKeyDown(TMessage& message);
  virtual void WMKeyUp(TMessage& message);
  virtual void WMSysKeyDown(TMessage& message);
  virtual void WMSysKeyUp(TMessage& message);
  virtual void WMChar(TMessage& message);
  virtual void WMSysChar(TMessage& message);
  virtual void WMTimer(TMessage& message);
  // Result: the DLGC_* keys the control keeps (default 0).
  virtual void WMGetDlgCode(TMessage& message);
  virtual void CNKeyDown(TMessage& message);
  virtual void CNKeyUp(TMessage& message);
  virtual void CNChar(TMessage& message);
  virtual void CNSysKeyDown(TMessage& message);
  virtual void CNSysChar(TMessage& message);
  virtual void CMEnter(TMessage& message);
  virtual void CMExit(TMessage& message);
  virtual void CMDialogKey(TMessage& message);   // broadcasts to the children
  virtual void CMDialogChar(TMessage& message);  // broadcasts to the children
  virtual void CMChildKey(TMessage& message);    // asks the parent
  virtual void CMFocusChanged(TMessage& message);  // broadcasts to the children
  virtual void CMShowingChanged(TMessage& message);
  virtual void CMCtl3DChanged(TMessage& message);  // the children follow
  virtual void CMParentCtl3DChanged(TMessage& message);
  void CMBiDiModeChanged(TMessage& message) override;  // the children follow
  void CMEnabledChanged(TMessage& message) override;
  void CMVisibleChanged(TMessage& message) override;
  void CMColorChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMCursorChanged(TMessage& message) override;
  // dmFindTarget: the enabled graphic child at the point, or this control.
  void CMDrag(TMessage& message) override;

  // Moves the widget to the control's bounds (a window: its position and
  // client size).
  virtual void UpdateHandleBounds();
  // Sends CM_SHOWINGCHANGED where Showing changed, down the children.
  void UpdateShowing();

private:
  struct Private;
  friend struct TControlAccess;
  friend class TControl;
  void ChildrenHandlesNeeded();
  void DoAlign(TAlign align, TControl* moved, TRect& rect);
  void AnchorControl(TControl* control);
  void PositionAligned(TControl* control, TAlign align, TRect& rect);

  std::unique_ptr<Private> w_;
};
