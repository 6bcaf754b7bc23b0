// TDataSource: passes a data set's events to its data links and its own
// OnDataChange/OnStateChange/OnUpdateData handlers.
#include "platform/data/data_source.h"

#include "platform/data/data_link.h"
#include "platform/rtl/class_registry.h"

#include <algorithm>

// Sits between one data set and the links that follow it. Events enter through DataEvent, which
// either recomputes state_ or, while the source is active, hands the event to the links first and
// then to the matching handler. SetDataSet, SetEnabled and Notification end in UpdateState, which
// speaks up only when state_ really changes. A link may react by altering links_, so loops walk a
// copy of it.
TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// Handlers are dropped first: whoever set them may be gone already.
TDataSource::~TDataSource() {
  Destroying();
  OnStateChange = nullptr;
  OnDataChange = nullptr;
  OnUpdateData = nullptr;
  // Runs while the links are still attached, so they hear of the inactive state before the loop
  // below detaches them.
  SetDataSet(nullptr);
  for (TDataLink* link : std::vector<TDataLink*>(links_)) link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) {
    dataSet_->RemoveDataSource(this);
    dataSet_->RemoveFreeNotification(this);
  }
  dataSet_ = dataSet;
  if (dataSet_) {
    dataSet_->FreeNotification(this);
    dataSet_->AddDataSource(this);
  }
  UpdateState();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The data set is being freed, so the pointer is dropped without unregistering from it.
  if (operation == opRemove && component == dataSet_) {
    dataSet_ = nullptr;
    UpdateState();
  }
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  UpdateState();
}

void TDataSource::Edit() {
  if (autoEdit_ && state_ == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* dataSet) const { return dataSet && dataSet == dataSet_; }

void TDataSource::UpdateState() {
  const TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : dsInactive;
  if (state == state_) return;
  state_ = state;
  NotifyLinks(deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (event == deDisabledStateChange) {
    // Controls are disabled: only whether the data set is active gets through.
    const TDataSetState state = enabled_ && info ? dsBrowse : dsInactive;
    // Only a crossing between active and inactive counts: with state_ at dsEdit and info nonzero,
    // both sides are active and dsEdit is kept.
    if ((state == dsInactive) == (state_ == dsInactive)) return;
    state_ = state;
    NotifyLinks(deUpdateState, 0);
    return;
  }
  if (state_ == dsInactive) return;
  NotifyLinks(event, info);
  switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      // info holds a TField pointer for deFieldChange only; a null field tells the handler that
      // more than one field may have changed.
      if (OnDataChange) OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default: break;
  }
}

void TDataSource::NotifyLinks(TDataEvent event, std::intptr_t info) {
  // A link removed during the walk is still in the copy; the search in links_ keeps it from being
  // called.
  for (TDataLink* link : std::vector<TDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, info);
}

void TDataSource::AddLink(TDataLink* link) {
  links_.push_back(link);
  // A link added to an active source takes over its state at once instead of waiting for the next
  // event.
  link->UpdateState();
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

namespace {
const bool data_source_registered = [] {
  RegisterClassInfo<TDataSource, TComponent>(QStringLiteral("TDataSource"))
      .Property(QStringLiteral("AutoEdit"), &TDataSource::AutoEdit, &TDataSource::SetAutoEdit, true)
      .Property(QStringLiteral("DataSet"), &TDataSource::DataSet, &TDataSource::SetDataSet)
      .Property(QStringLiteral("Enabled"), &TDataSource::Enabled, &TDataSource::SetEnabled, true);
  return true;
}();
}  // namespace
