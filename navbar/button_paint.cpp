// Layout and painting of a side-bar button in its two sizes and six views:
// the button, image, label and focus rectangles, frames, images, check marks
// and the label text.
#include "navbar/button.h"

#include "navbar/side_bar_private.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

namespace {

// A mark is 13 pixels wide and its label gives up 16, which leaves a gap of 3 pixels between mark
// and text.
constexpr int kMarkSize = 13;
constexpr int kMarkIndent = 16;

bool CentredViews(TnbButtonView view) {
  return view == bvExplorer || view == bvNormal || view == bvWindowsXP;
}

// A rectangle equal to nbHiddenRect stands for "not there"; layout assigns it, and the drawing
// methods test for it before they touch the canvas.
bool Hidden(const TRect& r) { return r == nbHiddenRect; }

// A disabled button shows no frame unless its header focuses disabled buttons.
bool FramesSuppressed(const TnbButton* button) {
  // Without a header the option cannot be read, so a disabled button then shows no frame either.
  const TnbHeader* header = button->GetOwnerHeader();
  return !button->Enabled() && !(header && header->Options().testFlag(hoFocusDisabled));
}

}  // namespace

// --- Images ---

TImageList* TnbButton::ImageList(int state) const {
  // Returns the list to draw from, or null when there is no image. Pressed and hot are tested
  // before the disabled state, so a disabled button in one of those states takes the hot list if
  // there is one. A missing hot or disabled list falls back to the plain one.
  TnbHeader* header = GetOwnerHeader();
  if (!header || imageIndex_ < 0) return nullptr;
  const TnbButtonImages* images = header->Images();
  const bool large = EffectiveButtonStyle() == bsLarge;
  TImageList* list = large ? images->Normal() : images->Small();
  TImageList* hot = large ? images->Hot() : images->HotSmall();
  TImageList* disabled = large ? images->Disabled() : images->DisabledSmall();
  if ((state == nbsPressed || state == nbsHot) && hot)
    list = hot;
  else if (!enabled_ && disabled)
    list = disabled;
  // The index is checked against the list finally chosen, because the lists may differ in length.
  if (!list || imageIndex_ >= list->Count()) return nullptr;
  return list;
}

// --- Layout ---

void TnbButton::Layout(int left, int top, int right) {
  // Each button narrows the row by one pixel on both sides.
  const int l = left + 1;
  const int r = right - 1;
  // Kinds other than bkButton get one rectangle for button and label, with height_ used even under
  // autoSize_. With left 0, right 100, margin 4 and automatic width, l is 1 and w is 98, so the
  // rectangle runs from 5 to 96.
  if (buttonKind_ != bkButton) {
    const int available = r - l;
    const int w = options_.testFlag(boAutoWidthLabel) || width_ > available ? available : width_;
    buttonRect_ = Rect(l + margin_, top, l + w - margin_ + 1, top + height_);
    labelRect_ = buttonRect_;
    imageRect_ = nbHiddenRect;
    focusRect_ = nbHiddenRect;
    return;
  }
  if (EffectiveButtonStyle() == bsLarge)
    LayoutLarge(l + margin_, top, r - margin_);
  else
    LayoutSmall(l + margin_, top, r - margin_);
}

