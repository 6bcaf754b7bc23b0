// Registration of the test data sets' published properties and events.
#include "foundation_fixture.h"

#include "platform/rtl/class_registry.h"

namespace {

// Registers the test data sets with the class registry from the initialiser of a namespace-scope
// constant, so no test has to call anything. The option type comes first because a property needs
// it, and each base class is registered ahead of the class that names it.
const bool foundation_fixture_registered = [] {
  // Kept in a variable because the OnFilterOptions property below passes the set type explicitly,
  // which the other properties do without.
  const TTypeInfo* options = RegisterSetType(
      QStringLiteral("TdcOnFilterOptions"),
      RegisterEnumType(QStringLiteral("TdcOnFilterOption"),
                       {"ofoEnabled", "ofoShowHourGlass", "ofoCancelOnEscape"}));
  RegisterClassInfo<TMemTable, TDataSet>(QStringLiteral("TMemTable"));
  RegisterClassInfo<TListTable, TMemTable>(QStringLiteral("TListTable"))
      .Property(QStringLiteral("ControlType"), &TListTable::ControlType, &TListTable::SetControlType)
      .Property(QStringLiteral("PictureMasks"), &TListTable::PictureMasks, &TListTable::SetPictureMasks)
      .Property(QStringLiteral("LookupFields"), &TListTable::LookupFields, &TListTable::SetLookupFields)
      .Property(QStringLiteral("LookupLinks"), &TListTable::LookupLinks, &TListTable::SetLookupLinks)
      .Property(QStringLiteral("OnFilterOptions"), options, &TListTable::FilterOptions,
                &TListTable::SetFilterOptions);
  PublishEvent(ClassInfoOf<TListTable>(), QStringLiteral("OnInvalidValue"), &TListTable::OnInvalidValue);
  return true;
}();

}  // namespace
