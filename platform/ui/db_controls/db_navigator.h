// TDBNavigator: a row of buttons that move through a data set and edit it:
// first, prior, next, last, insert, delete, edit, post, cancel, refresh.
// Each button is enabled only while its action makes sense for the data
// set's state; delete asks first (ConfirmDelete).
#pragma once

#include "platform/ui/controls/panel.h"
#include "platform/ui/db_controls/navigator_buttons.h"

#include <array>
#include <functional>
#include <memory>

class TDataLink;
class TDataSource;
class TSpeedButton;
class TStringList;
class TStrings;

using TNavClickEvent = std::function<void(TObject* sender, TNavigateBtn button)>;

class TDBNavigator : public TCustomPanel {
public:
  explicit TDBNavigator(TComponent* owner);
  ~TDBNavigator() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  // The buttons shown, spread evenly over the width (all by default).
  TNavButtonSet VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(TNavButtonSet value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool value) { confirmDelete_ = value; }
  // One hint per button in order; a missing or empty line keeps the standard hint.
  TStrings* Hints() const;
  void SetHints(TStrings* value);  // copies
  // The button of a kind, shown or not.
  TSpeedButton* Buttons(TNavigateBtn button) const { return buttons_[button]; }

  // Does what the button does, as a click on it would: BeforeAction, the
  // action on the data set (nothing while it is closed), then OnNavClick.
  void BtnClick(TNavigateBtn button);

  // May raise EAbort to stop the action.
  TNavClickEvent BeforeAction;
  TNavClickEvent OnNavClick;

protected:
  void Resize() override;
  void CMEnabledChanged(TMessage& message) override;

private:
  class TNavigatorLink;
  void DoAction(TNavigateBtn button);
  void UpdateButtons();
  void ApplyHints();
  void ArrangeButtons();

  std::unique_ptr<TNavigatorLink> link_;
  std::unique_ptr<TStringList> hints_;
  std::array<TSpeedButton*, kNavigateBtnCount> buttons_{};  // owned as components
  TNavButtonSet visibleButtons_ = kAllNavButtons;
  bool flat_ = false;
  bool confirmDelete_ = true;
};
