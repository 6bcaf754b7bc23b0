// TdcKeyCombo: a drop-down list of the sort orders of the data set behind
// its data source. Our data sets keep their rows in a client-side buffer, so
// each item names a searchable field by its display label ('~' read as a
// blank) and picking one sets the data set's IndexFieldNames. A data set
// with index definitions lists its indexes instead, by the label of their
// first field (" - Desc" after a descending one) or by name, and a pick sets
// its IndexName. Data sets that carry neither (a query) are refused with a
// warning.
//
// Rules the combo keeps:
// 1. The combo's own change of IndexFieldNames does not refresh its items
//    (the own-change guard).
// 2. Other changes of the data set refresh the selection quietly: the items
//    stay, only the current order is selected again.
// 3. Setting the selection from the data set is no pick: it applies nothing.
#pragma once

#include "controls/edit/combo_box.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TdcCustomDBGrid;
class TdcKeyCombo;
class TdcKeyDataLink;

// One index of a data set as the combo lists it.
struct TdcIndexDescription {
  QString Name;
  QString Fields;  // ';'-separated
  bool Descending = false;
  bool CaseInsensitive = false;
};

using TdcKeyComboCloseUpEvent = std::function<void(TdcKeyCombo* Sender, bool Select)>;

class TdcKeyCombo : public TdcDBCustomComboBox {
public:
  explicit TdcKeyCombo(TComponent* owner);
  ~TdcKeyCombo() override;

  // The data source whose data set is ordered (not a field binding).
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  // Items name every searchable field, visible or not.
  bool ShowAllIndexes() const { return showAllIndexes_; }
  void SetShowAllIndexes(bool value);
  // The item of the index with an empty name.
  QString PrimaryKeyName() const { return primaryKeyName_; }
  void SetPrimaryKeyName(const QString& value) { primaryKeyName_ = value; }

  // True for data sets ordered by IndexFieldNames over a client-side buffer:
  // by class name "TClientDataSet", or "TADOTable" and "TADODataSet"
  // answering CursorLocation clUseClient.
  virtual bool IsVirtualDataSet(TDataSet* dataSet) const;
  // Rebuilds the items and selects the current order; grid, when given,
  // decides by its Selected lines which fields count as visible.
  void RefreshItems(TdcCustomDBGrid* grid = nullptr);
  // Orders the data set by the field the text names.
  void ApplyIndex();

  void DropDown() override;
  void CloseUp(bool accept) override;

  TdcKeyComboCloseUpEvent OnCloseUp;

protected:
  friend class TdcKeyDataLink;
  void Change() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The data set changed: a quiet refresh unless the combo changed it itself.
  virtual void DataSetChanged();
  // The index definitions of a data set that has them; false for data sets
  // ordered by IndexFieldNames, which are all of ours.
  virtual bool GetIndexDescriptions(TDataSet* dataSet, std::vector<TdcIndexDescription>& indexes) const;

private:
  TDataSet* OrderedDataSet() const;
  bool AcceptsDataSet(TDataSet* dataSet) const;
  bool HasIndexInformation(TDataSet* dataSet) const;
  void FillFieldItems(TDataSet* dataSet, TdcCustomDBGrid* grid);
  void FillIndexItems(TDataSet* dataSet, const std::vector<TdcIndexDescription>& indexes, TdcCustomDBGrid* grid);
  void ApplyChosenIndex(TDataSet* dataSet, const std::vector<TdcIndexDescription>& indexes);
  // The item of an index (its first field's label, " - Desc" after a
  // descending one); empty when that field is missing.
  QString IndexItem(const TDataSet* dataSet, const TdcIndexDescription& index) const;
  // The item of the index with an empty name.
  QString PrimaryKeyItem() const;
  void SelectItem(int index);

  std::unique_ptr<TdcKeyDataLink> keyLink_;
  QString primaryKeyName_ = QStringLiteral("PrimaryKey");
  bool showAllIndexes_ = false;
  bool quietRefresh_ = false;
  bool ownChange_ = false;  // rule 1
  bool selecting_ = false;  // rule 3
};
