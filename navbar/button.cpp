// The side bar's buttons: properties, the action binding, clicking, naming,
// and the button collection. Layout and painting are in button_paint.cpp.
#include "navbar/button.h"

#include "navbar/side_bar_private.h"
#include "platform/rtl/handler_code.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <algorithm>

// --- TnbButtonActionLink ---

TnbButtonActionLink::TnbButtonActionLink(TnbButton* client) : TBasicActionLink(client), button_(client) {}

// Snapshot that Follow compares the button with. An action that is not a TCustomAction has none of
// these properties, so the previous snapshot stays.
void TnbButtonActionLink::Remember() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return;
  last_ = {action->Caption(), action->Enabled(), action->HelpContext(),
           action->Hint(),    action->ImageIndex(), action->Visible(), action->OnExecute};
}

// A property follows the action only while the button still has the value last seen there. If both
// said Open and the action now says Load, the button takes Load; a button that had been given
// Start keeps it. The snapshot is renewed last, since renewing it first would destroy the old
// values needed for the comparison.
void TnbButtonActionLink::Follow() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (!action) return;
  TnbButton* b = button_;
  if (b->Caption() == last_.caption) b->SetCaption(action->Caption());
  if (b->Enabled() == last_.enabled) b->SetEnabled(action->Enabled());
  if (b->HelpContext() == last_.helpContext) b->SetHelpContext(action->HelpContext());
  if (b->Hint() == last_.hint) b->SetHint(action->Hint());
  if (b->ImageIndex() == last_.imageIndex) b->SetImageIndex(action->ImageIndex());
  if (b->Visible() == last_.visible) b->SetVisible(action->Visible());
  if (SameHandlerCode(b->OnClick, last_.execute)) b->OnClick = action->OnExecute;
  Remember();
}

// --- TnbButton ---

TnbButton::TnbButton(TnbButtons* collection)
    : collection_(collection), font_(std::make_unique<TFont>()), highlightFont_(std::make_unique<TFont>()) {
  const TNotifyEvent changed = [this](TObject*) { Changed(); };
  font_->OnChange = changed;
  highlightFont_->OnChange = changed;
}

TnbButton::~TnbButton() = default;

// Setting an equal value returns without a report, so repeated calls cause no repaint. Setters
// that report under other conditions are written out by hand below.
template <class T>
void TnbButton::Store(T& field, const T& value) {
  if (field == value) return;
  field = value;
  Changed();
}

// A button without a handler, such as one outside a bar, changes silently.
void TnbButton::Changed() {
  if (onChangeParameter_) onChangeParameter_(this);
}

// The action comes first, because SetAction pulls the action's values into the button; the copies
// below then put the source's own values on top. The name, kind, check state, allowGrayed_,
// margin, popup menu and user string are left as they were.
void TnbButton::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbButton*>(source);
  if (!other) return TPersistent::Assign(source);
  SetAction(other->Action());
  alignment_ = other->alignment_;
  autoSize_ = other->autoSize_;
  buttonStyle_ = other->buttonStyle_;
  buttonView_ = other->buttonView_;
  caption_ = other->caption_;
  color_ = other->color_;
  cursor_ = other->cursor_;
  enabled_ = other->enabled_;
  font_->Assign(other->font_.get());
  height_ = other->height_;
  helpContext_ = other->helpContext_;
  highlightFont_->Assign(other->highlightFont_.get());
  hint_ = other->hint_;
  imageIndex_ = other->imageIndex_;
  options_ = other->options_;
  showAccelChar_ = other->showAccelChar_;
  tag_ = other->tag_;
  transparent_ = other->transparent_;
  visible_ = other->visible_;
  width_ = other->width_;
  wordWrap_ = other->wordWrap_;
  OnAfterDrawButton = other->OnAfterDrawButton;
  OnBeforeDrawButton = other->OnBeforeDrawButton;
  OnClick = other->OnClick;
  OnDrawButton = other->OnDrawButton;
  if (actionLink_) actionLink_->Remember();
  Changed();
}

// --- Action binding ---

TBasicAction* TnbButton::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TnbButton::SetAction(TBasicAction* value) {
  if (!value) {
    // Only the link goes; the values taken from the action stay on the button.
    actionLink_.reset();
    return;
  }
  if (!actionLink_) actionLink_ = std::make_unique<TnbButtonActionLink>(this);
  // The link reports the new action at once; the button takes it below, by
  // its own rule, and follows later changes through the link.
  actionLink_->OnChange = nullptr;
  actionLink_->SetAction(value);
  // Reports are followed only if they come from the action linked now.
  actionLink_->OnChange = [this](TObject* sender) {
    if (actionLink_ && sender == actionLink_->Action()) actionLink_->Follow();
  };
  TnbSideBar* bar = GetBar();
  // True only while the bar is still loading. A button without a collection or bar takes all of
  // the action's values.
  const bool checkDefaults = collection_ && bar && !TnbSideBarAccess::FinishedLoading(bar);
  ActionChange(value, checkDefaults);
}

