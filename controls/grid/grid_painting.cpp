// TdcCustomDBGrid painting around the cells: the paint cycle (straight onto
// the window, which Qt double-buffers, or through the off-screen bitmap),
// the walk over the four cell regions with group headers, the row and grid
// lines in the three line styles, the pad column, the footer, the pressed
// title button, and the geometry the other parts of the grid use.
#include "controls/foundation/control_routines.h"
#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/dc_bitmap.h"
#include "controls/grid/expand_button.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/number_fit.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

// Paints a data grid's surface and supplies the rectangles this needs. Paint chooses the target
// canvas and publishes it in the private data, where the line, fill and footer helpers pick it up;
// it then lays down background, cells, pad column, lines, focus frame and footer in that order,
// each over the one before. Positions come from the base grid's draw info and CellRect, refined
// for split titles and group headers. The client area excludes the footer band, so cell layout
// leaves room for it. Scrolling repaints the title and footer strips, and the mouse wheel moves
// the current record.
bool Meets(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// --- Geometry ---

// The footer's text line is measured with the layout (a font change
// relayouts), so that the client area never measures while cells paint.
int TdcCustomDBGrid::FooterBandHeight() {
  Private& d = *dc_;
  if (!(d.options & dgShowFooter)) return 0;
  // A set footerHeight wins over the measured one. A text height of 15 gives 21 pixels, or 23 with
  // 3D cells.
  const int height = d.footerHeight != 0 ? d.footerHeight : d.footerTextHeight + 6;
  return height + ((d.options & dgFooter3DCells) ? 2 : 0);
}

// Takes the footer band off the bottom, never going above the top when the control is shorter than
// the band. The dc_ test covers calls made while the private data does not exist. The cast is
// needed because FooterBandHeight is not const, though it only reads.
TRect TdcCustomDBGrid::GetClientRect() const {
  TRect rect = TCustomGrid::GetClientRect();
  if (dc_ && (dc_->options & dgShowFooter))
    rect.Bottom = std::max(rect.Top, rect.Bottom - const_cast<TdcCustomDBGrid*>(this)->FooterBandHeight());
  return rect;
}

// Since ClientRect already leaves out the band, the footer starts at its bottom edge. With the
// footer off, the result is a rectangle of zero height three pixels below the client area.
TRect TdcCustomDBGrid::GetFooterRect() {
  const TRect client = ClientRect();
  if (!(dc_->options & dgShowFooter)) return Rect(0, client.Bottom + 3, client.Right, client.Bottom + 3);
  return Rect(0, client.Bottom, client.Right, client.Bottom + FooterBandHeight());
}

void TdcCustomDBGrid::InvalidateFooter() {
  if (HandleAllocated() && (dc_->options & dgShowFooter)) ContainerWidget()->update(GetFooterRect().ToQRect());
}

// Replaces the right edge with the column's full width and, for data rows, the bottom with the
// default row height; title rows keep the height CellRect gave. An empty rectangle is passed on
// unchanged, so callers can still test for a cell that is not shown.
TRect TdcCustomDBGrid::GetCellRect(int ACol, int ARow) {
  TRect rect = CellRect(ACol, ARow);
  if (IsRectEmpty(rect)) return rect;
  rect.Right = rect.Left + ColWidths(ACol);
  if (ARow >= dc_->titleRows) rect.Bottom = rect.Top + DefaultRowHeight();
  return rect;
}

// A grouped column's own title takes only the lower half of the cell: a title from 0 to 24 starts
// at 12. For a visible cell, ACol must not be an indicator column, because it is turned into a
// column index.
TRect TdcCustomDBGrid::GetTitleCellRect(int ACol, int ARow) {
  TRect rect = GetCellRect(ACol, ARow);
  if (!IsRectEmpty(rect) && !ColumnByIndex(ACol - dc_->indicatorOffset)->GetGroupName().isEmpty())
    rect.Top += rect.Height() / 2;
  return rect;
}

// Widens from ACol in both directions while the neighbours carry the same non-empty group name,
// and reports the span in firstCol and lastCol. For a column without a group both equal ACol, and
// the result is the upper half of its own title cell.
TRect TdcCustomDBGrid::GetGroupHeaderRect(int ACol, bool visibleOnly, int& firstCol, int& lastCol) {
  Private& d = *dc_;
  TRect rect = GetCellRect(ACol, 0);
  firstCol = lastCol = ACol;
  const auto groupOf = [this, &d](int col) { return ColumnByIndex(col - d.indicatorOffset)->GetGroupName(); };
  const QString group = groupOf(ACol);
  if (!group.isEmpty()) {
    // With visibleOnly the search stays inside the scrolled window; otherwise it runs over all
    // data columns.
    const int leftLimit = visibleOnly ? LeftCol() : d.indicatorOffset;
    const int rightLimit = visibleOnly ? std::min(LeftCol() + VisibleColCount(), ColCount() - 1) : ColCount() - 1;
    while (firstCol - 1 >= leftLimit && groupOf(firstCol - 1) == group) --firstCol;
    while (lastCol + 1 <= rightLimit && groupOf(lastCol + 1) == group) ++lastCol;
    const int line = (d.options & dgColLines) ? 1 : 0;
    const TRect leftCell = CellRect(std::max(firstCol, LeftCol()), 0);
    if (firstCol >= LeftCol()) {
      rect.Left = leftCell.Left;
    } else {
      rect.Left = leftCell.Left;
      // A scrolled-off column has no usable cell rectangle, so the left edge is counted back from
      // LeftCol. If that cell starts at 30 and one hidden 50-pixel column precedes it with a line
      // of 1, the edge is -21.
      for (int col = firstCol; col < LeftCol(); ++col) rect.Left -= ColWidths(col) + line;
    }
    // Starting one line short cancels the line added after the last column. From 30, widths 50 and
    // 60 with a line of 1 end at 29 + 51 + 61 = 141.
    rect.Right = rect.Left - line;
    for (int col = firstCol; col <= lastCol; ++col) rect.Right += ColWidths(col) + line;
  }
  rect.Bottom = rect.Top + RowHeights(0) / 2;
  return rect;
}

// Uses y to choose between the two levels of a grouped title. With titles off the result is an
// empty rectangle.
void TdcCustomDBGrid::GetTitleRectAt(int ACol, TRect& rect, int y) {
  if (!(dc_->options & dgTitles)) {
    rect = TRect{};
    return;
  }
  rect = GetTitleCellRect(ACol, 0);
  if (ColumnByIndex(ACol - dc_->indicatorOffset)->GetGroupName().isEmpty()) return;
  const TRect cell = GetCellRect(ACol, 0);
  if (y < cell.Top + cell.Height() / 2) {
    int first = 0, last = 0;
    rect = GetGroupHeaderRect(ACol, false, first, last);
    // A hit on the group header yields the full title height, so the rectangle covers the header
    // and the column titles beneath it.
    rect.Bottom = cell.Bottom;
  }
}

// Returns one pixel past the bottom of the last row that fits completely.
int TdcCustomDBGrid::GetLastRowBottom() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TRect last = CellRect(LeftCol(), info.Vert.LastFullVisibleCell);
  return last.Bottom + 1;
}

