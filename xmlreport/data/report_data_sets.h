// The data sets a report may use (its "Report.DataSets" list): items naming a
// data set, resolved by user name among the report's own data sets.
#pragma once

#include "platform/rtl/persistent.h"
#include "xmlreport/data/stored_collection.h"

#include <QtCore/QString>

class TxrComponent;
class TxrDataSet;
class TxrReportDataSets;

class TxrDataSetItem : public TPersistent {
public:
  // Null once the data set is freed.
  TxrDataSet* DataSet() const;
  void SetDataSet(TxrDataSet* value);
  // The data set's user name while there is one, else the stored name.
  QString DataSetName() const;
  // Stores the name and looks the data set up among the report's.
  void SetDataSetName(const QString& value);

private:
  friend class TxrReportDataSets;
  TxrReportDataSets* collection_ = nullptr;
  TxrDataSet* dataSet_ = nullptr;
  QString dataSetName_;
};

class TxrReportDataSets : public TxrCollection<TxrDataSetItem> {
public:
  explicit TxrReportDataSets(TxrComponent* report) : report_(report) {}

  TxrComponent* Report() const { return report_; }
  TxrDataSetItem* Add();
  // The run's start and end for every listed data set.
  void BeginRunAll();
  void EndRunAll();
  TxrDataSetItem* ItemOfDataSet(const TxrDataSet* dataSet) const;
  TxrDataSetItem* ItemByUserName(const QString& name) const;

private:
  TxrComponent* report_;
};
