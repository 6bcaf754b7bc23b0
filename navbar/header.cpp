// The side bar's headers: properties, buttons, selection, naming, and the
// header collection. Painting of a header is in header_paint.cpp.
#include "navbar/header.h"

#include "navbar/side_bar_private.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/image_list.h"

#include <algorithm>

namespace {

const TnbHeaderOptions kInitialHeaderOptions =
    TnbHeaderOptions(hoButtonDown) | hoDrawCaptionBorder | hoDrawDisabledButton |
    hoDrawDownButton | hoDrawFocusedButton | hoShowStatusButton | hoUseHighlightFont;

}  // namespace

// Takes the bar from the collection when there is one; the bar argument counts only for a header
// without a collection, such as the close button's.
TnbHeader::TnbHeader(TnbHeaders* collection, TnbSideBar* bar)
    : collection_(collection),
      bar_(collection ? collection->Bar() : bar),
      background_(std::make_unique<TnbBackground>()),
      buttons_(std::make_unique<TnbButtons>(this)),
      glyph_(std::make_unique<TnbGlyph>()),
      images_(std::make_unique<TnbButtonImages>()),
      options_(kInitialHeaderOptions),
      settings_(std::make_unique<TnbBarSettings>()) {
  images_->SetNotifyTarget(bar_);
}

TnbHeader::~TnbHeader() = default;

// Common path of the simple setters: an equal value returns early, so no notification and no
// repaint follow.
template <class T>
void TnbHeader::Store(T& field, const T& value) {
  if (field == value) return;
  field = value;
  Changed();
}

void TnbHeader::Changed() {
  if (onChangeParameter_) onChangeParameter_(this);
}

// Shares the handler with the owned parts, so a change inside the font settings or the glyph
// reports directly, without passing through this header's Changed.
void TnbHeader::SetOnChangeParameter(const TNotifyEvent& handler) {
  onChangeParameter_ = handler;
  images_->SetOnChangeParameter(handler);
  settings_->SetOnChangeParameter(handler);
  background_->SetOnChangeParameter(handler);
  glyph_->SetOnChangeParameter(handler);
}

void TnbHeader::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbHeader*>(source);
  if (!other) return TPersistent::Assign(source);
  // Fields are copied directly, not through the setters, so the header raises one OnChange at the
  // end rather than a notification for each value. Buttons, name, glyph, popup menu, selection and
  // tag are not taken over.
  background_->Assign(other->background_.get());
  images_->Assign(other->images_.get());
  caption_ = other->caption_;
  enabled_ = other->enabled_;
  headerState_ = other->headerState_;
  settings_->Assign(other->settings_.get());
  imageIndex_ = other->imageIndex_;
  margin_ = other->margin_;
  options_ = other->options_;
  transparent_ = other->transparent_;
  spacing_ = other->spacing_;
  visible_ = other->visible_;
  if (OnChange) OnChange(this);
}

// --- Properties ---

void TnbHeader::SetAllowSelected(bool value) {
  if (allowSelected_ == value) return;
  allowSelected_ = value;
  // The selection is dropped whichever way the switch goes, so no old index reappears when
  // selecting is allowed again.
  selectedIndex_ = -1;
  Changed();
}

void TnbHeader::SetBackground(TnbBackground* value) { background_->Assign(value); }

void TnbHeader::SetButtons(TnbButtons* value) { buttons_->Assign(value); }

void TnbHeader::SetCaption(const QString& value) { Store(caption_, value); }

void TnbHeader::SetEnabled(bool value) { Store(enabled_, value); }

void TnbHeader::SetFirstButtonTop(std::uint16_t value) { Store(firstButtonTop_, value); }

void TnbHeader::SetGlyph(TnbGlyph* value) { glyph_->Assign(value); }

// A header outside a collection has no position and answers -1.
int TnbHeader::HeaderIndex() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TnbHeader::SetHeaderIndex(int value) {
  if (!collection_) return;
  const int current = HeaderIndex();
  if (value == current) return;
  collection_->Move(current, value);
  if (bar_) bar_->InvalidateBar();
}

void TnbHeader::SetHeaderState(TnbHeaderState value) {
  if (headerState_ == value) return;
  headerState_ = value;
  // Opening or closing moves the contents, so the old rectangles must not be used for hit tests.
  // The change is announced in the explorer bar view only.
  ForgetRects();
  if (bar_ && bar_->ViewStyle() == vsExplorerBar) Changed();
}

