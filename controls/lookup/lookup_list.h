// TdcDBLookupList: a grid over a lookup data set (LookupTable) that keeps the
// lookup value model: up to three key fields (LookupField, ";"-separated),
// their key texts, a display field (the first Selected column's field, else
// key field 1) with its text, and whether the last value was found. The row
// whose key fields equal the key texts is highlighted. Standing alone it is
// bound to one field through DataSource/DataField and writes key text 1 there;
// TdcPopupGrid is the drop-down list of the lookup combo.
#pragma once

#include "controls/grid/custom_db_grid.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <array>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TField;
class TFieldDataLink;
class TdcDBCustomLookupCombo;

enum TdcDBLookupListOption : unsigned {
  loColLines = 1u << 0,
  loRowLines = 1u << 1,
  loTitles = 1u << 2,
  loFixedDropDownHeight = 1u << 3,  // the drop-down keeps DropDownCount rows
  loSearchOnBackspace = 1u << 4,
};
Q_DECLARE_FLAGS(TdcDBLookupListOptions, TdcDBLookupListOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcDBLookupListOptions)

class TdcDBLookupList : public TdcCustomDBGrid {
public:
  static constexpr int kMaxKeyFields = 3;

  explicit TdcDBLookupList(TComponent* owner);
  ~TdcDBLookupList() override;

  // --- Binding of a stand-alone list ---
  // A source over the lookup table raises EInvalidOperation.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  QString DataField() const;
  void SetDataField(const QString& value);
  TField* Field() const;

  // --- Lookup ---
  TDataSet* LookupTable() const;
  // The bound data set raises EInvalidOperation.
  void SetLookupTable(TDataSet* value);
  QString LookupField() const { return lookupField_; }
  void SetLookupField(const QString& value);
  // The grid options always hold row selection; the list options add lines and titles.
  TdcDBLookupListOptions Options() const { return listOptions_; }
  void SetOptions(TdcDBLookupListOptions value);

  // --- Value model ---
  // Key field index (0-2) of the lookup table, null when absent.
  TField* KeyField(int index) const;
  // The leading key fields the table has; a gap ends them.
  int KeyCount() const;
  TField* DisplayField() const;
  QString KeyText(int index) const { return keyTexts_[index]; }
  void SetKeyText(int index, const QString& value);
  QString DisplayText() const { return displayText_; }
  // Without positioning the lookup table.
  void SetDisplayText(const QString& value) { displayText_ = value; }
  bool Found() const { return found_; }
  // Key text 1 := value; the lookup table is positioned on the key texts and
  // the display text follows (empty when no record has them).
  void SetLookupValue(const QString& value);
  // The key and display texts of the lookup table's current record.
  void CaptureCurrentRecord();
  // Empties the key and display texts.
  void ClearValue();
  // The last search named no record (the texts stay).
  void MarkNotFound() { found_ = false; }
  // The fields of bound's record that hold the key texts: for a lookup field
  // its own key fields, otherwise bound and the fields named like key fields
  // 2 and 3; null where there is none.
  std::array<TField*, kMaxKeyFields> KeyTargets(TField* bound) const;
  // Takes the key texts from bound's record and positions the lookup table.
  void ReadKeys(TField* bound);
  // Whether bound's record holds other keys than the key texts.
  bool KeysDifferFrom(TField* bound) const;
  // Writes the key texts into bound's record (in edit state).
  void WriteKeys(TField* bound) const;
  // Pixel width of the columns but the last skip ones at their natural widths,
  // with room for a scroll bar thumb.
  int ColumnsWidth(int skip) const;

  TNotifyEvent OnClick;

protected:
  // A record chosen by mouse or keys becomes the value.
  virtual void ListClick();
  bool IsRowHighlighted(int dataCol, int dataRow, TGridDrawState state, const QString& text) override;
  // A focused list frames the row of its value.
  void Paint() override;
  // The last column fills the window.
  void ComputeColumnWidths() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;
  void WMSize(TMessage& message) override;
  void WMVScroll(TMessage& message) override;

private:
  bool CurrentRecordHasKeyTexts() const;
  // Whether the buffered record holds the key texts.
  bool RecordHasKeyTexts(int record) const;
  // Bound and not kept from changing it.
  bool IsListEditable() const;
  void DataChange();

  std::unique_ptr<TFieldDataLink> dataLink_;
  std::unique_ptr<TDataSource> lookupSource_;
  QString lookupField_;
  // LookupField cut at its semicolons once: painting asks for the key fields
  // of every cell.
  std::array<QString, kMaxKeyFields> keyFieldNames_;
  std::array<QString, kMaxKeyFields> keyTexts_;
  QString displayText_;
  std::vector<int> naturalWidths_;  // column widths before the last one fills the window
  TdcDBLookupListOptions listOptions_;
  bool found_ = true;
};

// The drop-down list of a lookup combo: a drop-down window that never takes the
// focus; a click on a row closes it taking that row.
class TdcPopupGrid : public TdcDBLookupList {
public:
  explicit TdcPopupGrid(TdcDBCustomLookupCombo* combo);

  // The combo keeps the focus: a press on a row only moves to it.
  bool CanFocus() const override { return false; }

protected:
  // The combo sizes the list from its layout.
  friend class TdcDBCustomLookupCombo;

  void CreateParams(TCreateParams& params) override;
  void DataLinkActiveChanged(bool active) override;
  void MouseUp(TMouseButton button, TShiftState shift, int X, int Y) override;

private:
  TdcDBCustomLookupCombo* combo_;
};
