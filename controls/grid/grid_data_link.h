// TdcGridDataLink: the grid's link to its data source. It keeps the field
// map (the data-set field each data column shows), passes the data set's
// notifications to the grid and carries whether the cell being edited was
// changed since it was loaded.
#pragma once

#include "platform/data/data_link.h"

#include <QtCore/QString>
#include <vector>

class TdcCustomDBGrid;
class TField;

class TdcGridDataLink : public TDataLink {
public:
  explicit TdcGridDataLink(TdcCustomDBGrid* grid);

  TdcCustomDBGrid* Grid() const { return grid_; }
  // The grid is going: the link leaves its source without telling it.
  void Detach();

  // --- Field map ---
  // Raises EInvalidGridOperation past 16380 entries; false (nothing added)
  // when the data set has no such field.
  bool AddFieldMapping(const QString& fieldName);
  void ClearFieldMapping();
  int FieldCount() const { return static_cast<int>(fieldMap_.size()); }
  TField* GetMappedField(int index) const;  // null past the map
  bool DefaultFields() const;

  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  // Escape: a changed cell is reloaded; else the record's changes are
  // cancelled, after asking when the record was modified.
  void Reset();

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void LayoutChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** field) override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

private:
  TdcCustomDBGrid* grid_;
  std::vector<int> fieldMap_;
  bool modified_ = false;
  bool inUpdate_ = false;
};
