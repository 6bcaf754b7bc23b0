// The side bar's common settings: owned fonts, pens and backgrounds whose
// own changes come back as changes of the settings.
#include "navbar/bar_settings.h"

#include "platform/ui/graphics/graphics_objects.h"

TnbBarSettings::TnbBarSettings()
    : buttonUp_(std::make_unique<TnbButtonBackground>()),
      buttonDown_(std::make_unique<TnbButtonBackground>()),
      buttonFocused_(std::make_unique<TnbButtonBackground>()),
      buttonDisabled_(std::make_unique<TnbButtonBackground>()),
      buttonFont_(std::make_unique<TFont>()),
      buttonHighlightFont_(std::make_unique<TFont>()),
      captionPen_(std::make_unique<TPen>()),
      font_(std::make_unique<TFont>()),
      highlightFont_(std::make_unique<TFont>()),
      headerPen_(std::make_unique<TPen>()),
      statusButton_(std::make_unique<TnbStatusButton>()),
      xpColors_(std::make_unique<TnbXPColors>()) {
  // Runs in the body because it dereferences the sub-objects, which all exist once the initialiser
  // list is done.
  HookFontsAndPens();
}

TnbBarSettings::~TnbBarSettings() = default;

// Each hook captures this, so the settings must outlive any use of the fonts and pens they own.
void TnbBarSettings::HookFontsAndPens() {
  const TNotifyEvent changed = [this](TObject*) { Changed(); };
  for (TFont* font : {buttonFont_.get(), buttonHighlightFont_.get(), font_.get(), highlightFont_.get()})
    font->OnChange = changed;
  captionPen_->OnChange = changed;
  headerPen_->OnChange = changed;
  // Installs the current handler again just for its side effect: the backgrounds, status button
  // and XP colours get hooked even if nobody ever sets a handler.
  SetOnChangeParameter(OnChangeParameter());
}

// Each background also passes the hook on to its gradient, so a gradient change goes through the
// settings' Changed before it reaches the handler.
void TnbBarSettings::SetOnChangeParameter(const TNotifyEvent& handler) {
  TnbLookObject::SetOnChangeParameter(handler);
  // The sub-objects report to the settings, which report to the handler.
  const TNotifyEvent changed = [this](TObject*) { Changed(); };
  for (TnbButtonBackground* background : Backgrounds()) background->SetOnChangeParameter(changed);
  statusButton_->SetOnChangeParameter(changed);
  xpColors_->SetOnChangeParameter(changed);
}

std::array<TnbButtonBackground*, 4> TnbBarSettings::Backgrounds() const {
  return {buttonUp_.get(), buttonDown_.get(), buttonFocused_.get(), buttonDisabled_.get()};
}

// Plain fields are written directly, while the sub-objects can report during their own Assign. The
// handler may therefore run while later fields still hold old values; only the final Changed
// stands for the finished copy.
void TnbBarSettings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbBarSettings*>(source);
  if (!other) return TnbLookObject::Assign(source);
  alignment_ = other->alignment_;
  const auto mine = Backgrounds();
  const auto theirs = other->Backgrounds();
  // Relies on both arrays listing the states in the same order.
  for (std::size_t i = 0; i < mine.size(); ++i) mine[i]->Assign(theirs[i]);
  buttonFont_->Assign(other->buttonFont_.get());
  buttonHighlightFont_->Assign(other->buttonHighlightFont_.get());
  buttonStyle_ = other->buttonStyle_;
  buttonView_ = other->buttonView_;
  captionPen_->Assign(other->captionPen_.get());
  captionStyle_ = other->captionStyle_;
  color_ = other->color_;
  distance_ = other->distance_;
  explorerAddOn_ = other->explorerAddOn_;
  font_->Assign(other->font_.get());
  highlightFont_->Assign(other->highlightFont_.get());
  glyphTop_ = other->glyphTop_;
  headerPen_->Assign(other->headerPen_.get());
  height_ = other->height_;
  largeWidth_ = other->largeWidth_;
  largeHeight_ = other->largeHeight_;
  layout_ = other->layout_;
  picLabDistance_ = other->picLabDistance_;
  smallHeight_ = other->smallHeight_;
  statusButton_->Assign(other->statusButton_.get());
  xpColors_->Assign(other->xpColors_.get());
  Changed();
}

// This setter and the five below copy into the owned object and raise no change themselves. They
// count on the OnChange hooks from HookFontsAndPens, so a font or pen put in place of an owned one
// would have to be hooked again.
void TnbBarSettings::SetButtonFont(TFont* value) { buttonFont_->Assign(value); }
void TnbBarSettings::SetButtonHighlightFont(TFont* value) { buttonHighlightFont_->Assign(value); }
void TnbBarSettings::SetFont(TFont* value) { font_->Assign(value); }
void TnbBarSettings::SetHighlightFont(TFont* value) { highlightFont_->Assign(value); }
void TnbBarSettings::SetCaptionPen(TPen* value) { captionPen_->Assign(value); }
void TnbBarSettings::SetHeaderPen(TPen* value) { headerPen_->Assign(value); }

int TnbBarSettings::GetSize(int index) const {
  switch (index) {
    case siLargeWidth: return largeWidth_;
    case siLargeHeight: return largeHeight_;
    case siSmallHeight: return smallHeight_;
    default: return -1;
  }
}

// The three named size setters end up here, so a rule for sizes belongs in this method; Assign is
// the one path that writes the fields directly.
void TnbBarSettings::SetSize(int index, int value) {
  switch (index) {
    case siLargeWidth: Store(largeWidth_, value); break;
    case siLargeHeight: Store(largeHeight_, value); break;
    case siSmallHeight: Store(smallHeight_, value); break;
    default: break;
  }
}
