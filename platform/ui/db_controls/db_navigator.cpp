// TDBNavigator: a panel holding one speed button per action; a data link
// on the source keeps their enabled states in step with the data set.
#include "platform/ui/db_controls/db_navigator.h"

#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/grids/grid_texts.h"

#include <vector>

namespace {

// Turns clicks on a row of ten speed buttons into calls on the linked data set, and the data set's
// state back into which buttons are enabled. A click runs through BtnClick into DoAction; the
// link's notifications, a new data source and a change of the panel's own Enabled state end in
// UpdateButtons. The button array, hint lines, visibility bits and enabled states are all indexed
// by TNavigateBtn, so a change to that enum's order has to be carried into the name list and the
// state table here.
const TTypeInfo* NavButtonSetType() {
  // Being static, the two types are registered once, on the first call. The names stand in the
  // order of TNavigateBtn, whose values are also the bit numbers in the set.
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TButtonSet"),
      RegisterEnumType(QStringLiteral("TNavigateBtn"), {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                                        "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"}));
  return type;
}

const bool db_navigator_registered = [] {
  RegisterClassInfo<TDBNavigator, TCustomPanel>(QStringLiteral("TDBNavigator"))
      .Property(QStringLiteral("ConfirmDelete"), &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete, true)
      .Property(QStringLiteral("DataSource"), &TDBNavigator::DataSource, &TDBNavigator::SetDataSource)
      .Property(QStringLiteral("Flat"), &TDBNavigator::Flat, &TDBNavigator::SetFlat, false)
      .Property(QStringLiteral("Hints"), &TDBNavigator::Hints, &TDBNavigator::SetHints)
      .Property(QStringLiteral("VisibleButtons"), NavButtonSetType(), &TDBNavigator::VisibleButtons,
                &TDBNavigator::SetVisibleButtons, kAllNavButtons)
      .Redefault(QStringLiteral("BevelOuter"), bvNone);
  return true;
}();

constexpr int kDefaultButtonWidth = 24;

}  // namespace

class TDBNavigator::TNavigatorLink : public TDataLink {
public:
  explicit TNavigatorLink(TDBNavigator* navigator) : navigator_(navigator) {}

protected:
  void ActiveChanged() override { navigator_->UpdateButtons(); }
  void DataSetChanged() override { navigator_->UpdateButtons(); }
  void EditingChanged() override { navigator_->UpdateButtons(); }

private:
  // A plain pointer is enough: the navigator owns the link, so the link does not outlive it.
  TDBNavigator* navigator_;
};

TDBNavigator::TDBNavigator(TComponent* owner)
    : TCustomPanel(owner),
      link_(std::make_unique<TNavigatorLink>(this)),
      hints_(std::make_unique<TStringList>()) {
  SetBevelOuter(bvNone);
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const auto kind = static_cast<TNavigateBtn>(i);
    auto* button = new TSpeedButton(this);
    TBitmap glyph;
    DrawNavigatorGlyph(glyph, kind);
    button->SetGlyph(&glyph);
    // kind is captured by value because the loop variable is gone by the time a click arrives.
    button->OnClick = [this, kind](TObject*) { BtnClick(kind); };
    button->SetParent(this);
    buttons_[i] = button;
  }
  hints_->SetOnChange([this](TObject*) { ApplyHints(); });
  ApplyHints();
  // 24 * 10 gives a width of 240. The size is set after the loop because Resize leads to
  // ArrangeButtons, which dereferences every entry of buttons_.
  SetBounds(Left(), Top(), kDefaultButtonWidth * kNavigateBtnCount, 25);
  UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
  // Both callbacks touch the buttons and members, so they are cut off here, while those still
  // exist.
  hints_->SetOnChange(nullptr);
  link_->SetDataSource(nullptr);
}

TDataSource* TDBNavigator::DataSource() const { return link_->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource* value) {
  link_->SetDataSource(value);
  UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet value) {
  // Bits beyond the ten kinds are dropped: 1025 & 1023 leaves 1, the first button alone.
  visibleButtons_ = value & kAllNavButtons;
  for (int i = 0; i < kNavigateBtnCount; ++i)
    buttons_[i]->SetVisible(visibleButtons_ & NavButtonBit(static_cast<TNavigateBtn>(i)));
  // Hiding a button leaves a gap, so the remaining ones are spread over the width again.
  ArrangeButtons();
}