// --- The paint cycle ---

void TdcCustomDBGrid::Paint() {
  Private& d = *dc_;
  TCanvas* window = Canvas();
  const bool direct = UseDirectCanvas();
  // The base version is called on purpose: the bitmap and the background must include the footer
  // band, which ClientRect leaves out.
  const TRect client = TCustomGrid::GetClientRect();
  if (!direct) d.paintBitmap->SetSize(std::max(1, client.Right), std::max(1, client.Bottom));
  TCanvas* canvas = direct ? window : d.paintBitmap->Canvas();
  // Resets the shared paint state on every exit, also when an event handler throws, so that
  // paintCanvas is not kept beyond this paint.
  struct PaintScope {
    Private& d;
    ~PaintScope() {
      d.painting = false;
      d.paintCanvas = nullptr;
    }
  } scope{d};
  d.paintCanvas = canvas;
  d.painting = true;
  canvas->SetFont(Font());
  // Measured once per paint and after the font is set, because the answer depends on the font and
  // holds for all data rows.
  d.rowsHoldOneLine = RectHoldsOneTextLine(canvas, Rect(0, 0, 100, DefaultRowHeight()), DT_WORDBREAK);
  TdcGridPaintOptions* paint = d.paintOptions.get();
  // Must come before the background is laid down, since the build itself draws into the grid's
  // off-screen bitmap.
  if (paint->BlendBitmapsDirty && paint->HasBackground()) paint->BuildBackgroundBitmaps(false);
  const TRect cells = ClientRect();
  if (paint->BackgroundCopy) {
    canvas->CopyRect(client, paint->BackgroundCopy->Canvas(), client);
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
  }
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // With no open data the area is first filled in the title colour, then the part from the first
  // data cell onward in the grid colour, unless a picture already covers it.
  if (!d.dataLink->Active()) {
    FillFixed(cells, TitleColor());
    const TRect firstData = CellRect(LeftCol(), d.titleRows);
    if (!IsRectEmpty(firstData) && !paint->BackgroundCopy) {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(Rect(firstData.Left, firstData.Top, cells.Right, cells.Bottom));
    }
  }
  // Raised between background and cells, so what a handler draws lies beneath the cells.
  if (OnBeforePaint) OnBeforePaint(this);
  DrawCellWalk(info);
  PaintPadColumn(info);
  PaintGridLines();
  // The frame marks a single cell, so it is left out when whole rows are selected or an editor is
  // always shown. The column must be in view, or be a fixed one when fixed columns are editable.
  if (!IsDesigning() && d.dataLink->Active() && Focused() && !(d.options & (dgAlwaysShowEditor | dgRowSelect)) &&
      ((Col() >= LeftCol() && Col() <= info.Horz.LastFullVisibleCell) ||
       ((d.options & dgFixedEditable) && Col() < FixedCols())))
    DrawHighlightFocusRect(canvas, GetCellRect(Col(), Row()));
  if (d.options & dgShowFooter) PaintFooter(info);
  PaintColumnDrag(canvas);
  if (!direct) window->Draw(0, 0, d.paintBitmap.get());
  // Comes after the bitmap has been copied to the window, which would otherwise cover these lines.
  DrawOverlayLines();
}

