// TdcDBLookupCombo: an edit with a drop-down button that shows records of a
// lookup data set (LookupTable) in a pop-up grid. Choosing a record shows its
// display value (the first Selected column's field) and, when bound, writes
// its keys into the bound record: key field 1 into the bound field, key
// fields 2 and 3 into the fields of the same names; a bound lookup field takes
// its key fields and writes the keys into its own key fields. Typing searches
// the display field through the locate engine (or OnPerformCustomSearch),
// may complete the text and may open the list; typed text that names no
// record goes to OnNotInList, which keeps it or restores the value of
// entering. The button, its styles, the edit rectangle and the painting are
// those of the family's drop-down edits.
#pragma once

#include "controls/edit/drop_down_edit.h"
#include "controls/lookup/lookup_list.h"
#include "platform/data/alignment.h"
#include "platform/ui/controls/combo_box.h"

#include <QtCore/QFlags>
#include <QtCore/QString>

#include <functional>
#include <memory>

class TDataSet;
class TDataSource;
class TField;
class TFieldDataLink;
class TStrings;
class TTimer;
class TDropDown;

using TdcDBLookupComboStyle = TComboBoxStyle;  // csDropDown or csDropDownList
using TdcLookupCloseUpEvent = std::function<void(TObject* Sender, bool Modified)>;
// Typed text names no record of the lookup table; Accept false restores the value before.
using TdcNotInListEvent =
    std::function<void(TObject* Sender, TDataSet* LookupTable, const QString& NewValue, bool& Accept)>;
// Replaces the combo's own search: positions LookupTable on SearchValue in
// SearchField and reports whether it found it.
using TdcPerformSearchEvent =
    std::function<void(TObject* Sender, TDataSet* LookupTable, const QString& SearchField,
                       const QString& SearchValue, bool PerformLookup, bool& Found)>;

enum TdcSeqSearchOption : unsigned {
  ssoEnabled = 1u << 0,        // typing searches the lookup table
  ssoCaseSensitive = 1u << 1,  // searches respect letter case
};
Q_DECLARE_FLAGS(TdcSeqSearchOptions, TdcSeqSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcSeqSearchOptions)

class TdcDBCustomLookupCombo : public TdcDBCustomCombo {
public:
  explicit TdcDBCustomLookupCombo(TComponent* owner);
  ~TdcDBCustomLookupCombo() override;

  // --- Binding ---
  // A data source over the lookup table raises EInvalidOperation.
  void SetDataSource(TDataSource* value);
  // A lookup field brings its lookup table and key fields.
  void SetDataField(const QString& value);

  // --- Lookup ---
  TDataSet* LookupTable() const;
  void SetLookupTable(TDataSet* value);
  // Up to three key fields of the lookup table, ";"-separated.
  QString LookupField() const;
  void SetLookupField(const QString& value);
  // Drop-down columns; the first line's field is the display field.
  TStrings* Selected() const;
  void SetSelected(TStrings* value);  // copies
  TdcDBLookupListOptions Options() const;
  void SetOptions(TdcDBLookupListOptions value);
  // Key text 1 of the chosen record; setting it positions the lookup table.
  QString LookupValue() const;
  void SetLookupValue(const QString& value);
  // The display field's value of the chosen record.
  QString DisplayValue() const;
  // False when the last lookup value or search named no record of the lookup table.
  bool Found() const;

  // --- Options ---
  TdcDBLookupComboStyle Style() const { return style_; }
  void SetStyle(TdcDBLookupComboStyle value) { style_ = value; }
  // Rows of the drop-down; 0 shows one.
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  // Pixels; 0 fits the columns.
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int value) { dropDownWidth_ = value; }
  // taLeftJustify or taRightJustify: the combo edge the list keeps to.
  TAlignment DropDownAlignment() const { return dropDownAlignment_; }
  void SetDropDownAlignment(TAlignment value) { dropDownAlignment_ = value; }
  // Typing opens the list.
  bool AutoDropDown() const { return autoDropDown_; }
  void SetAutoDropDown(bool value) { autoDropDown_ = value; }
  bool ShowMatchText() const { return showMatchText_; }
  void SetShowMatchText(bool value) { showMatchText_ = value; }
  // Backspace or Delete may clear a drop-down list combo.
  bool AllowClearKey() const { return allowClearKey_; }
  void SetAllowClearKey(bool value) { allowClearKey_ = value; }
  // Milliseconds from the last key to the search; 0 keeps 200.
  int SearchDelay() const { return searchDelay_; }
  void SetSearchDelay(int value) { searchDelay_ = value; }
  // The text follows the lookup table's current record as it moves.
  bool Navigator() const { return navigator_; }
  void SetNavigator(bool value);
  // Kept for stored forms: the text rectangle is always kept exactly.
  bool PreciseEditRegion() const { return preciseEditRegion_; }
  void SetPreciseEditRegion(bool value) { preciseEditRegion_ = value; }
  TdcSeqSearchOptions SeqSearchOptions() const { return seqSearchOptions_; }
  void SetSeqSearchOptions(TdcSeqSearchOptions value) { seqSearchOptions_ = value; }

  // --- Drop-down ---
  TdcPopupGrid* Grid() const { return grid_; }
  bool IsDroppedDown() const override;
  void DropDown() override;
  // Accepting takes the grid's record; otherwise the value before the drop-down returns.
  void CloseUp(bool accept) override;
  // A drop-down list is changed only by choosing a record: a click in its text opens the list.
  bool AcceptsTextClicks() const override { return style_ != csDropDownList; }
  bool IsTextEditable() const override { return style_ != csDropDownList; }
  // The display value of the record whose key is value.
  bool GetMappedDisplayText(const QString& value, QString& text) const override;
  // Runs the pending search at once.
  virtual void PerformSearch();
  // Moves the lookup table to a record whose fieldName holds value (at its
  // start when partial); true when found.
  virtual bool FindValue(const QString& value, const QString& fieldName, bool partial, bool caseSensitive,
                         bool performLookup);
  // Empties the value and, when bound, the field.
  void Clear();
  // Paste and cut: a closed drop-down list refuses them; a paste into the open list searches at once.
  void Dispatch(TMessage& message) override;
  // Shows the bound record's value again, keeping the lookup value.
  void RefreshDisplayFromData();

  TNotifyEvent OnBeforeDropDown;
  TNotifyEvent OnDropDown;
  TdcLookupCloseUpEvent OnCloseUp;
  TdcNotInListEvent OnNotInList;
  TdcPerformSearchEvent OnPerformCustomSearch;

