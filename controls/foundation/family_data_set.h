// What the family's data sets (table, query, query-by-example, stored
// procedure) add alike to their platform class: the per-field lists, the
// picture-mask check before a post, the OnFilter record filter and the
// lookup tables behind calculated lookup fields.
#pragma once

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/lookup_links.h"
#include "controls/foundation/record_filters.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <utility>

// Wraps a platform data set class and hooks its events to add field lists, mask checks, record
// filtering and lookup calculation. The lists are plain text that the field list routines read and
// prune, while filters_ and lookupTables_ do the work for filtering and lookups. Each override
// combines its own step with the Base call in a set order, since one side relies on what the other
// has done. PublishFamilyProperties then publishes the shared members for a concrete class.
template <class Base>
class TdcFamilyDataSet : public Base {
public:
  // Both helpers receive this while the object is still being built: Base is complete, but the
  // string lists are declared after the helpers and do not exist yet, so a helper's constructor
  // must not reach for them.
  explicit TdcFamilyDataSet(TComponent* owner = nullptr,
                            TdcRecordFilters::TCallbackKind kind = TdcRecordFilters::TCallbackKind::WithOptions)
      : Base(owner), filters_(this, kind), lookupTables_(this) {}

  // The getter hands out the list itself, so callers can edit lines in place; the setter copies
  // the lines and keeps no hold on the caller's list.
  TStrings* LookupFields() const { return &lookupFields_; }
  void SetLookupFields(TStrings* lines) { lookupFields_.Assign(lines); }
  TStrings* LookupLinks() const { return &lookupLinks_; }
  void SetLookupLinks(TStrings* lines) { lookupLinks_.Assign(lines); }
  TStrings* ControlType() const { return &controlType_; }
  void SetControlType(TStrings* lines) { controlType_.Assign(lines); }
  TStrings* PictureMasks() const { return &pictureMasks_; }
  void SetPictureMasks(TStrings* lines) { pictureMasks_.Assign(lines); }

  // Check picture masks before a post; a failed check posts nothing.
  bool ValidateWithMask() const { return validateWithMask_; }
  void SetValidateWithMask(bool value) { validateWithMask_ = value; }
  TdcInvalidValueEvent OnInvalidValue;

  TdcFilterEvent OnFilter() const { return filters_.OnFilter(); }
  void SetOnFilter(TdcFilterEvent handler) { filters_.SetOnFilter(std::move(handler)); }
  TdcOnFilterOptions OnFilterOptions() const { return filters_.Options(); }
  void SetOnFilterOptions(TdcOnFilterOptions options) { filters_.SetOptions(options); }
  TDataSetNotifyEvent& OnFilterEscape() { return filters_.OnFilterEscape; }

  TdcLookupTables& LookupTables() { return lookupTables_; }

  // An assigned OnFilter makes this false without asking Base.
  bool IsSequenced() const override { return !OnFilter() && Base::IsSequenced(); }

protected:
  // An OnFilter given while closed filters the first records shown.
  void DoAfterOpen() override {
    // Refiltering comes before the Base call, so after-open code there already sees the filtered
    // records. It is skipped when Filtered is set.
    if (OnFilter() && !this->Filtered()) filters_.Refilter();
    Base::DoAfterOpen();
  }
  void DoBeforePost() override {
    // Base goes first so that changes it makes to the record before a post are checked too. A
    // failed mask check raises an exception, which keeps the post from going ahead.
    Base::DoBeforePost();
    if (validateWithMask_) ValidateRecordPictureMasks(this, OnInvalidValue);
  }
  void DoOnCalcFields() override {
    // Entries whose field no longer exists are removed before CalcLookups reads the lists, and
    // Base runs last so that its calculation code can use the lookup results. The pruning changes
    // the stored lists for good.
    PruneListsToExistingFields(this, &lookupFields_, &lookupLinks_, &controlType_);
    lookupTables_.CalcLookups(&lookupFields_, &lookupLinks_);
    Base::DoOnCalcFields();
  }
  void DataEvent(TDataEvent event, std::intptr_t info) override {
    Base::DataEvent(event, info);
    // Runs after Base has dealt with the event, whatever kind of event it was.
    filters_.RestoreCursor();
  }

  TdcRecordFilters filters_;
  TdcLookupTables lookupTables_;

private:
  // Mutable because the const getters return pointers through which the lists can be changed.
  mutable TStringList lookupFields_, lookupLinks_, controlType_, pictureMasks_;
  bool validateWithMask_ = true;
};

// The published lists, options and events every family data set shares.
template <class T>
TClassBuilder<T>& PublishFamilyProperties(TClassBuilder<T>& builder) {
  // The default of true for ValidateWithMask repeats the initialiser of validateWithMask_; keep
  // the two equal.
  builder.Property(QStringLiteral("LookupFields"), &T::LookupFields, &T::SetLookupFields)
      .Property(QStringLiteral("LookupLinks"), &T::LookupLinks, &T::SetLookupLinks)
      .Property(QStringLiteral("ControlType"), &T::ControlType, &T::SetControlType)
      .Property(QStringLiteral("PictureMasks"), &T::PictureMasks, &T::SetPictureMasks)
      .Property(QStringLiteral("ValidateWithMask"), &T::ValidateWithMask, &T::SetValidateWithMask, true)
      .Property(QStringLiteral("OnFilterOptions"), FilterOptionsType(), &T::OnFilterOptions, &T::SetOnFilterOptions);
  PublishEvent(ClassInfoOf<T>(), QStringLiteral("OnInvalidValue"), &T::OnInvalidValue);
  return builder;
}
