// The binding of a report object to a data set: the data set itself while it
// lives, and its user name, through which a stored object finds it again.
#pragma once

#include <QtCore/QString>

class TComponent;
class TxrComponent;
class TxrDataSet;

class TxrDataBinding {
public:
  // holder: the object bound; it must pass its removal notifications to Forget.
  explicit TxrDataBinding(TxrComponent* holder) : holder_(holder) {}
  ~TxrDataBinding();
  TxrDataBinding(const TxrDataBinding&) = delete;
  TxrDataBinding& operator=(const TxrDataBinding&) = delete;

  TxrDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TxrDataSet* value);
  // The data set's user name, or the stored name while none is bound.
  QString Name() const;
  // Stores the name and binds the data set of that name in the holder's report.
  void SetName(const QString& value);
  void Forget(const TComponent* component);

private:
  TxrComponent* holder_;
  TxrDataSet* dataSet_ = nullptr;
  QString name_;
};
