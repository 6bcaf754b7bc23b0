// TToolBar and TToolButton: a bar of windowless buttons that show images of
// the bar's image list (and captions with ShowCaptions), laid out left to
// right in the order they were put on the bar. Buttons may be check
// buttons, grouped like radio buttons, separators or drop-down buttons, and
// follow an Action like the other action clients.
#pragma once

#include "platform/ui/controls/actions.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/graphic_control.h"

#include <vector>

class TImageList;
class TMenuItem;
class TPopupMenu;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl, public TActionClient {
public:
  explicit TToolButton(TComponent* owner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  // A check button that stays pressed.
  bool Down() const { return down_; }
  void SetDown(bool value);
  // Check buttons side by side with Grouped act as radio buttons.
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool value) { grouped_ = value; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value) { allowAllUp_ = value; }
  // The menu a drop-down button shows; not owned.
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* value);
  // Clicking runs this menu item instead.
  TMenuItem* MenuItem() const { return menuItem_; }
  void SetMenuItem(TMenuItem* value);
  // Starts a new row on a wrapping bar.
  bool Wrap() const { return wrap_; }
  void SetWrap(bool value);
  // Position on its bar.
  int Index() const;
  TToolBar* ToolBar() const;

  // Check buttons toggle Down; then OnClick, or the action, or the menu item.
  void Click() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  void Paint() override;
  void ActionChange(TBasicAction* sender) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMVisibleChanged(TMessage& message) override;

private:
  void UpdateGroup();

  TToolButtonStyle style_ = tbsButton;
  int imageIndex_ = -1;
  bool down_ = false;
  bool grouped_ = false;
  bool allowAllUp_ = false;
  bool wrap_ = false;
  bool pressed_ = false;
  bool hot_ = false;
  TPopupMenu* dropdownMenu_ = nullptr;
  TMenuItem* menuItem_ = nullptr;
};

class TToolBar : public TCustomControl {
public:
  explicit TToolBar(TComponent* owner);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TToolButton* Buttons(int index) const;  // EListError out of range
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int value);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  // Images of disabled buttons (else the images drawn greyed).
  TImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TImageList* value);
  // Images of the button under the mouse.
  TImageList* HotImages() const { return hotImages_; }
  void SetHotImages(TImageList* value);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool value);
  // Captions beside the images instead of below.
  bool List() const { return list_; }
  void SetList(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Wrapable() const { return wrapable_; }
  void SetWrapable(bool value);
  // Pixels before the first button.
  int Indent() const { return indent_; }
  void SetIndent(int value);

  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;

protected:
  void Paint() override;
  void Resize() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;

private:
  friend class TToolButton;
  // Places the buttons; returns the height the rows take.
  int ArrangeButtons(bool apply);
  void ButtonsChanged();
  void SetImageList(TImageList*& field, TImageList* value);

  std::vector<TToolButton*> buttons_;
  TImageList* images_ = nullptr;
  TImageList* disabledImages_ = nullptr;
  TImageList* hotImages_ = nullptr;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool showCaptions_ = false;
  bool list_ = false;
  bool flat_ = false;
  bool wrapable_ = true;
  int indent_ = 0;
  bool arranging_ = false;
};
