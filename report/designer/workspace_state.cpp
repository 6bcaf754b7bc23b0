/*
 * Turns mouse and key input into selection, moving, sizing, scaling and insertion of objects on
 * one page. MouseDown picks a mode from the tool, the handle and the object under the point;
 * MouseMove feeds the movement to that mode, and MouseUp finishes it and returns to Idle. Moves,
 * sizes and scaling change objects during the drag, while a shared edge and an insertion take
 * effect on release. Changes to geometry go through NoteEdit first, so that BeforeEdit sees the
 * old state. The bounds are in page pixels, and the page's list order is also the stacking order,
 * last on top.
 */
#include "report/designer/workspace_state.h"

#include "report/engine/page.h"
#include "report/objects/band_view.h"
#include "report/objects/view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The zone reaches one pixel further right and down: with tolerance 2, a handle at 100 answers
// from 98 to 103.
bool Near(int px, int py, int x, int y, int tolerance) {
  return px - tolerance <= x && x <= px + tolerance + 1 && py - tolerance <= y && y <= py + tolerance + 1;
}

bool IsBand(const TbrView& object) { return object.TypeCode == brtype::Band; }

// Edges count as touching, so a rectangle of no size still catches an object that it lies on.
bool Touches(const TbrView& object, const TRect& rect) {
  return object.Left <= rect.Right && rect.Left <= object.Left + object.Width && object.Top <= rect.Bottom &&
         rect.Top <= object.Top + object.Height;
}

// Halves go to the even neighbour.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// A saved offset and length scaled by k; the far end keeps its rounded place.
std::pair<int, int> ScaledSpan(int offset, int length, double k) {
  // The size is the rounded far end less the rounded start, so neighbours that met still meet.
  // Offset 10 and length 5 at 0.5 give start 5 and end 7.5, rounded to 8, hence size 3, where
  // rounding 2.5 alone would give 2.
  const int start = RoundHalfEven(offset * k);
  const int size = RoundHalfEven(length * k);
  return {start, size + (RoundHalfEven(offset * k + length * k) - start - size)};
}

// Pairs 1 with 2, 3 with 4, 5 with 6 and 7 with 8, so the numbering of the modes must keep
// opposites together, odd one first.
int Opposite(int mode) { return mode % 2 ? mode + 1 : mode - 1; }

// The object with the greatest right edge, among equal ones the lowest; the
// first found keeps the place on a tie.
const TbrView* RightBottom(const std::vector<TbrView*>& selection) {
  const TbrView* found = nullptr;
  for (const TbrView* o : selection) {
    if (!found) {
      found = o;
      continue;
    }
    const int r = o->Left + o->Width, fr = found->Left + found->Width;
    if (r > fr || (r == fr && o->Top + o->Height > found->Top + found->Height)) found = o;
  }
  return found;
}

}  // namespace

std::uint16_t& DesignerRestrictions() {
  // One value for the whole program, handed out by reference: a write through it takes effect at
  // the next MayMove or MaySize.
  static std::uint16_t restrictions = 0;
  return restrictions;
}

bool MayMove(const TbrView& object) {
  return !(object.Restrictions & rfDontMove) && !(DesignerRestrictions() & drMove);
}

bool MaySize(const TbrView& object) {
  return !(object.Restrictions & rfDontSize) && !(DesignerRestrictions() & drResize);
}

void TbrWorkspaceState::SetPage(TbrPage* page) {
  page_ = page;
  // Ends a gesture begun on the previous page. Other modes start in MouseDown, which refuses to
  // run without a page, so code that runs in such a mode may use page_ unchecked.
  mode_ = Mode::Idle;
}

// The result follows the page's list, lowest object first, and holds live pointers that are good
// only while those objects stay on the page.
std::vector<TbrView*> TbrWorkspaceState::Selection() const {
  std::vector<TbrView*> selection;
  if (!page_) return selection;
  for (int i = 0; i < page_->Count(); ++i)
    if (page_->Object(i)->Selected) selection.push_back(page_->Object(i));
  return selection;
}

void TbrWorkspaceState::ClearSelection() {
  if (!page_) return;
  for (int i = 0; i < page_->Count(); ++i) page_->Object(i)->Selected = false;
}

