// TdcCustomDBGrid column dragging: a left press on the title of a scrolling
// column starts a drag after 3 pixels sideways or down; the image of the
// title (or of a group with its header) follows the pointer, arrows mark the
// drop boundary, the grid scrolls every 100 ms while the pointer holds an
// edge, and the release moves the column, keeping column groups together.
#include "controls/grid/custom_db_grid_private.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kDragScrollInterval = 100;
// Used twice: as the strip at each side where a held pointer scrolls the grid, and as the margin
// by which the drag image stays narrower than the client area.
constexpr int kEdgeZone = 10;
constexpr int kArrowSize = 5;

}  // namespace

// Only records the press. The whole state is replaced, so nothing of an earlier drag survives, and
// MoveColumnDrag or DropColumnDrag decides whether this was a drag or a click.
void TdcCustomDBGrid::PressColumnTitle(int X, int Y) {
  TdcColumnDragState& drag = dc_->drag;
  drag = TdcColumnDragState{};
  drag.pressed = true;
  drag.press = drag.pointer = {X, Y};
  drag.first = drag.last = MouseCoord(X, Y).X;
}

// Answers true while a title press is pending, even before the drag starts, and false when there
// is no press to follow.
bool TdcCustomDBGrid::MoveColumnDrag(int X, int Y) {
  TdcColumnDragState& drag = dc_->drag;
  if (!drag.pressed) return false;
  if (!drag.started) {
    // An offset of 2 pixels on both axes is still a click; 3 on either axis starts the drag. The
    // early return leaves drag.pointer at the press point, so the first direction below is
    // measured from there.
    if (std::abs(X - drag.press.X) <= 2 && std::abs(Y - drag.press.Y) < 3) return true;
    StartColumnDrag();
  }
  // A purely vertical move keeps the last direction. This must come before the pointer is
  // overwritten and before ColumnDropTarget, which reads the direction.
  if (X != drag.pointer.X) drag.direction = X > drag.pointer.X ? 1 : -1;
  drag.pointer = {X, Y};
  drag.target = ColumnDropTarget(X, true);
  Invalidate();
  return true;
}

// Settles what is being dragged, paints its image once into a bitmap and starts the scroll timer,
// which DropColumnDrag stops.
void TdcCustomDBGrid::StartColumnDrag() {
  Private& d = *dc_;
  TdcColumnDragState& drag = d.drag;
  drag.started = true;
  d.pressedCol = -1;
  d.pressedGroup = false;
  InvalidateTitles();
  const int col = drag.first;
  TRect rect;
  GetTitleRectAt(col, rect, drag.press.Y);
  if (!ColumnByIndex(col - d.indicatorOffset)->GetGroupName().isEmpty()) {
    int first = col, last = col;
    const TRect header = GetGroupHeaderRect(col, false, first, last);
    // In a grouped column the height of the press decides: on the header the whole group is taken
    // and first and last widen to its range, below it the single column may move only inside its
    // group.
    if (drag.press.Y < header.Bottom) {
      drag.kind = TdcColumnDragState::Kind::Group;
      drag.first = first;
      drag.last = last;
    } else {
      drag.kind = TdcColumnDragState::Kind::WithinGroup;
    }
  }
  const bool group = drag.kind == TdcColumnDragState::Kind::Group;
  // The image never gets wider than the client area less the edge zone and the indicator column.
  // With a client width of 400 and an indicator of 11, room is 400 - 10 - 13 = 377.
  const int room = ClientWidth() - kEdgeZone - ((d.options & dgIndicator) ? ColWidths(0) + 2 : 0);
  const int width = std::max(1, std::min(group ? rect.Width() : std::max(rect.Width(), ColWidths(col)), room));
  const int height = std::max(1, rect.Height());
  drag.grabOffset = drag.press.X - rect.Left;
  drag.image = std::make_unique<TBitmap>(width, height);
  TCanvas* canvas = drag.image->Canvas();
  // Painting is redirected to the bitmap below. The destructor puts the previous canvas and
  // painting flag back on every way out, an exception included; otherwise the grid would go on
  // drawing into the drag image.
  struct Restore {
    Private& d;
    TCanvas* canvas;
    bool painting;
    ~Restore() {
      d.paintCanvas = canvas;
      d.painting = painting;
      d.dragImagePart = 0;
    }
  } restore{d, d.paintCanvas, d.painting};
  d.paintCanvas = canvas;
  d.painting = true;
  canvas->Brush()->SetColor(TitleColor());
  canvas->FillRect(Rect(0, 0, width, height));
  if (group) {
    const int middle = RowHeights(0) / 2;
    PaintDragImage(canvas, Rect(0, 0, width, middle), drag.first, 1);
    // Each title is followed by a one-pixel line that x also steps over, so columns 50 and 60 wide
    // start at 0 and 51.
    int x = 0;
    for (int c = drag.first; c <= drag.last; ++c) {
      PaintDragImage(canvas, Rect(x, middle, x + ColWidths(c), height), c, 2);
      x += ColWidths(c);
      canvas->Brush()->SetColor(clBlack);
      canvas->FillRect(Rect(x, middle, x + 1, height));
      canvas->Brush()->SetColor(clBtnHighlight);
      canvas->FillRect(Rect(x + 1, middle, x + 2, height));
      x += 1;
    }
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(Rect(0, middle, width, middle + 1));
  } else {
    PaintDragImage(canvas, Rect(0, 0, width, height), col, 2);
  }
  canvas->Brush()->SetColor(clBlack);
  canvas->FrameRect(Rect(0, 0, width, height));
  SetTimer(kDragScrollTimerId, kDragScrollInterval);
}