// Expects left and right already inset by the margin. A fixed width is cut down to the available
// space, so the tests for too little space can only hide a button under autoSize_, where the
// settings dictate the width.
void TnbButton::LayoutLarge(int left, int top, int right) {
  TnbBarSettings* settings = EffectiveSettings();
  const int available = right - left;
  const int bw = autoSize_ ? settings->LargeWidth() : std::min<int>(width_, available);
  const int bh = autoSize_ ? settings->LargeHeight() : height_;
  const TnbButtonView view = EffectiveButtonView();
  TImageList* list = ImageList(state_);
  const int iw = list ? list->Width() : 0;
  const int ih = list ? list->Height() : 0;
  const int glyphTop = settings->GlyphTop();

  if (view == bvToolBox || view == bvWindows2000) {
    if (available < bw) {
      HideRects();
      return;
    }
    buttonRect_ = Rect(left, top, right, top + bh);
    // The image may be up to two pixels taller than the button and still be shown; one that is too
    // wide is left out.
    const bool fits = list && buttonRect_.Width() >= iw && bh >= ih - 2;
    imageRect_ = fits ? Bounds(left + (buttonRect_.Width() - iw) / 2, top + glyphTop + 2, iw, ih) : nbHiddenRect;
    focusRect_ = buttonRect_;
  } else {
    if (available < bw) {
      HideRects();
      return;
    }
    // Centres the button in the row: with 90 pixels available and a width of 32, it starts 29
    // pixels in.
    const int bl = left + (available - bw) / 2;
    buttonRect_ = Bounds(bl, top, bw, bh);
    const TRect image = Bounds(bl + (bw - iw) / 2, top + glyphTop, iw, ih);
    if (view == bvBig) {
      imageRect_ = list && bw >= iw && bh >= ih ? image : nbHiddenRect;
      focusRect_ = buttonRect_;
      InflateRect(focusRect_, 1, 1);
    } else {
      // The image is dropped only if it reaches the button's size in both directions; the frame
      // then goes round the button instead.
      const bool covers = list && iw >= bw && ih >= bh;
      if (!list || covers) {
        imageRect_ = nbHiddenRect;
        focusRect_ = buttonRect_;
      } else {
        imageRect_ = image;
        focusRect_ = image;
        InflateRect(focusRect_, 2, 2);
      }
      // Adds to the inflation above: the frame ends up 3 pixels outside an image, so 32 by 32
      // gives 38 by 38, but only 1 pixel outside a button without one.
      InflateRect(focusRect_, 1, 1);
    }
  }
  // The label takes what is left below the image, or starts from the button's top when the image
  // is hidden. An image bottom of 40 and a distance of 2 put it at 43.
  const int labelTop = (Hidden(imageRect_) ? buttonRect_.Top : imageRect_.Bottom) + settings->PicLabDistance() + 1;
  labelRect_ = Rect(buttonRect_.Left + 1, labelTop, buttonRect_.Right, buttonRect_.Bottom);
}

// A small button fills the row whatever width_ says, and unlike a large one it is not hidden when
// space is short.
void TnbButton::LayoutSmall(int left, int top, int right) {
  TnbBarSettings* settings = EffectiveSettings();
  const int bh = autoSize_ ? settings->SmallHeight() : height_;
  const TnbButtonView view = EffectiveButtonView();
  TImageList* list = ImageList(state_);
  buttonRect_ = Rect(left, top, right, top + bh);
  focusRect_ = buttonRect_;
  if (view != bvToolBox && view != bvWindows2000) InflateRect(focusRect_, 1, 1);
  if (list) {
    imageRect_ = Bounds(left + 4, top + (bh - list->Height()) / 2, list->Width(), list->Height());
    // In these views the frame hugs the image and leaves the label outside; without an image it
    // stays round the whole row.
    if (CentredViews(view)) {
      focusRect_ = imageRect_;
      InflateRect(focusRect_, 2, 2);
    }
  } else {
    imageRect_ = nbHiddenRect;
  }
  const int labelLeft = (Hidden(imageRect_) ? buttonRect_.Left : imageRect_.Right) + settings->PicLabDistance() + 1;
  labelRect_ = Rect(labelLeft, buttonRect_.Top + 1, buttonRect_.Right, buttonRect_.Bottom);
}

// --- Painting ---