void TbrWorkspaceState::Select(TbrView* object) {
  ClearSelection();
  if (object) object->Selected = true;
}

TbrView* TbrWorkspaceState::ObjectAt(int x, int y) const {
  if (!page_) return nullptr;
  // Runs from the end of the list so that the topmost object wins.
  for (int i = page_->Count() - 1; i >= 0; --i) {
    TbrView* object = page_->Object(i);
    const int l = object->Left, t = object->Top, r = l + object->Width, b = t + object->Height;
    // Objects under 3 pixels in either direction get a 3-pixel margin on all sides, or a line
    // would be nearly impossible to hit: one of width 0 at 50 answers from 47 to 52.
    const bool thin = object->Width < 3 || object->Height < 3;
    const bool inside = thin ? l - 3 <= x && x < r + 3 && t - 3 <= y && y < b + 3 : l <= x && x < r && t <= y && y < b;
    if (inside) return object;
  }
  return nullptr;
}

TbrHandle TbrWorkspaceState::HandleAt(int x, int y) const {
  const std::vector<TbrView*> selection = Selection();
  if (selection.size() > 1) {
    // The scaling corner is tested before shared edges, so it wins where both lie under the point.
    const TbrView& corner = *RightBottom(selection);
    if (Near(corner.Left + corner.Width, corner.Top + corner.Height, x, y, 2)) return TbrHandle::Diagonal;
    return SharedEdgeAt(x, y).left ? TbrHandle::SharedEdge : TbrHandle::None;
  }
  if (selection.size() != 1) return TbrHandle::None;
  const TbrView& o = *selection.front();
  const int l = o.Left, t = o.Top, r = l + o.Width, b = t + o.Height;
  // Corners come before edge middles, so on a small object, where the zones overlap, a corner is
  // grabbed.
  if (Near(l, t, x, y, 2) || Near(r, b, x, y, 2)) return TbrHandle::Diagonal;
  if (Near(r, t, x, y, 2) || Near(l, b, x, y, 2)) return TbrHandle::AntiDiagonal;
  if (Near(l + o.Width / 2, t, x, y, 2) || Near(l + o.Width / 2, b, x, y, 2)) return TbrHandle::Vertical;
  if (Near(l, t + o.Height / 2, x, y, 2) || Near(r, t + o.Height / 2, x, y, 2)) return TbrHandle::Horizontal;
  return TbrHandle::None;
}

TbrWorkspaceState::SharedEdge TbrWorkspaceState::SharedEdgeAt(int x, int y) const {
  const std::vector<TbrView*> selection = Selection();
  for (TbrView* a : selection) {
    const int l = a->Left, r = l + a->Width;
    // The first object must lie under the point; bands and lines do not qualify.
    if (IsBand(*a) || a->TypeCode == brtype::Line || x < l || x > r || y < a->Top || y > a->Top + a->Height) continue;
    for (TbrView* b : selection) {
      if (b == a || IsBand(*b)) continue;
      const int top = a->Top, bottom = a->Top + a->Height;
      // The edges must meet exactly, and the grab zone lies inside the object under the mouse: one
      // from 100 to 150 offers 100 to 102 on its left and 148 to 150 on its right.
      if (b->Left + b->Width == l && x <= l + 2) return {b, a, top, bottom};
      if (b->Left == r && x >= r - 2) return {a, b, top, bottom};
    }
  }
  return {};
}

TPoint TbrWorkspaceState::LineStart(int x, int y) const {
  if (!GridAlign) return {x, y};
  // The nearest corner strictly within one grid step wins.
  double best = GridSize;
  TPoint start{-1, -1};
  for (int i = 0; i < page_->Count(); ++i) {
    const TbrView& o = *page_->Object(i);
    const int r = o.Left + o.Width, b = o.Top + o.Height;
    for (const TPoint corner : {TPoint{o.Left, o.Top}, TPoint{r, o.Top}, TPoint{o.Left, b}, TPoint{r, b}}) {
      const double distance = std::hypot(corner.X - x, corner.Y - y);
      if (distance < best) best = distance, start = corner;
    }
  }
  if (start.X >= 0) return start;
  // A half step goes to the even multiple: on a grid of 8, both 12 (1.5 steps) and 20 (2.5 steps)
  // give 16.
  const auto nearestStep = [this](int v) { return RoundHalfEven(static_cast<double>(v) / GridSize) * GridSize; };
  return {nearestStep(x), nearestStep(y)};
}