// Draws through the grid's own DrawTitleCell, with part 1 for a group header and 2 for a column
// title. Cell info is reset first so that nothing from the previously drawn cell carries over.
void TdcCustomDBGrid::PaintDragImage(TCanvas* canvas, const TRect& rect, int ACol, int part) {
  Private& d = *dc_;
  d.dragImagePart = part;
  d.cellInfo = TdcCustomDrawGridCellInfo{};
  canvas->SetFont(d.titleFont.get());
  canvas->Brush()->SetColor(TitleColor());
  DrawTitleCell(ACol, rect, gdFixed);
}

// Gives the grid column the drag would land on. The arrows ask with clampToGroup, which holds a
// column inside its group; the drop asks without it, so that a release outside the group can be
// recognised and refused.
int TdcCustomDBGrid::ColumnDropTarget(int X, bool clampToGroup) {
  const TdcColumnDragState& drag = dc_->drag;
  const int fixed = FixedCols();
  const int last = ColCount() - 1;
  // The fixed Y makes only the horizontal position count, so the pointer may leave the title row
  // during a drag.
  int target = MouseCoord(X, 5).X;
  if (target < 0) target = X < 0 ? fixed : last;
  // The inner max keeps the upper bound from falling below the lower one when there is no
  // scrolling column, which std::clamp does not allow.
  target = std::clamp(target, fixed, std::max(fixed, last));
  int first = target, end = target;
  if (drag.kind == TdcColumnDragState::Kind::WithinGroup) {
    if (!clampToGroup) return target;
    GetGroupHeaderRect(drag.first, false, first, end);
    return std::clamp(target, first, end);
  }
  if (target >= drag.first && target <= drag.last) return target;
  if (ColumnByIndex(target - dc_->indicatorOffset)->GetGroupName().isEmpty()) return target;
  GetGroupHeaderRect(target, false, first, end);
  // A foreign group is never split: the target becomes its far edge in the direction of travel.
  // Over column 5 of a group spanning 4 to 6, moving right gives 6 and moving left gives 4.
  // Without a direction, the side on which the target lies decides.
  const bool right = drag.direction > 0 || (drag.direction == 0 && target > drag.first);
  return right ? end : first;
}