void TnbButton::Paint(TBitmap* buffer, int left, int& top, int right, bool layoutOnly, int bodyBottom) {
  TnbSideBar* bar = GetBar();
  // Returning here leaves top alone, so an invisible button takes no space in the header. At
  // design time it is still laid out and painted.
  if (!visible_ && !(bar && bar->IsDesigning())) return;
  Layout(left, top, right);
  // A button that does not end above bodyBottom is not painted at all, yet its rectangles are set
  // and top still advances below.
  if (!layoutOnly && buffer && buttonRect_.Bottom < bodyBottom && !Hidden(buttonRect_)) {
    TCanvas* canvas = buffer->Canvas();
    if (!transparent_) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(color_);
      canvas->FillRect(buttonRect_);
    }
    DoBeforeDraw(canvas);
    int state = state_;
    TnbHeader* header = GetOwnerHeader();
    // The selected button is drawn as pressed through the local state only. state_ keeps its
    // value, and the blink test below and the font choice in DrawLabel go by state_. A negative
    // SelectedIndex matches no button.
    if (header && header->SelectedIndex() >= 0 && header->SelectedIndex() == ButtonIndex()) state = nbsPressed;
    const TnbButtonView view = EffectiveButtonView();
    // A handler replaces the whole of DoDraw, while the steps before and after it still run.
    if (OnDrawButton)
      OnDrawButton(this, canvas, view, state, imageRect_, labelRect_);
    else
      DoDraw(canvas, view, state);
    DoAfterDraw(canvas);
    if (blinkOn_ && state_ == nbsNormal && bar) BlendRect(buffer, buttonRect_, 50, bar->AlertColor());
  }
  // Runs for layoutOnly too, so both passes place the following buttons alike. With top 10, height
  // 20 and distance 5, the next button starts at 35. A rectangle that does not reach below top
  // adds neither height nor distance.
  if (buttonRect_.Bottom > top) {
    TnbBarSettings* settings = EffectiveSettings();
    top = buttonRect_.Bottom + (settings ? settings->Distance() : 0);
  }
}

// Frame, image and label are drawn in that order because DrawXPFrame fills its rectangle and would
// cover the other two. The label moves with a press only in bvBig, bvToolBox and bvWindows2000.
void TnbButton::DoDraw(TCanvas* canvas, TnbButtonView view, int state) {
  const bool pressed = state == nbsPressed;
  switch (view) {
    case bvBig:
    case bvToolBox:
      DrawFrameEdge(canvas, state);
      DrawImage(canvas, state);
      DrawLabel(canvas, pressed, false);
      break;
    case bvNormal:
      DrawFrameEdge(canvas, state);
      DrawImage(canvas, state);
      DrawLabel(canvas, false, false);
      break;
    case bvExplorer:
      DrawImage(canvas, state);
      DrawLabel(canvas, false, pressed || state == nbsHot);
      break;
    case bvWindows2000:
      DrawXPFrame(canvas, state);
      DrawXPImage(canvas, state);
      DrawLabel(canvas, pressed, false);
      break;
    case bvWindowsXP:
      DrawXPFrame(canvas, state);
      DrawXPImage(canvas, state);
      DrawLabel(canvas, false, false);
      break;
  }
}

void TnbButton::DoBeforeDraw(TCanvas* canvas) {
  if (OnBeforeDrawButton) OnBeforeDrawButton(this, canvas, buttonRect_, focusRect_, imageRect_, labelRect_);
}

void TnbButton::DoAfterDraw(TCanvas* canvas) {
  if (OnAfterDrawButton) OnAfterDrawButton(this, canvas, imageRect_, labelRect_);
}

void TnbButton::DrawFrameEdge(TCanvas* canvas, int state) {
  if (buttonKind_ != bkButton || FramesSuppressed(this) || Hidden(focusRect_)) return;
  TRect r = focusRect_;
  // States other than pressed and hot leave the canvas untouched, so a normal button has no edge.
  if (state == nbsPressed) DrawEdge(canvas, r, BDR_SUNKENINNER, BF_RECT);
  if (state == nbsHot) DrawEdge(canvas, r, BDR_RAISEDOUTER, BF_RECT);
}

