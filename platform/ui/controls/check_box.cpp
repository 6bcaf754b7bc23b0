// TCheckBox and TRadioButton: the widgets' clicks are turned into the old
// state changes, which the controls then show in the widgets.
#include "platform/ui/controls/check_box.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

namespace {

// Registers the properties at static initialization and implements both controls. A user click
// reaches a clicked lambda that first puts the widget back to the stored state and then calls
// Toggle or SetChecked. These store the new value, show it with the widget's signals blocked and
// end in Click, unless clicks are disabled. The setters also work before there is a widget: the
// fields keep the values and CreateWnd copies them into the new one. ActionChange uses the same
// setters with clicks disabled, so following an action fires no click.
const bool check_box_registered = [] {
  RegisterClassInfo<TCustomCheckBox, TButtonControl>(QStringLiteral("TCustomCheckBox"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment, taRightJustify)
      .Property(QStringLiteral("AllowGrayed"), &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed, false)
      .Property(QStringLiteral("Caption"), &TCustomCheckBox::Caption, &TCustomCheckBox::SetCaption)
      .Property(QStringLiteral("Checked"), &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked, false)
      .Property(QStringLiteral("State"), CheckBoxStateType(), &TCustomCheckBox::State, &TCustomCheckBox::SetState, cbUnchecked);
  RegisterClassInfo<TCheckBox, TCustomCheckBox>(QStringLiteral("TCheckBox"));
  RegisterClassInfo<TRadioButton, TButtonControl>(QStringLiteral("TRadioButton"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TRadioButton::Alignment, &TRadioButton::SetAlignment, taRightJustify)
      .Property(QStringLiteral("Caption"), &TRadioButton::Caption, &TRadioButton::SetCaption)
      .Property(QStringLiteral("Checked"), &TRadioButton::Checked, &TRadioButton::SetChecked, false);
  return true;
}();

}  // namespace

namespace {

void ApplyAlignment(QAbstractButton* button, TAlignment alignment) {
  // The box right of the text, as taLeftJustify placed it.
  button->setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void PrepareButtonControl(TButtonControl* control) {
  control->SetControlStyle(TControlStyle(csDoubleClicks));
  control->SetTabStop(true);
}

}  // namespace

// --- TCustomCheckBox ---

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  PrepareButtonControl(this);
  SetBounds(Left(), Top(), 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState value) {
  // An unchanged value fires nothing. The new state is stored and shown before Click, so a handler
  // reads the new value, and setting the same value again from the handler ends here.
  if (value == state_) return;
  state_ = value;
  ShowState();
  if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAllowGrayed(bool value) {
  // A state already grayed stays so when this is turned off; the next Toggle takes it to checked,
  // and after that the cycle has two states.
  allowGrayed_ = value;
  if (HandleAllocated()) static_cast<QCheckBox*>(Handle())->setTristate(value);
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
  alignment_ = value;
  if (HandleAllocated()) ApplyAlignment(static_cast<QCheckBox*>(Handle()), value);
}

void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::ActionChange(TBasicAction* sender) {
  TButtonControl::ActionChange(sender);
  if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
    SetClicksDisabled(true);
    SetChecked(action->Checked());
    SetClicksDisabled(false);
  }
}

void TCustomCheckBox::ShowState() {
  if (!HandleAllocated()) return;
  // Indexed by TCheckBoxState, so the order must follow that enum. A plain cast would not do:
  // cbGrayed is 2, while Qt::PartiallyChecked is 1 and Qt::Checked is 2.
  static const Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
  auto* box = static_cast<QCheckBox*>(Handle());
  const QSignalBlocker blocker(box);
  box->setCheckState(kStates[state_]);
}

QWidget* TCustomCheckBox::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QCheckBox>(this, params.WndParent);
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  auto* box = static_cast<QCheckBox*>(Handle());
  box->setText(Caption());
  box->setTristate(allowGrayed_);
  ApplyAlignment(box, alignment_);
  ShowState();
  // Qt has already flipped its own state: the control's rule decides.
  QObject::connect(box, &QCheckBox::clicked, box, [this] {
    CallGuarded(this, [this] {
      // On a click on an unchecked box Qt already shows it checked; this shows it unchecked again,
      // and Toggle then moves state_ and the widget together. An override of Toggle that changes
      // nothing thus leaves the widget correct.
      ShowState();
      Toggle();
    });
  });
}

void TCustomCheckBox::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_BUTTON;
}

void TCustomCheckBox::CMTextChanged(TMessage& message) {
  if (HandleAllocated()) static_cast<QCheckBox*>(Handle())->setText(Caption());
  TButtonControl::CMTextChanged(message);
}

TCheckBox::TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}

// --- TRadioButton ---

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  PrepareButtonControl(this);
  SetBounds(Left(), Top(), 113, 17);
}

void TRadioButton::SetChecked(bool value) {
  // Also ends the work for siblings that are already unchecked when another button is checked.
  if (value == checked_) return;
  checked_ = value;
  // Only the checked button of a group is a tab stop.
  SetTabStop(value);
  if (HandleAllocated()) {
    auto* button = static_cast<QRadioButton*>(Handle());
    const QSignalBlocker blocker(button);
    button->setChecked(value);
  }
  // Unchecking stops here, without Click and without touching siblings. Moving the check from one
  // button to another therefore fires a single click, on the newly checked one.
  if (!value) return;
  if (TWinControl* parent = Parent()) {
    // Only direct children of the same parent form a group. They are unchecked before Click, so a
    // handler does not find two of them checked.
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (sibling && sibling != this) sibling->SetChecked(false);
    }
  }
  if (!ClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment value) {
  alignment_ = value;
  if (HandleAllocated()) ApplyAlignment(static_cast<QRadioButton*>(Handle()), value);
}

void TRadioButton::ActionChange(TBasicAction* sender) {
  TButtonControl::ActionChange(sender);
  if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
    SetClicksDisabled(true);
    SetChecked(action->Checked());
    SetClicksDisabled(false);
  }
}

QWidget* TRadioButton::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QRadioButton>(this, params.WndParent);
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  auto* button = static_cast<QRadioButton*>(Handle());
  button->setText(Caption());
  // The control unchecks its siblings itself (SetChecked).
  button->setAutoExclusive(false);
  button->setChecked(checked_);
  ApplyAlignment(button, alignment_);
  QObject::connect(button, &QRadioButton::clicked, button, [this, button] {
    CallGuarded(this, [this, button] {
      const QSignalBlocker blocker(button);
      // Without auto-exclusion Qt clears the mark when a checked button is clicked.
      // SetChecked(true) would return early then, as checked_ is already true, so the mark has to
      // be restored here first.
      button->setChecked(checked_);
      SetChecked(true);
    });
  });
}

void TRadioButton::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
}

void TRadioButton::CMTextChanged(TMessage& message) {
  if (HandleAllocated()) static_cast<QRadioButton*>(Handle())->setText(Caption());
  TButtonControl::CMTextChanged(message);
}