// True means the release ended a drag; false leaves it to count as a plain title click.
bool TdcCustomDBGrid::DropColumnDrag(int X) {
  Private& d = *dc_;
  if (!d.drag.pressed) return false;
  const bool started = d.drag.started;
  // The target has to be worked out, and kind and range copied, before the state is reset below,
  // because ColumnDropTarget reads all of them.
  const int target = started ? ColumnDropTarget(X, false) : -1;
  const TdcColumnDragState::Kind kind = d.drag.kind;
  const int first = d.drag.first;
  const int last = d.drag.last;
  d.drag = TdcColumnDragState{};
  if (!started) return false;
  KillTimer(kDragScrollTimerId);
  Invalidate();
  const auto groupOf = [this](int col) { return ColumnByIndex(col - dc_->indicatorOffset)->GetGroupName(); };
  if (target >= first && target <= last) return true;
  if (kind == TdcColumnDragState::Kind::WithinGroup && groupOf(target) != groupOf(first)) return true;
  // A group moves column by column, keeping its order.
  for (int i = 0; i <= last - first; ++i) {
    // Going right, each move shifts the rest of the group down into first, so the source index
    // stays: 2-3 to 6 is (2, 6) twice. Going left, both indexes advance: 5-6 to 2 is (5, 2), then
    // (6, 3).
    if (target > last)
      MoveColumn(first, target);
    else
      MoveColumn(first + i, target + i);
  }
  MakeColumnVisible(target);
  return true;
}

// Scrolls by at most one column per call, and only if the pointer is in an edge zone and last
// moved towards that edge. A column bound to its group stops scrolling once the group's end on
// that side is in view.
void TdcCustomDBGrid::ScrollColumnDrag() {
  const TdcColumnDragState& drag = dc_->drag;
  if (!drag.started) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  int groupFirst = drag.first, groupLast = drag.last;
  const bool withinGroup = drag.kind == TdcColumnDragState::Kind::WithinGroup;
  if (withinGroup) GetGroupHeaderRect(drag.first, false, groupFirst, groupLast);
  const int lastVisible = info.Horz.LastFullVisibleCell;
  int left = LeftCol();
  if (drag.pointer.X >= ClientWidth() - kEdgeZone && drag.direction > 0 && lastVisible < ColCount() - 1 &&
      (!withinGroup || groupLast > lastVisible))
    ++left;
  else if (drag.pointer.X <= info.Horz.FixedBoundary + kEdgeZone && drag.direction < 0 && left > FixedCols() &&
           (!withinGroup || groupFirst < left))
    --left;
  if (left == LeftCol()) return;
  SetLeftCol(left);
  // The pointer may be still while the columns move beneath it, so the target is computed again
  // here.
  dc_->drag.target = ColumnDropTarget(drag.pointer.X, true);
  Invalidate();
}

// The image at the pointer, and two arrows in the title row at the boundary
// the column would be dropped on.
void TdcCustomDBGrid::PaintColumnDrag(TCanvas* canvas) {
  const TdcColumnDragState& drag = dc_->drag;
  if (!drag.started || !drag.image) return;
  // Subtracting grabOffset keeps the grabbed spot of the title under the pointer.
  canvas->Draw(drag.pointer.X - drag.grabOffset, dc_->dragVertOffset, drag.image.get());
  const bool overOwnGroup = drag.kind == TdcColumnDragState::Kind::Group && drag.target >= drag.first &&
                            drag.target <= drag.last;
  if (drag.target < 0 || overOwnGroup || dc_->titleRows == 0) return;
  // Same side rule as in ColumnDropTarget, so the arrows stand on the edge the drop will use.
  const bool right = drag.direction > 0 || (drag.direction == 0 && drag.target > drag.first);
  const TRect cell = CellRect(drag.target, 0);
  // A target with no visible cell puts the arrows at the right end of the client area.
  const int x = IsRectEmpty(cell) ? ClientWidth() - 1 : right ? cell.Right : cell.Left;
  const int bottom = RowHeights(0);
  canvas->Brush()->SetColor(clRed);
  canvas->Pen()->SetColor(clRed);
  // With x at 100 the upper arrow is (95, 0), (105, 0), (100, 5); the lower one mirrors it from
  // the bottom of the title row.
  const std::array<TPoint, 3> down{{{x - kArrowSize, 0}, {x + kArrowSize, 0}, {x, kArrowSize}}};
  const std::array<TPoint, 3> up{{{x - kArrowSize, bottom}, {x + kArrowSize, bottom}, {x, bottom - kArrowSize}}};
  canvas->Polygon(down);
  canvas->Polygon(up);
}
