// Painting of the side bar: one 32-bit back buffer per paint, the placement
// of header buttons and bodies in both view styles, the close button, the
// scroll boxes and strips, the alert tint and the bevels. Layout and painting
// are one pass: input and drag and drop hit-test the rectangles set here.
#include "navbar/side_bar_private.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace {

// Renders the bar into a bitmap that Paint copies to the control. PaintBar fixes the order:
// background, headers with their bodies, close button, scroll controls, alert tint, bevels, focus
// rectangle. Steps pass results on through the private state, so PaintHeaders must run before the
// scroll painters, which read its rectangles and the moreBelow flag. In the close-up view, headers
// and open bodies form one list shifted by scrollOffset. In the other, stacked layout, the headers
// after the active one are laid out up from the bottom and the active body gets the space between.
constexpr TRect kEmptyRect{};

// The small arrow of a scroll box or strip: a pixel and lines of 3 and 5.
void DrawArrowShape(TCanvas* canvas, int cx, int cy, bool up, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  // LineTo leaves out its end point, so the three strokes are 1, 3 and 5 pixels long. With up and
  // cy = 10 they fall on rows 9, 10 and 11; dir = -1 mirrors them.
  const int dir = up ? 1 : -1;
  canvas->MoveTo(cx, cy - dir);
  canvas->LineTo(cx + 1, cy - dir);
  canvas->MoveTo(cx - 1, cy);
  canvas->LineTo(cx + 2, cy);
  canvas->MoveTo(cx - 2, cy + dir);
  canvas->LineTo(cx + 3, cy + dir);
}

// A pressed arrow moves one pixel right. A disabled one is drawn twice, first the highlight one
// pixel right of centre and then the shadow on the centre, which gives the etched look.
void DrawArrow(TCanvas* canvas, const TRect& box, bool up, int state) {
  const int cx = box.Left + box.Width() / 2 + (state == nbsPressed ? 1 : 0) + (state == nbsDisabled ? 1 : 0);
  const int cy = box.Top + box.Height() / 2;
  if (state == nbsDisabled) {
    DrawArrowShape(canvas, cx, cy, up, clBtnHighlight);
    DrawArrowShape(canvas, cx - 1, cy, up, clBtnShadow);
  } else {
    DrawArrowShape(canvas, cx, cy, up, clBlack);
  }
}

}  // namespace

// --- Entry points ---

void TnbSideBar::Paint() {
  std::unique_ptr<TBitmap> buffer = PaintBuffer();
  if (buffer) Canvas()->Draw(0, 0, buffer.get());
}

// Returns null while updating, during a paint already in progress, or when the client area is
// empty; callers must check for that.
std::unique_ptr<TBitmap> TnbSideBar::PaintBuffer() {
  if (d_->updating || d_->painting || ClientWidth() <= 0 || ClientHeight() <= 0) return nullptr;
  d_->painting = true;
  // Clears the painting flag on every way out, including the exception PaintHeaders can throw.
  // Left set, it would make all later calls return null.
  struct Done {
    Private* d;
    ~Done() { d->painting = false; }
  } done{d_.get()};
  auto buffer = std::make_unique<TBitmap>(ClientWidth(), ClientHeight());
  buffer->SetPixelFormat(pf32bit);
  PaintBar(buffer.get());
  return buffer;
}