void TdcCustomDBGrid::DrawCellWalk(const TGridDrawInfo& info) {
  Private& d = *dc_;
  const TRect clip = PaintArea();
  const TGridRect selection = Selection();
  const bool focused = Focused();
  const bool active = d.dataLink->Active();
  // Visits one region from its starting pixel until the stop coordinate is reached or the columns
  // and rows run out. The caller's fixed state is the base to which focus and selection are added.
  const auto walk = [&](int firstCol, int firstRow, int startX, int startY, int stopX, int stopY,
                        TGridDrawState fixed) {
    TRect where;
    where.Top = startY;
    for (int row = firstRow; where.Top < stopY && row < RowCount(); ++row) {
      where.Left = startX;
      where.Bottom = where.Top + info.Vert.GetExtent(row);
      for (int col = firstCol; where.Left < stopX && col < ColCount(); ++col) {
        where.Right = where.Left + info.Horz.GetExtent(col);
        // Hidden cells of zero size and cells outside the area to paint are skipped, but the
        // position still advances past them.
        if (where.Right > where.Left && where.Bottom > where.Top && Meets(where, clip)) {
          TGridDrawState state = fixed;
          if (focused && row == Row() && col == Col()) state |= gdFocused;
          if (PointInGridRect(col, row, selection)) state |= gdSelected;
          // The focused cell is not drawn while the in-place editor is open over it.
          const bool editorCovers = (state & gdFocused) && (Options() & dgEditing) && EditorMode() && !IsDesigning();
          if (!editorCovers) {
            if (row == 0 && d.titleRows > 0 && col >= d.indicatorOffset) {
              int first = 0, last = 0;
              const TRect group = GetGroupHeaderRect(col, false, first, last);
              const bool grouped = first != last || !ColumnByIndex(col - d.indicatorOffset)->GetGroupName().isEmpty();
              // The group header is drawn once, by the first of its columns that is walked. For a
              // group over columns 3 to 6 with LeftCol at 5, column 5 draws it, using a rectangle
              // that begins off to the left. Each column then draws its own title in the lower
              // half.
              if (grouped && col == std::max(first, col < FixedCols() ? first : LeftCol())) DrawCell(col, row, group, state);
              DrawCell(col, row, grouped ? GetTitleCellRect(col, row) : where, state);
            } else {
              DrawCell(col, row, where, state);
            }
          }
        }
        where.Left = where.Right + info.Horz.EffectiveLineWidth;
      }
      where.Top = where.Bottom + info.Vert.EffectiveLineWidth;
    }
  };
  const TGridAxisDrawInfo& horz = info.Horz;
  const TGridAxisDrawInfo& vert = info.Vert;
  // The order is corner, scrolling titles, fixed columns, data cells. Without active data only the
  // first two are drawn.
  walk(0, 0, 0, 0, horz.FixedBoundary, vert.FixedBoundary, gdFixed);
  walk(LeftCol(), 0, horz.FixedBoundary, 0, horz.GridBoundary, vert.FixedBoundary, gdFixed);
  if (!active) return;
  walk(0, TopRow(), 0, vert.FixedBoundary, horz.FixedBoundary, vert.GridBoundary, gdFixed);
  walk(LeftCol(), TopRow(), horz.FixedBoundary, vert.FixedBoundary, horz.GridBoundary, vert.GridBoundary, {});
}

