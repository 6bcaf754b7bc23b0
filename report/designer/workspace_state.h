// TbrWorkspaceState: the page workspace's mouse and key logic over one page
// of the report model, free of widgets so that it runs headless. The
// workspace widget paints the page and this state and forwards its input.
// Coordinates are page pixels.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <functional>
#include <vector>

class TbrPage;
class TbrView;

// The handle under the mouse of a single selection; ResizeMode numbers the
// corner or edge a drag moves: 1 top-left, 2 bottom-right, 3 top-right,
// 4 bottom-left, 5 left, 6 right, 7 top, 8 bottom.
enum class TbrHandle { None, Diagonal, AntiDiagonal, Vertical, Horizontal };

class TbrWorkspaceState {
public:
  int GridSize = 8;
  bool GridAlign = true;
  // Called once per gesture before the first change to the selection's
  // geometry, with the objects about to change (the designer's undo step).
  std::function<void(const std::vector<TbrView*>&)> BeforeEdit;

  void SetPage(TbrPage* page);
  TbrPage* Page() const { return page_; }

  std::vector<TbrView*> Selection() const;
  void Select(TbrView* object);  // the only selected object; null clears
  void ClearSelection();

  // The object drawn on top at the point, or null.
  TbrView* ObjectAt(int x, int y) const;
  // The handle of the only selected object under the point.
  TbrHandle HandleAt(int x, int y) const;

  void MouseDown(int x, int y, bool shift, bool ctrl);
  // Alt inverts grid snapping for the event.
  void MouseMove(int x, int y, bool alt);
  void MouseUp(int x, int y);
  bool RubberBanding() const { return mode_ == Mode::RubberBand; }
  // The rubber band in page pixels, normalised.
  TRect RubberRect() const;
  int ResizeMode() const { return resizeMode_; }

  // Arrow keys: move the selection by (dx, dy), or size it with `size`.
  void NudgeSelection(int dx, int dy, bool size);

private:
  enum class Mode { Idle, Move, Resize, RubberBand };

  bool Snapping(bool alt) const { return GridAlign != alt; }
  // Passes when the delta reaches a grid step, then truncates it to steps.
  bool GridStep(int& dx, int& dy) const;
  void MoveSelection(int dx, int dy);
  void ResizeSelected(int dx, int dy);
  void NoteEdit();

  TbrPage* page_ = nullptr;
  Mode mode_ = Mode::Idle;
  TbrHandle pressedHandle_ = TbrHandle::None;
  int resizeMode_ = 0;
  int lastX_ = 0, lastY_ = 0;
  TRect rubber_;
  bool editNoted_ = false;
};

// True when the object may move (restriction 32) or size (restriction 16).
bool MayMove(const TbrView& object);
bool MaySize(const TbrView& object);