void TDBNavigator::SetFlat(bool value) {
  flat_ = value;
  for (TSpeedButton* button : buttons_) button->SetFlat(value);
}

TStrings* TDBNavigator::Hints() const { return hints_.get(); }

void TDBNavigator::SetHints(TStrings* value) { hints_->Assign(value); }

void TDBNavigator::ApplyHints() {
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const QString custom = i < hints_->Count() ? hints_->Get(i) : QString();
    buttons_[i]->SetHint(custom.isEmpty() ? NavigatorHint(static_cast<TNavigateBtn>(i)) : custom);
  }
}

// The visible buttons share the width; the pixels left over go one each
// to the first buttons.
void TDBNavigator::ArrangeButtons() {
  std::vector<TSpeedButton*> shown;
  for (TSpeedButton* button : buttons_)
    if (button->Visible()) shown.push_back(button);
  // With no button shown there is nothing to place, and the division below would be by zero.
  if (shown.empty()) return;
  const int count = static_cast<int>(shown.size());
  // For example, a width of 245 with ten buttons gives 24 each and 5 spare: five buttons of 25 and
  // five of 24 fill it exactly.
  const int width = Width() / count;
  const int spare = Width() % count;
  int left = 0;
  for (int i = 0; i < count; ++i) {
    const int buttonWidth = width + (i < spare ? 1 : 0);
    shown[static_cast<size_t>(i)]->SetBounds(left, 0, buttonWidth, Height());
    left += buttonWidth;
  }
}

void TDBNavigator::Resize() {
  TCustomPanel::Resize();
  ArrangeButtons();
}

void TDBNavigator::CMEnabledChanged(TMessage& message) {
  TCustomPanel::CMEnabledChanged(message);
  UpdateButtons();
}

void TDBNavigator::UpdateButtons() {
  // dataSet is null unless the link is active; active is tested first in each expression below,
  // which keeps the null pointer from being dereferenced.
  const TDataSet* dataSet = link_->Active() ? link_->DataSet() : nullptr;
  const bool active = Enabled() && dataSet;
  const bool canModify = active && dataSet->CanModify();
  const bool editing = link_->Editing();
  const bool up = active && !dataSet->Bof();
  const bool down = active && !dataSet->Eof();
  // The entries follow TNavigateBtn. Bof and Eof both true means no record, so delete is off. With
  // Bof true, Eof false, a modifiable set and no edit under way, first, prior, post and cancel are
  // off and the other six on.
  const bool states[kNavigateBtnCount] = {
      up, up, down, down, canModify, canModify && !(dataSet->Bof() && dataSet->Eof()),
      canModify && !editing, canModify && editing, canModify && editing, active};
  for (int i = 0; i < kNavigateBtnCount; ++i) buttons_[i]->SetEnabled(states[i]);
}

void TDBNavigator::DoAction(TNavigateBtn button) {
  // Used without a null check: BtnClick calls this only after finding the link active.
  TDataSet* dataSet = link_->DataSet();
  switch (button) {
    case nbFirst: dataSet->First(); break;
    case nbPrior: dataSet->Prior(); break;
    case nbNext: dataSet->Next(); break;
    case nbLast: dataSet->Last(); break;
    case nbInsert: dataSet->Insert(); break;
    case nbDelete:
      // With ConfirmDelete off the question is never shown, as the first operand already decides.
      if (!confirmDelete_ || MessageDlg(GridText(gtDeleteRecordQuestion), mtConfirmation, mbOKCancel) != mrCancel)
        dataSet->Delete();
      break;
    case nbEdit: dataSet->Edit(); break;
    case nbPost: dataSet->Post(); break;
    case nbCancel: dataSet->Cancel(); break;
    case nbRefresh: dataSet->Refresh(); break;
  }
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  if (link_->Active()) {
    // An exception raised here leaves BtnClick at once, so neither the action nor OnNavClick runs.
    if (BeforeAction) BeforeAction(this, button);
    DoAction(button);
  }
  // Outside the Active test, so it is also raised while no data set is open, and after a delete
  // the user declined.
  if (OnNavClick) OnNavClick(this, button);
}
