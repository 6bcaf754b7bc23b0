// TdcDBLookupComboDlg: a lookup combo whose drop-down is the lookup dialog
// instead of a pop-up grid. Its ellipsis button (or typing, with
// AutoDropDown) opens the dialog over the lookup table, positioned on the
// combo's value or searching the typed text; OK takes the dialog's record
// as the combo's value and writes its keys as the lookup combo does.
#pragma once

#include "controls/dialogs/lookup_dlg.h"
#include "controls/lookup/lookup_combo.h"

#include <memory>

class TStringList;
class TStrings;

class TdcDBLookupComboDlg : public TdcDBCustomLookupCombo {
public:
  explicit TdcDBLookupComboDlg(TComponent* owner);
  ~TdcDBLookupComboDlg() override;

  // The dialog's options, grid look, caption, limits and user buttons.
  TdcLookupDlgSettings& DialogSettings() { return settings_; }
  TStrings* ControlType() const;
  TStrings* PictureMasks() const;
  bool ControlInfoInDataset() const { return controlInfoInDataset_; }
  void SetControlInfoInDataset(bool value) { controlInfoInDataset_ = value; }
  bool PictureMaskFromDataset() const { return pictureMaskFromDataset_; }
  void SetPictureMaskFromDataset(bool value) { pictureMaskFromDataset_ = value; }

  // Opens the dialog; nothing while ReadOnly.
  void DropDown() override;
  // True when the lookup table's current record holds other keys than the combo's.
  bool KeyValuesDiffer() const;

private:
  // The dialog over the open lookup table; true when it closed with OK.
  bool RunDialog(TDataSet* table);

  TdcLookupDlgSettings settings_{QStringLiteral("Lookup")};
  std::unique_ptr<TStringList> controlType_;
  std::unique_ptr<TStringList> pictureMasks_;
  bool controlInfoInDataset_ = true;
  bool pictureMaskFromDataset_ = true;
};