protected:
  // The bound record's keys shown as the display value.
  void DataChange() override;
  // Before the bound record is posted: a pending search runs and the keys are written.
  void UpdateData() override;
  // Escape: the bound record's value again.
  void Reset() override;
  void KeyDown(Word& key, TShiftState shift) override;
  // A key the picture mask takes searches at once when the list is open or the text completes.
  void KeyPress(QChar& key) override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  // With the list open the wheel walks it.
  bool DoMouseWheelDown(TShiftState shift, const TPoint& mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, const TPoint& mousePos) override;
  // Fires OnPerformCustomSearch.
  virtual void DoPerformCustomSearch(const QString& fieldName, const QString& value, bool& found,
                                     bool performLookup);
  // A press outside the combo and its list closes the list accepting.
  void WMCancelMode(TMessage& message) override;
  // Takes the lookup table's current record: its display text shows and,
  // when bound, its keys are written.
  void AcceptCurrentRecord();
  // The text and lookup value Escape returns to.
  void SaveValue();
  // True while typing opens the drop-down (AutoDropDown).
  bool OpenedByTyping() const { return typedDropDown_; }

private:
  friend class TdcPopupGrid;

  bool IsLookupKindField() const;
  void DeriveLookupField();
  bool DisplayIsKeyField() const;
  // Typed text that names no record: OnNotInList decides; false when refused.
  bool AcceptNotInList();
  // Settles typed text with the list closed (leaving, posting).
  void ResolveTypedText();
  void RestoreSavedValue();
  // A row of the list chosen by the mouse closes it taking that row.
  void ChooseListRecord();
  // Walks the open list by step records.
  void MoveInList(int step);
  void ShowText(const QString& text);
  // The navigator link reports a move of the lookup table.
  void NavigatorDataChange();
  void WriteKeys();
  // The display value of the bound record's keys.
  void ShowBoundValue();
  // Height of the list showing rows records.
  int ListHeight(int rows) const;
  // Places the list under the combo, or over it when there is no room below.
  void PositionDropDown(int rows);

  TdcPopupGrid* grid_ = nullptr;  // owned as a child component; holds the value model
  TTimer* searchTimer_ = nullptr;
  std::unique_ptr<TDropDown> dropDown_;
  std::unique_ptr<TFieldDataLink> navigatorLink_;  // made when Navigator is first set
  QString savedText_;   // restored by Escape and by refused values
  QString savedValue_;
  TdcSeqSearchOptions seqSearchOptions_ = ssoEnabled;
  TdcDBLookupComboStyle style_ = csDropDown;
  int dropDownCount_ = 8;
  int dropDownWidth_ = 0;
  TAlignment dropDownAlignment_ = taLeftJustify;
  int searchDelay_ = 0;
  bool autoDropDown_ = false;
  bool showMatchText_ = false;
  bool allowClearKey_ = false;
  bool settingText_ = false;  // our own text changes are not typing
  bool writing_ = false;      // our own writes do not re-read the field
  bool typedDropDown_ = false;  // the list opens because of typing
  bool preciseEditRegion_ = false;
  bool navigator_ = false;
  bool searching_ = false;  // PerformSearch moves the lookup table
  bool closing_ = false;        // CloseUp runs
  bool customSearching_ = false;  // OnPerformCustomSearch runs
  bool forwarding_ = false;       // OnNotInList runs
  bool matched_ = true;           // the text names the list's current record
  bool savedShowHint_ = false;    // hints are off while the list shows
  bool savedParentShowHint_ = false;
};

class TdcDBLookupCombo : public TdcDBCustomLookupCombo {
public:
  using TdcDBCustomLookupCombo::TdcDBCustomLookupCombo;
};
