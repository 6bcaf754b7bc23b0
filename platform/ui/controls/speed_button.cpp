// TSpeedButton: states, grouping and the classic painting of the
// speed button.
#include "platform/ui/controls/speed_button.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

#include <QtGui/QImage>

namespace {

// Implements a windowless button that can latch down as one of a group. down_ is the lasting
// choice and state_ is the look being painted; mouse handlers change state_ while a press is under
// way and settle it from down_ on release. Members of a group share no object: a button that goes
// down broadcasts CM_BUTTONPRESSED through its parent, and the others release themselves in
// Dispatch. Paint also brings state_ in line with Enabled, so setters mostly store a value and
// invalidate.
const bool speed_button_registered = [] {
  RegisterClassInfo<TSpeedButton, TGraphicControl>(QStringLiteral("TSpeedButton"))
      .Property(QStringLiteral("AllowAllUp"), &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false)
      .Property(QStringLiteral("Caption"), &TSpeedButton::Caption, &TSpeedButton::SetCaption)
      .Property(QStringLiteral("Down"), &TSpeedButton::Down, &TSpeedButton::SetDown, false)
      .Property(QStringLiteral("Flat"), &TSpeedButton::Flat, &TSpeedButton::SetFlat, false)
      .Property(QStringLiteral("Glyph"), &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
      .Property(QStringLiteral("GroupIndex"), &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0)
      .Property(QStringLiteral("Layout"), ButtonLayoutType(), &TSpeedButton::Layout, &TSpeedButton::SetLayout, blGlyphLeft)
      .Property(QStringLiteral("Margin"), &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1)
      .Property(QStringLiteral("NumGlyphs"), &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1)
      .Property(QStringLiteral("Spacing"), &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4)
      .Property(QStringLiteral("Transparent"), &TSpeedButton::Transparent, &TSpeedButton::SetTransparent, true);
  return true;
}();

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
  SetControlStyle(TControlStyle(csCaptureMouse | csDoubleClicks));
  SetBounds(Left(), Top(), 23, 22);
  glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
}

TSpeedButton::~TSpeedButton() {
  // Detaches the handler first, so the bitmap can't call back into this button while it is being
  // destroyed.
  glyph_->OnChange = nullptr;
}

void TSpeedButton::SetGroupIndex(int value) {
  if (value == groupIndex_) return;
  groupIndex_ = value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool value) {
  // A button outside a group can't latch, so Down stays false for it.
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  // Without AllowAllUp a latched button can't be raised from here; it goes up when another of its
  // group goes down, through Dispatch.
  if (down_ && !allowAllUp_) return;
  down_ = value;
  state_ = value ? bsExclusive : bsUp;
  Invalidate();
  // Sent after down_ is set, because the receivers ask the sender for Down.
  if (value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool value) {
  if (value == allowAllUp_) return;
  allowAllUp_ = value;
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* value) {
  glyph_->Assign(value);
  // A null value keeps the present count.
  if (value) numGlyphs_ = GlyphCountOf(*glyph_);
  GlyphChanged();
}

// A glyph of square pictures side by side tells how many it holds.
int TSpeedButton::GlyphCountOf(const TBitmap& glyph) const {
  // Testing the height first avoids a division by zero for an empty bitmap. A 32x16 glyph counts
  // as 2 pictures; 20x16 isn't a whole number of squares, and 80x16 would be 5, so both keep the
  // current count.
  if (glyph.Height() <= 0 || glyph.Width() % glyph.Height() != 0) return numGlyphs_;
  const int count = glyph.Width() / glyph.Height();
  return count >= 1 && count <= 4 ? count : numGlyphs_;
}

void TSpeedButton::SetNumGlyphs(int value) {
  // Clamped before the comparison, so 9 on a button that already has 4 changes nothing.
  value = AcceptedNumGlyphs(value);
  if (value == numGlyphs_) return;
  numGlyphs_ = value;
  GlyphChanged();
}

int TSpeedButton::AcceptedNumGlyphs(int value) const { return std::clamp(value, 1, 4); }

QImage TSpeedButton::StateGlyph(TButtonState state) { return GlyphImage(glyph_.get(), numGlyphs_, state); }

void TSpeedButton::GlyphChanged() { Invalidate(); }

void TSpeedButton::SetLayout(TButtonLayout value) {
  if (value == layout_) return;
  layout_ = value;
  Invalidate();
}

void TSpeedButton::SetMargin(int value) {
  // -1 is the lowest margin accepted; anything below it is ignored and not clamped.
  if (value == margin_ || value < -1) return;
  margin_ = value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
  if (value == spacing_) return;
  spacing_ = value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  // csOpaque is kept as the opposite of Transparent, and the other style bits stay as they are.
  SetControlStyle(value ? ControlStyle() & ~TControlStyle(csOpaque) : ControlStyle() | csOpaque);
  Invalidate();
}

void TSpeedButton::Click() {
  // The button's own OnClick goes before the action. When the action runs from here, the base
  // Click is skipped.
  if (!OnClick && Action()) {
    ExecuteAction(this);
    return;
  }
  TGraphicControl::Click();
}

void TSpeedButton::ActionChange(TBasicAction* sender) {
  ApplyActionToControl(this, sender);
  if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
    // The group has to be set before Down, since SetDown turns true into false while the group
    // index is 0.
    if (action->GroupIndex() > 0) SetGroupIndex(action->GroupIndex());
    SetDown(action->Checked());
  }
}

void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  // The group travels in WParam and the sender in LParam, so receivers can compare the one and
  // query the other.
  TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(message);
}

