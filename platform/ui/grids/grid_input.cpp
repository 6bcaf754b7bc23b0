// TCustomGrid input: keyboard movement, selecting with the mouse, sizing and
// moving columns and rows, the timer that scrolls while the mouse is held
// beyond the visible cells, the wheel and the focus messages.
#include "platform/ui/grids/custom_grid.h"

#include "platform/ui/core/screen.h"
#include "platform/ui/grids/custom_grid_private.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <algorithm>

namespace {

// Turns keys, mouse messages, timer ticks and focus changes into moves of the current cell, the
// anchor, the scroll position and the in-place editor. A mouse action is a small state machine
// kept in gridState: MouseDown chooses the state, MouseMove and the timer follow it,
// FinishMouseAction commits it from MouseUp, and WMCancelMode drops it without committing. The
// sizing and moving fields have meaning only while their state is active. Cell geometry is worked
// out afresh by CalcDrawInfo in each handler that needs it, since scrolling changes which cell
// lies under a pixel.
constexpr int kScrollTimer = 1;
constexpr int kScrollInterval = 60;

// The first pixel of cells [first, index) of the axis as painted now.
int LineStart(const TGridAxisDrawInfo& axis, int index) {
  int pos = 0;
  // Fixed cells stay in view while the others are painted from FirstGridCell on, so cells scrolled
  // away add nothing: with one fixed cell, FirstGridCell 4 and index 6, the sum covers cells 0, 4
  // and 5.
  const int count = std::min(index, axis.FixedCellCount);
  for (int cell = 0; cell < count; ++cell) pos += axis.GetExtent(cell) + axis.EffectiveLineWidth;
  if (index >= axis.FixedCellCount)
    for (int cell = axis.FirstGridCell; cell < index; ++cell) pos += axis.GetExtent(cell) + axis.EffectiveLineWidth;
  return pos;
}

}  // namespace

// --- Keyboard ---

bool TCustomGrid::CanGridAcceptKey(Word, TShiftState) { return true; }

// Steps cell by cell in reading order, wrapping at row ends and from the last row to the first,
// and skips columns without a tab stop. With 5 columns, 1 of them fixed, Tab from column 4 of row
// 2 goes to column 1 of row 3. Reaching the starting column again ends the loop, so a grid without
// tab stops does not loop forever.
void TCustomGrid::TabMove(TGridCoord& current, bool forward) const {
  const int start = current.X;
  do {
    if (forward) {
      if (++current.X >= g_->colCount) {
        current.X = g_->fixedCols;
        if (++current.Y >= g_->rowCount) current.Y = g_->fixedRows;
      }
    } else if (--current.X < g_->fixedCols) {
      current.X = g_->colCount - 1;
      if (--current.Y < g_->fixedRows) current.Y = g_->rowCount - 1;
    }
  } while (!TabStops(current.X) && current.X != start);
}

