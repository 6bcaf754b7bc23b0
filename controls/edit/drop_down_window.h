// What the family's drop-down editors share about their pop-up windows: the
// flat drop-down glyph of their buttons, showing a pop-up under the editor
// without taking the focus from it, and closing it on a press elsewhere.
#pragma once

#include "controls/edit/combo_button_style.h"
#include "platform/ui/core/control.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QObject>
#include <functional>

class QPoint;
class TBitmap;
class TCanvas;
class TWinControl;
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

// Shows popup at bounds (screen coordinates) on top of everything, without
// activating it: the editor keeps the focus while its pop-up shows.
void ShowDropDownWindow(TWinControl* popup, const TRect& bounds);

// A left press anywhere in the program for which closesAt (given the global
// position) answers true posts WM_CANCELMODE to the editor, which closes its
// pop-up accepting. Installed while the pop-up shows.
class TdcOutsideClickFilter : public QObject {
public:
  TdcOutsideClickFilter(TWinControl* editor, std::function<bool(const QPoint&)> closesAt);
  ~TdcOutsideClickFilter() override;

  void Install();
  void Remove();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TWinControl* editor_;
  std::function<bool(const QPoint&)> closesAt_;
  bool installed_ = false;
};

// The widget of control is shown and holds the global point.
bool WindowContains(TWinControl* control, const QPoint& global);
