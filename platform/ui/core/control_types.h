// The registered property types of the control classes. Each is registered
// on first use, so class declarations in any static initialiser may ask for
// them (see platform/rtl/class_registry.h).
#pragma once

struct TTypeInfo;

const TTypeInfo* AlignType();            // TAlign
const TTypeInfo* AnchorsType();          // TAnchors, a set of TAnchorKind
const TTypeInfo* ColorType();            // TColor, an integer
const TTypeInfo* CursorType();           // TCursor, an integer
const TTypeInfo* ModalResultType();      // TModalResult, an integer
const TTypeInfo* FormBorderStyleType();  // TFormBorderStyle
const TTypeInfo* BorderIconsType();      // TBorderIcons, a set of TBorderIcon
const TTypeInfo* PositionType();         // TPosition
const TTypeInfo* WindowStateType();      // TWindowState
const TTypeInfo* FormStyleType();        // TFormStyle
const TTypeInfo* BiDiModeType();         // TBiDiMode
const TTypeInfo* DragModeType();         // TDragMode
const TTypeInfo* ImeModeType();          // TImeMode
