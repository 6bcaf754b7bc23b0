// TInplaceEdit: the masked edit a grid places over its current cell. It takes
// the cell's text, mask and length limit from the grid, hands the keys that
// move between cells back to the grid, and asks the grid before any change.
// TInplaceEditList adds the button at its right: an ellipsis that fires an
// event, or a drop-down list of values to pick from.
#pragma once

#include "platform/ui/controls/mask_edit.h"
#include "platform/ui/grids/custom_grid.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <memory>

class QListWidget;
class TStrings;

class TInplaceEdit : public TCustomMaskEdit {
public:
  explicit TInplaceEdit(TComponent* owner);
  ~TInplaceEdit() override;

  TCustomGrid* Grid() const { return grid_; }

  // Placing: Move shows the editor over a cell rectangle (an empty one hides
  // it) and takes the focus when the grid has it; UpdateLoc follows a scroll.
  void Move(const TRect& loc);
  void UpdateLoc(const TRect& loc);
  void Hide();
  bool PosEqual(const TRect& rect) const;
  void Deselect();
  void SetFocus() override;

  // Loads the cell's mask, text and length limit from the grid.
  virtual void UpdateContents();

protected:
  friend class TCustomGrid;
  void SetGrid(TCustomGrid* grid) { grid_ = grid; }
  // A press on the grid's current cell showed the editor; a second press on
  // the editor soon after counts as a double click.
  void NoteGridClick() { clickTime_.start(); }

  // The text rectangle inside the editor after its bounds changed.
  virtual void BoundsChanged();
  void InternalMove(const TRect& loc, bool redraw);

  bool EditCanModify() override;
  void Change() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) override;
  void CreateWnd() override;
  void WndProc(TMessage& message) override;
  void WMGetDlgCode(TMessage& message) override;
  void WMKillFocus(TMessage& message) override;

private:
  TCustomGrid* grid_ = nullptr;
  QElapsedTimer clickTime_;
};

// An editor with a button: esEllipsis fires OnEditButtonClick, esPickList
// drops down PickList (filled by OnGetPickListItems before it opens).
class TInplaceEditList : public TInplaceEdit {
public:
  explicit TInplaceEditList(TComponent* owner);
  ~TInplaceEditList() override;

  TEditStyle EditStyle() const { return editStyle_; }
  void SetEditStyle(TEditStyle value);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int value) { dropDownRows_ = value; }
  // The values of the drop-down list.
  TStrings* PickList() const;
  bool ListVisible() const;

  void DropDown();
  // Closes the list; with accept the chosen value becomes the text.
  void CloseUp(bool accept);

  TNotifyEvent OnEditButtonClick;
  std::function<void(int ACol, TStrings* items)> OnGetPickListItems;

  void UpdateContents() override;

protected:
  void BoundsChanged() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void DoEditButtonClick();
  virtual void DoGetPickListItems();

private:
  class Button;
  void ButtonPressed();
  void PlaceButton();

  TEditStyle editStyle_ = esSimple;
  int buttonWidth_ = 16;
  int dropDownRows_ = 7;
  std::unique_ptr<TStrings> pickList_;
  QPointer<QWidget> button_;
  QPointer<QListWidget> list_;
};