void TnbSideBar::PaintBar(TBitmap* buffer) {
  TRect area = ClientRect();
  AdjustClientRect(area);
  // Kept before the close button and border insets shrink area, because the lower strip is placed
  // against the full adjusted rectangle.
  const TRect adjusted = area;

  if (Color() != d_->background->Color()) SetColor(d_->background->Color());
  if (d_->background->Style() == btTransparent) PaintParentImage(buffer);
  d_->background->Draw(buffer, area);

  if (d_->closeButton->Visible()) {
    d_->closeRect = Rect(area.Left, area.Top, area.Right, area.Top + d_->closeButton->Height());
    area.Top = d_->closeRect.Bottom;
  } else {
    d_->closeRect = kEmptyRect;
  }

  // Set before the border insets, so the strip spans the full width below the close button. The
  // stacked layout needs no branch here, as PaintHeaders resets upRect itself.
  if (d_->CloseUpView() && d_->scrollOffset > 0)
    d_->upRect = Rect(area.Left, area.Top, area.Right, area.Top + nbStripHeight);
  else if (d_->CloseUpView())
    d_->upRect = kEmptyRect;

  int gap = 0;
  if (d_->viewStyle == vsExplorerBar || d_->options.testFlag(boExplorerBorder)) {
    area.Top += d_->border->Top();
    area.Bottom -= d_->border->Bottom();
    area.Left += d_->border->Left();
    area.Right -= d_->border->Right();
    gap = d_->border->Separator();
  }
  // Positions below use gap - 1 as the free pixels between headers, so 1 means they touch and 0
  // would make them overlap by a pixel.
  if (gap == 0) gap = 1;

  PaintHeaders(buffer, area, gap);
  PaintCloseButton(buffer);
  if (d_->CloseUpView()) {
    // Has to follow PaintHeaders and precede PaintExplorerStrips, which either draws this
    // rectangle or empties it depending on moreBelow.
    d_->downRect = Rect(adjusted.Left, adjusted.Bottom - nbStripHeight, adjusted.Right, adjusted.Bottom);
    PaintExplorerStrips(buffer);
  } else {
    PaintScrollBoxes(buffer);
  }
  PaintAlertTint(buffer);
  PaintBevels(buffer);
  if (Focused() && d_->options.testFlag(hoShowFocusRect)) {
    TRect focus = ClientRect();
    InflateRect(focus, -1, -1);
    buffer->Canvas()->DrawFocusRect(focus);
  }
}

// The parent's background under a transparent bar.
void TnbSideBar::PaintParentImage(TBitmap* buffer) {
  TWinControl* parent = Parent();
  // Both native widgets must exist, since the code below maps between them and renders the parent.
  if (!parent || !parent->HandleAllocated() || !HandleAllocated()) return;
  QImage image(buffer->Width(), buffer->Height(), QImage::Format_RGB32);
  image.fill(ColorToQColor(parent->Color()));
  {
    // The block ends the painter before the image is read. Rendering without the DrawChildren flag
    // leaves out the parent's child widgets, this bar among them.
    QPainter painter(&image);
    const QPoint offset = Handle()->mapTo(parent->Handle(), QPoint(0, 0));
    parent->Handle()->render(&painter, QPoint(), QRegion(QRect(offset, image.size())),
                             QWidget::DrawWindowBackground);
  }
  buffer->Canvas()->StretchDrawImage(Bounds(0, 0, image.width(), image.height()), image);
}

// --- Headers ---