void TbrWorkspaceState::MouseDown(int x, int y, bool shift, bool ctrl) {
  if (!page_) return;
  lastX_ = x;
  lastY_ = y;
  editNoted_ = false;
  resizeMode_ = 0;
  hoverShown_ = false;
  if (Tool != SelectTool) {
    ClearSelection();
    mode_ = Mode::Insert;
    const TPoint start = Tool == LineTool ? LineStart(x, y) : TPoint{SnapDown(x), SnapDown(y)};
    rubber_ = TRect{start.X, start.Y, start.X, start.Y};
    // Movement is measured from the snapped start, so the line's end follows the mouse instead of
    // staying off by the snap distance.
    if (Tool == LineTool) lastX_ = start.X, lastY_ = start.Y;
    return;
  }
  // Ctrl passes over handles and objects alike, so a rubber band can start on top of an object.
  pressedHandle_ = ctrl ? TbrHandle::None : HandleAt(x, y);
  if (pressedHandle_ == TbrHandle::SharedEdge) {
    // HandleAt has just found this edge at the same point, so both of its objects are set.
    edge_ = SharedEdgeAt(x, y);
    edgeX_ = splitX_ = edge_.right->Left;
    mode_ = Mode::SharedEdge;
    return;
  }
  if (pressedHandle_ != TbrHandle::None && Selection().size() > 1) {
    StartScaling();
    return;
  }
  if (pressedHandle_ != TbrHandle::None) {
    const TbrView& o = *Selection().front();
    const int r = o.Left + o.Width;
    switch (pressedHandle_) {
      // The tolerance of 3 covers HandleAt's 2, so a press that fails this test must be at the
      // opposite corner. The other cases work the same way.
      case TbrHandle::Diagonal: resizeMode_ = Near(o.Left, o.Top, x, y, 3) ? 1 : 2; break;
      case TbrHandle::AntiDiagonal: resizeMode_ = Near(r, o.Top, x, y, 3) ? 3 : 4; break;
      case TbrHandle::Horizontal: resizeMode_ = Near(o.Left, o.Top + o.Height / 2, x, y, 3) ? 5 : 6; break;
      case TbrHandle::Vertical: resizeMode_ = Near(o.Left + o.Width / 2, o.Top, x, y, 3) ? 7 : 8; break;
      case TbrHandle::None:
      case TbrHandle::SharedEdge: break;  // a single selection has no shared edge
    }
    mode_ = Mode::Resize;
    return;
  }
  TbrView* hit = ctrl ? nullptr : ObjectAt(x, y);
  if (!hit) {
    ClearSelection();
    mode_ = Mode::RubberBand;
    rubber_ = TRect{x, y, x, y};
    return;
  }
  // Shift toggles the object. A plain press on one already selected leaves the selection alone, so
  // that several objects can be dragged together.
  if (shift)
    hit->Selected = !hit->Selected;
  else if (!hit->Selected)
    Select(hit);
  mode_ = Mode::Move;
}

bool TbrWorkspaceState::GridStep(int& dx, int& dy) const {
  // One axis reaching a step is enough, and each is cut toward zero: on a grid of 8, (5, 17)
  // becomes (0, 16) and (-13, 2) becomes (-8, 0).
  if (std::abs(dx) < GridSize && std::abs(dy) < GridSize) return false;
  dx = dx / GridSize * GridSize;
  dy = dy / GridSize * GridSize;
  return true;
}

