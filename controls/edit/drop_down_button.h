// TdcDropDownButton: the button of the family's drop-down editors (the combo
// edits and the date/time picker): a small window at the editor's right edge
// holding a combo button. By its style the face is a drop-down arrow, an
// ellipsis or a custom glyph; a flat or transparent arrow shows the
// "DCDROPDOWN" glyph. The editor decides where the host sits and may draw
// the face itself.
#pragma once

#include "controls/edit/combo_button_style.h"
#include "platform/ui/core/control.h"
#include "platform/ui/graphics/geometry.h"

#include <functional>
#include <memory>

class TBitmap;
class TCanvas;
class TWinControl;
class TdcButtonEffects;
class TdcComboButton;

// "DCDROPDOWN": a 10 x 8 black downward triangle on white (white is
// transparent), rows 2 to 5 holding 7, 5, 3 and 1 pixels from column 1.
void LoadDropDownGlyph(TBitmap* glyph);

class TdcDropDownButton {
public:
  // drawFace paints the button's face (false: the button paints its glyph);
  // clicked runs on a click.
  TdcDropDownButton(TWinControl* editor, TdcComboButtonStyle style,
                    std::function<bool(TCanvas* canvas, const TRect& rect)> drawFace, std::function<void()> clicked);
  ~TdcDropDownButton();
  TdcDropDownButton(const TdcDropDownButton&) = delete;
  TdcDropDownButton& operator=(const TdcDropDownButton&) = delete;

  // Owned by the editor as a child component.
  TWinControl* Host() const;
  TdcComboButton* Button() const;
  TdcButtonEffects* Effects() const;
  TdcComboButtonStyle Style() const { return style_; }
  void SetStyle(TdcComboButtonStyle value);
  // The mouse is over the button.
  bool Hot() const { return hot_; }

  // Places the host (editor's client coordinates); the button fills it.
  void Place(const TRect& hostBounds);
  void Invalidate();
  void SetEnabled(bool value);
  // The arrow or ellipsis face by the style, the effects and the editor's
  // state; false leaves the button to its glyph (a custom style, a
  // transparent arrow, or a glyph at rest).
  bool DrawFace(TCanvas* canvas, const TRect& rect, bool editFocused) const;

private:
  class HostControl;
  class FaceButton;
  class Look;

  void ApplyGlyph();

  TWinControl* editor_;
  TdcComboButtonStyle style_;
  std::function<bool(TCanvas*, const TRect&)> drawFace_;
  HostControl* host_ = nullptr;   // owned by the editor
  FaceButton* button_ = nullptr;  // owned by the host
  std::unique_ptr<Look> look_;
  bool hot_ = false;
};