// --- Lines ---

void TdcCustomDBGrid::HLine(int x1, int x2, int y, TColor color) {
  TCanvas* canvas = GetPaintCanvas();
  canvas->Brush()->SetColor(color);
  canvas->FillRect(Rect(x1, y, x2, y + 1));
}

void TdcCustomDBGrid::VLine(int x, int y1, int y2, TColor color) {
  TCanvas* canvas = GetPaintCanvas();
  canvas->Brush()->SetColor(color);
  canvas->FillRect(Rect(x, y1, x + 1, y2));
}

void TdcCustomDBGrid::FillFixed(const TRect& rect, TColor color) {
  TCanvas* canvas = GetPaintCanvas();
  canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
}

// Decides whether a line lies on white. The dynamic style looks at the given brush colour, the
// other styles at the grid's colour, and a background picture counts as white. Colours are
// resolved first, because a system colour may also turn out white.
bool TdcCustomDBGrid::CellIsWhite(TColor brushColor) {
  const TColor color = dc_->lineStyle == glsDynamic ? brushColor : Color();
  return ColorToRGB(color) == clWhite || dc_->paintOptions->HasBackground();
}

// The line under one cell (and the raised top of a 3D row).
void TdcCustomDBGrid::DrawRowLine(int ACol, int ARow, const TRect& cellRect) {
  Private& d = *dc_;
  // Title rows and indicator columns get their lines from PaintGridLines instead.
  if (d.hideAllLines || ARow < d.titleRows || ACol < d.indicatorOffset) return;
  const bool fixed = ACol < FixedCols();
  // Fixed columns and scrolling columns obey different options: the first have lines unless
  // disabled, the second only when enabled.
  if ((fixed && (d.options & dgRowLinesDisableFixed)) || (!fixed && !(d.options & dgRowLines))) return;
  TCanvas* canvas = GetPaintCanvas();
  // The brush still holds the colour the cell was filled with, so it must be read before a line
  // changes it.
  bool white = CellIsWhite(canvas->Brush()->Color());
  if (ColorToRGB(Color()) == clWhite && !fixed) {
    const bool highlighted = IsRowHighlighted(ACol - d.indicatorOffset, ARow - d.titleRows, {}, QString());
    // A highlighted cell in a white grid has a coloured brush, yet counts as white so that its
    // line matches the rest of the grid.
    if (highlighted) white = true;
  }
  const TRect box = Rect(cellRect.Left, cellRect.Top, cellRect.Right, cellRect.Top + RowHeights(ARow));
  const TdcGridLineColors& colors = *d.lineColors;
  const TColor savedBrush = canvas->Brush()->Color();
  if (d.cellInfo.ShowBottomLine) {
    if (d.lineStyle == glsSingle || (d.lineStyle == glsDynamic && white)) {
      // Box.Bottom is the first pixel below the row, and the extra pixel on the right bridges the
      // gap to the next column.
      HLine(box.Left, box.Right + 1, box.Bottom, colors.DataColor());
    } else {
      HLine(box.Left, box.Right + 1, box.Bottom, colors.ShadowColor());
      // A current row shown by row selection or its own colour gets no bright top line, provided
      // the grid is focused or always shows its editor.
      const bool currentRaised = ARow == Row() && (Focused() || (d.options & dgAlwaysShowEditor)) &&
                                 ((d.options & dgRowSelect) || d.paintOptions->ActiveRecordColor() != clNone);
      if (!currentRaised && d.cellInfo.StartsGroup) HLine(box.Left, box.Right, box.Top, colors.HighlightColor());
    }
  }
  // HLine changed the brush, so the cell's colour is put back for the caller.
  canvas->Brush()->SetColor(savedBrush);
}

