// TxrDBDataSet: a report data set over one of the program's data sets (a
// query or table over SQLite). It opens its data set for a run when
// OpenDataSource is set and closes what it opened when CloseDataSource is;
// FieldAliases rename fields for reports and, when not empty, hide the rest.
#pragma once

#include "xmlreport/data/data_set.h"

class TDataSet;
class TField;

class TxrDBDataSet : public TxrCustomDBDataSet {
public:
  explicit TxrDBDataSet(TComponent* owner);
  ~TxrDBDataSet() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* value);

  void BeginRun() override;
  void EndRun() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  QString DisplayTextOf(const QString& field) override;
  int DisplayWidthOf(const QString& field) override;
  TxrFieldType FieldTypeOf(const QString& field) override;
  Variant ValueOf(const QString& field) override;
  bool IsBlobField(const QString& field) override;
  void CopyBlobTo(const QString& field, TStream& target) override;
  void GetFieldList(TStrings& list) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  // The data set's field a report name stands for; null when none.
  TField* FieldOf(const QString& reportName) const;

  TDataSet* dataSet_ = nullptr;
  bool openedForRun_ = false;
};
