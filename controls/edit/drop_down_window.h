// What the family's drop-down editors share about their buttons: the flat
// drop-down glyph and the arrow or ellipsis face. Their pop-up windows are
// platform drop-downs (platform/ui/core/drop_down.h).
#pragma once

#include "controls/edit/combo_button_style.h"
#include "platform/ui/core/control.h"
#include "platform/ui/graphics/geometry.h"

class TBitmap;
class TCanvas;
class TdcButtonEffects;
class TdcComboButton;

// "DCDROPDOWN": a 10 x 8 black downward triangle on white (white is
// transparent), rows 2 to 5 holding 7, 5, 3 and 1 pixels from column 1.
void LoadDropDownGlyph(TBitmap* glyph);

// What decides the face of a drop-down editor's embedded button.
struct TdcDropDownButtonFace {
  TdcComboButtonStyle style = cbsDownArrow;
  TdcComboButton* button = nullptr;
  TdcButtonEffects* effects = nullptr;
  bool hot = false;           // the mouse is over the button
  bool editFocused = false;
  bool inFamilyGrid = false;  // the editor's parent is a "TdcDBGrid"
  bool enabled = true;
  TControlState editState;
};
// Draws the arrow or ellipsis face; false leaves the button to its glyph
// (a custom style, a transparent arrow, or a glyph at rest).
bool DrawDropDownButtonFace(TCanvas* canvas, const TRect& rect, const TdcDropDownButtonFace& face);