void TCustomGrid::KeyDown(Word& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (!CanGridAcceptKey(key, shift)) key = 0;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // One less than the number of fully visible cells, so paging keeps one line in view: rows 1 to
  // 10 visible give 9, and Page Down puts row 10 at the top. The minimum of 1 keeps paging moving
  // when a single cell fills the view.
  const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - LeftCol());
  const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - TopRow());
  const bool rowSelect = g_->options & goRowSelect;
  TGridCoord newCurrent = g_->current;
  TGridCoord newTopLeft = g_->topLeft;
  // Ctrl with Up or Down scrolls without moving the current cell, while the other Ctrl keys here
  // move it; Ctrl+Left and Ctrl+Right shift cell and view by the same page, so the cell keeps its
  // place on screen.
  if (shift & ssCtrl) {
    switch (key) {
      case VK_UP: --newTopLeft.Y; break;
      case VK_DOWN: ++newTopLeft.Y; break;
      case VK_LEFT:
        if (!rowSelect) {
          newCurrent.X -= pageWidth;
          newTopLeft.X -= pageWidth;
        }
        break;
      case VK_RIGHT:
        if (!rowSelect) {
          newCurrent.X += pageWidth;
          newTopLeft.X += pageWidth;
        }
        break;
      case VK_PRIOR: newCurrent.Y = TopRow(); break;
      case VK_NEXT: newCurrent.Y = info.Vert.LastFullVisibleCell; break;
      case VK_HOME:
        newCurrent = {g_->fixedCols, g_->fixedRows};
        break;
      case VK_END:
        newCurrent = {g_->colCount - 1, g_->rowCount - 1};
        break;
      default: break;
    }
  } else {
    switch (key) {
      case VK_UP: --newCurrent.Y; break;
      case VK_DOWN: ++newCurrent.Y; break;
      case VK_LEFT:
        if (rowSelect)
          --newCurrent.Y;
        else
          --newCurrent.X;
        break;
      case VK_RIGHT:
        if (rowSelect)
          ++newCurrent.Y;
        else
          ++newCurrent.X;
        break;
      case VK_NEXT:
        newCurrent.Y += pageHeight;
        newTopLeft.Y += pageHeight;
        break;
      case VK_PRIOR:
        newCurrent.Y -= pageHeight;
        newTopLeft.Y -= pageHeight;
        break;
      case VK_HOME:
        if (rowSelect)
          newCurrent.Y = g_->fixedRows;
        else
          newCurrent.X = g_->fixedCols;
        break;
      case VK_END:
        if (rowSelect)
          newCurrent.Y = g_->rowCount - 1;
        else
          newCurrent.X = g_->colCount - 1;
        break;
      case VK_TAB:
        if (!(shift & ssAlt)) {
          TabMove(newCurrent, !(shift & ssShift));
          shift = {};  // Shift+Tab moves back, it does not extend the selection
        }
        break;
      case VK_F2: SetEditorMode(true); break;
      default: break;
    }
  }
  // The moves above may overshoot freely and are clamped here. The inner max keeps the bounds in
  // order when maxTopLeft falls below the fixed cells, as std::clamp is undefined with its lower
  // bound above the upper one.
  const TGridCoord maxTopLeft = CalcMaxTopLeft({g_->colCount - 1, g_->rowCount - 1}, info);
  newTopLeft.X = std::clamp(newTopLeft.X, g_->fixedCols, std::max(g_->fixedCols, maxTopLeft.X));
  newTopLeft.Y = std::clamp(newTopLeft.Y, g_->fixedRows, std::max(g_->fixedRows, maxTopLeft.Y));
  if (!(newTopLeft == g_->topLeft)) MoveTopLeft(newTopLeft.X, newTopLeft.Y);
  newCurrent.X = std::clamp(newCurrent.X, g_->fixedCols, g_->colCount - 1);
  newCurrent.Y = std::clamp(newCurrent.Y, g_->fixedRows, g_->rowCount - 1);
  if (!(newCurrent == g_->current)) FocusCell(newCurrent.X, newCurrent.Y, !(shift & ssShift));
}

void TCustomGrid::KeyPress(QChar& key) {
  TCustomControl::KeyPress(key);
  if (!(g_->options & goAlwaysShowEditor) && key == QChar(u'\r')) {
    if (g_->editorMode)
      HideEditor();
    else
      ShowEditor();
    key = QChar();
  }
}

void TCustomGrid::WMChar(TMessage& message) {
  const auto ch = static_cast<char16_t>(message.WParam);
  // Backspace (8) and characters from the space upwards open the editor and become its first
  // input; other control characters and Ctrl combinations take the ordinary path.
  if ((g_->options & goEditing) && (ch == 8 || ch >= 32) && !(KeyDataToShiftState(message.LParam) & ssCtrl))
    ShowEditorChar(QChar(ch));
  else
    TCustomControl::WMChar(message);
}

void TCustomGrid::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_WANTARROWS;
  // Row selection rules out the in-place editor, so such a grid asks for the arrows alone and does
  // not claim Tab.
  if (g_->options & goRowSelect) return;
  if (g_->options & goTabs) message.Result |= DLGC_WANTTAB;
  if (g_->options & goEditing) message.Result |= DLGC_WANTCHARS;
}

