/*
 * Paints the page being designed and passes mouse, drag and drop events to the designer's
 * workspace state, which decides what a gesture means. Handlers change that state first and then
 * invalidate, and Paint reads it back to draw the grid and objects, the split line, the handles
 * and the preview frames. A press that starts an outline drag stores a picture of the page in
 * pressedPage_; while it is set, Paint draws the picture with the selection's outlines and skips
 * the rest. The release or a cancelled gesture drops it.
 */
#include "report/designer/designer_page.h"

#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_glyphs.h"
#include "report/designer/field_windows.h"
#include "report/designer/workspace_state.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/objects/view.h"

#include <QtCore/QString>

TbrDesignerPage::TbrDesignerPage(TComponent* owner, TbrDesignerForm& designer)
    : TCustomControl(owner), designer_(designer) {
  SetColor(clWhite);
}

// Defined here, where bitmap.h is included: the header only declares TBitmap, and unique_ptr needs
// the full type to destroy it.
TbrDesignerPage::~TbrDesignerPage() = default;

void TbrDesignerPage::Paint() {
  if (!designer_.CurPage() || designer_.Previewing()) return;
  TCanvas* canvas = Canvas();
  // A drag can end without a MouseUp here, so a picture left over is dropped and the live page is
  // painted.
  if (pressedPage_ && !designer_.Workspace().Dragging()) pressedPage_.reset();
  if (pressedPage_) {
    canvas->Draw(0, 0, pressedPage_.get());
    PaintOutlines();
    return;
  }
  PaintPage(canvas);
  const TbrWorkspaceState& state = designer_.Workspace();
  if (state.SplittingEdge()) {
    canvas->Brush()->SetColor(clSilver);
    canvas->FillRect(state.SplitLine());
  }
  if (!state.Pressed()) PaintHandles();
  if (state.RubberBanding()) canvas->DrawFocusRect(state.RubberRect());
  if (state.InsertPreviewShown()) canvas->DrawFocusRect(state.InsertPreview());
  designer_.ShowStatus();
}

void TbrDesignerPage::PaintPage(TCanvas* canvas) {
  TbrPage* page = designer_.CurPage();
  RunState().CurrentPage = page;
  // A preview leaves the engine building; objects show their design marks only outside a build.
  RunState().PrintingMode = 0;
  if (designer_.Settings().GridShow) PaintGrid(canvas);
  for (int i = 0; i < page->Count(); ++i) page->Object(i)->Draw(canvas);
}

// A dot at every grid point: an 8 x 8 tile for the grids of 4 and 8, single
// points for the 18-pixel grid, which no tile of 8 repeats.
void TbrDesignerPage::PaintGrid(TCanvas* canvas) {
  const int step = designer_.Workspace().GridSize;
  if (step == 18) {
    canvas->Brush()->SetColor(clBlack);
    for (int y = 0; y < Height(); y += step)
      for (int x = 0; x < Width(); x += step) canvas->FillRect(TRect{x, y, x + 1, y + 1});
    return;
  }
  TBitmap tile;
  tile.SetSize(8, 8);
  tile.Canvas()->Brush()->SetColor(Color());  // the page's background
  tile.Canvas()->FillRect(TRect{0, 0, 8, 8});
  tile.Canvas()->Brush()->SetColor(clBlack);
  // A step of 4 sets four dots in the tile, at 0 and 4 each way; a step of 8 sets one.
  for (int y = 0; y < 8; y += step)
    for (int x = 0; x < 8; x += step) tile.Canvas()->FillRect(TRect{x, y, x + 1, y + 1});
  canvas->Brush()->SetBitmap(&tile);
  canvas->FillRect(ClientRect());
  // The tile lives only in this call, so the brush has to let go of it before the return.
  canvas->Brush()->SetBitmap(nullptr);
}

void TbrDesignerPage::PaintHandles() {
  const std::vector<TbrView*> selection = designer_.Workspace().Selection();
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBlack);
  // A 5 by 5 square centred on the point, with right and bottom excluded: x = 10 covers columns 8
  // to 12.
  auto dot = [canvas](int x, int y) { canvas->FillRect(TRect{x - 2, y - 2, x + 3, y + 3}); };
  for (const TbrView* o : selection) {
    const int r = o->Left + o->Width, b = o->Top + o->Height;
    dot(o->Left, o->Top);
    dot(r, o->Top);
    dot(o->Left, b);
    dot(r, b);
    // The middle handles appear for a single object. Halves round down, so a width of 25 puts the
    // dot at 12.
    if (selection.size() == 1) {
      dot(o->Left + o->Width / 2, o->Top);
      dot(o->Left + o->Width / 2, b);
      dot(o->Left, o->Top + o->Height / 2);
      dot(r, o->Top + o->Height / 2);
    }
  }
}

