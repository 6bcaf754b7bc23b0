// The registered property types of the standard controls, registered on
// first use (see platform/rtl/class_registry.h), for by-name property access.
#pragma once

struct TTypeInfo;

const TTypeInfo* AlignmentType();        // TAlignment
const TTypeInfo* BorderStyleType();      // TBorderStyle: bsNone, bsSingle
const TTypeInfo* TextLayoutType();       // TTextLayout
const TTypeInfo* EditCharCaseType();     // TEditCharCase
const TTypeInfo* ScrollStyleType();      // TScrollStyle
const TTypeInfo* ComboBoxStyleType();    // TComboBoxStyle
const TTypeInfo* CheckBoxStateType();    // TCheckBoxState
const TTypeInfo* ListBoxStyleType();     // TListBoxStyle
const TTypeInfo* BevelCutType();         // TBevelCut
const TTypeInfo* BevelShapeType();       // TBevelShape
const TTypeInfo* BevelStyleType();       // TBevelStyle
const TTypeInfo* ShapeTypeType();        // TShapeType
const TTypeInfo* ButtonLayoutType();     // TButtonLayout
const TTypeInfo* BitBtnKindType();       // TBitBtnKind
const TTypeInfo* ToolButtonStyleType();  // TToolButtonStyle
const TTypeInfo* DateTimeKindType();     // TDateTimeKind
const TTypeInfo* DateFormatType();       // TDTDateFormat
const TTypeInfo* ShortCutType();         // TShortCut, an integer
