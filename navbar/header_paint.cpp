// Painting of a side-bar header: its caption button (face, frame, image,
// caption, status button) and its body (background, glyph, frame, buttons),
// with the layout of the buttons inside the body.
#include "navbar/header.h"

#include "navbar/side_bar_private.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/graphics/region.h"

#include <QtGui/QFontMetrics>
#include <algorithm>

namespace {

// The empty rectangle stands for "not there": the layout stores it for a part that does not fit or
// is not wanted, and the drawing methods test IsRectEmpty before they draw.
constexpr TRect kNoRect{};
constexpr int kStatusSize = 18;

// Frames rect with pen: width nested one-pixel frames from the edge inwards.
void FrameWithPen(TCanvas* canvas, const TRect& rect, const TPen* pen) {
  // FrameRect paints with the brush, so the pen's colour goes there, and the brush keeps it
  // afterwards. The loop ends early once the rectangle collapses: a pen of width 3 on a 10 x 4
  // rectangle draws 10 x 4 and 8 x 2, then stops.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(pen->Color());
  TRect r = rect;
  for (int i = 0; i < pen->Width() && !IsRectEmpty(r); ++i) {
    canvas->FrameRect(r);
    InflateRect(r, -1, -1);
  }
}

// Compares the pens by value, so two separate pen objects with equal settings count as the same.
bool SamePen(const TPen* a, const TPen* b) {
  return a->Color() == b->Color() && a->Style() == b->Style() && a->Width() == b->Width();
}

// A rectangle whose two top corners are rounded off (corner size 4).
TRegion RoundedTopRegion(const TRect& r) {
  // Takes three pixels off each top corner: two in the first row and one in the second. Right is
  // exclusive, hence Right - 2 and Right - 1 for the last columns.
  QRegion region(r.ToQRect());
  for (const QRect& corner : {QRect(r.Left, r.Top, 2, 1), QRect(r.Left, r.Top + 1, 1, 1),
                              QRect(r.Right - 2, r.Top, 2, 1), QRect(r.Right - 1, r.Top + 1, 1, 1)})
    region -= corner;
  return TRegion(region);
}

}  // namespace

// --- Header button ---

TImageList* TnbHeader::HeaderImageList() const {
  TnbSideBar* bar = GetBar();
  if (!bar) return nullptr;
  TnbHeaderImages* images = bar->HeaderImages();
  // An active header counts as hot only with hoShowSelectedImage. Without a hot list the normal
  // one serves, and the index is checked against whichever list was chosen.
  const bool hot = state_ == nbsFocused || state_ == nbsPressed ||
                   (bar->ActiveHeader() == this && options_.testFlag(hoShowSelectedImage));
  TImageList* list = hot && images->Hot() ? images->Hot() : images->Normal();
  if (!list || imageIndex_ < 0 || imageIndex_ >= list->Count()) return nullptr;
  return list;
}

