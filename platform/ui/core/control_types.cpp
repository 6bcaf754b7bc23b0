// Registration of the control property types (see control_types.h).
#include "platform/ui/core/control_types.h"

#include "platform/rtl/class_registry.h"

// Each function here describes one property type to the class registry on its first call and
// returns the same descriptor pointer on later calls. The pointer sits in a function-local static,
// so registration runs once, even with concurrent first calls, and does not depend on the
// initialization order of other source files. Enumerations pass their value names, sets pass the
// descriptor of their element enumeration, and integer aliases pass only a name and a kind.
const TTypeInfo* AlignType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TAlign"),
      {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
  return type;
}

const TTypeInfo* AnchorsType() {
  // The element enumeration is an argument of the set's registration, so it is always registered
  // first.
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TAnchors"),
      RegisterEnumType(QStringLiteral("TAnchorKind"), {"akLeft", "akTop", "akRight", "akBottom"}));
  return type;
}

const TTypeInfo* ColorType() {
  // An alias carries no value names, so constants such as clWindow are not described here.
  static const TTypeInfo* type = RegisterAliasType(QStringLiteral("TColor"), tkInteger);
  return type;
}

const TTypeInfo* CursorType() {
  static const TTypeInfo* type = RegisterAliasType(QStringLiteral("TCursor"), tkInteger);
  return type;
}

const TTypeInfo* ModalResultType() {
  static const TTypeInfo* type = RegisterAliasType(QStringLiteral("TModalResult"), tkInteger);
  return type;
}

const TTypeInfo* FormBorderStyleType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TFormBorderStyle"),
      {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  return type;
}

const TTypeInfo* BorderIconsType() {
  // The element descriptor goes straight into the set; no function here returns it separately.
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TBorderIcons"),
      RegisterEnumType(QStringLiteral("TBorderIcon"),
                       {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}));
  return type;
}

const TTypeInfo* PositionType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TPosition"),
      {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
       "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
  return type;
}

const TTypeInfo* WindowStateType() {
  static const TTypeInfo* type =
      RegisterEnumType(QStringLiteral("TWindowState"), {"wsNormal", "wsMinimized", "wsMaximized"});
  return type;
}

const TTypeInfo* FormStyleType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TFormStyle"), {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  return type;
}

const TTypeInfo* BiDiModeType() {
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TBiDiMode"),
      {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
  return type;
}

const TTypeInfo* DragModeType() {
  static const TTypeInfo* type = RegisterEnumType(QStringLiteral("TDragMode"), {"dmManual", "dmAutomatic"});
  return type;
}

const TTypeInfo* ImeModeType() {
  // No numbers accompany the names, only their order: imDontCare is at index 3 counting from zero,
  // and a name inserted before it would move it to 4.
  static const TTypeInfo* type = RegisterEnumType(
      QStringLiteral("TImeMode"), {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                                   "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"});
  return type;
}
