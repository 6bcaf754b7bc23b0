// Push buttons: TButtonControl (the base of buttons, check boxes and radio
// buttons, with the Action property) and TButton over a QPushButton. A click
// sets the parent form's ModalResult; Default answers Enter and Cancel
// answers Escape through the form's dialog keys.
#pragma once

#include "platform/ui/controls/actions.h"
#include "platform/ui/core/modal_result.h"
#include "platform/ui/core/win_control.h"

class TButtonControl : public TWinControl, public TActionClient {
public:
  explicit TButtonControl(TComponent* owner);

  // OnClick, or the action when there is no OnClick.
  void Click() override;

protected:
  void ActionChange(TBasicAction* sender) override;
  // True while a property set by code must not fire OnClick.
  bool ClicksDisabled() const { return clicksDisabled_; }
  void SetClicksDisabled(bool value) { clicksDisabled_ = value; }

private:
  bool clicksDisabled_ = false;
};

class TButton : public TButtonControl {
public:
  explicit TButton(TComponent* owner);

  // Enter clicks the default button unless another button has the focus.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  // Escape clicks a cancel button.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }

  // Sets the parent form's ModalResult, then OnClick.
  void Click() override;

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void WMGetDlgCode(TMessage& message) override;
  void CMDialogKey(TMessage& message) override;
  // Remembers whether this button answers Enter now.
  void CMFocusChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;

private:
  bool default_ = false;
  bool cancel_ = false;
  bool active_ = false;  // answers Enter: focused, or default while no button is
  TModalResult modalResult_ = mrNone;
};