// --- Mouse ---

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs, TGridDrawInfo& fixedInfo) {
  state = gsNormal;
  index = -1;
  TGridOptions options = g_->options;
  if (IsDesigning()) options |= goColSizing | goRowSizing;
  if (!(options & (goColSizing | goRowSizing))) return;
  const auto calcAxis = [&](const TGridAxisDrawInfo& axis, int pos, TGridState newState) {
    // Widens a thin line into an easier target: a 1 pixel line gives back 3, so a boundary at 100
    // is caught from 97 to 104.
    int range = axis.EffectiveLineWidth;
    int back = 0;
    if (range < 7) {
      range = 7;
      back = (range - axis.EffectiveLineWidth) / 2;
    }
    int line = axis.FixedBoundary;
    for (int cell = axis.FirstGridCell; cell < axis.GridCellCount; ++cell) {
      line += axis.GetExtent(cell);
      if (line > axis.GridBoundary) break;
      if (pos >= line - back && pos <= line - back + range) {
        state = newState;
        sizingPos = line;
        // The distance from pointer to line, added back in MouseMove: grabbing at 98 a line at 100
        // stores 2, so the line does not jump to the pointer.
        sizingOfs = line - pos;
        index = cell;
        return;
      }
      line += axis.EffectiveLineWidth;
    }
    // When cells fill the view, the last one can be cut off with its own line out of reach, so the
    // view's edge stands in for it. If no cell follows the last full one, the index equals the
    // cell count, which FinishMouseAction rejects.
    if (axis.GridBoundary == axis.GridExtent && pos >= axis.GridExtent - back && pos <= axis.GridExtent) {
      state = newState;
      sizingPos = axis.GridExtent;
      sizingOfs = axis.GridExtent - pos;
      index = axis.LastFullVisibleCell + 1;
    }
  };
  fixedInfo.Vert.GridExtent = ClientHeight();
  fixedInfo.Horz.GridExtent = ClientWidth();
  // Columns are sized only from within the fixed rows and rows only from within the fixed columns,
  // so a press among the data cells never starts sizing.
  if (X > fixedInfo.Horz.FixedBoundary && (options & goColSizing)) {
    if (Y >= fixedInfo.Vert.FixedBoundary) return;
    calcAxis(fixedInfo.Horz, X, gsColSizing);
  } else if (Y > fixedInfo.Vert.FixedBoundary && (options & goRowSizing)) {
    if (X >= fixedInfo.Horz.FixedBoundary) return;
    calcAxis(fixedInfo.Vert, Y, gsRowSizing);
  }
}

int TCustomGrid::ResizeLine(const TGridAxisDrawInfo& axis) const {
  // The new size is the dragged line minus the start of its cell: a start at 80 and a line at 140
  // give 60, and a line dragged before the start gives a negative value.
  return g_->sizingPos - LineStart(axis, g_->sizingIndex);
}

bool TCustomGrid::BeginColumnDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::CheckColumnDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::EndColumnDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::BeginRowDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::CheckRowDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::EndRowDrag(int&, int&, const TPoint&) { return true; }

void TCustomGrid::SetMouseCursorShape(TGridState state) {
  if (!HandleAllocated()) return;
  QWidget* port = ContainerWidget();
  if (state == gsColSizing)
    port->setCursor(Qt::SplitHCursor);
  else if (state == gsRowSizing)
    port->setCursor(Qt::SplitVCursor);
  else
    port->setCursor(Screen->Cursors(Cursor() == crDefault ? crArrow : Cursor()));
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int X, int Y) {
  if (!IsDesigning() && CanFocus()) {
    SetFocus();
    // The focus may not have arrived, for example when another control keeps it; the press then
    // does nothing more and the capture is let go.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (button == mbLeft && (shift & ssDouble)) {
    DblClick();
  } else if (button == mbLeft) {
    g_->mouseDownPoint = {X, Y};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    CalcSizingState(X, Y, g_->gridState, g_->sizingIndex, g_->sizingPos, g_->sizingOfs, info);
    if (g_->gridState != gsNormal) {
      g_->sizingLineShown = false;
      DrawSizingLine(info);
      TCustomControl::MouseDown(button, shift, X, Y);
      return;
    }
    const TGridCoord hit = CalcCoordFromPoint(X, Y, info);
    if (hit.X >= g_->fixedCols && hit.Y >= g_->fixedRows) {
      if (g_->options & goEditing) {
        if (hit == g_->current) {
          ShowEditor();
          if (g_->inplaceEdit) g_->inplaceEdit->NoteGridClick();
        } else {
          MoveCurrent(hit.X, hit.Y, true, true);
          UpdateEdit();
        }
        Click();
      } else {
        g_->gridState = gsSelecting;
        // The timer keeps the selection growing while the pointer rests beyond the visible cells
        // and sends no mouse moves.
        SetTimer(kScrollTimer, kScrollInterval);
        if (shift & ssShift)
          MoveAnchor(hit);
        else
          MoveCurrent(hit.X, hit.Y, true, true);
      }
    } else {
      const bool rowMove = (g_->options & goRowMoving) && hit.X >= 0 && hit.X < g_->fixedCols &&
                           hit.Y >= g_->fixedRows;
      const bool colMove = (g_->options & goColMoving) && hit.Y >= 0 && hit.Y < g_->fixedRows &&
                           hit.X >= g_->fixedCols;
      if (rowMove || colMove) {
        g_->moveIndex = rowMove ? hit.Y : hit.X;
        g_->movePos = g_->moveIndex;
        const bool begun = rowMove ? BeginRowDrag(g_->moveIndex, g_->movePos, {X, Y})
                                   : BeginColumnDrag(g_->moveIndex, g_->movePos, {X, Y});
        if (begun) {
          g_->gridState = rowMove ? gsRowMoving : gsColMoving;
          g_->moveShown = false;
          DrawMove();
          SetTimer(kScrollTimer, kScrollInterval);
        }
      }
    }
  }
  try {
    TCustomControl::MouseDown(button, shift, X, Y);
  } catch (...) {
    UpdateEdit();
    throw;
  }
}

