// TbrWorkspaceState: the page workspace's mouse and key logic over one page
// of the report model, free of widgets so that it runs headless. The
// workspace widget paints the page and this state and forwards its input.
// Coordinates are page pixels.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TbrPage;
class TbrView;

// What a press at a point of the page grabs, shown by the pointer's shape.
// A single selection's handles size it (ResizeMode numbers the corner or
// edge a drag moves: 1 top-left, 2 bottom-right, 3 top-right, 4 bottom-left,
// 5 left, 6 right, 7 top, 8 bottom); the bottom-right corner of a multiple
// selection's right-bottom object scales the whole selection (Diagonal), and
// the edge two selected objects share moves between them (SharedEdge).
enum class TbrHandle { None, Diagonal, AntiDiagonal, Vertical, Horizontal, SharedEdge };

// The object tools: -1 selects; 0 text, 1 picture, 2 band, 3 sub-report,
// 4 line (their type codes); 10 + n the n-th registered add-in class.
constexpr int SelectTool = -1;
constexpr int LineTool = 4;
constexpr int AddInToolBase = 10;

class TbrWorkspaceState {
public:
  int GridSize = 8;
  bool GridAlign = true;
  // The tool a press on the page uses; a sticky tool stays after an insertion.
  int Tool = SelectTool;
  bool StickyTool = false;
  // The size a click without a drag inserts (the designer's DefaultInsertSize).
  int InsertWidth = 96, InsertHeight = 18;
  // On the release of an insertion: the tool and the rectangle, from the
  // press to the release (a line's may be inverted), else normalised. The
  // tool goes back to selecting afterwards unless it is sticky.
  std::function<void(int tool, const TRect& rect)> InsertObject;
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
  // The handle under the point: of the only selected object, or the scaling
  // corner and the shared edges of a multiple selection.
  TbrHandle HandleAt(int x, int y) const;

  void MouseDown(int x, int y, bool shift, bool ctrl);
  // Alt inverts grid snapping for the event; at the first move of a band
  // it moves the band without the objects lying on it.
  void MouseMove(int x, int y, bool alt);
  void MouseUp(int x, int y);
  // The mouse over the page with no button held: an insertion tool's
  // rectangle follows it. Leaving the page hides that rectangle.
  void Hover(int x, int y);
  void Leave() { hoverShown_ = false; }
  // A field dragged over the page: the text object's rectangle, its
  // top-left 4 pixels up and left of the snapped point.
  void DropPreview(int x, int y);
  // The release went to another window (an editor opened meanwhile): moves
  // and sizes stay where they got to, a rubber band or insertion is dropped.
  void CancelGesture();
  // A button went down on the page and has not come up.
  bool Pressed() const { return mode_ != Mode::Idle; }
  bool RubberBanding() const { return mode_ == Mode::RubberBand || mode_ == Mode::Insert; }
  // A press on the selection moves, sizes or scales it until the release.
  bool Dragging() const { return mode_ == Mode::Move || mode_ == Mode::Resize || mode_ == Mode::Scale; }
  // The rubber band in page pixels, normalised.
  TRect RubberRect() const;
  int ResizeMode() const { return resizeMode_; }
  // The insertion rectangle that follows the mouse before the press, or a dragged field.
  bool InsertPreviewShown() const { return hoverShown_ && mode_ == Mode::Idle; }
  TRect InsertPreview() const { return hover_; }
  // While a shared edge is dragged: the line where it goes (a one-pixel wide rectangle).
  bool SplittingEdge() const { return mode_ == Mode::SharedEdge; }
  TRect SplitLine() const;

  // Arrow keys: move the selection by (dx, dy), or size it with `size`.
  void NudgeSelection(int dx, int dy, bool size);

private:
  enum class Mode { Idle, Move, Resize, Scale, SharedEdge, RubberBand, Insert };
  // Two selected objects meeting at a vertical edge; the line drawn while
  // it is dragged spans the object under the mouse.
  struct SharedEdge {
    TbrView* left = nullptr;
    TbrView* right = nullptr;
    int top = 0, bottom = 0;
  };

  bool Snapping(bool alt) const { return GridAlign != alt; }
  // Passes when the delta reaches a grid step, then truncates it to steps.
  bool GridStep(int& dx, int& dy) const;
  // Truncated to the grid when snapping to it.
  int SnapDown(int value) const { return GridAlign ? value / GridSize * GridSize : value; }
  void FinishInsertion();
  void FinishSharedEdge();
  void MoveSelection(int dx, int dy, bool bandAlone);
  void ResizeSelected(int dx, int dy);
  // The selection's right-bottom corner follows (dx, dy); every object keeps
  // its place and size in proportion to the selection's bounds at the press.
  void ScaleSelection(int dx, int dy);
  void StartScaling();
  // The shared edge under the point of a multiple selection.
  SharedEdge SharedEdgeAt(int x, int y) const;
  // The line tool starts on a corner of an object within one grid step, else
  // on the nearest grid point.
  TPoint LineStart(int x, int y) const;
  void NoteEdit();

  TbrPage* page_ = nullptr;
  Mode mode_ = Mode::Idle;
  TbrHandle pressedHandle_ = TbrHandle::None;
  int resizeMode_ = 0;
  int lastX_ = 0, lastY_ = 0;
  TRect rubber_;
  bool editNoted_ = false;
  TRect hover_;
  bool hoverShown_ = false;
  // Scaling: each object's place at the press and the selection's bounds.
  struct Placement {
    TbrView* object;
    int left, top, width, height;
  };
  std::vector<Placement> saved_;
  TRect scaleFrom_, scaleTo_;
  SharedEdge edge_;
  int edgeX_ = 0, splitX_ = 0;
};

// Bands first, in their order, the first overlay band at the bottom and the
// cross bands last among the bands; the other objects keep their order.
void SortBands(TbrPage& page);

// The size a click inserts with the text tool: 96 x 18 (108 wide on an
// 18-pixel grid), 20 high for 12 and 13 points, 24 for 14 to 16.
TSize DefaultInsertSize(int gridSize, int fontSize);

// Designer-wide restrictions: empty unless the host sets them before it
// opens the designer, which never changes them.
constexpr std::uint16_t drEditors = 0x0001;  // object editors by double-click and most editor hooks
constexpr std::uint16_t drProperties = 0x0002;
constexpr std::uint16_t drResize = 0x0004;
constexpr std::uint16_t drMove = 0x0008;  // also alignment and z-order
constexpr std::uint16_t drDeleteObjects = 0x0010;
constexpr std::uint16_t drInsertObjects = 0x0020;  // tools, paste, dropped fields
constexpr std::uint16_t drDeletePages = 0x0040;
constexpr std::uint16_t drAddPages = 0x0080;
constexpr std::uint16_t drPageOptions = 0x0100;
constexpr std::uint16_t drNewReport = 0x0200;
constexpr std::uint16_t drOpenFiles = 0x0400;
constexpr std::uint16_t drSave = 0x0800;
constexpr std::uint16_t drPreview = 0x1000;
constexpr std::uint16_t drDictionary = 0x2000;
constexpr std::uint16_t drReportOptions = 0x4000;
std::uint16_t& DesignerRestrictions();

// True when the object (restriction 32, 16) and the designer allow moving or sizing.
bool MayMove(const TbrView& object);
bool MaySize(const TbrView& object);
