/*
 * Ties a report's list of data sets to the program-wide list. An item keeps both a pointer and a
 * name: the pointer is checked against that list at each use, and the name stands in while there
 * is no live data set. The run methods and the searches go through that check, so items whose data
 * set is gone are passed over.
 */
#include "xmlreport/data/report_data_sets.h"

#include "platform/rtl/class_registry.h"
#include "xmlreport/data/data_set.h"

#include <algorithm>

namespace {

const bool report_data_sets_registered = [] {
  RegisterClassInfo<TxrDataSetItem, TPersistent>(QStringLiteral("TxrDataSetItem"))
      .Property(QStringLiteral("DataSetName"), &TxrDataSetItem::DataSetName, &TxrDataSetItem::SetDataSetName);
  return true;
}();

}  // namespace

TxrDataSet* TxrDataSetItem::DataSet() const {
  // Items hold no ownership; a freed data set has left the program's list.
  const std::vector<TxrDataSet*>& all = ReportDataSets();
  // Compares addresses only, so a pointer to a freed object is not dereferenced.
  return std::find(all.begin(), all.end(), dataSet_) == all.end() ? nullptr : dataSet_;
}

void TxrDataSetItem::SetDataSet(TxrDataSet* value) {
  dataSet_ = value;
  dataSetName_ = value ? value->UserName() : QString();
}

QString TxrDataSetItem::DataSetName() const {
  const TxrDataSet* dataSet = DataSet();
  return dataSet ? dataSet->UserName() : dataSetName_;
}

void TxrDataSetItem::SetDataSetName(const QString& value) {
  dataSetName_ = value;
  TComponent* report = collection_ ? collection_->Report() : nullptr;
  // The present data set is passed as the fallback: an empty or unknown name, or an item without a
  // collection, keeps it.
  dataSet_ = FindDataSetByName(DataSet(), value, report);
}

TxrDataSetItem* TxrReportDataSets::Add() {
  TxrDataSetItem* item = TxrCollection::Add();
  // SetDataSetName reaches the report through this link, so it must be set before a name is
  // assigned.
  item->collection_ = this;
  return item;
}

void TxrReportDataSets::BeginRunAll() {
  for (int i = 0; i < Count(); ++i) {
    if (TxrDataSet* dataSet = Items(i)->DataSet()) {
      // Set first, so BeginRun can already ask for the report.
      dataSet->SetReport(report_);
      dataSet->BeginRun();
    }
  }
}

void TxrReportDataSets::EndRunAll() {
  for (int i = 0; i < Count(); ++i)
    if (TxrDataSet* dataSet = Items(i)->DataSet()) dataSet->EndRun();
}

// A null argument matches the first item without a live data set.
TxrDataSetItem* TxrReportDataSets::ItemOfDataSet(const TxrDataSet* dataSet) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == dataSet) return Items(i);
  return nullptr;
}

// Compares live user names, not the names stored in items.
TxrDataSetItem* TxrReportDataSets::ItemByUserName(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    const TxrDataSet* dataSet = Items(i)->DataSet();
    if (dataSet && dataSet->UserName().compare(name, Qt::CaseInsensitive) == 0) return Items(i);
  }
  return nullptr;
}
