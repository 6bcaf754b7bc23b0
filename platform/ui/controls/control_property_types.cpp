// Registration of the standard controls' property types.
#include "platform/ui/controls/control_property_types.h"

#include "platform/rtl/class_registry.h"

namespace {

// Supplies a type descriptor for each property type, registered when its accessor is first called.
// The accessors pass their value names through Enum, except ShortCutType, which registers an
// alias, and keep the result in a function-local static, so C++ runs each registration once, even
// with several threads. The controls' registration code calls them during static initialization,
// and the local statics make the order in which source files are initialized irrelevant. Only
// names are handed over, without numbers, so their order is the one link to the C++ enum.
const TTypeInfo* Enum(const char* name, const QStringList& values) {
  return RegisterEnumType(QString::fromLatin1(name), values);
}

}  // namespace

const TTypeInfo* AlignmentType() {
  static const TTypeInfo* type = Enum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return type;
}

const TTypeInfo* BorderStyleType() {
  static const TTypeInfo* type = Enum("TBorderStyle", {"bsNone", "bsSingle"});
  return type;
}

const TTypeInfo* TextLayoutType() {
  static const TTypeInfo* type = Enum("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  return type;
}

const TTypeInfo* EditCharCaseType() {
  static const TTypeInfo* type = Enum("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  return type;
}

const TTypeInfo* ScrollStyleType() {
  static const TTypeInfo* type = Enum("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  return type;
}

const TTypeInfo* ComboBoxStyleType() {
  // The order is that of TComboBoxStyle in combo_box.h, which makes csDropDownList 2 in both; a
  // new style belongs at the same place in each.
  static const TTypeInfo* type = Enum(
      "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
  return type;
}

const TTypeInfo* CheckBoxStateType() {
  // Follows TCheckBoxState, with cbGrayed last, and not Qt::CheckState, which has the partial
  // state in the middle.
  static const TTypeInfo* type = Enum("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
  return type;
}

const TTypeInfo* ListBoxStyleType() {
  static const TTypeInfo* type =
      Enum("TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"});
  return type;
}

const TTypeInfo* BevelCutType() {
  static const TTypeInfo* type = Enum("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  return type;
}

const TTypeInfo* BevelShapeType() {
  static const TTypeInfo* type = Enum(
      "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
  return type;
}

const TTypeInfo* BevelStyleType() {
  static const TTypeInfo* type = Enum("TBevelStyle", {"bsLowered", "bsRaised"});
  return type;
}

const TTypeInfo* ShapeTypeType() {
  static const TTypeInfo* type = Enum(
      "TShapeType", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"});
  return type;
}

const TTypeInfo* ButtonLayoutType() {
  // Same order as TButtonLayout in button_glyph.h, from blGlyphLeft at 0 to blGlyphBottom at 3.
  static const TTypeInfo* type =
      Enum("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  return type;
}

const TTypeInfo* BitBtnKindType() {
  static const TTypeInfo* type = Enum("TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                                      "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
  return type;
}

const TTypeInfo* ToolButtonStyleType() {
  static const TTypeInfo* type =
      Enum("TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"});
  return type;
}

const TTypeInfo* DateTimeKindType() {
  static const TTypeInfo* type = Enum("TDateTimeKind", {"dtkDate", "dtkTime"});
  return type;
}

const TTypeInfo* DateFormatType() {
  static const TTypeInfo* type = Enum("TDTDateFormat", {"dfShort", "dfLong"});
  return type;
}

const TTypeInfo* ShortCutType() {
  // A shortcut has no fixed list of names, so it is registered as an alias with kind tkInteger and
  // not through Enum.
  static const TTypeInfo* type = RegisterAliasType(QStringLiteral("TShortCut"), tkInteger);
  return type;
}