void TdcCustomDBGrid::PaintTitleLines(const TGridDrawInfo& info) {
  Private& d = *dc_;
  const TdcGridLineColors& colors = *d.lineColors;
  const int titleBottom = RowHeights(0);
  const auto groupOf = [this, &d](int col) { return ColumnByIndex(col - d.indicatorOffset)->GetGroupName(); };
  const auto visit = [&](int col) {
    const TRect cell = CellRect(col, 0);
    if (IsRectEmpty(cell)) return;
    const int right = cell.Left + ColWidths(col);
    const QString group = col >= d.indicatorOffset ? groupOf(col) : QString();
    // Between two columns of one group the vertical lines start at the middle, leaving the shared
    // header undivided: with a title height of 40 they run from 20 to 40.
    const bool sharesLeft = !group.isEmpty() && col > d.indicatorOffset && groupOf(col - 1) == group;
    const bool sharesRight = !group.isEmpty() && col + 1 < ColCount() && groupOf(col + 1) == group;
    const int middle = titleBottom / 2;
    HLine(cell.Left, right, 0, colors.HighlightColor());
    VLine(cell.Left, sharesLeft ? middle : 0, titleBottom, colors.HighlightColor());
    if (!group.isEmpty()) {
      HLine(cell.Left, right + (sharesRight ? 1 : 0), middle, colors.HighlightColor());
      HLine(cell.Left, right + (sharesRight ? 1 : 0), middle - 1, colors.FixedColor());
    }
    VLine(right, sharesRight ? middle : 0, titleBottom, colors.FixedColor());
    HLine(cell.Left, right + 1, titleBottom, colors.FixedColor());
    // Raised buttons get an extra shadow inside the right and bottom edges. The pressed column
    // goes without, as DrawTitleButtonDown gives it a sunken frame.
    if (d.titleButtons && !(col == d.pressedCol)) {
      VLine(right - 1, sharesRight ? middle : 0, titleBottom, colors.ShadowColor());
      HLine(cell.Left, right, titleBottom - 1, colors.ShadowColor());
    }
  };
  for (int col = 0; col < FixedCols(); ++col) visit(col);
  // One column past the last fully visible one is included, because it may be partly in view.
  for (int col = LeftCol(); col <= std::min(info.Horz.LastFullVisibleCell + 1, ColCount() - 1); ++col) visit(col);
  // Once the last column is in view, the title's edges continue through the empty space to its
  // right.
  if (LeftCol() + VisibleColCount() >= ColCount() && d.padColumnStyle != pcsPlain) {
    const int end = info.Horz.GridBoundary;
    HLine(end, info.Horz.GridExtent, 0, colors.HighlightColor());
    if (d.padColumnStyle == pcsPadHeader) HLine(end, info.Horz.GridExtent, titleBottom, colors.FixedColor());
  }
}