// With checkDefaults set, only properties still at their default are filled, so loaded values win:
// image index 3 stays, while -1 takes the action's. Enabled and visible default to true, so a
// loaded false is kept. A caption equal to the name counts as not set.
void TnbButton::ActionChange(TObject* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (!checkDefaults || caption_.isEmpty() || caption_ == name_) SetCaption(action->Caption());
  if (!checkDefaults || enabled_) SetEnabled(action->Enabled());
  if (!checkDefaults || helpContext_ == 0) SetHelpContext(action->HelpContext());
  if (!checkDefaults || hint_.isEmpty()) SetHint(action->Hint());
  if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
  if (!checkDefaults || visible_) SetVisible(action->Visible());
  if (!checkDefaults || !OnClick) OnClick = action->OnExecute;
  // Has to come after the values are taken, as Follow measures later changes against this
  // snapshot.
  if (actionLink_) actionLink_->Remember();
}

void TnbButton::Click() {
  if (!enabled_) return;
  TnbSideBar* bar = GetBar();
  // The alert ends before any handler runs, so a handler may raise a new one without losing it
  // here.
  if (bar && bar->AlertedButton() == this) bar->AlertButton(nullptr);
  // OnClick holds the action's handler unless the button was given its own.
  TBasicAction* action = Action();
  // A handler of the button's own replaces the action. Otherwise the linked action is executed
  // through the link, with the bar as its component, and a plain OnClick is the last choice, for a
  // button without a link.
  if (OnClick && action && !SameHandlerCode(OnClick, action->OnExecute))
    OnClick(this);
  else if (actionLink_)
    actionLink_->Execute(bar);
  else if (OnClick)
    OnClick(this);
}

// --- Properties ---

void TnbButton::SetAlignment(TAlignment value) { Store(alignment_, value); }
void TnbButton::SetAllowGrayed(bool value) { Store(allowGrayed_, value); }
void TnbButton::SetAutoSize(bool value) { Store(autoSize_, value); }

int TnbButton::ButtonIndex() const { return collection_ ? collection_->IndexOf(this) : -1; }

// The position is not stored in the button; it is its place in the collection. Move reports
// nothing, so the change is raised here.
void TnbButton::SetButtonIndex(int value) {
  if (!collection_) return;
  const int current = ButtonIndex();
  if (value == current) return;
  collection_->Move(current, value);
  Changed();
}

void TnbButton::SetButtonKind(TnbButtonKind value) { Store(buttonKind_, value); }
void TnbButton::SetButtonStyle(TnbButtonStyle value) { Store(buttonStyle_, value); }
void TnbButton::SetButtonView(TnbButtonView value) { Store(buttonView_, value); }
void TnbButton::SetCaption(const QString& value) { Store(caption_, value); }

// checked_ and checkState_ describe one state and are kept in step by this setter and the next.
void TnbButton::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  checkState_ = value ? cbChecked : cbUnchecked;
  Changed();
}

// A state other than checked or unchecked leaves checked_ at its last value.
void TnbButton::SetCheckState(TCheckBoxState value) {
  if (checkState_ == value) return;
  checkState_ = value;
  if (value == cbChecked) checked_ = true;
  if (value == cbUnchecked) checked_ = false;
  Changed();
}

// A transparent button stores the colour without a report; SetTransparent raises the change when
// the colour comes into use.
void TnbButton::SetColor(TColor value) {
  if (color_ == value) return;
  color_ = value;
  if (!transparent_) Changed();
}

void TnbButton::SetCursor(TCursor value) { Store(cursor_, value); }
void TnbButton::SetEnabled(bool value) { Store(enabled_, value); }
void TnbButton::SetFont(TFont* value) { font_->Assign(value); }
void TnbButton::SetHighlightFont(TFont* value) { highlightFont_->Assign(value); }

// While the button sizes itself, the value is stored for later but nothing is reported. SetWidth
// does the same.
void TnbButton::SetHeight(std::uint16_t value) {
  if (height_ == value) return;
  height_ = value;
  if (!autoSize_) Changed();
}

void TnbButton::SetWidth(std::uint16_t value) {
  if (width_ == value) return;
  width_ = value;
  if (!autoSize_) Changed();
}

void TnbButton::SetHelpContext(int value) { Store(helpContext_, value); }
void TnbButton::SetHint(const QString& value) { Store(hint_, value); }
void TnbButton::SetImageIndex(int value) { Store(imageIndex_, value); }
void TnbButton::SetMargin(int value) { Store(margin_, value); }