void TnbHeader::SetImageIndex(int value) { Store(imageIndex_, value); }

void TnbHeader::SetImages(TnbButtonImages* value) { images_->Assign(value); }

void TnbHeader::SetMargin(std::uint16_t value) { Store(margin_, value); }

void TnbHeader::SetName(const QString& value) {
  // The comparison ignores case, so renaming "Mail" to "mail" changes nothing. The duplicate check
  // comes before the assignment, and the old name stays if it throws.
  if (SameText(value, name_)) return;
  if (collection_ && collection_->NameTaken(value, this))
    throw EComponentError(
        Format(QStringLiteral("This bar already contains header with name %s\n\rPlease type another one to continue."),
               {value}));
  name_ = value;
  if (collection_) collection_->ItemChanged(this);
}

void TnbHeader::SetOpened(bool value) { SetHeaderState(value ? hsOpened : hsClosed); }

void TnbHeader::SetOptions(TnbHeaderOptions value) { Store(options_, value); }

void TnbHeader::SetPopupMenu(TPopupMenu* value) {
  if (popupMenu_ == value) return;
  popupMenu_ = value;
  // Asks to be told when the menu is destroyed, so that ForgetComponent can clear the pointer in
  // time.
  if (value && bar_) bar_->FreeNotification(value);
  Changed();
}

void TnbHeader::SetSelectedIndex(int value) {
  if (!allowSelected_) value = -1;
  // The upper bound is -1 for a header without buttons, which still makes a valid range. With
  // three buttons, 7 becomes 2 and -5 becomes -1.
  value = std::clamp(value, -1, ButtonCount() - 1);
  // When the bar allows one selection overall, the reset runs before the new index is stored, so
  // it cannot undo it.
  if (bar_ && !bar_->EachHeaderSelection()) bar_->ResetSelections(nullptr);
  Store(selectedIndex_, value);
}

void TnbHeader::SetSettings(TnbBarSettings* value) { settings_->Assign(value); }

void TnbHeader::SetSpacing(std::uint16_t value) { Store(spacing_, value); }

void TnbHeader::SetTag(int value) { Store(tag_, value); }

void TnbHeader::SetTransparent(bool value) { Store(transparent_, value); }

void TnbHeader::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  // The field is already false here, so the bar sees the header as hidden while it reacts.
  if (!value && bar_) bar_->HeaderHidden(this);
  Changed();
}

void TnbHeader::SetVisualState(int value) {
  if (state_ == value) return;
  state_ = value;
  captionRect_ = TRect();
}

// --- Buttons ---

TnbButton* TnbHeader::AddButton() { return buttons_ ? buttons_->Add() : nullptr; }

TnbButton* TnbHeader::GetButton(int index) const { return buttons_->Find(index); }

int TnbHeader::ButtonCount() const { return buttons_->Count(); }

// Null and buttons of other headers are ignored, so callers need not check ownership first.
void TnbHeader::DeleteButton(TnbButton* button) {
  if (!button) return;
  const int index = buttons_->IndexOf(button);
  if (index < 0) return;
  // The alert ends while the button still exists, so the bar keeps no pointer to a deleted one.
  if (bar_ && bar_->AlertedButton() == button) bar_->AlertButton(nullptr);
  buttons_->Delete(index);
}

void TnbHeader::DeleteButtonAt(int index) { DeleteButton(GetButton(index)); }

void TnbHeader::ClearButtons() {
  // Runs from the end so that a deletion does not shift the indexes still to come.
  for (int i = ButtonCount() - 1; i >= 0; --i) DeleteButtonAt(i);
}

TnbButton* TnbHeader::FirstVisibleButton() const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (buttons_->Find(i)->Visible()) return buttons_->Find(i);
  return nullptr;
}

TnbButton* TnbHeader::LastVisibleButton() const {
  for (int i = ButtonCount() - 1; i >= 0; --i)
    if (buttons_->Find(i)->Visible()) return buttons_->Find(i);
  return nullptr;
}

TnbSideBar* TnbHeader::GetBar() const { return bar_; }

bool TnbHeader::IsEnabled() const { return !bar_ || (bar_->Enabled() && enabled_); }

