// TDataSource: the bridge between one data set and the data links of the
// controls that show it; passes the data set's events on and adds AutoEdit.
#pragma once

#include "platform/data/data_set.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

#include <functional>
#include <vector>

class TDataLink;
class TField;

using TDataChangeEvent = std::function<void(TObject* sender, TField* field)>;

class TDataSource : public TComponent {
public:
  explicit TDataSource(TComponent* owner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // A disabled source tells its links the data set is inactive.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Controls may put the data set into edit state when the user types (default true).
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
  // The data set's state, dsInactive without an enabled, active data set.
  TDataSetState State() const { return state_; }

  // Puts the data set into edit state when AutoEdit allows and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* dataSet) const;

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, std::intptr_t info);
  void NotifyLinks(TDataEvent event, std::intptr_t info);
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);
  void UpdateState();

  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> links_;
  TDataSetState state_ = dsInactive;
  bool enabled_ = true;
  bool autoEdit_ = true;
};