void TdcCustomDBGrid::PaintGridLines() {
  Private& d = *dc_;
  if (d.hideAllLines) return;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TdcGridLineColors& colors = *d.lineColors;
  // Flat lines are one pixel in the data colour; otherwise a shadow line and a bright line beside
  // it give a raised look.
  const bool flat = d.lineStyle == glsSingle || (d.lineStyle == glsDynamic && CellIsWhite(Color()));
  // Column lines begin below the title row and its line, since PaintTitleLines draws the title's
  // own borders.
  const int top = d.titleRows > 0 ? RowHeights(0) + info.Vert.EffectiveLineWidth : 0;
  const bool active = d.dataLink->Active();
  const int rows = active ? std::max(0, RowCount() - d.titleRows) : 0;
  // Without rows this equals top, so the vertical lines shrink to a single pixel.
  const int dataBottom = rows > 0 ? CellRect(LeftCol(), RowCount() - 1).Bottom : top;
  if (d.options & dgColLines) {
    for (int col = LeftCol(); col < ColCount(); ++col) {
      const TRect cell = CellRect(col, 0);
      if (IsRectEmpty(cell)) continue;
      const int right = cell.Left + ColWidths(col);
      if (right >= info.Horz.GridExtent) break;
      if (flat) {
        VLine(right, top, dataBottom + 1, colors.DataColor());
      } else {
        VLine(right, top, dataBottom + 1, colors.ShadowColor());
        VLine(right + 1, top, dataBottom + 1, colors.HighlightColor());
      }
    }
  }
  if (active && FixedCols() > 0) {
    const int fixedRight = info.Horz.FixedBoundary - info.Horz.EffectiveLineWidth;
    if (!((d.options & dgRowLinesDisableFixed) && !(d.options & dgTitles))) {
      // Every fixed cell of a data row is raised alike, the first one too,
      // so that rows moved by a scroll look as rows painted afresh.
      if (d.titleRows > 0 && !(d.options & dgRowLinesDisableFixed))
        HLine(0, fixedRight, RowHeights(0) + 1, colors.HighlightColor());
      for (int row = d.titleRows; row < RowCount(); ++row) {
        const TRect cell = CellRect(0, row);
        if (IsRectEmpty(cell)) continue;
        if (d.options & dgRowLinesDisableFixed) continue;
        // The line under the last row can be switched off. Its bright lower edge is drawn only
        // when the pad style continues the fixed cells below the data.
        if (!(d.options & dgHideBottomDataLine) || row + 1 < RowCount()) {
          HLine(0, fixedRight, cell.Bottom, colors.FixedColor());
          if (row + 1 < RowCount() || d.padColumnStyle == pcsPadHeaderAndData)
            HLine(0, fixedRight, cell.Bottom + 1, colors.HighlightColor());
        }
      }
    }
    if (!(d.options & dgColLinesDisableFixed)) {
      for (int col = 0; col < FixedCols(); ++col) {
        const TRect cell = CellRect(col, 0);
        const int right = cell.Left + ColWidths(col);
        VLine(right, 0, dataBottom + 1, colors.FixedColor());
        VLine(right + 1, 0, dataBottom + 1, colors.HighlightColor());
      }
      if (d.indicatorOffset > 0) VLine(0, 0, dataBottom + 1, colors.HighlightColor());
    }
  }
  if (d.options & dgTitles) PaintTitleLines(info);
  // Closes the right side of the data when the last column is in view. For the padded styles the
  // second pair of lines is painted over the first at the same position.
  if (LeftCol() + VisibleColCount() >= ColCount() && active) {
    const int right = info.Horz.GridBoundary - info.Horz.EffectiveLineWidth;
    if (!((d.options & dgRowLines) && (d.options & dgColLines))) VLine(right, top, dataBottom + 1, colors.FixedColor());
    if (d.padColumnStyle != pcsPlain) {
      VLine(right, top, dataBottom + 1, flat ? colors.DataColor() : colors.ShadowColor());
      VLine(right + 1, top, dataBottom + 1, colors.HighlightColor());
    }
  }
  // Below the last record the fixed columns continue as fixed cells.
  if (active && d.padColumnStyle == pcsPadHeaderAndData && FixedCols() > 0 && dataBottom + 1 < ClientHeight()) {
    const int fixedRight = info.Horz.FixedBoundary - info.Horz.EffectiveLineWidth;
    FillFixed(Rect(0, dataBottom + 2, fixedRight, ClientHeight()), TitleColor());
    HLine(0, fixedRight + 1, dataBottom + 1, colors.FixedColor());
    VLine(fixedRight, dataBottom + 1, ClientHeight(), colors.FixedColor());
    VLine(0, dataBottom + 2, ClientHeight(), colors.HighlightColor());
  }
  // Comes last so that the sunken frame covers the title borders just drawn.
  DrawTitleButtonDown();
}