// The bar's shared settings apply only when there is a bar, it uses the common style and this
// header does not ask for custom settings. Otherwise the header's own are used.
TnbBarSettings* TnbHeader::EffectiveSettings() const {
  if (!bar_ || !bar_->CommonStyle() || options_.testFlag(hoCustomSettings)) return settings_.get();
  return bar_->Settings();
}

// Clears every button before checking the given one, so at most one ends up checked; null leaves
// none. The update bracket joins the steps into one.
void TnbHeader::CheckRadioButton(TnbButton* button) {
  BeginUpdate();
  for (int i = 0; i < ButtonCount(); ++i) buttons_->Find(i)->SetChecked(false);
  if (button) button->SetChecked(true);
  EndUpdate();
}

void TnbHeader::BeginUpdate() {
  if (bar_) bar_->BeginUpdate();
}

void TnbHeader::EndUpdate() {
  if (bar_) bar_->EndUpdate();
}

// --- Scrolling ---

bool TnbHeader::ScrollButtonsUp() {
  if (topIndex_ <= 0) return false;
  topIndex_ = std::max(topIndex_ - 1, 0);
  return true;
}

bool TnbHeader::ScrollButtonsDown() {
  // Scrolling stops once the last button is shown: with five buttons, a last shown index of 4
  // returns false. The result says whether the top index may have moved; repainting is left to the
  // caller.
  if (lastShownIndex_ >= ButtonCount() - 1) return false;
  topIndex_ = std::clamp(topIndex_ + 1, 0, std::max(ButtonCount() - 1, 0));
  return true;
}

// Empties the rectangles of the header and its buttons, so a hit test finds nothing at their old
// places.
void TnbHeader::ForgetRects() {
  headerRect_ = TRect();
  bodyRect_ = TRect();
  for (int i = 0; i < ButtonCount(); ++i) buttons_->Find(i)->HideRects();
}

void TnbHeader::ForgetComponent(const TComponent* component) {
  images_->ForgetList(component);
  if (static_cast<const TComponent*>(popupMenu_) == component) popupMenu_ = nullptr;
  for (int i = 0; i < ButtonCount(); ++i) buttons_->Find(i)->ForgetComponent(component);
}

void TnbHeader::PrepareDestroy() {
  // The bar is told first, while the header still has its buttons, and only then are they deleted.
  if (bar_) TnbSideBarAccess::HeaderDestroying(bar_, this);
  ClearButtons();
}

// --- TnbHeaders ---

TnbHeaders::TnbHeaders(TnbSideBar* bar) : bar_(bar) {}

// Goes through Delete rather than leaving it to the container, so each header is prepared and the
// bar hears of it.
TnbHeaders::~TnbHeaders() { Clear(); }

void TnbHeaders::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbHeaders*>(source);
  if (!other) return TPersistent::Assign(source);
  // Assigning to itself would otherwise clear the source before it is read.
  if (other == this) return;
  if (bar_) bar_->BeginUpdate();
  Clear();
  for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Items(i));
  if (bar_) bar_->EndUpdate();
}

TnbHeader* TnbHeaders::Add() {
  TnbHeader* header = items_.Insert(Count(), std::make_unique<TnbHeader>(this));
  header->name_ = UniqueName();
  // Connected after the name is set. The handler captures the bar and not the collection; the
  // returned header stays owned by the list.
  if (bar_) header->SetOnChangeParameter([bar = bar_](TObject* sender) { bar->ParameterChanged(sender); });
  return header;
}

void TnbHeaders::Delete(int index) {
  TnbHeader* header = items_.Checked(index);
  header->PrepareDestroy();
  // The events of the deactivation may have removed it already.
  const int position = items_.IndexOf(header);
  if (position >= 0) items_.Take(position);
  if (bar_) bar_->InvalidateBar();
}

void TnbHeaders::Clear() {
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TnbHeaders::Move(int from, int to) { items_.Move(from, to); }

QString TnbHeaders::UniqueName() const { return items_.UniqueName(QStringLiteral("nbHeader%d")); }

bool TnbHeaders::NameTaken(const QString& name, const TnbHeader* except) const {
  return items_.NameTaken(name, except);
}

void TnbHeaders::ItemChanged(TnbHeader* header) {
  if (bar_) bar_->HeaderItemChanged(header);
}
