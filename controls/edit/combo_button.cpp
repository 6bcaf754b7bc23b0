// The combo button's state pictures: cut from the glyph on first use and
// held in a slot of the shared glyph list of their size until the glyph, its
// picture count or the system colours change.
#include "controls/edit/combo_button.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/glyph_state_images.h"

#include <QtGui/QImage>

#include <algorithm>

// The cached picture of each button state, made on first use.
class TdcComboButtonGlyph {
public:
  QImage Image(TBitmap* glyph, int numGlyphs, TButtonState state) {
    const int slot = static_cast<int>(state);
    if (slot >= TGlyphStateImages::StateCount || !glyph || glyph->Empty()) return {};
    if (images_.Index(slot) == -1) images_.Store(slot, GlyphImage(glyph, numGlyphs, state));
    return images_.Image(slot);
  }

  // Frees the slots and hands the list back to the cache.
  void Release() { images_.Release(); }

private:
  TGlyphStateImages images_;
};

namespace {

const bool combo_button_registered = [] {
  RegisterClassInfo<TdcComboButton, TSpeedButton>(QStringLiteral("TdcComboButton"));
  return true;
}();

}  // namespace

TdcComboButton::TdcComboButton(TComponent* owner)
    : TSpeedButton(owner), glyphImages_(std::make_unique<TdcComboButtonGlyph>()) {
  SetBounds(0, 0, 22, 23);
}

TdcComboButton::~TdcComboButton() = default;

QImage TdcComboButton::StateGlyph(TButtonState state) {
  return glyphImages_->Image(Glyph(), NumGlyphs(), state);
}

void TdcComboButton::GlyphChanged() {
  // Runs from the base constructor too, before the pictures exist.
  if (glyphImages_) glyphImages_->Release();
  TSpeedButton::GlyphChanged();
}

int TdcComboButton::GlyphCountOf(const TBitmap& glyph) const {
  if (glyph.Height() <= 0 || glyph.Width() <= 0 || glyph.Width() % glyph.Height() != 0) return NumGlyphs();
  const int count = glyph.Width() / glyph.Height();
  return count < 5 ? count : 1;
}

int TdcComboButton::AcceptedNumGlyphs(int value) const { return value < 1 ? NumGlyphs() : std::min(value, 4); }

void TdcComboButton::DblClick() {
  if (Down()) TSpeedButton::DblClick();
}

void TdcComboButton::Dispatch(TMessage& message) {
  if (message.Msg == CM_SYSCOLORCHANGE) {
    glyphImages_->Release();
    Invalidate();
  }
  if (message.Msg == CM_DIALOGCHAR && Enabled() && Visible() && Parent() && Parent()->Showing() &&
      IsAccel(QChar(static_cast<char16_t>(message.WParam)), Caption())) {
    Click();
    message.Result = 1;
    return;
  }
  TSpeedButton::Dispatch(message);
}