void TnbButton::DrawXPFrame(TCanvas* canvas, int state) {
  if (buttonKind_ != bkButton || (state != nbsPressed && state != nbsHot) || FramesSuppressed(this) ||
      Hidden(focusRect_))
    return;
  const TnbXPColors* colors = EffectiveSettings()->XPColors();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(state == nbsPressed ? colors->PressedBackground() : colors->Background());
  canvas->FillRect(focusRect_);
  // The border is drawn with the brush, so its colour is set only after the fill, and the frame
  // must follow the fill to stay visible.
  canvas->Brush()->SetColor(colors->BorderColor());
  canvas->FrameRect(focusRect_);
}

void TnbButton::DrawImage(TCanvas* canvas, int state) {
  TImageList* list = ImageList(state);
  if (!list || Hidden(imageRect_)) return;
  const int offset = enabled_ && state == nbsPressed ? 1 : 0;
  const TnbHeader* header = GetOwnerHeader();
  // One of the header's disabled lists was already picked for the disabled state, so it is drawn
  // as if enabled. The list is not null here, so an unset disabled list cannot match.
  const bool ownDisabledList = header && (list == header->Images()->Disabled() || list == header->Images()->DisabledSmall());
  list->Draw(canvas, imageRect_.Left + offset, imageRect_.Top + offset, imageIndex_, enabled_ || ownDisabledList);
}

void TnbButton::DrawXPImage(TCanvas* canvas, int state) {
  TImageList* list = ImageList(state);
  if (!list || Hidden(imageRect_)) return;
  // A pressed image moves by one pixel onto the place of the shadow and is drawn without one.
  if (state == nbsPressed) {
    list->Draw(canvas, imageRect_.Left + 1, imageRect_.Top + 1, imageIndex_, enabled_);
    return;
  }
  const TnbXPColors* colors = EffectiveSettings()->XPColors();
  if (colors->UseShadow() && enabled_) {
    // The image's silhouette in the shadow colour, one pixel off.
    QImage shadow = list->GetImage(imageIndex_).convertToFormat(QImage::Format_ARGB32);
    {
      // SourceIn keeps the alpha of the image and replaces its colour, hence the conversion to a
      // format with alpha. The inner block ends the painter before the image is used.
      QPainter painter(&shadow);
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(shadow.rect(), ColorToQColor(colors->ShadowColor()));
    }
    canvas->SetCopyMode(cmSrcCopy);
    canvas->StretchDrawImage(Bounds(imageRect_.Left + 1, imageRect_.Top + 1, shadow.width(), shadow.height()), shadow);
  }
  list->Draw(canvas, imageRect_.Left, imageRect_.Top, imageIndex_, enabled_);
}

// Draws the mark at one end of label and narrows label to the space left for the text, so it must
// run before the text is measured.
void TnbButton::DrawCheckMark(TCanvas* canvas, TRect& label) {
  unsigned kind = DFCS_BUTTONCHECK;
  if (buttonKind_ == bkPushButton) kind = DFCS_BUTTONPUSH;
  if (buttonKind_ == bkRadioButton) kind = DFCS_BUTTONRADIO;
  unsigned state = 0;
  const bool push = buttonKind_ == bkPushButton;
  // While the button is held, the look comes from checked_ and checkState_ is not consulted.
  if (held_) {
    state = DFCS_INACTIVE | (checked_ ? DFCS_CHECKED : 0);
    if (push && !checked_) state = DFCS_FLAT;
  } else if (checkState_ == cbChecked) {
    state = push ? DFCS_PUSHED : DFCS_CHECKED;
  } else if (checkState_ == cbGrayed) {
    state = push ? (DFCS_CHECKED | DFCS_FLAT) : (DFCS_CHECKED | DFCS_INACTIVE);
  }
  // Centres the mark vertically: a label 20 pixels high puts it 3 pixels down.
  const int top = label.Top + (label.Height() - kMarkSize) / 2;
  TRect mark;
  if (alignment_ == taRightJustify) {
    mark = Bounds(label.Right - kMarkSize, top, kMarkSize, kMarkSize);
    label.Right -= kMarkIndent;
  } else {
    mark = Bounds(label.Left, top, kMarkSize, kMarkSize);
    label.Left += kMarkIndent;
  }
  DrawFrameControl(canvas, mark, DFC_BUTTON, kind | state);
}

