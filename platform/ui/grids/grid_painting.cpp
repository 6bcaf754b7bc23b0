// TCustomGrid painting: the grid lines of the four areas (fixed corner, fixed
// rows, fixed columns, scrolling cells), the cells through DrawCell with the
// default fill, raised fixed cells and the focus rectangle, and the lines that
// follow the mouse while a column or row is sized or moved.
#include "platform/ui/grids/custom_grid.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/grids/custom_grid_private.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <algorithm>

namespace {

// Paint takes one layout from CalcDrawInfo and builds the picture in a fixed order: the lines of
// the areas, their cells, the leftover space, and last the line that follows the mouse. DrawLines
// and DrawCells both step by cell extent plus line width, so the gaps one leaves are the gaps the
// other fills. DrawSizingLine and DrawMove paint nothing themselves: they flip a flag in g_ and
// ask for a repaint, during which DrawOverlayLines reads the flag, the grid state and the
// position.
constexpr int kMoveLineWidth = 5;

// The part of the canvas this paint must cover: the clip, within the area the
// paint event asked for (kept by the engine in device coordinates, which
// differ from ours when the widget is rendered into another one).
TRect PaintBounds(TCanvas* canvas) {
  QRect bounds = canvas->ClipRect().ToQRect();
  QPainter* painter = canvas->Handle();
  if (QPaintEngine* engine = painter->paintEngine()) {
    const QRegion system = engine->systemClip();
    // An empty system clip means no limit, so intersecting with it would wrongly leave nothing to
    // paint. The bounding rectangle may cover more than the region, never less.
    if (!system.isEmpty()) bounds &= painter->deviceTransform().inverted().mapRect(system.boundingRect());
  }
  return TRect::FromQRect(bounds);
}

// Right and Bottom are exclusive, so rectangles that only touch do not meet: with a.Right 10 and
// b.Left 10, 10 < 10 fails.
bool Meets(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

void FillArea(TCanvas* canvas, const TRect& rect, TColor color) {
  // Paint relies on this when the last cell is cut off: a GridBoundary of 320 against a GridExtent
  // of 300 gives a reversed rectangle, which is skipped.
  if (IsRectEmpty(rect)) return;
  canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
}

}  // namespace

TRect TCustomGrid::PaintArea() { return PaintBounds(Canvas()); }

void TCustomGrid::Paint() {
  TCanvas* canvas = Canvas();
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TGridAxisDrawInfo& horz = info.Horz;
  const TGridAxisDrawInfo& vert = info.Vert;
  const TGridOptions options = g_->options;
  if (horz.EffectiveLineWidth > 0 || vert.EffectiveLineWidth > 0) {
    // The colour is resolved first so that a symbolic colour that stands for silver is recognised
    // too; silver lines on it would not show.
    const TColor lineColor = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
    const bool fixedHorz = options & goFixedHorzLine;
    const bool fixedVert = options & goFixedVertLine;
    DrawLines(info, fixedHorz, fixedVert, 0, 0, {0, 0, horz.FixedBoundary, vert.FixedBoundary}, clBlack,
              g_->fixedColor);
    DrawLines(info, fixedHorz, fixedVert, LeftCol(), 0,
              {horz.FixedBoundary, 0, horz.GridBoundary, vert.FixedBoundary}, clBlack, g_->fixedColor);
    DrawLines(info, fixedHorz, fixedVert, 0, TopRow(),
              {0, vert.FixedBoundary, horz.FixedBoundary, vert.GridBoundary}, clBlack, g_->fixedColor);
    DrawLines(info, options & goHorzLine, options & goVertLine, LeftCol(), TopRow(),
              {horz.FixedBoundary, vert.FixedBoundary, horz.GridBoundary, vert.GridBoundary}, lineColor,
              Color());
  }
  DrawCells(info, 0, 0, 0, 0, horz.FixedBoundary, vert.FixedBoundary, g_->fixedColor, gdFixed);
  DrawCells(info, LeftCol(), 0, horz.FixedBoundary, 0, horz.GridBoundary, vert.FixedBoundary, g_->fixedColor,
            gdFixed);
  DrawCells(info, 0, TopRow(), 0, vert.FixedBoundary, horz.FixedBoundary, vert.GridBoundary, g_->fixedColor,
            gdFixed);
  DrawCells(info, LeftCol(), TopRow(), horz.FixedBoundary, vert.FixedBoundary, horz.GridBoundary,
            vert.GridBoundary, Color(), {});
  // With goRowSelect the focus rectangle goes once around the whole selection, which is why
  // DrawCells leaves out its own rectangle under that option.
  if (!IsDesigning() && (options & goRowSelect) && g_->defaultDrawing && Focused())
    canvas->DrawFocusRect(GridRectToScreenRect(Selection(), false));
  // The area no cell covers.
  FillArea(canvas, {horz.GridBoundary, 0, horz.GridExtent, vert.GridBoundary}, Color());
  // This strip takes the full width, including the corner below the strip on the right, which
  // stops at vert.GridBoundary.
  FillArea(canvas, {0, vert.GridBoundary, horz.GridExtent, vert.GridExtent}, Color());
  DrawOverlayLines();
}

// The lines after each cell of an area, in onColor where the option asks for
// lines and in offColor (filling the gap) where it does not.
void TCustomGrid::DrawLines(const TGridDrawInfo& info, bool doHorz, bool doVert, int ACol, int ARow,
                            const TRect& bounds, TColor onColor, TColor offColor) {
  if (bounds.Left == bounds.Right || bounds.Top == bounds.Bottom) return;
  TCanvas* canvas = Canvas();
  const auto drawAxis = [&](const TGridAxisDrawInfo& axis, int cell, bool vertical, bool useOnColor) {
    const int width = axis.EffectiveLineWidth;
    if (width == 0) return;
    canvas->Brush()->SetColor(useOnColor ? onColor : offColor);
    // A line lies behind its cell, so the first one starts one cell extent into the area.
    int line = (vertical ? bounds.Left : bounds.Top) + axis.GetExtent(cell);
    const int stop = (vertical ? bounds.Right : bounds.Bottom) + width;
    while (line <= stop && cell <= axis.LastFullVisibleCell) {
      if (vertical)
        canvas->FillRect({line, bounds.Top, line + width, bounds.Bottom});
      else
        canvas->FillRect({bounds.Left, line, bounds.Right, line + width});
      int step = 0;
      do {  // hidden cells take no line of their own
        ++cell;
        // A cell whose extent is minus the line width gives step 0 and is passed over, so its
        // neighbours share one line. Past the last cell the step is the bare width, which ends the
        // inner loop without asking for the extent of a cell that does not exist.
        step = cell < axis.GridCellCount ? axis.GetExtent(cell) + width : width;
      } while (step <= 0 && cell <= axis.LastFullVisibleCell);
      line += step;
    }
  };
  // The axis painted second wins where lines cross. Horizontal gaps without lines are filled first
  // so that they do not cut the vertical lines; otherwise the horizontal lines go on top and stay
  // whole over the vertical gaps.
  if (!doHorz) {
    drawAxis(info.Vert, ARow, false, doHorz);
    drawAxis(info.Horz, ACol, true, doVert);
  } else {
    drawAxis(info.Horz, ACol, true, doVert);
    drawAxis(info.Vert, ARow, false, doHorz);
  }
}

void TCustomGrid::DrawCells(const TGridDrawInfo& info, int ACol, int ARow, int startX, int startY, int stopX,
                            int stopY, TColor color, TGridDrawState includeState) {
  TCanvas* canvas = Canvas();
  const TRect paintBounds = PaintArea();
  const TGridOptions options = g_->options;
  const TGridRect sel = Selection();
  const bool focused = Focused();
  // Each fixed line option brings a pair of opposite edges: vertical lines give right and left,
  // horizontal lines bottom and top. With neither option both masks stay 0 and fixed cells get no
  // edge.
  unsigned raisedFlags = 0;
  unsigned litFlags = 0;
  if (options & goFixedVertLine) {
    raisedFlags = BF_RIGHT;
    litFlags = BF_LEFT;
  }
  if (options & goFixedHorzLine) {
    raisedFlags |= BF_BOTTOM;
    litFlags |= BF_TOP;
  }
  TRect where;
  where.Top = startY;
  // The test is on the cell's start, so a last cell that is only partly visible is still painted.
  for (int row = ARow; where.Top < stopY && row < g_->rowCount; ++row) {
    where.Left = startX;
    where.Bottom = where.Top + info.Vert.GetExtent(row);
    for (int col = ACol; where.Left < stopX && col < g_->colCount; ++col) {
      where.Right = where.Left + info.Horz.GetExtent(col);
      // Cells of no size and cells outside the paint bounds are skipped, but the position still
      // advances past them, which keeps later cells in place.
      if (where.Right > where.Left && where.Bottom > where.Top && Meets(where, paintBounds)) {
        TGridDrawState state = includeState;
        // Without keyboard focus the current cell does not get gdFocused, so if it is in the
        // selection it is highlighted like the other selected cells.
        if (focused && row == Row() && col == Col()) state |= gdFocused;
        if (PointInGridRect(col, row, sel)) state |= gdSelected;
        // While the editor is open over the focused cell, nothing is painted there, not even
        // through DrawCell.
        const bool editorCovers = (state & gdFocused) && (options & goEditing) && g_->editorMode && !IsDesigning();
        if (!editorCovers) {
          if (g_->defaultDrawing || IsDesigning()) {
            // The font is set again for each cell because a highlighted cell changes its colour,
            // which would otherwise carry over to the next one.
            canvas->SetFont(Font());
            const bool highlight =
                (state & gdSelected) &&
                (!(state & gdFocused) || (options & (goDrawFocusSelected | goRowSelect)));
            if (highlight) {
              canvas->Brush()->SetColor(clHighlight);
              canvas->Font()->SetColor(clHighlightText);
            } else {
              canvas->Brush()->SetColor(color);
            }
            canvas->FillRect(where);
          }
          DrawCell(col, row, where, state);
          if (g_->defaultDrawing && (state & gdFixed) && (raisedFlags | litFlags) != 0) {
            TRect edge = where;
            // Where one kind of line is off, the edge is stretched over that gap so that the other
            // kind runs on unbroken. With only goFixedHorzLine and line width 1, a cell from 0 to
            // 64 gets an edge from 0 to 65. At least one flag is set here, so at most one side
            // needs stretching.
            if (!(raisedFlags & BF_RIGHT))
              edge.Right += info.Horz.EffectiveLineWidth;
            else if (!(raisedFlags & BF_BOTTOM))
              edge.Bottom += info.Vert.EffectiveLineWidth;
            // The second call gets its own copy, so both halves start from the same rectangle
            // whatever the first call does to its own.
            TRect edge2 = edge;
            DrawEdge(canvas, edge, BDR_RAISEDINNER, raisedFlags);
            DrawEdge(canvas, edge2, BDR_RAISEDINNER, litFlags);
          }
          // The rectangle is left out only when both editing options are set: goEditing alone
          // gives 0x0400, which differs from the mask 0x2400, and the rectangle is drawn.
          if (g_->defaultDrawing && !IsDesigning() && (state & gdFocused) &&
              (options & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor) &&
              !(options & goRowSelect))
            canvas->DrawFocusRect(where);
        }
      }
      where.Left = where.Right + info.Horz.EffectiveLineWidth;
    }
    where.Top = where.Bottom + info.Vert.EffectiveLineWidth;
  }
}

// --- Lines following the mouse ---

void TCustomGrid::DrawSizingLine(const TGridDrawInfo& drawInfo) {
  const TRect strip = g_->gridState == gsRowSizing
                          ? TRect{0, g_->sizingPos, drawInfo.Horz.GridBoundary, g_->sizingPos + 1}
                          : TRect{g_->sizingPos, 0, g_->sizingPos + 1, drawInfo.Vert.GridBoundary};
  // Calls come in pairs, one to show and one to hide. Hide the line before changing sizingPos or
  // gridState, since only the strip at the present position is repainted.
  g_->sizingLineShown = !g_->sizingLineShown;
  if (HandleAllocated()) ContainerWidget()->update(strip.ToQRect());
}

void TCustomGrid::DrawMove() {
  g_->moveShown = !g_->moveShown;
  InvalidateGrid();
}

void TCustomGrid::DrawOverlayLines() {
  TCanvas* canvas = Canvas();
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TRect line;
  if (g_->sizingLineShown && (g_->gridState == gsColSizing || g_->gridState == gsRowSizing)) {
    line = g_->gridState == gsRowSizing ? TRect{0, g_->sizingPos, info.Horz.GridBoundary, g_->sizingPos + 1}
                                        : TRect{g_->sizingPos, 0, g_->sizingPos + 1, info.Vert.GridBoundary};
  } else if (g_->moveShown && (g_->gridState == gsColMoving || g_->gridState == gsRowMoving)) {
    const bool rows = g_->gridState == gsRowMoving;
    const TRect cell = rows ? CellRect(0, g_->movePos) : CellRect(g_->movePos, 0);
    // The line marks the side where the moved column or row will land. From index 2 to 4 it is at
    // the far edge of cell 4; from 2 to 1 it is at the near edge of cell 1.
    const bool after = g_->movePos > g_->moveIndex;
    const int pos = rows ? (after ? cell.Bottom : cell.Top) : (after ? cell.Right : cell.Left);
    // Centres the line on the cell edge: half is 2, so an edge at 100 gives a line from 98 to 103,
    // the end excluded.
    const int half = kMoveLineWidth / 2;
    line = rows ? TRect{0, pos - half, info.Horz.GridBoundary, pos - half + kMoveLineWidth}
                : TRect{pos - half, 0, pos - half + kMoveLineWidth, info.Vert.GridBoundary};
  } else {
    return;
  }
  canvas->Pen()->SetMode(pmNot);
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect(line);
  // The canvas is shared with other drawing, so the pen must not stay in pmNot.
  canvas->Pen()->SetMode(pmCopy);
}