void TnbSideBar::PaintHeaders(TBitmap* buffer, TRect& area, int gap) {
  Private& d = *d_;
  const bool explorer = d.viewStyle == vsExplorerBar;
  const bool closeUp = d.CloseUpView();
  const bool stacked = !closeUp;
  const int visibleCount = GetVisibleHeaderCount();
  const int activeIndex = GetActiveIndex();
  // Stays -1 without an active header, so the step that places headers against the bottom never
  // matches an index.
  const int firstAfterActive = d.active ? NextVisibleHeaderIndex(activeIndex) : -1;
  TCanvas* canvas = buffer->Canvas();
  TRect activeButton;
  int activeBodyBottom = area.Bottom;
  int lastBottom = -100;
  int counted = 0;
  // Recomputed on each pass; the close-up branch sets it again if a header or body reaches too
  // near the bottom.
  d.moreBelow = false;
  if (stacked) {
    d.upRect = kEmptyRect;
    d.downRect = kEmptyRect;
  }
  if (closeUp) area.Top -= d.scrollOffset;

  for (int i = 0; i < GetHeaderCount(); ++i) {
    TnbHeader* header = HeaderByIndex(i);
    if (!header) throw Exception(QStringLiteral("Invalid Header"));
    if (!header->Visible()) {
      // Emptied so that no stale rectangle of a hidden header can still be hit.
      header->SetHeaderRect(kEmptyRect);
      header->SetBodyRect(kEmptyRect);
      continue;
    }
    ++counted;
    TnbBarSettings* settings = header->EffectiveSettings();
    const int addOn = explorer ? settings->ExplorerAddOn() : 0;

    // Restarts the layout so that the remaining headers end at the bottom edge. With a bottom of
    // 300, three captioned headers of 20 and a gap of 5, the heights take Top to 240 and the two
    // gaps of 4 pixels to 232. The active body then ends at 228, leaving the same 4 pixels free.
    if (stacked && i == firstAfterActive) {
      area.Top = area.Bottom;
      for (int j = i; j < GetHeaderCount(); ++j) {
        TnbHeader* later = HeaderByIndex(j);
        if (!later->Visible() || later->Options().testFlag(hoNoCaption)) continue;
        area.Top -= later->EffectiveSettings()->Height() + (explorer ? later->EffectiveSettings()->ExplorerAddOn() : 0);
      }
      area.Top -= (visibleCount - counted) * (gap - 1);
      activeBodyBottom = area.Top - gap + 1;
    }

    TRect h = Rect(area.Left, area.Top, area.Right, area.Top + settings->Height() + addOn);
    // Without a caption the header has no height and sits one pixel up. As bodies start at Bottom
    // + 1, the body begins exactly at area.Top and is a pixel wider on each side.
    if (header->Options().testFlag(hoNoCaption)) h = Rect(h.Left - 1, h.Top - 1, h.Right + 1, h.Top - 1);

    if (stacked && header == d.active) {
      const int size = d.scrollBoxSize;
      // Here the scroll buttons take the right end of the captions: up on the active header, down
      // on the next visible one. With no header after it, the down button goes to the lower right
      // corner of the area.
      if (d.scrollView == ssToolBox && d.viewStyle == vsOutlook) {
        const int w = h.Height() + 2;
        d.upRect = Rect(h.Right - w, h.Top, h.Right, h.Bottom);
        h.Right -= w;
        if (firstAfterActive < 0)
          d.downRect = Rect(area.Right - w, area.Bottom - w, area.Right, area.Bottom);
      } else if (d.scrollView == ssExpress) {
        d.upRect = Rect(area.Left, h.Bottom, area.Right, h.Bottom + size);
      } else {
        d.upRect = Rect(h.Right - 2 - size, h.Bottom + 2, h.Right - 2, h.Bottom + 2 + size);
      }
    }
    if (stacked && i == firstAfterActive && d.scrollView == ssToolBox && d.viewStyle == vsOutlook) {
      const int w = h.Height() + 2;
      d.downRect = Rect(h.Right - w, h.Top, h.Right, h.Bottom);
      h.Right -= w;
    }
    // Cutting off the button can leave a negative width in a narrow bar; such a header becomes an
    // empty rectangle far off to the left.
    if (h.Right < h.Left) {
      h.Left = -10000;
      h.Right = -10000;
    }
    if (!d.animating) h = header->HeaderRect();

    // A header that starts above lastBottom would paint over an earlier one, so only its rectangle
    // is stored. In the stacked layout the limit is the active header's bottom, which matters when
    // the bar is too short for all headers.
    if (h.Top >= lastBottom) {
      if (OnDrawHeaderButtons) {
        header->SetHeaderRect(h);
        DoDrawHeaderButtons(canvas, h, activeIndex);
      } else {
        header->PaintHeaderButton(buffer, h);
      }
      DoAfterDrawHeaderButtons(canvas, h, activeIndex);
    } else {
      header->SetHeaderRect(h);
    }
    if (stacked && header == d.active) lastBottom = h.Bottom;
    if (closeUp) lastBottom = h.Bottom - settings->Distance();

    if (d.switchingIndex == i) header->PaintBody(buffer, header->BodyRect(), false);

    if (closeUp) {
      const int bottomLimit = ClientHeight();
      if (header->Opened()) {
        const TRect body = Rect(h.Left, h.Bottom + 1, h.Right, h.Bottom + 1 + header->GetBodyHeight() - settings->Distance());
        header->PaintBody(buffer, body);
        if (d.accepted && (d.dropTarget ? d.dropTarget->GetOwnerHeader() == header : d.dropHeader == header))
          DrawDropMark(buffer);
        // Less than 5 pixels of room below already counts as more to scroll. In a client height of
        // 300, a body ending at 295 does not set the flag, one ending at 296 does.
        if (bottomLimit < body.Bottom + 5) d.moreBelow = true;
        area.Top = body.Bottom + gap - 1;
      } else {
        header->SetBodyRect(kEmptyRect);
        header->ForgetRects();
        header->SetHeaderRect(h);
        if (bottomLimit < h.Bottom + 5) d.moreBelow = true;
        area.Top = h.Bottom + gap - 1;
      }
    } else {
      if (header == d.active) activeButton = h;
      else if (d.animating) header->SetBodyRect(kEmptyRect);
      area.Top = h.Bottom + gap - 1;
    }
  }

  // Painted after the loop because its lower edge, activeBodyBottom, is only known once the first
  // header after the active one has been reached.
  if (stacked && d.active && d.active->Visible()) {
    const TRect body = Rect(activeButton.Left, activeButton.Bottom + 1, activeButton.Right, activeBodyBottom);
    // During the slide the old body is drawn where the animation moved it.
    if (d.animating)
      d.active->PaintBody(buffer, body);
    else
      d.active->PaintBody(buffer, d.active->BodyRect(), false);
    if (d.accepted && d.dropTarget && d.dropTarget->GetOwnerHeader() == d.active) DrawDropMark(buffer);
    const TRect& b = d.active->BodyRect();
    const int size = d.scrollBoxSize;
    // Anchored to the body's own rectangle, so it must follow PaintBody. The tool box case in the
    // Outlook style keeps the rectangle set in the loop.
    if (d.scrollView == ssExpress)
      d.downRect = Rect(b.Left, b.Bottom - size, b.Right, b.Bottom);
    else if (d.scrollView != ssToolBox || d.viewStyle != vsOutlook)
      d.downRect = Rect(b.Right - 2 - size, b.Bottom - 2 - size, b.Right - 2, b.Bottom - 2);
  }
}