void TbrWorkspaceState::MouseMove(int x, int y, bool alt) {
  if (mode_ == Mode::Idle) return;
  if (mode_ == Mode::RubberBand) {
    rubber_.Right = x;
    rubber_.Bottom = y;
    return;
  }
  // A shared edge is vertical and moves sideways only.
  int dx = x - lastX_, dy = mode_ == Mode::SharedEdge ? 0 : y - lastY_;
  if (Snapping(alt) && !GridStep(dx, dy)) return;
  if (dx == 0 && dy == 0) return;
  switch (mode_) {
    case Mode::Insert:
      rubber_.Right += dx;
      rubber_.Bottom += dy;
      break;
    case Mode::Move: MoveSelection(dx, dy, alt); break;
    case Mode::Resize: ResizeSelected(dx, dy); break;
    case Mode::Scale: ScaleSelection(dx, dy); break;
    // Only the drawn line moves here; the two objects change in FinishSharedEdge.
    case Mode::SharedEdge: splitX_ += dx; break;
    case Mode::Idle:
    case Mode::RubberBand: break;
  }
  // Advances by the distance used, not to the mouse, so the rest is carried over: on a grid of 8,
  // two moves of 5 give one step of 8 and leave 2.
  lastX_ += dx;
  lastY_ += dy;
}

void TbrWorkspaceState::Hover(int x, int y) {
  if (Tool == SelectTool || Tool == LineTool || mode_ != Mode::Idle) return;
  // A band's preview spans the page width; other tools show the click size.
  const int width = Tool == brtype::Band && page_ ? page_->PageWidthPixels() : InsertWidth;
  hover_ = TRect{SnapDown(x), SnapDown(y), SnapDown(x) + width, SnapDown(y) + InsertHeight};
  hoverShown_ = true;
}

void TbrWorkspaceState::DropPreview(int x, int y) {
  // On a grid of 8, a point at 21 snaps to 16 and the rectangle starts at 12.
  const int left = SnapDown(x) - 4, top = SnapDown(y) - 4;
  hover_ = TRect{left, top, left + InsertWidth, top + InsertHeight};
  hoverShown_ = true;
}

void TbrWorkspaceState::CancelGesture() {
  // Neither finishing method runs, so a dragged shared edge is dropped too and its objects keep
  // their widths.
  mode_ = Mode::Idle;
  resizeMode_ = 0;
}

void TbrWorkspaceState::MouseUp(int, int) {
  if (mode_ == Mode::Insert) FinishInsertion();
  if (mode_ == Mode::SharedEdge) FinishSharedEdge();
  if (mode_ == Mode::RubberBand) {
    const TRect area = RubberRect();
    bool any = false;
    // The first pass tests the objects that are not bands, the second the bands; the second is
    // skipped once something has been caught.
    for (int pass = 0; pass < 2 && !any; ++pass)
      for (int i = 0; i < page_->Count(); ++i) {
        TbrView* object = page_->Object(i);
        // Bands only when no other object is caught.
        if (IsBand(*object) == (pass == 1) && Touches(*object, area)) object->Selected = any = true;
      }
  }
  mode_ = Mode::Idle;
  resizeMode_ = 0;
}

void TbrWorkspaceState::FinishInsertion() {
  // Read before the tool is reset below, as InsertObject needs the one that was used.
  const int tool = Tool;
  TRect rect = tool == LineTool ? rubber_ : RubberRect();
  const bool click = rect.Left == rect.Right || rect.Top == rect.Bottom;
  if (click && tool != LineTool) {
    rect.Right = rect.Left + InsertWidth;
    rect.Bottom = rect.Top + InsertHeight;
  }
  if (!StickyTool) Tool = SelectTool;
  // Idle before the callback, so code it runs sees no press in progress.
  mode_ = Mode::Idle;
  // A click with the line tool draws nothing.
  if (InsertObject && !(click && tool == LineTool)) InsertObject(tool, rect);
}

// Both objects keep a positive width, or nothing changes.
void TbrWorkspaceState::FinishSharedEdge() {
  const int d = splitX_ - edgeX_;
  TbrView& left = *edge_.left;
  TbrView& right = *edge_.right;
  // The right object changes its left edge as well as its width, so it must be free to move too.
  const bool allowed = MaySize(left) && MaySize(right) && MayMove(right);
  if (d == 0 || !allowed || left.Width + d <= 0 || right.Width - d <= 0) return;
  // Comes after the checks, so a refused drag reports no edit. With widths 40 and 60, a shift of
  // 10 gives 50 and 50, and the outer edges stay put.
  NoteEdit();
  left.SetBounds(left.Left, left.Top, left.Width + d, left.Height);
  right.SetBounds(right.Left + d, right.Top, right.Width - d, right.Height);
}

