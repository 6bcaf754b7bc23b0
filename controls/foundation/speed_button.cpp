// The family's speed button: state-chosen glyphs from an image list, flat
// hover edges and an embossed disabled caption.
#include "controls/foundation/speed_button.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/button_glyph.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

namespace {

// A width x height rectangle centred in outer (halves rounded toward zero).
TRect CenterRect(const TRect& outer, int width, int height) {
  // The result keeps the parity of outer, so it can be one wider than asked: 16 in 25 gives dx = 4
  // and a width of 25 - 8 = 17. A size larger than outer makes dx or dy negative, and the
  // rectangle reaches beyond outer.
  const int dx = (outer.Width() - width) / 2;
  const int dy = (outer.Height() - height) / 2;
  return Rect(outer.Left + dx, outer.Top + dy, outer.Right - dx, outer.Bottom - dy);
}

}  // namespace

void TdcDisabledTextColors::Assign(TPersistent* source) {
  // The cast gives null both for a null source and for one of another class; the base class then
  // decides what happens.
  const auto* colors = dynamic_cast<const TdcDisabledTextColors*>(source);
  if (!colors) return TPersistent::Assign(source);
  highlightColor_ = colors->highlightColor_;
  shadeColor_ = colors->shadeColor_;
}

TdcSpeedButton::TdcSpeedButton(TComponent* owner)
    : TGraphicControl(owner), disabledTextColors_(std::make_unique<TdcDisabledTextColors>()) {
  // Double clicks arrive as single clicks.
  SetControlStyle(TControlStyle(csCaptureMouse | csClickEvents));
  // Only the size is set; the position stays as the base class left it.
  SetBounds(Left(), Top(), 25, 25);
}

TdcSpeedButton::~TdcSpeedButton() = default;

// The common path of the plain setters: an equal value returns early, so setting a property to
// what it already holds causes no repaint.
template <class T>
void TdcSpeedButton::Change(T& member, T value) {
  if (member == value) return;
  member = value;
  Invalidate();
}

int TdcSpeedButton::GetImageIndex() const { return imageIndex_; }
void TdcSpeedButton::SetImageIndex(int value) { Change(imageIndex_, value); }

// The list is not owned, so the button asks to be told when it is freed; Notification then drops
// the pointer. The old list is let go before the new one is asked, so that setting the same list
// again still ends with the request in place.
void TdcSpeedButton::SetImages(TImageList* value) {
  if (images_) images_->RemoveFreeNotification(this);
  if (value) value->FreeNotification(this);
  Change(images_, value);
}

void TdcSpeedButton::SetFlat(bool value) { Change(flat_, value); }
void TdcSpeedButton::SetMargin(int value) { Change(margin_, value); }
void TdcSpeedButton::SetNumGlyphs(int value) { Change(numGlyphs_, value); }
void TdcSpeedButton::SetSpacing(int value) { Change(spacing_, value); }
void TdcSpeedButton::SetShowText(bool value) { Change(showText_, value); }

void TdcSpeedButton::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  // The csOpaque style must move together with the flag, which is why this setter does not use
  // Change. The two agree from the start: the constructor sets a style without csOpaque, and
  // transparent_ begins as true.
  SetControlStyle(value ? ControlStyle() & ~TControlStyle(csOpaque) : ControlStyle() | csOpaque);
  Invalidate();
}

void TdcSpeedButton::Click() {
  // A handler in OnClick takes precedence: the action is executed directly only when there is
  // none.
  if (!OnClick && Action()) {
    Action()->Execute();
    return;
  }
  TGraphicControl::Click();
}

void TdcSpeedButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Without this, Paint and ActionChange would go on using a freed list. A null images_ makes both
  // treat the button as having no image.
  if (operation == opRemove && component == images_) images_ = nullptr;
}

// Both conditions are needed: when CMMouseLeave has cleared hot_, a button still held down is
// drawn as up until the mouse enters again.
bool TdcSpeedButton::Pressed() const {
  return (ControlState() & csLButtonDown) && hot_;
}

// The stored index, not GetImageIndex: a descendant may report another
// index to its users than the one it draws.
int TdcSpeedButton::StateImageIndex() const {
  // With index 4 and four glyphs, the button draws 5 when disabled, 6 when pressed, 7 when hot and
  // 4 otherwise. With fewer glyphs a missing look falls back: at three, a hot button draws 4. An
  // index of -1 is not handled here; Paint checks it first.
  const int index = imageIndex_;
  if (!Enabled()) return numGlyphs_ > 1 ? index + 1 : index;
  // Tested before the hot look, because a pressed button is always hot as well.
  if (Pressed() && numGlyphs_ > 2) return index + 2;
  if (hot_ && numGlyphs_ > 3) return index + 3;
  return index;
}

void TdcSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  const bool pressed = Pressed();
  TRect r = ClientRect();
  // How far the content moves while pressed: 1 for a flat button, 2 for a framed one.
  int pressOffset = 1;
  if (flat_) {
    if ((hot_ && Enabled()) || IsDesigning()) {
      // The edge is drawn on a copy, so the content of a flat button is laid out in the whole
      // client rectangle. The framed branch passes r itself, for DFCS_ADJUSTRECT to shrink it to
      // the inside of the frame.
      TRect edge = r;
      DrawEdge(canvas, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
  } else {
    DrawFrameControl(canvas, r, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    pressOffset = 2;
  }
  canvas->Brush()->SetStyle(bsClear);
  // The margin moves the rectangle without shrinking it. The value -1 is no distance but the
  // switch to centring, so it must not reach OffsetRect.
  if (margin_ != -1) OffsetRect(r, margin_, margin_);
  if (pressed) OffsetRect(r, pressOffset, pressOffset);

  const bool hasImage = images_ && imageIndex_ != -1;
  const QString caption = Caption();
  const bool hasText = showText_ && !caption.isEmpty();
  TRect glyph = margin_ == -1 && images_ ? CenterRect(r, images_->Width(), images_->Height()) : r;
  // An odd width means that an even image has a spare pixel: a 16 pixel image in a width of 25
  // gets the span 4 to 21, and the shift starts it at 5. With a margin, glyph is r itself, so the
  // width of r decides.
  if (glyph.Width() % 2 != 0) OffsetRect(glyph, 1, 0);
  OffsetRect(glyph, 0, 1);
  TRect text = r;
  if (hasText) {
    canvas->SetFont(Font());
    const int textHeight = canvas->TextHeight(caption);
    // Glyph and caption part around the centre. With a text height of 13 and a spacing of 4, each
    // moves 13 / 2 + 4 / 2 = 8 pixels: the glyph up here, the caption down below. A caption
    // without an image is not moved and stays centred.
    OffsetRect(glyph, 0, -(textHeight / 2 + spacing_ / 2));
    if (margin_ == -1) text = CenterRect(r, canvas->TextWidth(caption), textHeight);
    if (hasImage) OffsetRect(text, 0, textHeight / 2 + spacing_ / 2);
  }
  if (hasImage) images_->Draw(canvas, glyph.Left, glyph.Top, StateImageIndex(), true);
  if (!hasText) return;
  const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  if (Enabled())
    canvas->DrawText(caption, text, flags);
  else
    DrawEmbossedCaption(canvas, caption, text, flags, disabledTextColors_->HighlightColor(),
                        disabledTextColors_->ShadeColor());
}

void TdcSpeedButton::ActionChange(TBasicAction* sender) {
  ApplyActionToControl(this, sender);
  const auto* action = dynamic_cast<const TCustomAction*>(sender);
  // An image index means something only within its own list, so it is taken over only when the
  // action's list and the button share the same images. The other properties were already applied
  // above.
  if (!action || !images_ || !action->ActionList() || action->ActionList()->Images() != images_) return;
  // An index outside the list, such as -1 for none, leaves the button's current image.
  if (action->ImageIndex() >= 0 && action->ImageIndex() < images_->Count())
    SetImageIndex(action->ImageIndex());
}

void TdcSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  // Pressed() reads the mouse button's state, and no setter runs when that changes, so the press
  // has to ask for the repaint itself. MouseUp does the same for the release.
  Invalidate();
}

void TdcSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  Invalidate();
}

void TdcSpeedButton::CMMouseEnter(TMessage& message) {
  TGraphicControl::CMMouseEnter(message);
  // hot_ is changed only here and in CMMouseLeave. The flat edge, the hot glyph and Pressed() all
  // depend on it, hence the repaint in both.
  hot_ = true;
  Invalidate();
}

void TdcSpeedButton::CMMouseLeave(TMessage& message) {
  TGraphicControl::CMMouseLeave(message);
  hot_ = false;
  Invalidate();
}

namespace {

// The initializer runs for its side effect, registering both classes during static initialization;
// the bool only gives it a place to run. The defaults given here repeat the member initializers in
// the header, and the two must be changed together. DisabledTextColors has no setter: the button
// owns that object, and its colours are changed in place.
const bool speed_button_registered = [] {
  const TTypeInfo* color = RegisterAliasType(QStringLiteral("TColor"), tkInteger);
  RegisterClassInfo<TdcDisabledTextColors, TPersistent>(QStringLiteral("TdcDisabledTextColors"))
      .Property(QStringLiteral("HighlightColor"), color, &TdcDisabledTextColors::HighlightColor,
                &TdcDisabledTextColors::SetHighlightColor, clBtnHighlight)
      .Property(QStringLiteral("ShadeColor"), color, &TdcDisabledTextColors::ShadeColor,
                &TdcDisabledTextColors::SetShadeColor, clGray);
  using B = TdcSpeedButton;
  RegisterClassInfo<B, TGraphicControl>(QStringLiteral("TdcSpeedButton"))
      .Property(QStringLiteral("ImageIndex"), &B::GetImageIndex, &B::SetImageIndex, -1)
      .Property(QStringLiteral("Margin"), &B::Margin, &B::SetMargin, -1)
      .Property(QStringLiteral("NumGlyphs"), &B::NumGlyphs, &B::SetNumGlyphs, 1)
      .Property(QStringLiteral("ShowText"), &B::ShowText, &B::SetShowText, false)
      .Property(QStringLiteral("Spacing"), &B::Spacing, &B::SetSpacing, 4)
      .Property(QStringLiteral("Transparent"), &B::Transparent, &B::SetTransparent, true)
      .Property(QStringLiteral("Caption"), &B::Caption, &B::SetCaption)
      .Property(QStringLiteral("Enabled"), &B::Enabled, &B::SetEnabled, true)
      .Property(QStringLiteral("DisabledTextColors"), &B::DisabledTextColors, nullptr)
      .Property(QStringLiteral("Font"), &B::Font, &B::SetFont)
      .Property(QStringLiteral("ParentFont"), &B::ParentFont, &B::SetParentFont, true)
      .Property(QStringLiteral("ParentShowHint"), &B::ParentShowHint, &B::SetParentShowHint, true)
      .Property(QStringLiteral("ShowHint"), &B::ShowHint, &B::SetShowHint);
  return true;
}();

}  // namespace
