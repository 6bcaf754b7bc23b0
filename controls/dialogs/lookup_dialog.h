// The components that open the lookup form: TdcLookupDialog over its
// LookupTable (OK leaves the table on the chosen record) and TdcSearchDialog
// over its SearchTable, optionally searching a second cursor on the same
// table (ShadowSearchTable) so that the SearchTable moves only on OK.
#pragma once

#include "controls/dialogs/lookup_dlg.h"
#include "controls/foundation/dialog_base.h"

#include <functional>
#include <memory>

class TDataSet;
class TStringList;
class TStrings;

// Moves MoveDataSet to BaseDataSet's record when they are not both tables.
using TdcSyncDataSetsEvent = std::function<void(TObject* Sender, TDataSet* MoveDataSet, TDataSet* BaseDataSet)>;

class TdcCustomLookupDialog : public TdcCustomDialog, public TdcLookupDlgSettings {
public:
  TdcCustomLookupDialog(TComponent* owner, const QString& caption);
  ~TdcCustomLookupDialog() override;

  // Grid columns in the Selected format; empty: every visible field.
  TStrings* Selected() const;
  void SetSelected(TStrings* value);  // copies
  bool ControlInfoInDataset() const { return controlInfoInDataset_; }
  void SetControlInfoInDataset(bool value) { controlInfoInDataset_ = value; }
  bool PictureMaskFromDataset() const { return pictureMaskFromDataset_; }
  void SetPictureMaskFromDataset(bool value) { pictureMaskFromDataset_ = value; }
  TStrings* ControlType() const;
  TStrings* PictureMasks() const;

  bool Execute() override;
  // The base raises EInvalidOperation: each dialog names its data set.
  TDataSet* GetPrimaryDataSet() override;

  TdcSyncDataSetsEvent OnSyncDataSets;

protected:
  // The searched data set (LookupTable, ShadowSearchTable) and the one
  // moved on OK (SearchTable); freed data sets are forgotten.
  TDataSet* searched_ = nullptr;
  TDataSet* searchTable_ = nullptr;
  void SetSearchedDataSet(TDataSet* value);
  void SetSecondDataSet(TDataSet* value);
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoSyncDataSets(TDataSet* moveDataSet, TDataSet* baseDataSet);
  void SyncDataSets(TDataSet* moveDataSet, TDataSet* baseDataSet);
  bool RunDialog(TDataSet* dataSet);

private:
  std::unique_ptr<TStringList> selected_;
  std::unique_ptr<TStringList> controlType_;
  std::unique_ptr<TStringList> pictureMasks_;
  bool controlInfoInDataset_ = true;
  bool pictureMaskFromDataset_ = true;
};

class TdcLookupDialog : public TdcCustomLookupDialog {
public:
  explicit TdcLookupDialog(TComponent* owner = nullptr);

  TDataSet* LookupTable() const { return searched_; }
  void SetLookupTable(TDataSet* value) { SetSearchedDataSet(value); }

  bool Execute() override;
  TDataSet* GetPrimaryDataSet() override { return LookupTable(); }
};

class TdcSearchDialog : public TdcCustomLookupDialog {
public:
  explicit TdcSearchDialog(TComponent* owner = nullptr);

  TDataSet* SearchTable() const { return searchTable_; }
  void SetSearchTable(TDataSet* value) { SetSecondDataSet(value); }
  TDataSet* ShadowSearchTable() const { return searched_; }
  void SetShadowSearchTable(TDataSet* value) { SetSearchedDataSet(value); }

  TDataSet* GetPrimaryDataSet() override { return SearchTable(); }
};
