// TListBox over a QListWidget: Items (kept by the control), ItemIndex,
// single or multiple selection with Selected[], sorting, owner-drawn items;
// a selection the user changes fires OnClick. TCheckListBox adds a check
// box to every item.
#pragma once

#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/item_strings.h"
#include "platform/ui/controls/owner_draw.h"
#include "platform/ui/core/win_control.h"

#include <memory>
#include <vector>

class QListWidget;
class QObject;
class TCanvas;
class TStrings;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox : public TWinControl, protected TItemStrings::Sink {
public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* value);  // copies
  // The chosen item (with MultiSelect: the focused one), -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int value);
  // Several items may be selected (Ctrl and Shift extend, as ExtendedSelect).
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  bool Sorted() const;
  void SetSorted(bool value);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle value);
  // Height of owner-drawn items.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  // The first visible item.
  int TopIndex() const;
  void SetTopIndex(int value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  // The drawing surface of owner-drawn items, valid inside OnDrawItem.
  TCanvas* Canvas() const { return canvas_.get(); }

  // The item at a client point; -1 (or, unless existing, the count) when none.
  int ItemAtPos(const TPoint& pos, bool existing) const;
  TRect ItemRect(int index) const;
  void Clear();
  void SelectAll();
  void ClearSelection();

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

protected:
  // The receiver of the widget's signals: freed with the control's own
  // part, before the base class frees the widget.
  QObject* SignalReceiver() const { return signals_.get(); }
  // OnDrawItem, or the item's text on the state's background.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  QListWidget* ListWidget() const;

  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WMGetDlgCode(TMessage& message) override;

  void ItemInserted(int index, const QString& text) override;
  void ItemDeleted(int index) override;
  void ItemChanged(int index, const QString& text) override;
  void ItemsReset() override;
  void ItemsUpdating(bool updating) override;
  // A new widget item is being set up (check list boxes add their box).
  virtual void PrepareItem(int index);

private:
  void ApplyStyle();
  void SaveSelection();

  std::unique_ptr<QObject> signals_;

  std::unique_ptr<TItemStrings> items_;
  std::unique_ptr<TCanvas> canvas_;
  std::vector<bool> selected_;  // while there is no widget
  int itemIndex_ = -1;          // while there is no widget
  bool multiSelect_ = false;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 16;
  TBorderStyle borderStyle_ = bsSingle;
};

class TListBox : public TCustomListBox {
public:
  explicit TListBox(TComponent* owner);
};

class TCheckListBox : public TCustomListBox {
public:
  explicit TCheckListBox(TComponent* owner);

  bool Checked(int index) const;
  void SetChecked(int index, bool value);
  TCheckBoxState State(int index) const;
  void SetState(int index, TCheckBoxState value);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool value);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value);

  // The user ticked or unticked an item.
  TNotifyEvent OnClickCheck;

protected:
  void CreateWnd() override;
  void ItemInserted(int index, const QString& text) override;
  void ItemDeleted(int index) override;
  void ItemsReset() override;
  void PrepareItem(int index) override;

private:
  struct ItemState {
    TCheckBoxState state = cbUnchecked;
    bool enabled = true;
  };
  void CheckItemIndex(int index) const;
  void ShowItemState(int index);

  std::vector<ItemState> states_;
  bool allowGrayed_ = false;
  bool settingState_ = false;
};
