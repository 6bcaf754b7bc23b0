/*
 * Ties a holder to a data set through free notifications, and keeps the set's user name for when
 * no set is bound.
 */
#include "xmlreport/objects/data_binding.h"

#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/component.h"

TxrDataBinding::~TxrDataBinding() { SetDataSet(nullptr); }

void TxrDataBinding::SetDataSet(TxrDataSet* value) {
  if (dataSet_) dataSet_->RemoveFreeNotification(holder_);
  dataSet_ = value;
  if (!dataSet_) return;
  dataSet_->FreeNotification(holder_);
  name_ = dataSet_->UserName();
}

QString TxrDataBinding::Name() const {
  return dataSet_ && !dataSet_->UserName().isEmpty() ? dataSet_->UserName() : name_;
}

void TxrDataBinding::SetName(const QString& value) {
  SetDataSet(FindDataSetByName(nullptr, value, holder_->OwningReport()));
  // Set last, because SetDataSet overwrites name_ on success; a name that finds nothing is still
  // kept.
  name_ = value;
}

void TxrDataBinding::Forget(const TComponent* component) {
  if (component == dataSet_) dataSet_ = nullptr;
}
