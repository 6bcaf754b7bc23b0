// The close button's properties map onto its internal header.
#include "navbar/close_button.h"

#include "navbar/bar_settings.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/ui/graphics/graphics_objects.h"

// Passes the display properties straight through to an internal header or that header's settings,
// so no copy is kept here that could drift out of step. Changes come back through the handler
// installed on the header, which leads to Changed and a repaint request to the bar. The handler is
// installed last, so the starting values set before it cause no repaint. It captures this, which
// holds because the button owns the header.
TnbCloseButton::TnbCloseButton(TnbSideBar* bar)
    : bar_(bar), header_(std::make_unique<TnbHeader>(nullptr, bar)) {
  // hoCustomSettings makes the header's EffectiveSettings return its own settings even when the
  // bar uses a common style. Without it the height and font set here could be ignored.
  header_->SetOptions(TnbHeaderOptions(hoAlwaysFlat) | hoCustomSettings);
  header_->Settings()->SetExplorerAddOn(0);
  header_->Settings()->SetAlignment(taLeftJustify);
  header_->SetCaption(QStringLiteral("Favorites"));
  header_->SetVisible(false);
  header_->SetOnChangeParameter([this](TObject*) { Changed(); });
}

TnbCloseButton::~TnbCloseButton() = default;

void TnbCloseButton::Changed() {
  if (bar_) bar_->InvalidateBar();
}

void TnbCloseButton::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbCloseButton*>(source);
  if (!other) return TPersistent::Assign(source);
  bar_->BeginUpdate();
  SetCaption(other->Caption());
  SetFont(other->Font());
  SetHeight(other->Height());
  SetImageIndex(other->ImageIndex());
  SetMargin(other->Margin());
  SetTransparent(other->Transparent());
  SetVisible(other->Visible());
  bar_->EndUpdate();
}

QString TnbCloseButton::Caption() const { return header_->Caption(); }
void TnbCloseButton::SetCaption(const QString& value) { header_->SetCaption(value); }
TFont* TnbCloseButton::Font() const { return header_->Settings()->Font(); }
void TnbCloseButton::SetFont(TFont* value) { header_->Settings()->SetFont(value); }
int TnbCloseButton::Height() const { return header_->Settings()->Height(); }
void TnbCloseButton::SetHeight(int value) { header_->Settings()->SetHeight(value); }
int TnbCloseButton::ImageIndex() const { return header_->ImageIndex(); }
void TnbCloseButton::SetImageIndex(int value) { header_->SetImageIndex(value); }
int TnbCloseButton::Margin() const { return header_->Margin(); }
// The header keeps the margin as an unsigned 16-bit number, so values from 0 to 65535 come back
// unchanged from Margin().
void TnbCloseButton::SetMargin(int value) { header_->SetMargin(static_cast<std::uint16_t>(value)); }
bool TnbCloseButton::Transparent() const { return header_->Transparent(); }
void TnbCloseButton::SetTransparent(bool value) { header_->SetTransparent(value); }
bool TnbCloseButton::Visible() const { return header_->Visible(); }
void TnbCloseButton::SetVisible(bool value) { header_->SetVisible(value); }
