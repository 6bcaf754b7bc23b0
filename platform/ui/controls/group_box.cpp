// TGroupBox and TRadioGroup. The radio group's buttons are TRadioButton
// children it makes and places itself.
#include "platform/ui/controls/group_box.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QGroupBox>
#include <algorithm>

namespace {

// Registers the group box classes for lookup by name and implements them. In the radio group a
// change of items_ runs ItemsChanged, which matches buttons_ to the lines one to one and then
// calls ArrangeButtons. A checked button reports through its OnClick to ButtonClicked, which
// records itemIndex_ and calls Click. While updating_ is set, ButtonClicked ignores such reports,
// so checks changed by the group itself do not count as clicks.
const bool group_box_registered = [] {
  RegisterClassInfo<TCustomGroupBox, TWinControl>(QStringLiteral("TCustomGroupBox"))
      .Property(QStringLiteral("Caption"), &TCustomGroupBox::Caption, &TCustomGroupBox::SetCaption);
  RegisterClassInfo<TGroupBox, TCustomGroupBox>(QStringLiteral("TGroupBox"));
  RegisterClassInfo<TCustomRadioGroup, TCustomGroupBox>(QStringLiteral("TCustomRadioGroup"))
      .Property(QStringLiteral("Columns"), &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns, 1)
      .Property(QStringLiteral("ItemIndex"), &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex, -1)
      .Property(QStringLiteral("Items"), &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
  RegisterClassInfo<TRadioGroup, TCustomRadioGroup>(QStringLiteral("TRadioGroup"));
  return true;
}();

}  // namespace

namespace {

// Measured from the font, not from the widget, so the layout can be computed before there is a
// handle.
int TitleHeight(const TControl* control) {
  return QFontMetrics(control->Font()->ToQFont()).height();
}

}  // namespace

// --- TCustomGroupBox ---

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(TControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks |
                                csReplicatable));
  SetBounds(Left(), Top(), 185, 105);
  SetParentColor(false);
  SetColor(clBtnFace);
}

QWidget* TCustomGroupBox::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QGroupBox>(this, params.WndParent);
}

void TCustomGroupBox::CreateWnd() {
  TWinControl::CreateWnd();
  // The handle exists only after the base call. A caption set earlier was skipped by
  // CMTextChanged, so it is handed over here.
  static_cast<QGroupBox*>(Handle())->setTitle(Caption());
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) {
  TWinControl::AdjustClientRect(rect);
  // With a title 15 high, a rect starting at 0 ends up with Top 17: the title plus the 2-pixel
  // inset that the other sides get too.
  rect.Top += TitleHeight(this);
  InflateRect(rect, -2, -2);
}

void TCustomGroupBox::CMTextChanged(TMessage& message) {
  if (HandleAllocated()) static_cast<QGroupBox*>(Handle())->setTitle(Caption());
  TWinControl::CMTextChanged(message);
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}

// --- TCustomRadioGroup ---

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
  items_->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The handler captures this, so it is detached before the group's members go away.
  items_->SetOnChange(nullptr);
}

TStrings* TCustomRadioGroup::Items() const {
  return items_.get();
}

void TCustomRadioGroup::SetItems(TStrings* value) {
  items_->Assign(value);
}

TRadioButton* TCustomRadioGroup::Buttons(int index) const {
  CheckListIndex(index, static_cast<int>(buttons_.size()) - 1);
  return buttons_[static_cast<size_t>(index)];
}

void TCustomRadioGroup::SetItemIndex(int value) {
  // The buttons may not exist yet, so the index is kept without a range check. ItemsChanged checks
  // the button that matches it.
  if (IsLoading()) {
    itemIndex_ = value;
    return;
  }
  // With 3 buttons, 7 becomes 2; with none, every value becomes -1.
  value = std::clamp(value, -1, static_cast<int>(buttons_.size()) - 1);
  if (value == itemIndex_) return;
  if (value < 0) {
    // No button is checked: uncheck the one that was.
    updating_ = true;
    buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
    updating_ = false;
    itemIndex_ = -1;
    return;
  }
  // itemIndex_ is not written here: ButtonClicked records it when the button reports its new
  // state, and calls Click. That is why updating_ stays off.
  buttons_[static_cast<size_t>(value)]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(int value) {
  value = std::clamp(value, 1, 16);
  if (value == columns_) return;
  columns_ = value;
  ArrangeButtons();
}

void TCustomRadioGroup::ItemsChanged() {
  updating_ = true;
  // Buttons are reused by position and only the last ones are freed. Deleting the first of three
  // lines removes the third button and moves the captions up, while the checked index stays the
  // same.
  while (static_cast<int>(buttons_.size()) > items_->Count()) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (static_cast<int>(buttons_.size()) < items_->Count()) {
    auto* button = new TRadioButton(this);
    button->SetParentShowHint(false);
    button->SetEnabled(Enabled());
    button->OnClick = [this, button](TObject*) { ButtonClicked(button); };
    button->SetParent(this);
    buttons_.push_back(button);
  }
  for (int i = 0; i < items_->Count(); ++i) {
    TRadioButton* button = buttons_[static_cast<size_t>(i)];
    button->SetCaption(items_->Get(i));
    button->SetChecked(i == itemIndex_);
  }
  // A checked line that fell off the end leaves nothing checked.
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  updating_ = false;
  ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  const int count = static_cast<int>(buttons_.size());
  // Rounded up, and columns fill from top to bottom: 5 buttons in 2 columns give 3 and 2, so
  // button 3 starts the second column. The early return for no buttons keeps perColumn at 1 or
  // more, as the division below needs.
  const int perColumn = (count + columns_ - 1) / columns_;
  const int top = TitleHeight(this);
  const int buttonWidth = (Width() - 10) / columns_;
  const int buttonHeight = std::max((Height() - 5 - top) / perColumn, 1);
  const int lineHeight = QFontMetrics(Font()->ToQFont()).height() + 2;
  for (int i = 0; i < count; ++i) {
    const int column = i / perColumn;
    const int row = i % perColumn;
    TRadioButton* button = buttons_[static_cast<size_t>(i)];
    // Each button is one text line high, centred in its share of the height.
    button->SetBounds(column * buttonWidth + 8, top + row * buttonHeight + (buttonHeight - lineHeight) / 2,
                      buttonWidth, lineHeight);
  }
}

void TCustomRadioGroup::ButtonClicked(TRadioButton* button) {
  // A button that has lost its check is ignored, so only the newly checked one sets the index.
  if (updating_ || !button->Checked()) return;
  const auto it = std::find(buttons_.begin(), buttons_.end(), button);
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  // Called after itemIndex_ is set, so a click handler reads the new choice.
  Click();
}

void TCustomRadioGroup::Resize() {
  TCustomGroupBox::Resize();
  ArrangeButtons();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& message) {
  TCustomGroupBox::CMEnabledChanged(message);
  for (TRadioButton* button : buttons_) button->SetEnabled(Enabled());
}

void TCustomRadioGroup::CMFontChanged(TMessage& message) {
  TCustomGroupBox::CMFontChanged(message);
  // Both the title height and the line height come from the font.
  ArrangeButtons();
}

TRadioGroup::TRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}
