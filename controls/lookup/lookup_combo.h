// TdcDBLookupCombo: an edit with a drop-down button that shows records of a
// lookup data set (LookupTable) in a pop-up grid. Choosing a record shows its
// display value (the first Selected column's field) and, when bound, writes
// its key (LookupField) into the bound field. Typing searches the display
// field through the locate engine and may complete the text.
#pragma once

#include "controls/edit/combo_button_style.h"
#include "controls/foundation/custom_mask_edit.h"
#include "controls/grid/custom_db_grid.h"
#include "platform/ui/controls/combo_box.h"

#include <functional>
#include <memory>

class TDataSet;
class TDataSource;
class TField;
class TFieldDataLink;
class TStrings;
class TTimer;
class TdcComboButton;
class TdcOutsideClickFilter;

using TdcDBLookupComboStyle = TComboBoxStyle;  // csDropDown or csDropDownList
using TdcLookupCloseUpEvent = std::function<void(TObject* Sender, bool Modified)>;

// The drop-down list: a grid over the lookup table in a tool window that
// never takes the focus from its combo.
class TdcPopupGrid : public TdcCustomDBGrid {
public:
  explicit TdcPopupGrid(TComponent* owner);

protected:
  void CreateParams(TCreateParams& params) override;
};

class TdcDBCustomLookupCombo : public TdcCustomMaskEdit {
public:
  explicit TdcDBCustomLookupCombo(TComponent* owner);
  ~TdcDBCustomLookupCombo() override;

  // --- Binding ---
  TDataSource* DataSource() const;
  // A data source over the lookup table raises EInvalidOperation.
  void SetDataSource(TDataSource* value);
  QString DataField() const;
  void SetDataField(const QString& value);
  TField* Field() const;

  // --- Lookup ---
  TDataSet* LookupTable() const;
  void SetLookupTable(TDataSet* value);
  // The key field of the lookup table.
  QString LookupField() const { return lookupField_; }
  void SetLookupField(const QString& value);
  // Drop-down columns; the first line's field is the display field.
  TStrings* Selected() const;
  void SetSelected(TStrings* value);  // copies
  // The key of the chosen record; setting it positions the lookup table.
  QString LookupValue() const { return lookupValue_; }
  void SetLookupValue(const QString& value);
  // The display field's value of the chosen record.
  QString DisplayValue() const { return displayValue_; }
  // False when the last lookup value named no record of the lookup table.
  bool Found() const { return found_; }

  // --- Options ---
  TdcDBLookupComboStyle Style() const { return style_; }
  void SetStyle(TdcDBLookupComboStyle value) { style_ = value; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  bool ShowMatchText() const { return showMatchText_; }
  void SetShowMatchText(bool value) { showMatchText_ = value; }
  // Backspace or Delete may clear a drop-down list combo.
  bool AllowClearKey() const { return allowClearKey_; }
  void SetAllowClearKey(bool value) { allowClearKey_ = value; }
  // Milliseconds from the last key to the search; 0 keeps 200.
  int SearchDelay() const { return searchDelay_; }
  void SetSearchDelay(int value) { searchDelay_ = value; }

  // --- Drop-down ---
  TdcPopupGrid* Grid() const { return grid_; }
  TdcComboButton* Button() const { return button_; }
  // The button's face: a down arrow, an ellipsis, or the glyph given to Button.
  TdcComboButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TdcComboButtonStyle value);
  bool IsDroppedDown() const;
  virtual void DropDown();
  // Accepting takes the grid's record; otherwise the value before the drop-down returns.
  virtual void CloseUp(bool accept);
  // Runs the pending search at once.
  void PerformSearch();
  // Empties the value and, when bound, the field.
  void Clear();

  TNotifyEvent OnDropDown;
  TdcLookupCloseUpEvent OnCloseUp;

protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void Change() override;
  void DoExit() override;
  // A press outside the combo and its list closes the list accepting.
  void WMCancelMode(TMessage& message) override;
  void WMSize(TMessage& message) override;

private:
  TField* KeyField() const;
  TField* DisplayField() const;
  void AcceptCurrentRecord();
  void ShowText(const QString& text);
  void WriteKey();
  void DataChange();
  void PlaceButton();

  std::unique_ptr<TFieldDataLink> dataLink_;
  std::unique_ptr<TDataSource> lookupSource_;
  TdcPopupGrid* grid_ = nullptr;   // owned as a child component
  TdcComboButton* button_ = nullptr;
  TTimer* searchTimer_ = nullptr;
  std::unique_ptr<TdcOutsideClickFilter> outsideClicks_;
  QString lookupField_;
  QString lookupValue_;
  QString displayValue_;
  QString savedValue_;  // before the drop-down, for a refused close-up
  TdcDBLookupComboStyle style_ = csDropDown;
  TdcComboButtonStyle buttonStyle_ = cbsDownArrow;
  int dropDownCount_ = 8;
  int searchDelay_ = 0;
  bool showMatchText_ = false;
  bool allowClearKey_ = false;
  bool found_ = true;
  bool settingText_ = false;  // our own text changes are not typing
  bool writing_ = false;      // our own writes do not re-read the field
};

class TdcDBLookupCombo : public TdcDBCustomLookupCombo {
public:
  using TdcDBCustomLookupCombo::TdcDBCustomLookupCombo;
};
