// TButtonControl and TButton over a QPushButton: Qt's clicked signal (mouse
// or space bar) drives Click, the one notification handlers get.
#include "platform/ui/controls/button.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/form.h"

#include <QtWidgets/QPushButton>

namespace {

// Brings the ways to press a button together in Click. The widget's clicked signal and the form's
// dialog keys both call it; TButton hands its modal result to the form, and TButtonControl then
// chooses between the action and the inherited click. Which button answers Enter is kept in
// active_, which every button works out again on CM_FOCUSCHANGED.
const bool button_registered = [] {
  RegisterClassInfo<TButtonControl, TWinControl>(QStringLiteral("TButtonControl"));
  RegisterClassInfo<TButton, TButtonControl>(QStringLiteral("TButton"))
      .Property(QStringLiteral("Cancel"), &TButton::Cancel, &TButton::SetCancel, false)
      .Property(QStringLiteral("Caption"), &TButton::Caption, &TButton::SetCaption)
      .Property(QStringLiteral("Default"), &TButton::Default, &TButton::SetDefault, false)
      .Property(QStringLiteral("ModalResult"), ModalResultType(), &TButton::ModalResult, &TButton::SetModalResult, mrNone);
  return true;
}();

}  // namespace

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

void TButtonControl::Click() {
  // An assigned OnClick wins over the action, so a click never runs both from here.
  if (!OnClick && Action()) {
    ExecuteAction(this);
    return;
  }
  TWinControl::Click();
}

void TButtonControl::ActionChange(TBasicAction* sender) {
  ApplyActionToControl(this, sender);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  // The widget's clicked signal clicks; no component name as caption.
  SetControlStyle(TControlStyle(csDoubleClicks));
  SetBounds(Left(), Top(), 75, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TButton::SetDefault(bool value) {
  if (value == default_) return;
  default_ = value;
  if (HandleAllocated()) static_cast<QPushButton*>(Handle())->setDefault(value);
  // Every button of the form works out again which one answers Enter.
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
  else
    active_ = value;
}

void TButton::Click() {
  // Set before the handler runs, so OnClick can still replace it, for example with mrNone to keep
  // a dialog open.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

QWidget* TButton::CreateWindowHandle(const TCreateParams& params) {
  return new TControlWidget<QPushButton>(this, params.WndParent);
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  auto* button = static_cast<QPushButton*>(Handle());
  button->setText(Caption());
  // Keeps Qt from making the button default by itself; active_ decides who answers Enter.
  button->setAutoDefault(false);
  // SetDefault skips the widget while there is none, so the stored value is applied here.
  button->setDefault(default_);
  // The button is also the connection's context, so the connection ends with the widget.
  QObject::connect(button, &QPushButton::clicked, button,
                   [this] { CallGuarded(this, [this] { Click(); }); });
}

void TButton::WMGetDlgCode(TMessage& message) {
  message.Result = DLGC_BUTTON | (active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::CMDialogKey(TMessage& message) {
  const bool answers = (message.WParam == VK_RETURN && active_) ||
                       (message.WParam == VK_ESCAPE && cancel_);
  // The key counts only without shift keys and while the button can take the focus; otherwise the
  // inherited handling gets it.
  if (answers && !KeyDataToShiftState(message.LParam) && CanFocus()) {
    Click();
    // Marks the key as handled.
    message.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(message);
}

void TButton::CMFocusChanged(TMessage& message) {
  auto* focused = reinterpret_cast<TWinControl*>(message.LParam);
  // A focused button takes Enter from the default one. With OK as default, focus on Cancel makes
  // Cancel active and OK not; focus on an edit, or on nothing, gives Enter back to OK.
  active_ = dynamic_cast<TButton*>(focused) ? focused == this : default_;
  TButtonControl::CMFocusChanged(message);
}

void TButton::CMTextChanged(TMessage& message) {
  if (HandleAllocated()) static_cast<QPushButton*>(Handle())->setText(Caption());
  TButtonControl::CMTextChanged(message);
}