void TCustomGrid::MouseMove(TShiftState shift, int X, int Y) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  switch (g_->gridState) {
    case gsSelecting: {
      const TGridCoord hit = CalcCoordFromPoint(X, Y, info);
      if (hit.X >= g_->fixedCols && hit.Y >= g_->fixedRows && hit.X <= info.Horz.LastFullVisibleCell + 1 &&
          hit.Y <= info.Vert.LastFullVisibleCell + 1 && !(hit == g_->anchor))
        MoveAnchor(hit);
      break;
    }
    case gsColSizing:
    case gsRowSizing:
      // Drawing with the old position and then with the new one moves the line, so sizingPos must
      // change only between the two calls.
      DrawSizingLine(info);
      g_->sizingPos = (g_->gridState == gsColSizing ? X : Y) + g_->sizingOfs;
      DrawSizingLine(info);
      break;
    case gsColMoving:
    case gsRowMoving: {
      const bool rows = g_->gridState == gsRowMoving;
      const TGridCoord hit = CalcCoordFromPoint(X, Y, info);
      int target = rows ? hit.Y : hit.X;
      const int fixed = rows ? g_->fixedRows : g_->fixedCols;
      const int count = rows ? g_->rowCount : g_->colCount;
      // A negative index means the pointer hit no cell: before the fixed boundary it stands for
      // the first movable line, otherwise for the last.
      if (target < 0) target = (rows ? Y : X) < (rows ? info.Vert.FixedBoundary : info.Horz.FixedBoundary)
                                   ? fixed
                                   : count - 1;
      target = std::clamp(target, fixed, count - 1);
      int origin = g_->moveIndex;
      const bool allowed = rows ? CheckRowDrag(origin, target, {X, Y}) : CheckColumnDrag(origin, target, {X, Y});
      if (allowed && target != g_->movePos) {
        DrawMove();
        g_->movePos = target;
        DrawMove();
      }
      break;
    }
    default: {
      TGridState state = gsNormal;
      int index = 0, pos = 0, ofs = 0;
      CalcSizingState(X, Y, state, index, pos, ofs, info);
      SetMouseCursorShape(state);
      break;
    }
  }
  TCustomControl::MouseMove(shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int X, int Y) {
  try {
    // The state is still set while this and the inherited MouseUp run, and it is reset on both
    // paths, so an exception cannot leave the grid dragging.
    FinishMouseAction(shift, X, Y);
    TCustomControl::MouseUp(button, shift, X, Y);
  } catch (...) {
    g_->gridState = gsNormal;
    throw;
  }
  g_->gridState = gsNormal;
}

void TCustomGrid::FinishMouseAction(TShiftState shift, int X, int Y) {
  switch (g_->gridState) {
    case gsSelecting:
      // Takes in the release point before the selection ends, in case no move message reported it.
      MouseMove(shift, X, Y);
      KillTimer(kScrollTimer);
      UpdateEdit();
      Click();
      break;
    case gsColSizing:
    case gsRowSizing: {
      TGridDrawInfo info;
      CalcDrawInfo(info);
      if (g_->sizingLineShown) DrawSizingLine(info);
      const bool cols = g_->gridState == gsColSizing;
      const int newSize = ResizeLine(cols ? info.Horz : info.Vert);
      // Sizes of 1 or less are ignored, so dragging a line onto or past its cell's start leaves
      // the size as it was.
      if (newSize > 1 && g_->sizingIndex >= 0) {
        if (cols && g_->sizingIndex < g_->colCount)
          SetColWidths(g_->sizingIndex, newSize);
        else if (!cols && g_->sizingIndex < g_->rowCount)
          SetRowHeights(g_->sizingIndex, newSize);
      }
      break;
    }
    case gsColMoving:
    case gsRowMoving: {
      const bool rows = g_->gridState == gsRowMoving;
      if (g_->moveShown) DrawMove();
      KillTimer(kScrollTimer);
      int from = g_->moveIndex;
      int to = g_->movePos;
      // The override may adjust from and to, so they are compared only afterwards; equal values
      // mean there is nothing to move.
      const bool ended = rows ? EndRowDrag(from, to, {X, Y}) : EndColumnDrag(from, to, {X, Y});
      if (ended && from != to) {
        if (rows)
          MoveRow(from, to);
        else
          MoveColumn(from, to);
      }
      UpdateEdit();
      break;
    }
    default:
      UpdateEdit();
      break;
  }
}

