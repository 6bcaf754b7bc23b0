// TdcRadioGroup: the family's data-aware radio group, one owner-drawn radio
// button per line of Items arranged in columns. Bound to a field it stores
// the Values line of the chosen item, or the item's caption when that line
// is missing or empty; a field value matching no item checks no button.
// TdcRadioButton is the owner-drawn radio button, also placed alone;
// TGroupButton is the kind a group makes.
#pragma once

#include "controls/edit/owner_drawn_button.h"
#include "controls/foundation/edit_frame.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/db_controls/data_aware_control.h"

#include <memory>
#include <vector>

class TImageList;
class TStringList;
class TStrings;
class TdcCustomRadioGroup;

class TdcCustomRadioButton : public TdcOwnerDrawnButton {
public:
  explicit TdcCustomRadioButton(TComponent* owner);
  ~TdcCustomRadioButton() override;

  bool Checked() const { return checked_; }
  // Checking a button unchecks the other radio buttons of its parent.
  virtual void SetChecked(bool value);
  // Marks drawn from Images: 0 unchecked, 1 checked.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // One glyph per item index, left of the text (set by the group).
  TImageList* GlyphImages() const { return glyphImages_; }
  void SetGlyphImages(TImageList* value);
  // Kept for the caller; the button does not use them.
  QString ValueChecked = QStringLiteral("True");
  QString ValueUnchecked = QStringLiteral("False");

  // The mark's rectangle (13 x 13, or the images' size), the text's and
  // the glyph's, in the client area.
  TRect GetCheckRect() const;
  TRect GetTextRect(TCanvas* canvas) const;
  TRect GetGlyphRect(TCanvas* canvas) const;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  virtual bool ShowsText() const { return true; }
  virtual int GlyphIndex() const { return 0; }
  // The mark shown checked (a group's copy shows its field's value).
  virtual bool IsCheckedForPaint() const { return checked_; }
  bool HasGlyph() const;
  void Pressed() override;
  void Paint() override;

private:
  TImageList* glyphImages_ = nullptr;
  bool checked_ = false;
  bool wordWrap_ = false;
};

class TdcRadioButton : public TdcCustomRadioButton {
public:
  using TdcCustomRadioButton::TdcCustomRadioButton;
};

// A button of a radio group: its clicks and keys go to the group.
class TGroupButton : public TdcRadioButton {
public:
  TGroupButton(TdcCustomRadioGroup* group, int index);

protected:
  bool ShowsText() const override;
  int GlyphIndex() const override { return index_; }
  bool IsCheckedForPaint() const override;
  TColor TextColor() const override;
  void Pressed() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void WMGetDlgCode(TMessage& message) override;

private:
  TdcCustomRadioGroup* group_;
  int index_;
};

// The frame a radio group copies to its buttons: no edges by default.
class TdcRGEditFrame : public TdcEditFrame {
public:
  explicit TdcRGEditFrame(TComponent* owner);
};

class TdcCustomRadioGroup : public TCustomControl {
public:
  explicit TdcCustomRadioGroup(TComponent* owner);
  ~TdcCustomRadioGroup() override;

  // One button per line; the line is its caption.
  TStrings* Items() const;
  void SetItems(TStrings* value);
  // Limited to -1 .. count - 1.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  // 1 to 16.
  int Columns() const { return columns_; }
  void SetColumns(int value);
  bool ShowBorder() const { return showBorder_; }
  void SetShowBorder(bool value);
  bool ShowGroupCaption() const { return showGroupCaption_; }
  void SetShowGroupCaption(bool value);
  bool ShowText() const { return showText_; }
  void SetShowText(bool value);
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool value);
  // The last column and row take the remaining width and height.
  bool NoSpacing() const { return noSpacing_; }
  void SetNoSpacing(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);
  TdcWinButtonIndents* Indents() const { return indents_.get(); }
  // Copied to every button.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  TImageList* GlyphImages() const { return glyphImages_; }
  void SetGlyphImages(TImageList* value);
  // The group's own frame, drawn when it has no border.
  TdcEditFrame* Frame() const { return frame_.get(); }
  // Copied to every button; no edges by default.
  TdcRGEditFrame* ButtonFrame() const { return buttonFrame_.get(); }
  // The parent shows through the group and its buttons (not inside grids).
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // With Transparent, the focused button stays transparent too.
  bool TransparentActiveItem() const { return transparentActiveItem_; }
  void SetTransparentActiveItem(bool value);
  // Transparent, or an enabled transparent Frame while the focus is elsewhere.
  bool IsTransparent() const;

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TdcRadioButton* Buttons(int index) const;
  // The group may change its value (a bound group puts its record into edit mode).
  virtual bool CanModify() { return true; }
  // With a border and a visible parent that is not a grid.
  bool HasBorder() const;

  TNotifyEvent OnChange;

  void Dispatch(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  friend class TGroupButton;
  // A button the user checked.
  virtual void ButtonChosen(int index);
  virtual void Changed();
  // After the buttons follow Items.
  virtual void ItemsChanged() {}
  // Whether the button of item index shows checked (checked: its own state).
  virtual bool IsItemCheckedForPaint(int, bool checked) const { return checked; }
  void ArrangeButtons();
  void Paint() override;
  void Resize() override;
  void DoEnter() override;
  void CMFontChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  bool settingValue_ = false;  // the group checks a button itself

private:
  void UpdateButtons();
  void ApplyButtonLook(TdcRadioButton* button) const;
  // The group or one of its buttons has the focus.
  bool FocusInside() const;

  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TdcWinButtonIndents> indents_;
  std::unique_ptr<TdcEditFrame> frame_;
  std::unique_ptr<TdcRGEditFrame> buttonFrame_;
  std::vector<TGroupButton*> buttons_;  // owned as child components
  TImageList* images_ = nullptr;
  TImageList* glyphImages_ = nullptr;
  bool transparent_ = false;
  bool transparentActiveItem_ = false;
  int itemIndex_ = -1;
  int columns_ = 1;
  TLeftRight alignment_ = taRightJustify;
  bool showBorder_ = true;
  bool showGroupCaption_ = true;
  bool showText_ = true;
  bool showFocusRect_ = true;
  bool noSpacing_ = false;
  bool wordWrap_ = false;
  TColor copyTextColor_ = clNone;  // the buttons' text colour in a grid's copy
};

class TdcRadioGroup : public TDataAwareControl<TdcCustomRadioGroup> {
public:
  explicit TdcRadioGroup(TComponent* owner);
  ~TdcRadioGroup() override;

  TStrings* Values() const;
  void SetValues(TStrings* value);

  // The stored value of item i: its Values line when not empty, else its caption.
  QString GetItemValue(int index) const;
  // The caption of the first item whose value is value (exact); empty when none.
  QString GetCaptionForValue(const QString& value) const;
  // The text last shown or chosen.
  const QString& StoredValue() const { return value_; }

  bool CanModify() override;

protected:
  void Click() override;
  void KeyPress(QChar& key) override;
  void ItemsChanged() override;
  // A copy shows the button of the field's value checked.
  bool IsItemCheckedForPaint(int index, bool checked) const override;
  void CMExit(TMessage& message) override;

private:
  void DataChange();
  void ShowValue(const QString& value);

  std::unique_ptr<TStringList> values_;
  QString value_;
};
