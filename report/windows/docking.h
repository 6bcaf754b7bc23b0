// The docking kit of the report library's windows: dock sites along a
// window's edges (TbrDock), toolbars that sit in rows inside a dock, move
// along and across the rows and into other docks, and float in a small tool
// window (TbrToolBar, TbrFloatWindow), and toolbar items that follow the
// toolbar's orientation (TbrTBButton, TbrTBSeparator, TbrTBPanel).
//
// A toolbar is docked (its parent a dock, grip shown, no float window) or
// floating (its parent its float window, grip hidden). A move lasts from a
// press on the toolbar or its grip to the release; the outline of a
// floating drag is a rubber band, not drawn on the screen. A drag that
// changes windows follows the mouse events whichever window of ours they
// reach, each at its own place: the release of the press that floated the
// toolbar may reach another window than the toolbar's. A float window draws
// its own frame and caption: a drag of a title bar the window manager draws
// would move the window without offering it to the docks.
#pragma once

#include "platform/ui/controls/panel.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/graphic_control.h"
#include "report/windows/speed_button.h"

#include <memory>

class QRubberBand;
class TbrFloatWindow;
class TbrPointerFollower;
class TbrToolBar;

enum TbrOrientation { toAny, toVertOnly, toHorzOnly };

// Items of a toolbar inside a left or right dock stack downwards.
TAlign ChildAlignFor(TAlign dockAlign);

class TbrDock : public TPanel {
public:
  explicit TbrDock(TComponent* owner);

  // The depth of one row of toolbars in pixels.
  int RowSize() const { return rowSize_; }
  void SetRowSize(int value) { rowSize_ = value; }
  // Top and bottom docks hold horizontal rows.
  bool Horizontal() const { return Align() != alLeft && Align() != alRight; }
  // The depth across the rows: the height of a top or bottom dock.
  int Depth() const { return Horizontal() ? Height() : Width(); }

  // Removes empty rows and fits the depth to the rows the toolbars fill.
  void AdjustBounds();
  void Loaded() override;

protected:
  void Paint() override;

private:
  int rowSize_ = 26;
};

// The toolbar's grip: presses on it move the toolbar.
class TbrDragBox : public TGraphicControl {
public:
  explicit TbrDragBox(TbrToolBar* toolBar);

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  TbrToolBar* toolBar_;
};

class TbrToolBar : public TPanel {
public:
  explicit TbrToolBar(TComponent* owner);
  ~TbrToolBar() override;

  TbrOrientation Orientation() const { return orientation_; }
  void SetOrientation(TbrOrientation value) { orientation_ = value; }
  bool CanFloat() const { return canFloat_; }
  void SetCanFloat(bool value) { canFloat_ = value; }
  bool Floating() const { return floating_; }
  TbrFloatWindow* GetFloatWindow() const { return floatWindow_; }
  // The dock the toolbar sits in; null while floating.
  TbrDock* Dock() const;
  // 1 in a top or bottom dock, 3 in a left or right one, otherwise the
  // parent's alignment (0 while floating).
  int DockOrientation() const;

  // Docks into a new row at the dock's far side.
  void AddToDock(TbrDock* dock);
  void DockTo(TbrDock* dock, int x, int y);
  // Docks into the dock of container under point (container's client
  // coordinates) and goes on with the same drag there; false when there is
  // none or the toolbar's orientation refuses it.
  bool DockAtPoint(TWinControl* container, const TPoint& point);
  // Floats in a tool window at (x, y) on the screen.
  void Float(int x, int y);
  // Floats with the window's corner at a screen point (where the pointer
  // was) and drags the window's outline from there.
  void FloatAt(const TPoint& pointer);
  // Moves inside the dock, pushed off the toolbars in the way; false when
  // the place cannot be settled. Far beyond a row's start it floats (at
  // once Floating, its window once pending events are handled).
  bool MoveTo(int x, int y);
  // Moves along its row past the toolbars it lies on: a row closed up while
  // the placements were restored may have brought it onto another, which
  // would cover its grip.
  void SettleInRow();
  // Fits the length to the items.
  void AdjustBounds();
  // Orders and aligns the items along the toolbar's direction.
  void ArrangeControls();
  bool IsVisible() const;
  void SetIsVisible(bool value);
  void ResetGrip();

  // The move: started by a press, followed by the moves, ended by the
  // release, each at its own screen position (where the pointer was when it
  // happened, also when a busy program handles it late).
  void StartMove(const TPoint& cursor);
  void TrackMove(const TPoint& cursor);
  void EndMove();

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WMSize(TMessage& message) override;
  void Dispatch(TMessage& message) override;

private:
  friend class TbrFloatWindow;
  void ReleaseFloatWindow();
  // Floats where the move's last mouse event was, once the event being
  // handled is done (later events of the move may come first).
  void FloatLater();

  TbrDragBox* grip_;
  TbrFloatWindow* floatWindow_ = nullptr;
  // A drag taken over from a float window ends when the button goes up,
  // wherever that release goes.
  std::unique_ptr<TbrPointerFollower> follower_;
  TbrOrientation orientation_ = toAny;
  bool canFloat_ = true;
  bool floating_ = false;
  bool moving_ = false;
  // The button went up while the float window was still to be made.
  bool releasedBeforeFloat_ = false;
  TPoint start_;
  // The screen point of the move's last mouse event.
  TPoint pointer_;
};

// The tool window of a floating toolbar; it stays above its owner form.
// A press on its caption drags its outline; its close box hides it.
class TbrFloatWindow : public TForm {
public:
  explicit TbrFloatWindow(TComponent* owner);
  ~TbrFloatWindow() override;

  TbrToolBar* ToolBar = nullptr;
  // Takes the toolbar below the caption, the window sized around an area
  // of width x height.
  void Hold(TbrToolBar* toolBar, int width, int height);
  // The caption strip and its close box, in client coordinates.
  TRect CaptionRect() const;
  TRect CloseBox() const;
  bool OutlineDragging() const { return dragging_; }
  // The outline on the screen while dragging.
  const TRect& Outline() const { return outline_; }

  // Captures the mouse and drags the window's outline, held at the screen
  // point where it was grabbed: a press's own place, not where the pointer
  // is once a busy program handles the press.
  void StartOutlineDrag(const TPoint& grabbed);
  // The steps of the outline drag, with the cursor's screen position.
  void DragTo(const TPoint& cursor);
  void EndOutlineDrag();

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void ShowOutline();
  // The outline held at the grab point with the cursor at that screen point.
  void PlaceOutline(const TPoint& cursor);

  std::unique_ptr<QRubberBand> band_;
  std::unique_ptr<TbrPointerFollower> follower_;
  TRect outline_;
  // The cursor's offset from the outline's top-left corner.
  TPoint grab_;
  bool dragging_ = false;
  bool closePressed_ = false;
};

// A flat speed button that aligns itself to its toolbar.
class TbrTBButton : public TbrSpeedButton {
public:
  explicit TbrTBButton(TComponent* owner);
  void SetParent(TWinControl* parent) override;
};

class TbrTBSeparator : public TGraphicControl {
public:
  explicit TbrTBSeparator(TComponent* owner);
  bool DrawBevel() const { return drawBevel_; }
  void SetDrawBevel(bool value);
  void SetParent(TWinControl* parent) override;

protected:
  void Paint() override;

private:
  bool drawBevel_ = true;
};

class TbrTBPanel : public TPanel {
public:
  explicit TbrTBPanel(TComponent* owner);
  void SetParent(TWinControl* parent) override;
};