TRect TbrWorkspaceState::SplitLine() const { return TRect{splitX_, edge_.top, splitX_ + 1, edge_.bottom}; }

TRect TbrWorkspaceState::RubberRect() const {
  return TRect{std::min(rubber_.Left, rubber_.Right), std::min(rubber_.Top, rubber_.Bottom),
               std::max(rubber_.Left, rubber_.Right), std::max(rubber_.Top, rubber_.Bottom)};
}

void TbrWorkspaceState::NoteEdit() {
  // MouseDown and NudgeSelection clear this flag; later moves of the same drag then add no further
  // call, and one undo step can cover the whole drag.
  if (editNoted_) return;
  editNoted_ = true;
  if (BeforeEdit) BeforeEdit(Selection());
}

void TbrWorkspaceState::MoveSelection(int dx, int dy, bool bandAlone) {
  std::vector<TbrView*> selection = Selection();
  if (selection.empty()) return;
  // A band dragged alone carries the objects lying inside it, unless Alt
  // starts the drag.
  if (!editNoted_ && !bandAlone && selection.size() == 1 && IsBand(*selection.front()) && MayMove(*selection.front())) {
    const TbrView& band = *selection.front();
    for (int i = 0; i < page_->Count(); ++i) {
      TbrView* object = page_->Object(i);
      if (!IsBand(*object) && object->Left >= band.Left && object->Top >= band.Top &&
          object->Left + object->Width <= band.Left + band.Width &&
          object->Top + object->Height <= band.Top + band.Height)
        object->Selected = true;
    }
  }
  // Must follow the widening of the selection, so that BeforeEdit also receives the carried
  // objects. The loop below reads the selection again for the same reason.
  NoteEdit();
  for (TbrView* object : Selection())
    if (MayMove(*object)) object->SetBounds(object->Left + dx, object->Top + dy, object->Width, object->Height);
}

void TbrWorkspaceState::ResizeSelected(int dx, int dy) {
  const std::vector<TbrView*> selection = Selection();
  if (selection.size() != 1 || !MaySize(*selection.front())) return;
  NoteEdit();
  TbrView& o = *selection.front();
  int l = o.Left, t = o.Top, w = o.Width, h = o.Height;
  // Moving a left or top edge takes from the size what it adds to the position, which holds the
  // opposite edge still: left 100 and width 50 moved by 8 become 108 and 42, still ending at 150.
  switch (resizeMode_) {
    case 1: l += dx; w -= dx; t += dy; h -= dy; break;
    case 2: w += dx; h += dy; break;
    case 3: t += dy; w += dx; h -= dy; break;
    case 4: l += dx; w -= dx; h += dy; break;
    case 5: l += dx; w -= dx; break;
    case 6: w += dx; break;
    case 7: t += dy; h -= dy; break;
    case 8: h += dy; break;
    default: return;
  }
  // Dragging an edge past its opposite one carries on with the opposite edge.
  if (w < 0 || h < 0) resizeMode_ = Opposite(resizeMode_);
  // A negative width is turned round: left 100, width 10 and a right edge dragged by -15 give
  // width -5, then left 95 and width 5.
  if (w < 0) { l += w; w = -w; }
  if (h < 0) { t += h; h = -h; }
  o.SetBounds(l, t, w, h);
}

void TbrWorkspaceState::StartScaling() {
  saved_.clear();
  const std::vector<TbrView*> selection = Selection();
  scaleFrom_ = TRect{10000, 10000, 0, 0};
  for (TbrView* o : selection) {
    saved_.push_back({o, o->Left, o->Top, o->Width, o->Height});
    scaleFrom_.Left = std::min(scaleFrom_.Left, o->Left);
    scaleFrom_.Top = std::min(scaleFrom_.Top, o->Top);
  }
  const TbrView& corner = *RightBottom(selection);
  // The far corner is that of the object whose handle was grabbed, so an object further left may
  // reach below these bounds; it is scaled by the same factors.
  scaleFrom_.Right = corner.Left + corner.Width;
  scaleFrom_.Bottom = corner.Top + corner.Height;
  scaleTo_ = scaleFrom_;
  mode_ = Mode::Scale;
}

