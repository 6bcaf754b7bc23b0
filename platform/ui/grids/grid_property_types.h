// The registered types of the grids' published properties (the option sets
// and the column button style); the others are the standard controls'.
// Internal to the grids.
#pragma once

#include "platform/ui/controls/control_property_types.h"  // TAlignment, TScrollStyle

struct TTypeInfo;

const TTypeInfo* GridOptionsType();        // TGridOptions, a set of TGridOption
const TTypeInfo* DBGridOptionsType();      // TDBGridOptions, a set of TDBGridOption
const TTypeInfo* ColumnButtonStyleType();  // TColumnButtonStyle