void TCustomGrid::WMCancelMode(TMessage& message) {
  TCustomControl::WMCancelMode(message);
  if (g_->gridState == gsSelecting || g_->gridState == gsColMoving || g_->gridState == gsRowMoving)
    KillTimer(kScrollTimer);
  // The interrupted action's line or mark is still on screen; a repaint removes it, and no size or
  // order is changed.
  if (g_->sizingLineShown || g_->moveShown) InvalidateGrid();
  g_->sizingLineShown = false;
  g_->moveShown = false;
  g_->gridState = gsNormal;
}

void TCustomGrid::WMTimer(TMessage& message) {
  if (message.WParam != kScrollTimer) {
    TCustomControl::WMTimer(message);
    return;
  }
  if (g_->gridState != gsSelecting && g_->gridState != gsColMoving && g_->gridState != gsRowMoving) return;
  // A tick carries no pointer position, so the current one is read from the screen.
  const QPoint global = QCursor::pos();
  const TPoint point = ScreenToClient({global.x(), global.y()});
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridScrollDirection direction;
  // Moving columns scrolls only sideways and moving rows only up and down; selecting uses both
  // directions.
  const bool horizontal = g_->gridState != gsRowMoving;
  const bool vertical = g_->gridState != gsColMoving;
  if (horizontal) {
    if (point.X < info.Horz.FixedBoundary)
      direction |= sdLeft;
    else if (point.X > info.Horz.FullVisBoundary)
      direction |= sdRight;
  }
  if (vertical) {
    if (point.Y < info.Vert.FixedBoundary)
      direction |= sdUp;
    else if (point.Y > info.Vert.FullVisBoundary)
      direction |= sdDown;
  }
  if (direction) TimedScroll(direction);
}

void TCustomGrid::TimedScroll(TGridScrollDirection direction) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TGridCoord maxTopLeft = CalcMaxTopLeft({g_->colCount - 1, g_->rowCount - 1}, info);
  TGridCoord newAnchor = g_->anchor;
  TGridCoord newTopLeft = g_->topLeft;
  // Each tick steps one cell per direction: with the top row at 3 and the anchor at 12, scrolling
  // down gives 4 and 13, so the end of the selection travels with the view. Once the view is at
  // its limit neither value changes.
  if ((direction & sdLeft) && newTopLeft.X > g_->fixedCols) {
    --newAnchor.X;
    --newTopLeft.X;
  }
  if ((direction & sdRight) && newTopLeft.X < maxTopLeft.X) {
    ++newAnchor.X;
    ++newTopLeft.X;
  }
  if ((direction & sdUp) && newTopLeft.Y > g_->fixedRows) {
    --newAnchor.Y;
    --newTopLeft.Y;
  }
  if ((direction & sdDown) && newTopLeft.Y < maxTopLeft.Y) {
    ++newAnchor.Y;
    ++newTopLeft.Y;
  }
  if (g_->gridState == gsSelecting) {
    newAnchor.X = std::clamp(newAnchor.X, g_->fixedCols, g_->colCount - 1);
    newAnchor.Y = std::clamp(newAnchor.Y, g_->fixedRows, g_->rowCount - 1);
    if (!(newAnchor == g_->anchor)) MoveAnchor(newAnchor);
  }
  if (!(newTopLeft == g_->topLeft)) MoveTopLeft(newTopLeft.X, newTopLeft.Y);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) {
  if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
  if (Row() < g_->rowCount - 1) SetRow(Row() + 1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) {
  if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
  if (Row() > g_->fixedRows) SetRow(Row() - 1);
  return true;
}

// --- Focus ---

void TCustomGrid::WMSetFocus(TMessage& message) {
  TCustomControl::WMSetFocus(message);
  // Read and cleared at once, so focus coming back from the editor skips the repaint and the
  // editor update a single time.
  const bool fromEditor = g_->focusFromEditor;
  g_->focusFromEditor = false;
  if (!fromEditor) {
    InvalidateGridRect(Selection());
    UpdateEdit();
  }
}

void TCustomGrid::WMKillFocus(TMessage& message) {
  TCustomControl::WMKillFocus(message);
  InvalidateGridRect(Selection());
  const QWidget* to = QApplication::focusWidget();
  // Focus passing to the editor is part of editing; for any other destination the text is written
  // back to the cell and the editor hidden.
  if (g_->inplaceEdit && !(g_->inplaceEdit->HandleAllocated() && to == g_->inplaceEdit->Handle())) HideEdit();
}
