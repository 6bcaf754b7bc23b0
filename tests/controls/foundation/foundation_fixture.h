// Test support of the foundation: an in-memory data set, and one that
// publishes the family's lists and events as the family's own data sets do.
#pragma once

#include "controls/foundation/dataset_properties.h"
#include "platform/data/data_set.h"
#include "platform/data/fields.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include <memory>
#include <utility>
#include <vector>

using TestRow = std::vector<Variant>;
// Supplies an in-memory data set whose columns and rows are given to its constructor and loaded
// when it is opened. A derived data set adds the string lists, filter options and event that the
// code under test looks up by their published names. Those names reach the registry from the
// matching source file, so a property added here also needs its registration there.
struct TestColumn {
  QString name;
  TFieldType type;
  int size = 0;
};

class TMemTable : public TDataSet {
public:
  TMemTable(std::vector<TestColumn> columns, std::vector<TestRow> rows, TComponent* owner = nullptr)
      : TDataSet(owner), columns_(std::move(columns)), rows_(std::move(rows)) {}

protected:
  // Builds the field definitions before adding records. Clearing them first keeps a second opening
  // from defining the columns twice.
  void InternalOpen() override {
    FieldDefs()->Clear();
    // A size of 0 means none was given: a string column then gets 20, and other types keep 0.
    for (const TestColumn& c : columns_)
      FieldDefs()->Add(c.name, c.type, c.size ? c.size : (c.type == ftString ? 20 : 0));
    for (const TestRow& row : rows_) AddRecord(row);
  }
  // Posting and deleting leave rows_ alone, so each opening adds the rows given to the
  // constructor.
  void InternalPost(TRecordUpdate&) override {}
  void InternalDelete(TRecordUpdate&) override {}

private:
  std::vector<TestColumn> columns_;
  std::vector<TestRow> rows_;
};

// Publishes ControlType, PictureMasks, LookupFields, LookupLinks,
// OnFilterOptions and OnInvalidValue.
class TListTable : public TMemTable {
public:
  using TMemTable::TMemTable;

  TStrings* ControlType() const { return controlType_.get(); }
  // The setters copy the text into the owned list instead of taking over the pointer, so the
  // caller keeps its list and pointers from the getter stay valid.
  void SetControlType(TStrings* value) { controlType_->Assign(value); }
  TStrings* PictureMasks() const { return pictureMasks_.get(); }
  void SetPictureMasks(TStrings* value) { pictureMasks_->Assign(value); }
  TStrings* LookupFields() const { return lookupFields_.get(); }
  void SetLookupFields(TStrings* value) { lookupFields_->Assign(value); }
  TStrings* LookupLinks() const { return lookupLinks_.get(); }
  void SetLookupLinks(TStrings* value) { lookupLinks_->Assign(value); }
  TdcOnFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TdcOnFilterOptions value) { filterOptions_ = value; }

  TdcInvalidValueEvent OnInvalidValue;

private:
  std::unique_ptr<TStringList> controlType_ = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> pictureMasks_ = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> lookupFields_ = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> lookupLinks_ = std::make_unique<TStringList>();
  TdcOnFilterOptions filterOptions_ = TdcOnFilterOptions(ofoEnabled | ofoShowHourGlass);
};