// A silver frame one pixel outside each selected object.
void TbrDesignerPage::PaintOutlines() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clSilver);
  for (const TbrView* o : designer_.Workspace().Selection())
    canvas->FrameRect(TRect{o->Left, o->Top, o->Left + o->Width + 1, o->Top + o->Height + 1});
}

void TbrDesignerPage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // The second press of a double-click belongs to the double-click (an
  // editor may have taken its release).
  if (button != mbLeft || (shift & ssDouble)) return;
  designer_.Workspace().MouseDown(x, y, shift & ssShift, shift & ssCtrl);
  // Tested after the workspace has taken the press, because Dragging() is the outcome of that
  // call. The picture holds the page without handles, which are drawn in Paint and not in
  // PaintPage.
  if (designer_.Workspace().Dragging() && designer_.Settings().Selection == 0) {
    pressedPage_ = std::make_unique<TBitmap>();
    pressedPage_->SetSize(Width(), Height());
    pressedPage_->Canvas()->Brush()->SetColor(Color());
    pressedPage_->Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    PaintPage(pressedPage_->Canvas());
  }
  Invalidate();
}

void TbrDesignerPage::DblClick() {
  TCustomControl::DblClick();
  designer_.PageDoubleClicked();
}

void TbrDesignerPage::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TbrWorkspaceState& state = designer_.Workspace();
  if (state.Pressed() && !(shift & ssLeft)) {
    // The release went elsewhere: no drag goes on without the button.
    state.CancelGesture();
    pressedPage_.reset();
    designer_.RedrawPage();
  }
  if (state.Pressed()) {
    state.MouseMove(x, y, shift & ssAlt);
    // Left and Top turn the page's coordinates into its parent's: with the page scrolled to -100,
    // x = 150 becomes 50.
    if (state.Dragging() || state.SplittingEdge()) designer_.ScrollIntoView(Left() + x, Top() + y);
  } else {
    state.Hover(x, y);
  }
  SetCursor(PointerShape(x, y));
  Invalidate();
}

TCursor TbrDesignerPage::PointerShape(int x, int y) const {
  const TbrWorkspaceState& state = designer_.Workspace();
  // An inserting tool comes before the rest. During a press the handles are not asked again, as
  // the pointer may pass over others.
  if (state.Tool != SelectTool) return state.Tool == LineTool ? crPencil : crCross;
  if (state.Pressed()) return Cursor();  // the press's shape lasts until the release
  switch (state.HandleAt(x, y)) {
    case TbrHandle::Diagonal: return crSizeNWSE;
    case TbrHandle::AntiDiagonal: return crSizeNESW;
    case TbrHandle::Vertical: return crSizeNS;
    case TbrHandle::Horizontal: return crSizeWE;
    case TbrHandle::SharedEdge: return crHSplit;
    case TbrHandle::None: break;
  }
  return crDefault;
}

bool TbrDesignerPage::DragOver(TObject* source, int x, int y, TDragState state) {
  TbrWorkspaceState& workspace = designer_.Workspace();
  const bool accept = dynamic_cast<TListBox*>(source) && designer_.TakesDroppedFields();
  if (accept && state != dsDragLeave)
    workspace.DropPreview(x, y);
  else
    workspace.Leave();
  Invalidate();
  return accept;
}

void TbrDesignerPage::DragDrop(TObject*, int, int) {
  // Read before Leave(), which takes the preview away.
  const TRect rect = designer_.Workspace().InsertPreview();
  designer_.Workspace().Leave();
  auto* fields = dynamic_cast<TbrInsFieldsForm*>(designer_.FindComponent(QStringLiteral("brInsFieldsForm")));
  // The name comes from the field list window, not from the drag source; with no window or no
  // name, nothing is inserted.
  const QString field = fields ? fields->DraggedField() : QString();
  if (!field.isEmpty()) designer_.InsertFieldObject(field, rect);
  Invalidate();
}

void TbrDesignerPage::WMGetDlgCode(TMessage& message) {
  TCustomControl::WMGetDlgCode(message);
  // Added with OR, so the flags the base class set stay.
  message.Result |= DLGC_WANTARROWS;
}

void TbrDesignerPage::CMMouseLeave(TMessage& message) {
  TCustomControl::CMMouseLeave(message);
  designer_.Workspace().Leave();
  Invalidate();
}

void TbrDesignerPage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  // The gesture has to finish first: the redraw shows the objects where this call put them, and
  // with the picture gone Paint draws the live page.
  designer_.Workspace().MouseUp(x, y);
  pressedPage_.reset();
  designer_.RedrawPage();  // the inspector follows the selection and its geometry
}
