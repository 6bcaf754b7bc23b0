// TdcDBCustomComboBox: the family's combo box, a drop-down edit whose
// drop-down is a pop-up list filled from Items. An item is plain text or a
// display piece, a TAB and a stored piece (cut at the first TAB): with
// MapList the field stores the stored piece while the edit shows the display
// piece. Typing completes to a matching item (ShowMatchText), jumps by first
// letter in a list-only box and selects the matching row of an open list;
// entered values go to a history list merged into the drop-down, optionally
// with the newest on top. TdcDBComboBox publishes it.
//
// Rules the combo box keeps:
// 1. Stored pieces match case-sensitively, display pieces case-blind.
// 2. A click outside the open list, Tab and focus loss close it accepting;
//    Escape cancels.
#pragma once

#include "controls/edit/drop_down_edit.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/owner_draw.h"

#include <functional>
#include <memory>

class TStringList;
class TStrings;
class TdcHistoryList;
class TDropDown;
class TdcPopupListbox;
class TdcDBCustomComboBox;

using TdcComboCloseUpEvent = std::function<void(TdcDBCustomComboBox* Sender, bool Select)>;
using TdcAddHistoryItemEvent = std::function<void(TdcDBCustomComboBox* Sender, const QString& Value, bool& Accept)>;

class TdcDBCustomComboBox : public TdcDBCustomCombo {
public:
  explicit TdcDBCustomComboBox(TComponent* owner);
  ~TdcDBCustomComboBox() override;

  // --- Items and mapping ---
  TStrings* Items() const;
  void SetItems(TStrings* value);
  bool MapList() const { return mapList_; }
  void SetMapList(bool value);
  bool TwoColumnDisplay() const { return twoColumnDisplay_; }
  void SetTwoColumnDisplay(bool value) { twoColumnDisplay_ = value; }
  // Width of the first drop-down column; 0: half the list.
  int Column1Width() const { return column1Width_; }
  void SetColumn1Width(int value) { column1Width_ = value; }
  // The display piece of the first item storing value (exact match); the
  // value itself without MapList and TwoColumnDisplay.
  QString StoredToDisplay(const QString& value) const;
  // The stored piece of the first item showing text (case-blind); with no
  // such item empty under MapList, the text itself otherwise.
  QString DisplayToStored(const QString& text) const;
  QString GetStoredValue() const { return GetStoredText(); }

  // --- Style and list ---
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  bool Sorted() const;
  void SetSorted(bool value);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  // 0: automatic.
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int value) { dropDownWidth_ = value; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value) { itemHeight_ = value; }
  int ItemIndex() const;
  // Sets the text to that row (empty for -1; other values leave it).
  void SetItemIndex(int value);
  bool AutoDropDown() const { return autoDropDown_; }
  void SetAutoDropDown(bool value) { autoDropDown_ = value; }
  bool ShowMatchText() const { return showMatchText_; }
  void SetShowMatchText(bool value) { showMatchText_ = value; }
  // Delete and Backspace may clear a list-only value.
  bool AllowClearKey() const { return allowClearKey_; }
  void SetAllowClearKey(bool value) { allowClearKey_ = value; }
  // OnDropDown fires but no list shows.
  bool DisableDropDownList() const { return disableDropDownList_; }
  void SetDisableDropDownList(bool value) { disableDropDownList_ = value; }
  TdcHistoryList* HistoryList() const { return historyList_.get(); }
  TdcPopupListbox* PopupList() const { return list_; }

  // --- Operations ---
  void FillPopupList();
  // Refills the list when it is empty or Items changed since.
  void RefreshList();
  // The row equal to text (case-blind); Items when the list has no rows.
  virtual int FindListItem(const QString& text, int start) const;
  virtual void AddToHistory(QString text, bool moveToEnd);
  virtual void RemoveFromHistory(const QString& text, bool fromHistoryList);
  virtual void ClearHistory();
  void SetDroppedDown(bool value);

  void DropDown() override;
  void CloseUp(bool accept) override;
  bool IsDroppedDown() const override;
  bool IsOwnerDrawStyle() const;
  bool AcceptsTextClicks() const override;
  bool IsTextEditable() const override;
  QString GetStoredText() const override;
  bool GetMappedDisplayText(const QString& value, QString& text) const override;

  TNotifyEvent OnDropDown;
  TdcComboCloseUpEvent OnCloseUp;
  TdcAddHistoryItemEvent OnAddHistoryItem;
  // Draws the rows of an owner-draw style (and its value in the edit);
  // exceptions it raises are swallowed.
  TDrawItemEvent OnDrawItem;
  // Kept with the component; never fired.
  TMeasureItemEvent OnMeasureItem;

  void Dispatch(TMessage& message) override;

protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void Change() override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void WMCancelMode(TMessage& message) override;

  void PaintText(TCanvas* canvas, const TRect& rect, int x, int y, const QString& text) override;

private:
  friend class TdcPopupListbox;

  // The data-link notification; false when the edit base's handling follows.
  bool ComboDataChange();
  void ShowFieldValue(const QString& value);
  void PlaceList();
  // Puts the record into edit mode for a choice made by keys; false when it cannot.
  bool BeginChoice();
  void ChooseRow(int row, bool selectRest, int typedLength);
  bool MayChoose() const;
  void ListSelectionChanged();
  void SelectRowMatchingText();
  // The history is enabled and the edit modified: the text goes to it, saved.
  void RecordHistory();
  bool CompleteTyping(const QString& candidate);
  bool JumpToLetter(QChar key);
  void MoveInList(int step);

  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TdcHistoryList> historyList_;
  std::unique_ptr<TDropDown> dropDown_;
  TdcPopupListbox* list_ = nullptr;  // owned as a child component
  QString dropDownText_;
  TComboBoxStyle style_ = csDropDown;
  int storedItemIndex_ = -1;
  int dropDownCount_ = 8;
  int dropDownWidth_ = 0;
  int itemHeight_ = 0;
  int column1Width_ = 0;
  bool mapList_ = false;
  bool twoColumnDisplay_ = false;
  bool autoDropDown_ = false;
  bool showMatchText_ = false;
  bool allowClearKey_ = false;
  bool disableDropDownList_ = false;
  bool listOpen_ = false;
  bool itemsChanged_ = true;
  bool beginEditingPending_ = false;
  bool openedByTyping_ = false;
  bool listNavigation_ = false;
  bool savedShowHint_ = false;
};

class TdcDBComboBox : public TdcDBCustomComboBox {
public:
  using TdcDBCustomComboBox::TdcDBCustomComboBox;
};