void TnbButton::DrawLabel(TCanvas* canvas, bool offset, bool underline) {
  if (Hidden(labelRect_)) return;
  // The mark narrows this copy, not labelRect_, which is still needed until the end of the method.
  TRect label = labelRect_;
  if (buttonKind_ == bkCheckBox || buttonKind_ == bkPushButton || buttonKind_ == bkRadioButton)
    DrawCheckMark(canvas, label);
  const bool hot = buttonKind_ == bkButton && (state_ == nbsPressed || state_ == nbsHot);
  TnbBarSettings* settings = EffectiveSettings();
  if (options_.testFlag(boCustomFont))
    canvas->SetFont(hot ? highlightFont_.get() : font_.get());
  else
    canvas->SetFont(hot ? settings->ButtonHighlightFont() : settings->ButtonFont());
  if (underline && enabled_ && buttonKind_ == bkButton)
    canvas->Font()->SetStyle(canvas->Font()->Style() | fsUnderline);

  unsigned flags = DT_EXPANDTABS | DT_END_ELLIPSIS;
  if (wordWrap_) flags |= DT_WORDBREAK;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  // A small bkButton ignores alignment_ and keeps its text on the left, next to the image.
  const bool aligned = EffectiveButtonStyle() == bsLarge || buttonKind_ != bkButton;
  if (aligned && alignment_ == taCenter) flags |= DT_CENTER;
  if (aligned && alignment_ == taRightJustify) flags |= DT_RIGHT;
  QString text = caption_;
  // An empty caption, or a lone "&" that would only be taken as a prefix, gets a space so that the
  // measurement yields the height of a line.
  if (text.isEmpty() || (showAccelChar_ && text == QStringLiteral("&"))) text += QLatin1Char(' ');

  TRect measured = label;
  // DT_CALCRECT only resizes the rectangle and draws nothing; the height found here centres the
  // text vertically, since DrawText itself places multi-line text from the top.
  canvas->DrawText(text, measured, flags | DT_CALCRECT);
  const int th = measured.Height();
  TRect place = Rect(label.Left, label.Top + (label.Height() - th) / 2, label.Right, 0);
  place.Bottom = place.Top + th;
  if (offset) OffsetRect(place, 1, 1);
  canvas->Brush()->SetStyle(bsClear);
  // Disabled text looks engraved: a light copy one pixel down and right, then the dark text over
  // it. The order matters, and the font colour is put back afterwards.
  if (!enabled_) {
    const TColor color = canvas->Font()->Color();
    TRect shifted = place;
    OffsetRect(shifted, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(text, shifted, flags);
    canvas->Font()->SetColor(clBtnShadow);
    canvas->DrawText(text, place, flags);
    canvas->Font()->SetColor(color);
  } else {
    canvas->DrawText(text, place, flags);
  }
  canvas->Brush()->SetStyle(bsSolid);
  // Unwrapped text can measure wider than its place, so the width is capped.
  const int tw = std::min(measured.Width(), place.Width());
  int textLeft = place.Left;
  if (flags & DT_CENTER) textLeft += (place.Width() - tw) / 2;
  if (flags & DT_RIGHT) textLeft = place.Right - tw;
  // From here on labelRect_ encloses the drawn text instead of the label area, with 2 pixels added
  // above and below; the next Layout resets it. Centred text 40 wide in a place from 5 to 95 gives
  // 30 to 70.
  labelRect_ = Rect(textLeft, place.Top - 2, textLeft + tw, place.Bottom + 2);
}
