// The report library's speed button: the inactive grey state and the state
// pictures kept in the shared glyph cache.
#include "report/windows/speed_button.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/ui/controls/button_glyph.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/glyph_state_images.h"

#include <QtGui/QImage>

namespace {

// Registration happens as a side effect of initializing this constant; its value carries no
// meaning.
const bool report_speed_button_registered = [] {
  RegisterClassInfo<TbrSpeedButton, TSpeedButton>(QStringLiteral("TbrSpeedButton"))
      .Property(QStringLiteral("GrayedInactive"), &TbrSpeedButton::GrayedInactive,
                &TbrSpeedButton::SetGrayedInactive, true);
  return true;
}();

}  // namespace

TbrSpeedButton::TbrSpeedButton(TComponent* owner)
    : TSpeedButton(owner), images_(std::make_unique<TGlyphStateImages>()) {
  SetBounds(Left(), Top(), 22, 22);
  SetParentFont(true);
}

TbrSpeedButton::~TbrSpeedButton() = default;

void TbrSpeedButton::SetGrayedInactive(bool value) {
  if (value == grayedInactive_) return;
  grayedInactive_ = value;
  Invalidate();
}

void TbrSpeedButton::SetGlyph(TBitmap* value) {
  TSpeedButton::SetGlyph(value);
  // The height test comes first to keep the remainder from dividing by zero. An 80 by 16 strip
  // gives 80 / 16 = 5, more than 4, and becomes one picture; 64 by 16 gives 4 and keeps the count
  // the base class left.
  if (value && value->Height() > 0 && value->Width() % value->Height() == 0 && value->Width() / value->Height() > 4)
    SetNumGlyphs(1);
}

int TbrSpeedButton::PaintState() const {
  if (!Enabled()) return bsDisabled;
  const bool designing = ComponentState().testFlag(csDesigning);
  // Hover, a press, design mode or a look that is not flat is each enough to leave the grey state.
  if (Flat() && grayedInactive_ && !designing && !mouseInside_ && State() != bsDown) return bsInactive;
  return State();
}

const QImage& TbrSpeedButton::CachedImage(int state) {
  // A null picture is not stored, so a later call tries again; the static takes its place because
  // the result is a reference.
  if (images_->Index(state) < 0) {
    const QImage picture = state == bsInactive ? GlyphGrayImage(GlyphImage(Glyph(), NumGlyphs(), bsUp))
                                               : GlyphImage(Glyph(), NumGlyphs(), static_cast<TButtonState>(state));
    if (picture.isNull()) {
      static const QImage none;
      return none;
    }
    images_->Store(state, picture);
  }
  return images_->Image(state);
}

QImage TbrSpeedButton::StateGlyph(TButtonState state) {
  // A request for the disabled picture is kept as it is; otherwise grey replaces whatever state
  // was asked for.
  const int shown = state == bsDisabled ? bsDisabled : PaintState() == bsInactive ? bsInactive : state;
  return CachedImage(shown);
}

void TbrSpeedButton::GlyphChanged() {
  // The stored pictures come from the old glyph. They go before the base class reacts, so one
  // requested from there is built anew.
  images_->Release();
  TSpeedButton::GlyphChanged();
}

void TbrSpeedButton::DrawGlyph(TCanvas* canvas, int x, int y, bool enabled) {
  // PaintState is not consulted, so the grey picture is not used here.
  const QImage& picture = CachedImage(enabled ? bsUp : bsDisabled);
  if (picture.isNull()) return;
  canvas->StretchDrawImage(Bounds(x, y, picture.width(), picture.height()), picture);
}

void TbrSpeedButton::CMMouseEnter(TMessage& message) {
  mouseInside_ = true;
  TSpeedButton::CMMouseEnter(message);
}

void TbrSpeedButton::CMMouseLeave(TMessage& message) {
  mouseInside_ = false;
  TSpeedButton::CMMouseLeave(message);
}
