// The combo button's state pictures: cut from the glyph on first use and
// held in a slot of the shared glyph list of their size until the glyph, its
// picture count or the system colours change.
#include "controls/edit/combo_button.h"

#include "controls/edit/glyph_cache.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/bitmap.h"

#include <array>

// The cached slot of each button state (-1: not made yet).
class TdcComboButtonGlyph {
public:
  ~TdcComboButtonGlyph() { Release(); }

  QImage Image(TBitmap* glyph, int numGlyphs, TButtonState state) {
    const auto slot = static_cast<std::size_t>(state);
    if (slot >= indexes_.size() || !glyph || glyph->Empty()) return {};
    if (indexes_[slot] != -1) return list_->Image(indexes_[slot]);
    const QImage image = GlyphImage(glyph, numGlyphs, state);
    if (!list_) {
      cache_ = AcquireGlyphCache();
      list_ = cache_->GetList(image.width(), image.height());
    }
    indexes_[slot] = list_->Add(image);
    return image;
  }

  // Frees the slots and hands the list back to the cache.
  void Release() {
    if (!list_) return;
    for (int& index : indexes_) {
      list_->Delete(index);
      index = -1;
    }
    cache_->ReturnList(list_);
    list_ = nullptr;
  }

private:
  std::shared_ptr<TGlyphCache> cache_;
  TGlyphList* list_ = nullptr;
  std::array<int, 4> indexes_{-1, -1, -1, -1};
};

namespace {

const bool registered = [] {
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
