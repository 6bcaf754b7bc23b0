// TDataLink: a control's connection to a data source, with the window of
// buffered records a grid shows (BufferCount rows around the current record);
// TFieldDataLink: the link of a control bound to one field.
#pragma once

#include "platform/data/data_set.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <vector>

class TComponent;
class TDataSource;
class TField;

class TDataLink : public TPersistent {
public:
  TDataLink();
  ~TDataLink() override;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source);
  // A fixed link refuses a new data source (EDatabaseError); set by owners
  // whose source is part of themselves.
  bool DataSourceFixed() const { return dataSourceFixed_; }
  void SetDataSourceFixed(bool fixed) { dataSourceFixed_ = fixed; }
  TDataSet* DataSet() const;
  // True while the source is enabled and its data set open.
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  // --- The window of buffered records ---
  // Rows the control can show at once (at least 1).
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);
  // Records in the window (at most BufferCount; 0 when inactive).
  int RecordCount() const;
  // Window row of the current record. Setting it makes field reads come from
  // that row without moving the cursor; the cursor's row stays the current one.
  int ActiveRecord() const;
  void SetActiveRecord(int row);
  // Data-set row shown in window row 0.
  int FirstRecord() const { return firstRecord_; }
  bool Bof() const;
  bool Eof() const;

  // --- Operations ---
  // Puts the data set into edit state when the source allows; answers Editing.
  bool Edit();
  void UpdateRecord();
  // Moves the data set; answers the distance actually moved.
  virtual int MoveBy(int distance);

protected:
  // --- Notifications, in the order a data set's events arrive ---
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance);
  virtual void EditingChanged() {}
  // The control showing *field should take the focus and clear *field.
  virtual void FocusControl(TField** field);
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field);
  virtual void UpdateData() {}

  // Names the data set's current record, a record being inserted included
  // (posted, it keeps the name), while its rows stay loaded; 0 when none.
  std::int64_t RecordId() const;
  // The identity (a rowid, a table's key) of the data set's current record
  // as stored; empty when it has none, or when the link is not active.
  std::vector<Variant> RecordKey() const;

private:
  friend class TDataSource;
  void DataEvent(TDataEvent event, std::intptr_t info);
  void UpdateState();
  void SetActive(bool active);
  void SetEditing(bool editing);
  // Moves the window the least needed to keep the current record in it (or
  // centres it there, after a jump); answers how far the window moved.
  int UpdateWindow(bool centre);

  TDataSource* dataSource_ = nullptr;
  int bufferCount_ = 1;
  int firstRecord_ = 0;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
  bool dataSourceFixed_ = false;
};

class TFieldDataLink : public TDataLink {
public:
  TFieldDataLink() = default;

  TField* Field() const { return field_; }
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  // The control this link serves; passed to the events as their sender.
  TComponent* Control() const { return control_; }
  void SetControl(TComponent* control) { control_ = control; }
  bool CanModify() const;
  // Marks the control's text as changed since the field was last shown.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Shows the field's value again, dropping the control's change.
  void Reset();
  bool Edit() { return TDataLink::Edit(); }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;
  TNotifyEvent OnEditingChange;
  // Asked to focus the control when a field asks for it (a failed required
  // check, FocusControl); the data layer itself knows no controls.
  TNotifyEvent OnFocusControl;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

private:
  void UpdateField();
  void SetField(TField* field);
  void Fire(const TNotifyEvent& event) {
    if (event) event(this);
  }

  TField* field_ = nullptr;
  QString fieldName_;
  TComponent* control_ = nullptr;
  bool modified_ = false;
};