void TdcCustomDBGrid::DrawTitleButtonDown() {
  Private& d = *dc_;
  if (d.pressedCol < 0 || !d.titleButtons || !(d.options & dgTitles)) return;
  TRect rect;
  if (d.pressedGroup) {
    int first = 0, last = 0;
    // The span is limited to visible columns, so the frame's left edge does not start at a group
    // column that has been scrolled away.
    rect = GetGroupHeaderRect(d.pressedCol, true, first, last);
    rect.Bottom -= 1;
  } else {
    rect = GetTitleCellRect(d.pressedCol, 0);
  }
  // Without horizontal lines the frame is kept two pixels shorter at the bottom.
  if (!HasHorzLines()) rect.Bottom -= 2;
  HLine(rect.Left, rect.Right, rect.Top, clBlack);
  VLine(rect.Left, rect.Top, rect.Bottom, clBlack);
  // The grey lines one pixel inside the black ones make the button look pressed in.
  HLine(rect.Left + 1, rect.Right, rect.Top + 1, clGray);
  VLine(rect.Left + 1, rect.Top + 1, rect.Bottom, clGray);
  if (!d.pressedGroup) HLine(rect.Left, rect.Right, rect.Bottom - 1, clGray);
}

// --- Pad column and footer ---

void TdcCustomDBGrid::PaintPadColumn(const TGridDrawInfo& info) {
  Private& d = *dc_;
  // Nothing to fill when more columns follow on the right and the cells already reach the edge.
  if (LeftCol() + VisibleColCount() < ColCount() && info.Horz.GridBoundary >= info.Horz.GridExtent) return;
  // With column lines the pad starts after the last line; without them it also covers that gap, so
  // a boundary of 200 and a line width of 1 start at 199.
  const int left = info.Horz.GridBoundary - ((d.options & dgColLines) ? 0 : info.Horz.EffectiveLineWidth);
  const int right = info.Horz.GridExtent;
  if (left >= right) return;
  const TRect client = ClientRect();
  switch (d.padColumnStyle) {
    case pcsPadHeaderAndData:
      FillFixed(Rect(left - (d.hideAllLines ? 1 : 0), 0, right, client.Bottom), TitleColor());
      if (!d.hideAllLines) VLine(left, 0, client.Bottom, d.lineColors->HighlightColor());
      break;
    case pcsPadHeader:
      if (d.options & dgTitles) {
        FillFixed(Rect(left, 0, right, RowHeights(0) + (HasHorzLines() ? 1 : 0)), TitleColor());
        if ((d.options & dgColLines) && !d.hideAllLines) VLine(left, 0, RowHeights(0), d.lineColors->HighlightColor());
      }
      break;
    case pcsPlain: break;
  }
}

