// Registration of the grids' property types.
#include "platform/ui/grids/grid_property_types.h"

#include "platform/rtl/class_registry.h"

// Each function registers its type on the first call, through a static local, and returns the same
// pointer afterwards, so callers need no set-up step. The enum is registered first because the set
// is built on it. Keep the names in the order of the TGridOption bits: goEditing has ordinal 10,
// and 1 << 10 is 0x0400.
const TTypeInfo* GridOptionsType() {
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TGridOptions"),
      RegisterEnumType(QStringLiteral("TGridOption"),
                       {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                        "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
                        "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"}));
  return type;
}

// The set's element type is registered inside the same initialiser, so both exist after one call.
const TTypeInfo* DBGridOptionsType() {
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TDBGridOptions"),
      RegisterEnumType(QStringLiteral("TDBGridOption"),
                       {"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize",
                        "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect", "dgAlwaysShowSelection",
                        "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect"}));
  return type;
}

const TTypeInfo* ColumnButtonStyleType() {
  static const TTypeInfo* type =
      RegisterEnumType(QStringLiteral("TColumnButtonStyle"), {"cbsAuto", "cbsEllipsis", "cbsNone"});
  return type;
}