// --- Close button ---

void TnbSideBar::PaintCloseButton(TBitmap* buffer) {
  TnbHeader* header = d_->closeButton->Header();
  if (!d_->closeButton->Visible()) {
    d_->closeBox = kEmptyRect;
    return;
  }
  const TRect r = d_->closeRect;
  header->PaintHeaderButton(buffer, r);
  // A square at the right end, inset by 2: a strip 20 high gives a box of 16 by 16.
  const TRect box = Rect(r.Right - r.Height() + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  // A caption that runs into the box wins: no cross is drawn and closeBox is emptied, so there is
  // nothing to click.
  if (header->CaptionRect().Right > box.Left) {
    d_->closeBox = kEmptyRect;
    return;
  }
  d_->closeBox = box;
  TCanvas* canvas = buffer->Canvas();
  const int state = d_->closeButton->VisualState();
  if (OnDrawCloseButton) {
    DoDrawCloseButton(canvas, box, state);
    return;
  }
  TRect edge = box;
  if (state == nbsPressed) DrawEdge(canvas, edge, BDR_SUNKENOUTER, BF_RECT);
  if (state == nbsHot) DrawEdge(canvas, edge, BDR_RAISEDINNER, BF_RECT);
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(2);
  canvas->MoveTo(box.Left + 5, box.Top + 5);
  canvas->LineTo(box.Right - 5, box.Bottom - 5);
  canvas->MoveTo(box.Left + 5, box.Bottom - 5);
  canvas->LineTo(box.Right - 5, box.Top + 5);
  // The canvas is shared with the later steps, so the width goes back to 1.
  canvas->Pen()->SetWidth(1);
}

// --- Scroll boxes and strips ---

void TnbSideBar::PaintScrollBoxes(TBitmap* buffer) {
  Private& d = *d_;
  TnbHeader* active = d.active;
  const bool toolBox = d.scrollView == ssToolBox && d.viewStyle == vsOutlook;
  const bool canUp = active && active->CanScrollUp();
  const bool canDown = active && active->CanScrollDown();
  // Disables a box when the bar is disabled or that direction is exhausted, and revives it to
  // normal afterwards. Hot and pressed states pass through unchanged.
  auto settle = [&](int& state, bool can) {
    if (!Enabled() || !can)
      state = nbsDisabled;
    else if (state == nbsDisabled)
      state = nbsNormal;
  };
  settle(d.upState, canUp);
  settle(d.downState, canDown);
  TCanvas* canvas = buffer->Canvas();
  auto drawBox = [&](const TRect& box, bool up, int state) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(box);
    TRect edge = box;
    const bool pressed = state == nbsPressed;
    const bool activated = state == nbsHot && d.options.testFlag(boActivateToolBoxScroller);
    if (d.flat && !activated)
      DrawEdge(canvas, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_SOFT);
    else if (activated)
      DrawEdge(canvas, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_SOFT);
    else
      DrawEdge(canvas, edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
    DrawArrow(canvas, box, up, state);
  };
  // Tool box buttons stay visible when they cannot scroll, drawn disabled; the other kinds vanish
  // and lose their rectangle.
  if (active && (toolBox || canUp) && !IsRectEmpty(d.upRect))
    drawBox(d.upRect, true, d.upState);
  else
    d.upRect = kEmptyRect;
  // In a short bar the two boxes can collide, and then the down box gives way. The up box must be
  // settled first, since an emptied upRect has Bottom 0 and no longer blocks this one.
  if (active && (toolBox || canDown) && !IsRectEmpty(d.downRect) && d.downRect.Top >= d.upRect.Bottom)
    drawBox(d.downRect, false, d.downState);
  else
    d.downRect = kEmptyRect;
}

void TnbSideBar::PaintExplorerStrips(TBitmap* buffer) {
  Private& d = *d_;
  if (!Enabled()) {
    d.upState = nbsDisabled;
    d.downState = nbsDisabled;
  } else {
    if (d.upState == nbsDisabled) d.upState = nbsNormal;
    if (d.downState == nbsDisabled) d.downState = nbsNormal;
  }
  TCanvas* canvas = buffer->Canvas();
  auto drawStrip = [&](const TRect& strip, bool up, int state) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(strip);
    TRect edge = strip;
    const bool pressed = state == nbsPressed;
    if ((d.flat || d.options.testFlag(boAlwaysFlatScroller)) && state != nbsHot)
      DrawEdge(canvas, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    else
      DrawEdge(canvas, edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // Strips show only when there is something to scroll to, so a disabled bar still gets the
    // plain arrow instead of the etched one.
    DrawArrow(canvas, strip, up, state == nbsDisabled ? nbsNormal : state);
  };
  if (d.scrollOffset > 0 && !IsRectEmpty(d.upRect))
    drawStrip(d.upRect, true, d.upState);
  else
    d.upRect = kEmptyRect;
  if (d.moreBelow) {
    drawStrip(d.downRect, false, d.downState);
  } else {
    d.downRect = kEmptyRect;
    // The end was reached with the strip held down. The strip disappears, so its scroll timer is
    // stopped here and the state released.
    if (d.downState == nbsPressed) {
      KillTimer(nbTimerStripScroll);
      d.downState = nbsNormal;
    }
  }
}

// --- Alert tint, bevels ---

void TnbSideBar::PaintAlertTint(TBitmap* buffer) {
  TnbButton* button = d_->alerted;
  if (!button || !button->BlinkOn() || button->VisualState() != nbsNormal) return;
  TnbHeader* header = button->GetOwnerHeader();
  if (!header) return;
  // The tint stands in for a button the user cannot see, so it is skipped when the header's body
  // is open or active.
  const bool shown = d_->CloseUpView() ? header->Opened() : header == d_->active;
  if (shown) return;
  TRect r = header->HeaderRect();
  // Leaves the add-on height above the explorer header untinted.
  if (d_->viewStyle == vsExplorerBar) r.Top += header->EffectiveSettings()->ExplorerAddOn();
  BlendRect(buffer, r, 50, d_->alertColor);
}

void TnbSideBar::PaintBevels(TBitmap* buffer) {
  TRect r = ClientRect();
  TCanvas* canvas = buffer->Canvas();
  // BF_ADJUST shrinks r past the edge, and each Frame3D call shrinks it further, so border, outer
  // bevel and inner bevel nest from the outside in.
  if (d_->borderStyle == bsSingle) DrawEdge(canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  InflateRect(r, -d_->borderWidth, -d_->borderWidth);
  for (TBevelCut bevel : {d_->bevelOuter, d_->bevelInner}) {
    if (bevel == bvNone) continue;
    if (bevel == bvLowered)
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, d_->bevelWidth);
    else
      Frame3D(canvas, r, clBtnHighlight, clBtnShadow, d_->bevelWidth);
  }
}

// --- Drop mark ---

void TnbSideBar::DrawDropMark(TBitmap* buffer) {
  Private& d = *d_;
  if (!d.accepted) return;
  TRect r;
  // The mark for a header without a target button keeps this value and lies along the top of its
  // body.
  int kind = 1;
  if (d.dropTarget && d.dropMode == 1) {
    TnbHeader* header = d.dropTarget->GetOwnerHeader();
    r = d.dropTarget->ButtonRect();
    // The button gives only the vertical position; the mark spans the whole width of the body.
    r.Left = header->BodyRect().Left;
    r.Right = header->BodyRect().Right;
    kind = d.dropMark;
  } else if (!d.dropTarget && d.dropHeader) {
    r = d.dropHeader->BodyRect();
  } else {
    return;
  }
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  TCanvas* canvas = buffer->Canvas();
  canvas->Pen()->SetStyle(psClear);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(d.dropMarkColor);
  // Kind 1 is a thin bar at the top edge with ends pointing down: for T = 40 it starts at 38 and
  // its ends reach 45. Kind 2 lies at the bottom edge with ends pointing both ways, and other
  // values give a bottom bar with ends pointing up.
  if (kind == 1) {
    const TPoint p[] = {{L + 5, T - 1}, {R - 5, T - 1}, {R - 2, T + 5}, {R - 2, T - 2}, {L + 2, T - 2}, {L + 2, T + 5}};
    canvas->Polygon(p);
  } else if (kind == 2) {
    const TPoint p[] = {{L + 5, B + 1}, {R - 5, B + 1}, {R - 2, B - 4}, {R - 2, B + 6},
                        {R - 5, B + 2}, {L + 5, B + 2}, {L + 2, B + 6}, {L + 2, B - 4}};
    canvas->Polygon(p);
  } else {
    const TPoint p[] = {{L + 5, B + 1}, {R - 5, B + 1}, {R - 2, B - 5}, {R - 2, B + 2}, {L + 2, B + 2}, {L + 2, B - 5}};
    canvas->Polygon(p);
  }
  // The clear pen kept the polygon free of an outline; solid is restored for what is drawn next on
  // this canvas.
  canvas->Pen()->SetStyle(psSolid);
}