void TdcCustomDBGrid::PaintFooter(const TGridDrawInfo& info) {
  Private& d = *dc_;
  TCanvas* canvas = GetPaintCanvas();
  const TdcGridLineColors& colors = *d.lineColors;
  TRect band = GetFooterRect();
  // In the plain style the footer ends with the last column instead of running across the whole
  // width, and it gets its own black border.
  if (d.padColumnStyle == pcsPlain) band.Right = std::min(band.Right, info.Horz.GridBoundary);
  FillFixed(band, d.footerColor);
  VLine(band.Left, band.Top, band.Bottom, colors.HighlightColor());
  if (d.padColumnStyle == pcsPlain) {
    HLine(band.Left, band.Right, band.Top, clBlack);
    VLine(band.Right - 1, band.Top, band.Bottom, clBlack);
    HLine(band.Left, band.Right - 1, band.Top + 1, colors.HighlightColor());
  }
  HLine(band.Left, band.Right, band.Bottom - 1, clBlack);
  // Without active data the footer stays an empty band.
  if (!d.dataLink->Active()) return;
  canvas->SetFont(Font());
  const int textHeight = canvas->TextHeight(QStringLiteral("A"));
  const auto paintCell = [&](int col) {
    const TRect cell = CellRect(col, 0);
    if (IsRectEmpty(cell)) return;
    const int dataCol = col - d.indicatorOffset;
    TField* field = Fields(dataCol);
    const QString text = ColumnByIndex(dataCol)->FooterValue();
    bool defaultDrawing = true;
    canvas->Brush()->SetColor(d.footerCellColor);
    // Brush and font are set again for each cell, because the handler of the previous cell may
    // have changed them.
    canvas->SetFont(Font());
    const TRect cellRect = Rect(cell.Left, band.Top + 2, cell.Left + ColWidths(col), band.Bottom - 2);
    if (OnDrawFooterCell) OnDrawFooterCell(this, canvas, cellRect, field, text, defaultDrawing);
    // A handler that clears defaultDrawing has painted the cell itself. A column without footer
    // text shows the plain band and no box.
    if (!defaultDrawing || text.isEmpty()) return;
    TRect box = Rect(cellRect.Left, band.Top + 1, cellRect.Right, band.Bottom - 1);
    // The last column's box grows by one pixel on each side when the pad leaves room for it.
    if (col == ColCount() - 1 && d.padColumnStyle != pcsPlain && box.Right + 1 < band.Right) {
      box.Left -= 1;
      box.Right += 1;
    }
    FillFixed(box, d.footerCellColor);
    HLine(box.Left, box.Right, box.Top, colors.ShadowColor());
    VLine(box.Left, box.Top, box.Bottom, colors.ShadowColor());
    if (d.options & dgFooter3DCells) {
      HLine(box.Left + 1, box.Right - 1, box.Top + 1, clBlack);
      VLine(box.Left + 1, box.Top + 1, box.Bottom - 1, clBlack);
      HLine(box.Left, box.Right, box.Bottom - 1, colors.HighlightColor());
      VLine(box.Right - 1, box.Top, box.Bottom, colors.HighlightColor());
      HLine(box.Left + 1, box.Right - 1, box.Bottom - 2, clBtnFace);
      VLine(box.Right - 2, box.Top + 1, box.Bottom - 1, clBtnFace);
    } else {
      HLine(box.Left, box.Right, box.Bottom - 1, colors.HighlightColor());
      VLine(box.Right - 1, box.Top, box.Bottom, colors.HighlightColor());
    }
    // Leaves 5 pixels on the left and 2 on the right: a column 80 wide has its text from 5 to 78,
    // measured from the box. Vertically, a text of 14 in a box of 20 starts 3 down.
    TRect textRect = Rect(box.Left + 5, box.Top + (box.Height() - textHeight) / 2, box.Left + 5 + ColWidths(col) - 7,
                          box.Bottom);
    // Indexed by the field's alignment value, so the order must match that enumeration: left,
    // right, centre. A column without a field is aligned left.
    static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    canvas->SetBkMode(TRANSPARENT);
    canvas->Font()->SetColor(Font()->Color());
    // Only a numeric column's footer is a number that '#' marks may stand for.
    const QString shown = NumberCellFlag(field) ? FitNumberText(text, textRect.Width(), canvas) : text;
    canvas->DrawText(shown, textRect,
                     DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | kAlign[field ? field->Alignment() : taLeftJustify]);
  };
  // Fixed data columns are painted first, then the scrolling ones from LeftCol; columns hidden
  // between the two are passed over.
  for (int col = d.indicatorOffset; col < FixedCols(); ++col) paintCell(col);
  for (int col = LeftCol(); col < ColCount(); ++col) paintCell(col);
}

// --- Scrolling and the wheel ---

void TdcCustomDBGrid::TopLeftChanged() {
  Private& d = *dc_;
  // The hint and the expand button belong to a cell at the old scroll position, so both are put
  // away first.
  HideCellHint();
  CollapseExpandButtonOf(this);
  TCustomGrid::TopLeftChanged();
  if (OnLeftColChanged) OnLeftColChanged(this, LeftCol());
  if (!HandleAllocated()) return;
  const TRect client = TCustomGrid::GetClientRect();
  // Group headers span several columns and depend on LeftCol, so the whole title strip is
  // repainted. The footer lies outside the client area and is requested separately.
  if (d.titleRows > 0) ContainerWidget()->update(QRect(0, 0, client.Right, RowHeights(0) + 1));
  InvalidateFooter();
}

// One wheel step moves the dataset to the next record rather than scrolling the view. The answer
// is true even without active data, so the event counts as handled.
bool TdcCustomDBGrid::DoMouseWheelDown(TShiftState, const TPoint&) {
  TDataSet* dataSet = dc_->dataLink->DataSet();
  if (DataSource() && dataSet && dc_->dataLink->Active()) dataSet->Next();
  return true;
}

// The counterpart for the other direction, moving to the prior record under the same conditions.
bool TdcCustomDBGrid::DoMouseWheelUp(TShiftState, const TPoint&) {
  TDataSet* dataSet = dc_->dataLink->DataSet();
  if (DataSource() && dataSet && dc_->dataLink->Active()) dataSet->Prior();
  return true;
}
