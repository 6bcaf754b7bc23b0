#include "report/designer/designer_page.h"

#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_glyphs.h"
#include "report/designer/workspace_state.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/objects/view.h"

TbrDesignerPage::TbrDesignerPage(TComponent* owner, TbrDesignerForm& designer)
    : TCustomControl(owner), designer_(designer) {
  SetColor(clWhite);
}

TbrDesignerPage::~TbrDesignerPage() = default;

void TbrDesignerPage::Paint() {
  if (!designer_.CurPage() || designer_.Previewing()) return;
  TCanvas* canvas = Canvas();
  if (pressedPage_ && !designer_.Workspace().Dragging()) pressedPage_.reset();
  if (pressedPage_) {
    canvas->Draw(0, 0, pressedPage_.get());
    PaintOutlines();
    return;
  }
  PaintPage(canvas);
  PaintHandles();
  if (designer_.Workspace().RubberBanding()) canvas->DrawFocusRect(designer_.Workspace().RubberRect());
}

void TbrDesignerPage::PaintPage(TCanvas* canvas) {
  TbrPage* page = designer_.CurPage();
  RunState().CurrentPage = page;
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
  for (int y = 0; y < 8; y += step)
    for (int x = 0; x < 8; x += step) tile.Canvas()->FillRect(TRect{x, y, x + 1, y + 1});
  canvas->Brush()->SetBitmap(&tile);
  canvas->FillRect(ClientRect());
  canvas->Brush()->SetBitmap(nullptr);
}

void TbrDesignerPage::PaintHandles() {
  const std::vector<TbrView*> selection = designer_.Workspace().Selection();
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBlack);
  auto dot = [canvas](int x, int y) { canvas->FillRect(TRect{x - 2, y - 2, x + 3, y + 3}); };
  for (const TbrView* o : selection) {
    const int r = o->Left + o->Width, b = o->Top + o->Height;
    dot(o->Left, o->Top);
    dot(r, o->Top);
    dot(o->Left, b);
    dot(r, b);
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
  if (button != mbLeft) return;
  designer_.Workspace().MouseDown(x, y, shift & ssShift, shift & ssCtrl);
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
  designer_.Workspace().MouseMove(x, y, shift & ssAlt);
  const int tool = designer_.Workspace().Tool;
  SetCursor(tool == SelectTool ? crDefault : tool == LineTool ? crPencil : crCross);
  Invalidate();
}

void TbrDesignerPage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  designer_.Workspace().MouseUp(x, y);
  pressedPage_.reset();
  designer_.RedrawPage();  // the inspector follows the selection and its geometry
}
