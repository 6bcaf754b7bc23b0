// TGroupBox over a QGroupBox (its caption is the frame's title), and
// TRadioGroup, a group box that shows its Items as radio buttons in columns.
#pragma once

#include "platform/ui/core/win_control.h"

#include <memory>
#include <vector>

class TRadioButton;
class TStringList;
class TStrings;

class TCustomGroupBox : public TWinControl {
public:
  explicit TCustomGroupBox(TComponent* owner);

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  // Aligned children stay below the title and inside the frame.
  void AdjustClientRect(TRect& rect) override;
  void CMTextChanged(TMessage& message) override;
};

class TGroupBox : public TCustomGroupBox {
public:
  explicit TGroupBox(TComponent* owner);
};

class TCustomRadioGroup : public TCustomGroupBox {
public:
  explicit TCustomRadioGroup(TComponent* owner);
  ~TCustomRadioGroup() override;

  // One radio button per line.
  TStrings* Items() const;
  void SetItems(TStrings* value);  // copies
  // The checked item, -1 for none. Setting it fires OnClick.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  // 1..16.
  int Columns() const { return columns_; }
  void SetColumns(int value);
  // The radio button of an item (EListError out of range).
  TRadioButton* Buttons(int index) const;

protected:
  void Resize() override;
  void CMEnabledChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;

private:
  void ItemsChanged();
  void ArrangeButtons();
  void ButtonClicked(TRadioButton* button);

  std::unique_ptr<TStringList> items_;
  std::vector<TRadioButton*> buttons_;  // owned as components
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
public:
  explicit TRadioGroup(TComponent* owner);
};
