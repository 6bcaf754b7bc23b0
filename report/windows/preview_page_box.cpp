/*
 * Draws the preview's pages and turns mouse events into calls on the preview form, which owns the
 * pages, their layout rectangles and the scroll offsets. Painting and hit testing apply the same
 * offsets in opposite directions: PaintPages adds them to reach view pixels, PageAt subtracts them
 * to get back to the layout. A left press records the page under it, may go to a report object,
 * and otherwise starts hand scrolling, which MouseMove carries on and MouseUp ends. A double click
 * reuses the page recorded by the press.
 */
#include "report/windows/preview_page_box.h"

#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/report.h"
#include "report/engine/utilities.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_layout.h"

#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

namespace {

// Pages further down than this count as out of sight, whatever the view's height.
constexpr int VisibleDepth = 2000;

}  // namespace

TbrPBox::TbrPBox(TComponent* owner, TbrPreviewForm& preview) : TCustomPanel(owner), preview_(preview) {
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetColor(clGray);
  SetControlStyle(ControlStyle() | csOpaque | csDoubleClicks);
}

void TbrPBox::ScrollPixels(int dx, int dy) {
  // Without a window handle there is no widget whose pixels could be moved, and a zero move needs
  // no work.
  if (HandleAllocated() && (dx != 0 || dy != 0)) Handle()->scroll(dx, dy);
}

void TbrPBox::Paint() {
  TCanvas* canvas = Canvas();
  if (!preview_.Pages()) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(ClientRect());
    return;
  }
  if (!preview_.PaintAllowed) return;
  PaintPages();
  if (highlight_) {
    QPainter* painter = canvas->Handle();
    painter->save();
    // XOR with white flips each colour bit, so black text turns white on a black ground and stays
    // readable.
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->fillRect(highlight_->ToQRect(), Qt::white);
    painter->restore();
    // The early returns above skip this, so a highlight asked for while painting is off waits for
    // the next full paint.
    highlight_.reset();
  }
}

void TbrPBox::PaintPages() {
  TCanvas* canvas = Canvas();
  TbrEMFPages& pages = *preview_.Pages();
  const TRect view = ClientRect();
  const TRect clip = canvas->ClipRect();
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetMode(pmCopy);
  // Pages in the view stay built while it scrolls; only those out of sight
  // are released, and only those the clip reaches are drawn.
  std::vector<int> drawn;
  QRegion gray(clip.ToQRect());
  const std::vector<TRect>& rects = preview_.PageRects();
  for (int i = 0; i < static_cast<int>(rects.size()) && i < pages.Count(); ++i) {
    TRect r = rects[i];
    OffsetRect(r, preview_.DrawOffsetX, preview_.DrawOffsetY);
    TRect common;
    // A page that only touches the view's edge has an empty intersection and counts as out of
    // sight.
    const bool inSight = r.Top <= VisibleDepth && r.Bottom >= 0 && IntersectRect(common, r, view);
    if (!inSight) {
      pages.ReleasePage(i);
      continue;
    }
    // This page is in sight but needs no repaint now; it is skipped without being released, so its
    // objects stay built.
    if (!IntersectRect(common, r, clip)) continue;
    // The one-pixel frame stays in the gray region, and Rectangle draws over it afterwards.
    gray -= QRect(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
    drawn.push_back(i);
  }
  // The gray leaves the page interiors alone: they are painted once, white.
  QPainter* painter = canvas->Handle();
  for (const QRect& part : gray) painter->fillRect(part, ColorToQColor(clGray));
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  for (int i : drawn) {
    TRect r = rects[i];
    OffsetRect(r, preview_.DrawOffsetX, preview_.DrawOffsetY);
    canvas->Rectangle(r);
    // The shadow runs one pixel outside the frame, along the bottom and then up the right side.
    canvas->MoveTo(r.Left + 1, r.Bottom);
    canvas->LineTo(r.Right, r.Bottom);
    canvas->LineTo(r.Right, r.Top);
  }
  // Contents come in a second pass, after all frames, so no page's white fill can cover objects
  // already drawn.
  for (int i : drawn) {
    TRect r = rects[i];
    OffsetRect(r, preview_.DrawOffsetX, preview_.DrawOffsetY);
    pages.Draw(i, canvas, PageDrawingTarget(pages.Get(i), r, preview_.Scale));
  }
}

int TbrPBox::PageAt(int x, int y, TPoint& point) const {
  const std::vector<TRect>& rects = preview_.PageRects();
  // With DrawOffsetY at -200, a press at y 250 is layout y 450; on a page whose top is 10, at
  // scale 2, that is page pixel 220.
  const TPoint at{x - preview_.DrawOffsetX, y - preview_.DrawOffsetY};
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    if (!PtInRect(rects[i], at)) continue;
    point = {RoundInt((at.X - rects[i].Left) / preview_.Scale), RoundInt((at.Y - rects[i].Top) / preview_.Scale)};
    return i;
  }
  return -1;
}

void TbrPBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseDown(button, shift, x, y);
  if (!preview_.Pages()) return;
  if (button == mbRight) {
    ShowMenu(x, y);
    return;
  }
  if (button != mbLeft) return;
  // DblClick sets this flag, so the next left press neither reaches an object nor starts hand
  // scrolling.
  if (SkipNextPress) {
    SkipNextPress = false;
    return;
  }
  TPoint point;
  const int index = PageAt(x, y, point);
  // A press on the gray gives index -1 and so PressedPage 0; the page is stored before the hit
  // test, so it is known even when an object takes the press.
  PressedPage = index + 1;
  TCursor cursor = crDefault;
  if (index >= 0 && preview_.Report() &&
      preview_.Report()->HitTest(*preview_.Pages(), index, point, true, cursor))
    return;
  HandScrolling = true;
  LastX = x;
  LastY = y;
  if (PressedPage != 0) preview_.CurrentPageNo = PressedPage;
  preview_.ShowPageNumber();
}

void TbrPBox::ShowMenu(int x, int y) {
  preview_.SetPageEditItemsVisible(preview_.PageEditAllowed());
  // A menu assigned to the preview form takes precedence over its built-in one.
  TPopupMenu* menu = preview_.PopupMenu() ? preview_.PopupMenu() : preview_.ProcMenu;
  const TPoint screen = ClientToScreen({x, y});
  menu->SetPopupComponent(this);
  menu->Popup(screen.X, screen.Y);
}

void TbrPBox::MouseMove(TShiftState shift, int x, int y) {
  TCustomPanel::MouseMove(shift, x, y);
  if (!preview_.Pages()) return;
  if (HandScrolling) {
    // The content follows the hand: at position 100, moving the pointer from 300 to 280 scrolls to
    // 120.
    preview_.ScrollHorizontally(preview_.LastHPos + LastX - x);
    preview_.ScrollVertically(preview_.LastVPos + LastY - y);
    LastX = x;
    LastY = y;
    return;
  }
  TbrReport* report = preview_.Report();
  // Hit testing on every mouse move is done only when the report has a handler for it.
  if (!report || !report->OnMouseOverObject) return;
  TPoint point;
  const int index = PageAt(x, y, point);
  if (index < 0) return;
  TCursor cursor = crDefault;
  SetCursor(report->HitTest(*preview_.Pages(), index, point, false, cursor) ? cursor : crDefault);
}

void TbrPBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseUp(button, shift, x, y);
  HandScrolling = false;
}

void TbrPBox::DblClick() {
  TCustomPanel::DblClick();
  // Scrolling ends before the edit command runs, so mouse moves during or after it do not drag the
  // pages.
  HandScrolling = false;
  SkipNextPress = true;
  if (!preview_.Pages() || PressedPage == 0) return;
  preview_.CurrentPageNo = PressedPage;
  preview_.EditBtnClick();
}
