// The vocabulary of the platform's grids: options, states, cell coordinates,
// cell ranges, the drawing geometry of one paint and the grid events.
#pragma once

#include "platform/rtl/events.h"
#include "platform/ui/controls/memo.h"  // TScrollStyle, shared with the memo
#include "platform/ui/controls/scroll_bar.h"  // TScrollBarKind
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <functional>

class TObject;

// Bit n is the option of ordinal n, as the stored option sets count them.
enum TGridOption : unsigned {
  goFixedVertLine = 0x0001,
  goFixedHorzLine = 0x0002,
  goVertLine = 0x0004,
  goHorzLine = 0x0008,
  goRangeSelect = 0x0010,
  goDrawFocusSelected = 0x0020,
  goRowSizing = 0x0040,
  goColSizing = 0x0080,
  goRowMoving = 0x0100,
  goColMoving = 0x0200,
  goEditing = 0x0400,
  goTabs = 0x0800,
  goRowSelect = 0x1000,
  goAlwaysShowEditor = 0x2000,
  goThumbTracking = 0x4000,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

// What the mouse is doing with the grid.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridDrawStateItem : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// Directions of the automatic scrolling while the mouse selects or drags
// beyond the visible cells.
enum TGridScrollDirectionItem : unsigned { sdLeft = 0x1, sdRight = 0x2, sdUp = 0x4, sdDown = 0x8 };
Q_DECLARE_FLAGS(TGridScrollDirection, TGridScrollDirectionItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridScrollDirection)

struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells; unlike TRect, Right and Bottom are cells of the block.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend constexpr bool operator==(const TGridRect&, const TGridRect&) = default;
};

constexpr bool PointInGridRect(int col, int row, const TGridRect& rect) {
  return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

// The layout of one axis as the grid paints it now. Boundaries are pixel
// positions in client coordinates; a cell's line follows it.
struct TGridAxisDrawInfo {
  int EffectiveLineWidth = 0;  // the grid line width when lines are shown, else 0
  int FixedBoundary = 0;       // where the scrolling cells begin
  int GridBoundary = 0;        // where the last (possibly partial) cell ends
  int GridExtent = 0;          // the client extent
  int LastFullVisibleCell = 0;
  int FullVisBoundary = 0;     // where the last fully visible cell ends
  int FixedCellCount = 0;
  int FirstGridCell = 0;       // LeftCol or TopRow
  int GridCellCount = 0;       // ColCount or RowCount
  std::function<int(int)> GetExtent;  // width or height of a cell
};

struct TGridDrawInfo {
  TGridAxisDrawInfo Horz;
  TGridAxisDrawInfo Vert;
};

// Scroll bar codes of WM_HSCROLL and WM_VSCROLL (low word of WParam; the
// high word carries the thumb position for the two thumb codes).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// Which scroll bar a range or position call means.

using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
