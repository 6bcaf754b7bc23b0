// TGridDataLink: the data grid's link to its data source. It keeps which
// field each column shows (the field map), whether the cell being edited was
// changed, and turns the data set's notifications into grid operations.
#pragma once

#include "platform/data/data_link.h"

#include <QtCore/QString>
#include <vector>

class TCustomDBGrid;
class TField;

class TGridDataLink : public TDataLink {
public:
  explicit TGridDataLink(TCustomDBGrid* grid);
  ~TGridDataLink() override;

  TCustomDBGrid* Grid() const { return grid_; }
  // The grid is going: the link leaves its source without telling it.
  void Detach();

  // --- Field map: the fields of the columns, in column order ---
  // False when the data set has no such field (nothing is added).
  bool AddMapping(const QString& fieldName);
  void ClearMapping();
  int FieldCount() const { return static_cast<int>(fieldMap_.size()); }
  TField* Fields(int index) const;  // null out of range
  // The data set made its fields itself (no persistent fields); true without one.
  bool DefaultFields() const;

  // The in-place editor changed the current cell since it was loaded.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Escape: a changed cell is reloaded, else the record's changes are cancelled.
  void Reset();
  // Writes the editor's text into the field when the cell was changed.
  void UpdateData() override;

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void FocusControl(TField** field) override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;

private:
  TCustomDBGrid* grid_;
  std::vector<int> fieldMap_;  // indexes into the data set's Fields
  bool modified_ = false;
  bool inUpdateData_ = false;
};

// The record scroll bar of a data grid: a sequenced data set shows its record
// number (the position stays while a record is inserted), others only the
// top, the middle or the bottom; a bar with nothing to scroll shows full.
void RecordScrollBar(TDataSet* dataSet, int visibleRows, int oldPos, int& min, int& max, int& page, int& pos);

// Makes a buffered record the one fields read, for the lifetime of the scope.
class TActiveRecordScope {
public:
  TActiveRecordScope(TDataLink* link, int record) : link_(link), saved_(link->ActiveRecord()) {
    link_->SetActiveRecord(record);
  }
  ~TActiveRecordScope() { link_->SetActiveRecord(saved_); }
  TActiveRecordScope(const TActiveRecordScope&) = delete;
  TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

private:
  TDataLink* link_;
  int saved_;
};