void TbrWorkspaceState::ScaleSelection(int dx, int dy) {
  // A step that would leave no width or height is refused for that axis, so the factors stay above
  // zero.
  if (scaleTo_.Right + dx > scaleTo_.Left) scaleTo_.Right += dx;
  if (scaleTo_.Bottom + dy > scaleTo_.Top) scaleTo_.Bottom += dy;
  // The divisor is at least 1, as a selection of lines may have no width or height.
  const double kx = double(scaleTo_.Width()) / std::max(1, scaleFrom_.Width());
  const double ky = double(scaleTo_.Height()) / std::max(1, scaleFrom_.Height());
  NoteEdit();
  for (const Placement& saved : saved_) {
    if (!MaySize(*saved.object)) continue;
    // Works from the placements at the press, not the current ones, so rounding does not build up
    // over a drag. From width 100 to 150, an object 20 in and 30 wide goes to 30 in and 45 wide.
    const auto [left, width] = ScaledSpan(saved.left - scaleFrom_.Left, saved.width, kx);
    const auto [top, height] = ScaledSpan(saved.top - scaleFrom_.Top, saved.height, ky);
    saved.object->SetBounds(left + scaleFrom_.Left, top + scaleFrom_.Top, width, height);
  }
}

void TbrWorkspaceState::NudgeSelection(int dx, int dy, bool size) {
  // An object that may not be sized moves instead.
  std::vector<std::pair<TbrView*, bool>> changing;
  for (TbrView* o : Selection()) {
    const bool sizes = size && MaySize(*o);
    if (sizes || MayMove(*o)) changing.emplace_back(o, sizes);
  }
  // Nothing that may change means no BeforeEdit call and so no empty edit.
  if (changing.empty()) return;
  // Each key press counts as a gesture of its own and reports its own edit.
  editNoted_ = false;
  NoteEdit();
  for (const auto& [o, sizes] : changing) {
    if (sizes)
      o->SetBounds(o->Left, o->Top, std::max(0, o->Width + dx), std::max(0, o->Height + dy));
    else
      o->SetBounds(o->Left + dx, o->Top + dy, o->Width, o->Height);
  }
}

void SortBands(TbrPage& page) {
  // Counts the bands placed so far. Each band moves down to that index, past objects already
  // visited, so the scan skips nothing.
  int bands = 0;
  for (int i = 0; i < page.Count(); ++i)
    if (IsBand(*page.Object(i))) page.Move(i, bands++);
  const auto bandType = [&page](int i) { return static_cast<const TbrBandView*>(page.Object(i))->GetBandType(); };
  for (int i = 0; i < bands; ++i)
    if (bandType(i) == btOverlay) {
      page.Move(i, 0);
      // Stops at the first overlay band; further ones keep their places.
      break;
    }
  // Collected before moving, because each move shifts the indexes. Sending them to the last band
  // place in turn keeps their order: X1, A, X2, B becomes A, X2, B, X1, then A, B, X1, X2.
  std::vector<TbrView*> cross;
  for (int i = 0; i < bands; ++i)
    if (bandType(i) >= btCrossHeader && bandType(i) <= btCrossFooter) cross.push_back(page.Object(i));
  for (TbrView* band : cross) page.Move(page.FindObjectByID(band->ID), bands - 1);
}

TSize DefaultInsertSize(int gridSize, int fontSize) {
  // Each width is a whole number of steps on its grid, 6 of 18 or 12 of 8, so an object inserted
  // on the grid ends on it too.
  const int width = gridSize == 18 ? 108 : 96;
  if (fontSize == 12 || fontSize == 13) return TSize{width, 20};
  if (fontSize >= 14 && fontSize <= 16) return TSize{width, 24};
  return TSize{width, 18};
}