void TnbButton::SetName(const QString& value) {
  // SameText ignores case, so a name that differs only in case is not taken over.
  if (SameText(value, name_)) return;
  // Names are unique within one collection, and the button itself is left out of the search. The
  // error is raised before the assignment, so the old name survives.
  if (collection_ && collection_->NameTaken(value, this))
    throw EComponentError(
        Format(QStringLiteral("This header already contains button with name %s\n\rPlease type another one to continue."),
               {value}));
  name_ = value;
  Changed();
}

void TnbButton::SetOptions(TnbButtonOptions value) { Store(options_, value); }

// The menu is not owned. The bar asks to be told when it is destroyed, and ForgetComponent then
// clears the pointer, which would otherwise dangle.
void TnbButton::SetPopupMenu(TPopupMenu* value) {
  if (popupMenu_ == value) return;
  popupMenu_ = value;
  if (value && GetBar()) GetBar()->FreeNotification(value);
  Changed();
}

void TnbButton::SetShowAccelChar(bool value) { Store(showAccelChar_, value); }
void TnbButton::SetTag(int value) { Store(tag_, value); }
void TnbButton::SetTransparent(bool value) { Store(transparent_, value); }
void TnbButton::SetUserString(const QString& value) { Store(userString_, value); }
void TnbButton::SetVisible(bool value) { Store(visible_, value); }
void TnbButton::SetWordWrap(bool value) { Store(wordWrap_, value); }

// --- Queries ---

TnbHeader* TnbButton::GetOwnerHeader() const { return collection_ ? collection_->Header() : nullptr; }

TnbSideBar* TnbButton::GetBar() const { return collection_ ? collection_->Bar() : nullptr; }

// Null for a button outside a header; the two methods below then fall back on the button's own
// values.
TnbBarSettings* TnbButton::EffectiveSettings() const {
  TnbHeader* header = GetOwnerHeader();
  return header ? header->EffectiveSettings() : nullptr;
}

TnbButtonStyle TnbButton::EffectiveButtonStyle() const {
  TnbBarSettings* settings = EffectiveSettings();
  // Reads as (custom or no settings) ? own : shared, so the settings are dereferenced only when
  // they exist.
  return options_.testFlag(boCustomStyle) || !settings ? buttonStyle_ : settings->ButtonStyle();
}

TnbButtonView TnbButton::EffectiveButtonView() const {
  TnbBarSettings* settings = EffectiveSettings();
  return options_.testFlag(boCustomView) || !settings ? buttonView_ : settings->ButtonView();
}

// Puts all four areas at the hidden rect, so that no stale position remains before the next
// layout.
void TnbButton::HideRects() {
  buttonRect_ = imageRect_ = labelRect_ = focusRect_ = nbHiddenRect;
}

// Only addresses are compared, so the component may already be partly destroyed.
void TnbButton::ForgetComponent(const TComponent* component) {
  if (static_cast<const TComponent*>(popupMenu_) == component) popupMenu_ = nullptr;
}

// --- TnbButtons ---

TnbButtons::TnbButtons(TnbHeader* header) : header_(header) {}

// Goes through Delete, so the bar hears of each button. The header has to be alive still, since
// Bar asks it.
TnbButtons::~TnbButtons() { Clear(); }

TnbSideBar* TnbButtons::Bar() const { return header_ ? header_->GetBar() : nullptr; }

void TnbButtons::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbButtons*>(source);
  if (!other) return TPersistent::Assign(source);
  // Without this test Clear would empty the source before it is read.
  if (other == this) return;
  Clear();
  // The new buttons get names from this collection, as a button's Assign does not copy the name.
  for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Items(i));
}

TnbButton* TnbButtons::Add() { return Insert(Count()); }

// The name is written before the handler is attached, so naming reports nothing. The handler holds
// the bar found at this moment; a button inserted without a bar gets none.
TnbButton* TnbButtons::Insert(int index) {
  TnbButton* button = items_.Insert(index, std::make_unique<TnbButton>(this));
  button->name_ = UniqueName();
  if (TnbSideBar* bar = Bar())
    button->SetOnChangeParameter([bar](TObject* sender) { bar->ParameterChanged(sender); });
  button->HideRects();
  return button;
}

void TnbButtons::Delete(int index) {
  TnbButton* button = items_.Checked(index);
  // The bar is told while the button still exists and is in the list, so it can let go of its
  // references. The repaint is asked for only after the removal.
  if (TnbSideBar* bar = Bar()) TnbSideBarAccess::ButtonDestroying(bar, button);
  items_.Take(index);
  if (TnbSideBar* bar = Bar()) bar->InvalidateBar();
}

void TnbButtons::Clear() {
  // Running backwards keeps the remaining indexes valid as the list shrinks.
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TnbButtons::Move(int from, int to) { items_.Move(from, to); }

QString TnbButtons::UniqueName() const { return items_.UniqueName(QStringLiteral("nbButton%d")); }

bool TnbButtons::NameTaken(const QString& name, const TnbButton* except) const {
  return items_.NameTaken(name, except);
}