void TnbHeader::PaintHeaderButton(TBitmap* buffer, const TRect& rect) {
  // Stored even for a header without a caption, because GetBodyHeight takes the left and right
  // limits of the buttons from it.
  headerRect_ = rect;
  if (options_.testFlag(hoNoCaption)) return;
  TnbSideBar* bar = GetBar();
  TnbBarSettings* settings = EffectiveSettings();
  const bool explorer = bar && bar->ViewStyle() == vsExplorerBar;
  const int addOn = explorer ? settings->ExplorerAddOn() : 0;
  TRect area = rect;
  // In the explorer style the top addOn rows stay outside the button face; headerRect_ and the
  // draw events still get the full rectangle.
  area.Top += addOn;
  TCanvas* canvas = buffer->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(settings->Color());
  canvas->Pen()->SetColor(clBtnFace);

  if (OnDrawHeaderButton) {
    OnDrawHeaderButton(this, canvas, rect);
    DoAfterDrawHeaderButton(canvas, rect);
    return;
  }
  const bool rounded = options_.testFlag(hoRoundedHeader) && explorer;
  if (rounded) {
    // The extra 100 rows only push the lower edge of the clip away; the corners are cut at the
    // top, so the face is not clipped below.
    const TRegion clip = RoundedTopRegion(Rect(area.Left, area.Top, area.Right, area.Bottom + 100));
    canvas->SelectClipRgn(&clip);
  }
  // The disabled state follows IsEnabled at each paint that gets here. A header enabled again
  // restarts as normal, while a pressed or focused state of an enabled header is kept.
  if (!IsEnabled())
    state_ = nbsDisabled;
  else if (state_ == nbsDisabled)
    state_ = nbsNormal;
  const bool pressedDown = state_ == nbsPressed && options_.testFlag(hoButtonDown);
  bool flat = (bar && bar->Flat()) || options_.testFlag(hoAlwaysFlat);
  if (flat && state_ == nbsFocused && options_.testFlag(hoActivateOnSelect)) flat = false;

  if (settings->CaptionStyle() == csButtonStyle) {
    if (!transparent_) canvas->FillRect(area);
    TRect edge = area;
    if (flat)
      DrawEdge(canvas, edge, pressedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_SOFT);
    else
      DrawEdge(canvas, edge, pressedDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
  } else {
    // The state has one value, so at most one of the tests below replaces the normal face; without
    // the matching option the header keeps ButtonUp in that state.
    TnbButtonBackground* face = settings->ButtonUp();
    if (state_ == nbsPressed && options_.testFlag(hoDrawDownButton)) face = settings->ButtonDown();
    if (state_ == nbsFocused && options_.testFlag(hoDrawFocusedButton)) face = settings->ButtonFocused();
    if (state_ == nbsDisabled && options_.testFlag(hoDrawDisabledButton)) face = settings->ButtonDisabled();
    face->Draw(buffer, area);
    if (rounded) {
      // The pixel passes of the background end the clip: set it again.
      const TRegion clip = RoundedTopRegion(Rect(area.Left, area.Top, area.Right, area.Bottom + 100));
      canvas->SelectClipRgn(&clip);
    }
    const TPen* pen = settings->CaptionPen();
    if (options_.testFlag(hoDrawCaptionBorder) && pen->Width() > 0 && pen->Style() != psClear) {
      FrameWithPen(canvas, area, pen);
      if (rounded) {
        // Closes the gap the clip leaves in the frame. With the corner at (0,0) the pixels (0,0),
        // (1,0) and (0,1) are cut, so the lines start at (2,0) and (0,2), and (1,1) joins them.
        canvas->SetPixels(area.Left + 1, area.Top + 1, pen->Color());
        canvas->SetPixels(area.Right - 2, area.Top + 1, pen->Color());
      }
    }
  }
  InflateRect(area, -1, -1);
  // Must be set before DrawContent, whose layout step reads it to shift the image and caption by
  // one pixel while the header is pressed down.
  pressedOffset_ = pressedDown;
  canvas->SelectClipRgn(nullptr);
  DrawContent(canvas, area, addOn);
  DoAfterDrawHeaderButton(canvas, rect);
}

void TnbHeader::CalcContentLayout(TCanvas* canvas, const TRect& area, int) {
  TnbSideBar* bar = GetBar();
  TnbBarSettings* settings = EffectiveSettings();
  TRect a = area;
  const bool closeUp = bar && bar->ViewStyle() == vsExplorerBar && bar->ExplorerMethod() == emCloseUp;
  if (closeUp && options_.testFlag(hoShowStatusButton) && a.Height() > 20 && a.Width() > 22) {
    // The status button sits 4 pixels from the right edge, and 23 pixels are taken from the
    // content: 18 + 4 and a gap of 1. An area 150 wide and 22 high, starting at 0, puts it at x
    // 128 to 146, y 2, and leaves 127 for the content.
    const int top = a.Top + (a.Height() - kStatusSize) / 2;
    statusRect_ = Bounds(a.Right - 4 - kStatusSize, top, kStatusSize, kStatusSize);
    a.Right -= 23;
  } else {
    statusRect_ = kNoRect;
  }
  const int w = a.Width();
  const int h = a.Height();
  const int offset = pressedOffset_ ? 1 : 0;

  TImageList* list = HeaderImageList();
  // An image taller than the area is dropped before anything is measured, so the caption is laid
  // out as if the header had none.
  if (list && list->Height() > h) list = nullptr;
  const int iw = list ? list->Width() : 0;
  const int ih = list ? list->Height() : 0;
  const int spacing = list ? spacing_ : 0;
  const TnbGlyphLayout layout = settings->Layout();
  imageRect_ = kNoRect;
  if (list) {
    int x = margin_;
    if (layout == glGlyphRight) x = w - margin_ - iw;
    if (layout == glGlyphCenter) x = (w - iw + 1) / 2;
    if (x >= 0 && x + iw <= w) imageRect_ = Bounds(a.Left + x + offset, a.Top + (h - ih + 1) / 2 + offset, iw, ih);
  }

  // The font is chosen before the text is measured, and DrawCaptionText later draws with the same
  // canvas font, so the measured width matches the drawn one.
  canvas->SetFont(state_ == nbsFocused && options_.testFlag(hoUseHighlightFont) ? settings->HighlightFont()
                                                                                : settings->Font());
  int left = 0;
  int right = w;
  if (list && layout == glGlyphLeft) left += margin_ + iw + spacing;
  if (list && layout == glGlyphRight && settings->Alignment() == taRightJustify) right -= iw + spacing;
  // Room for the text before it is shortened. With a width of 127, a left image 16 wide, margin 4
  // and spacing 2, left is 22 and 127 - 22 - 4 - 2 = 99 pixels remain.
  const int available = right - left - margin_ - spacing_;
  const QFontMetrics metrics(canvas->Font()->ToQFont());
  const QString text = metrics.elidedText(caption_, Qt::ElideRight, std::max(available, 0));
  const int tw = canvas->TextWidth(text);
  const int th = canvas->TextHeight(text.isEmpty() ? QStringLiteral(" ") : text);
  // Centred text uses the whole content width, not the part beside the image: 60 pixels of text in
  // 127 start at 34.
  int x = (w - tw + 1) / 2;
  if (settings->Alignment() == taLeftJustify)
    x = list && layout == glGlyphLeft ? margin_ + iw + spacing : margin_;
  else if (settings->Alignment() == taRightJustify)
    x = list && layout == glGlyphRight ? w - tw - margin_ - iw - spacing : w - tw - margin_;
  captionText_ = text;
  // An empty or misfitting caption gets no rectangle. It is then not drawn, and the caption
  // editor, which opens at CaptionRect, refuses to start.
  if (text.isEmpty() || x < 0 || x + tw > w)
    captionRect_ = kNoRect;
  else
    captionRect_ = Bounds(a.Left + x + offset, a.Top + (h - th + 1) / 2 + offset, tw, th);
  imageList_ = imageRect_.Width() > 0 ? list : nullptr;
}

void TnbHeader::DrawImage(TCanvas* canvas) {
  if (!imageList_ || IsRectEmpty(imageRect_)) return;
  imageList_->Draw(canvas, imageRect_.Left, imageRect_.Top, imageIndex_, state_ != nbsDisabled);
}

void TnbHeader::DrawCaptionText(TCanvas* canvas) {
  if (IsRectEmpty(captionRect_)) return;
  canvas->Brush()->SetStyle(bsClear);
  const TColor color = canvas->Font()->Color();
  // A disabled caption is drawn twice: a highlight copy one pixel right and down, then the shadow
  // colour over it, which looks engraved. The font colour is put back below, as the canvas is
  // shared.
  if (state_ == nbsDisabled) {
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->TextOut(captionRect_.Left + 1, captionRect_.Top + 1, captionText_);
    canvas->Font()->SetColor(clBtnShadow);
  }
  canvas->TextOut(captionRect_.Left, captionRect_.Top, captionText_);
  canvas->Font()->SetColor(color);
  canvas->Brush()->SetStyle(bsSolid);
}

void TnbHeader::DrawContent(TCanvas* canvas, const TRect& area, int addOn) {
  // The layout has to come first: the three drawing steps work only from the rectangles, text and
  // image list it stores.
  CalcContentLayout(canvas, area, addOn);
  DrawImage(canvas);
  DrawCaptionText(canvas);
  DrawStatusButton(canvas);
}

void TnbHeader::DrawStatusButton(TCanvas* canvas) {
  if (IsRectEmpty(statusRect_)) return;
  if (OnDrawStatusButton) {
    OnDrawStatusButton(this, canvas, statusRect_, headerState_);
    return;
  }
  const TnbStatusButton* colors = EffectiveSettings()->StatusButton();
  const TRect& r = statusRect_;
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(colors->BorderColor());
  canvas->Pen()->SetWidth(2);
  canvas->Brush()->SetStyle(colors->Transparent() ? bsClear : bsSolid);
  if (!colors->Transparent()) canvas->Brush()->SetColor(colors->Background());
  canvas->Ellipse(r);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(colors->ArrowColor());
  canvas->Brush()->SetStyle(bsSolid);
  const bool opened = headerState_ == hsOpened;
  const int dir = opened ? 1 : -1;
  // Rows of the two arrow tips. Opened, the tips are at 4 and 9 with arms reaching 3 rows down, so
  // the arrows point up; closed, they are at 8 and 13 with arms reaching up, so they point down.
  const int tips[2] = {opened ? 4 : 8, opened ? 9 : 13};
  for (int tip : tips) {
    const int y = r.Top + tip;
    const TPoint points[] = {{r.Left + 6, y + 3 * dir}, {r.Left + 9, y}, {r.Left + 12, y + 3 * dir}};
    canvas->Polyline(points);
    // Sets the end of the second arm explicitly, so it is there even if Polyline leaves out its
    // last point.
    canvas->SetPixels(r.Left + 12, y + 3 * dir, colors->ArrowColor());
  }
}

void TnbHeader::DoAfterDrawHeaderButton(TCanvas* canvas, const TRect& rect) {
  if (OnAfterDrawHeaderButton) OnAfterDrawHeaderButton(this, canvas, rect);
}

void TnbHeader::DoAfterDrawHeaderBody(TCanvas* canvas, const TRect& rect) {
  if (OnAfterDrawHeaderBody) OnAfterDrawHeaderBody(this, canvas, rect);
}

// --- Body ---

void TnbHeader::PaintBody(TBitmap* buffer, const TRect& rect, bool remember) {
  // With remember false the body is painted elsewhere without changing BodyRect, for instance for
  // a temporary picture.
  if (remember) bodyRect_ = IsRectEmpty(rect) ? kNoRect : rect;
  if (IsRectEmpty(rect)) return;
  TCanvas* canvas = buffer->Canvas();
  // A handler replaces only the background; the glyph, frame and buttons still follow. The
  // after-draw event comes before the buttons, so they lie on top of what it draws.
  if (OnDrawHeaderBody)
    OnDrawHeaderBody(this, canvas, rect);
  else
    background_->Draw(buffer, rect);
  glyph_->DrawGlyph(buffer, rect);
  DrawBodyFrame(buffer, rect);
  DoAfterDrawHeaderBody(canvas, rect);
  DrawButtons(buffer, rect);
}

void TnbHeader::DrawBodyFrame(TBitmap* buffer, const TRect& rect) {
  TnbSideBar* bar = GetBar();
  TnbBarSettings* settings = EffectiveSettings();
  const TPen* pen = settings->HeaderPen();
  if (!options_.testFlag(hoDrawBorder) || pen->Width() <= 0 || pen->Style() == psClear) return;
  if (bar && bar->Options().testFlag(boHeaderFrame) && bar->ViewStyle() != vsExplorerBar) return;
  TRect frame = rect;
  // With equal pens the frame starts one row higher, on the row just above the body, so that a
  // caption border ending there and the body frame share one line instead of doubling it.
  if (settings->CaptionStyle() == csCustomDraw && SamePen(settings->CaptionPen(), pen)) frame.Top -= 1;
  FrameWithPen(buffer->Canvas(), frame, pen);
}

void TnbHeader::DrawButtons(TBitmap* buffer, const TRect& body, bool layoutOnly) {
  TnbSideBar* bar = GetBar();
  const bool designing = bar && bar->IsDesigning();
  int row = body.Top + firstButtonTop_;
  bool overflow = false;
  int lastWhole = -1;
  for (int i = 0; i < ButtonCount(); ++i) {
    TnbButton* button = buttons_->Find(i);
    // Buttons scrolled out above are hidden, so that they cannot be hit.
    if (i < topIndex_ || overflow || (!button->Visible() && !designing)) {
      button->HideRects();
      continue;
    }
    button->Paint(buffer, body.Left, row, body.Right, layoutOnly, body.Bottom);
    // Paint has moved row past the button. Ending exactly at Bottom still fits; with Bottom 200, a
    // row of 214 means the button is cut off, so it and those after it lose their rectangles.
    if (row > body.Bottom) {
      button->HideRects();
      overflow = true;
    } else {
      lastWhole = i;
    }
  }
  // CanScrollDown compares this with the last index. If button 4 of 6 overflows, it is 3 and
  // scrolling is possible; without overflow it is 5, even when the last buttons are invisible.
  lastShownIndex_ = overflow ? lastWhole : ButtonCount() - 1;
}

int TnbHeader::GetBodyHeight() {
  if (!Opened() || ButtonCount() == 0) return 0;
  TnbBarSettings* settings = EffectiveSettings();
  const int distance = settings->Distance();
  const TRect& h = headerRect_;
  int row = firstButtonTop_;
  const int start = row;
  TnbSideBar* bar = GetBar();
  const bool designing = bar && bar->IsDesigning();
  for (int i = 0; i < ButtonCount(); ++i) {
    TnbButton* button = buttons_->Find(i);
    // Measures by a layout-only pass without a buffer. Rows count from 0 rather than from the
    // body's top, the bottom limit is too far away to cut anything, and the scroll position is
    // ignored.
    if (button->Visible() || designing) button->Paint(nullptr, h.Left, row, h.Right, true, 1 << 28);
  }
  if (row == start) return distance;
  const int penWidth = settings->HeaderPen()->Width();
  // row already includes the gap above the first button; this adds the space below the last. From
  // row 100 with distance 6, a pen of width 1 gives 112 and one of width 8 gives 118.
  return row + (penWidth >= distance ? 2 * penWidth + 2 : 2 * distance);
}