void TSpeedButton::Dispatch(TMessage& message) {
  if (message.Msg != CM_BUTTONPRESSED) {
    TGraphicControl::Dispatch(message);
    return;
  }
  auto* sender = reinterpret_cast<TSpeedButton*>(message.LParam);
  // The broadcast may reach the sender too, which must not release itself.
  if (static_cast<int>(message.WParam) != groupIndex_ || sender == this) return;
  // A sender that is up, after a change of AllowAllUp for instance, releases nobody and only
  // passes on its flag.
  if (sender->Down() && down_) {
    // Written directly because SetDown would refuse to raise the button without AllowAllUp.
    down_ = false;
    state_ = bsUp;
    Invalidate();
  }
  // Copied without SetAllowAllUp, which would broadcast again from each receiver.
  allowAllUp_ = sender->AllowAllUp();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // A latched button keeps its look during the press; the release decides whether it goes up.
  if (!down_) {
    state_ = bsDown;
    Invalidate();
  }
  // Marks a press that began on this button; moves and releases without it are ignored.
  dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
  // Dragging off an unlatched button shows it up and dragging back shows it down again, while a
  // latched one looks the same either way.
  const TButtonState state = !inside ? (down_ ? bsExclusive : bsUp) : (down_ ? bsExclusive : bsDown);
  if (state != state_) {
    state_ = state;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  const bool doClick = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  if (groupIndex_ == 0) {
    state_ = bsUp;
    Invalidate();
  } else if (doClick) {
    SetDown(!down_);
    // Taken from down_ and not from the wish to toggle, as SetDown may have refused: clicking the
    // latched button of a group without AllowAllUp leaves it down.
    state_ = down_ ? bsExclusive : bsUp;
    Invalidate();
  } else {
    state_ = down_ ? bsExclusive : bsUp;
    Invalidate();
  }
  // Comes last, so a click handler that reads Down sees the settled value.
  if (doClick) Click();
}

void TSpeedButton::CMMouseEnter(TMessage& message) {
  TGraphicControl::CMMouseEnter(message);
  // Tracked for non-flat buttons too, so the flag is right if Flat is turned on while the mouse is
  // inside; only the flat look needs a repaint for it.
  mouseInControl_ = true;
  if (flat_ && Enabled()) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& message) {
  TGraphicControl::CMMouseLeave(message);
  mouseInControl_ = false;
  if (flat_ && Enabled()) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& message) {
  TGraphicControl::CMEnabledChanged(message);
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage& message) {
  TGraphicControl::CMTextChanged(message);
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  // Disabling drops a press in progress, and enabling restores the look from down_.
  // CMEnabledChanged only invalidates and relies on this step.
  if (!Enabled()) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ ? bsExclusive : bsUp;
  }
  TRect rect = ClientRect();
  const bool pressed = state_ == bsDown || state_ == bsExclusive;
  if (!flat_) {
    // DFCS_ADJUSTRECT has the frame call shrink rect to the face, where the glyph and text then
    // go.
    unsigned flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (pressed) flags |= DFCS_PUSHED;
    DrawFrameControl(canvas, rect, DFC_BUTTON, flags);
  } else {
    if (!transparent_ || state_ == bsExclusive) {
      // A latched flat button gets a lighter face even when transparent, which sets it apart from
      // one that is merely pressed.
      canvas->Brush()->SetColor(state_ == bsExclusive ? cl3DLight : Color());
      canvas->Brush()->SetStyle(bsSolid);
      canvas->FillRect(rect);
    }
    if (pressed || (mouseInControl_ && state_ != bsDisabled)) {
      // The edge is drawn on a copy, so rect shrinks only by the one pixel per side taken off
      // below: 23x22 leaves 21x20.
      TRect edge = rect;
      DrawEdge(canvas, edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    InflateRect(rect, -1, -1);
  }
  // Moves the glyph and text one pixel right and down while the button is pressed or latched.
  const TPoint offset = pressed ? TPoint{1, 1} : TPoint{0, 0};
  canvas->SetFont(Font());
  DrawButtonGlyphAndText(canvas, rect, StateGlyph(state_), Caption(), layout_,
                         margin_, spacing_, state_ != bsDisabled, offset);
}
