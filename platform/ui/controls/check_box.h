// TCheckBox over a QCheckBox and TRadioButton over a QRadioButton. The
// state is the control's: the widget only shows it. Changing Checked or
// State fires OnClick, whether the user or the program changed it; handlers
// rely on it.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/controls/button.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
public:
  explicit TCustomCheckBox(TComponent* owner);

  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  // A click may then go through the grayed state.
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value);
  // taRightJustify (default): the text right of the box.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

protected:
  // The user's click: unchecked, (grayed,) checked, unchecked...
  virtual void Toggle();
  void ActionChange(TBasicAction* sender) override;
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void WMGetDlgCode(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;

private:
  void ShowState();

  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
public:
  explicit TCheckBox(TComponent* owner);
};

class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return checked_; }
  // Checking one unchecks the radio buttons beside it (same parent) and fires OnClick.
  void SetChecked(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

protected:
  void ActionChange(TBasicAction* sender) override;
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void WMGetDlgCode(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;

private:
  bool checked_ = false;
  TAlignment alignment_ = taRightJustify;
};
