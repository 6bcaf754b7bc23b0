/*
 * Builds the palette as 18 buttons whose tag is also their index in buttons_: a four by four grid
 * of swatches with two wide buttons below. A click stores the colour, hides the panel and only
 * then calls OnColorSelected, so the handler can read SelectedColor. SetSelectorColor works the
 * other way and shows a given colour on the buttons.
 */
#include "report/designer/color_selector.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/color_dialog.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/windows/speed_button.h"

#include <memory>

namespace {

constexpr int PaletteColours = 16;
constexpr int TransparentTag = 16;
constexpr int OtherTag = 17;

// A square of the colour framed in the shadow colour, on the button face.
std::unique_ptr<TBitmap> SwatchGlyph(TColor color, int size) {
  auto glyph = std::make_unique<TBitmap>(size, size + 1);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  // The face colour must be painted first: the square covers all but the bottom row of the bitmap.
  canvas->FillRect(TRect{0, 0, size, size + 1});
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Rectangle(0, 0, size, size);
  return glyph;
}

}  // namespace

TColorSelector::TColorSelector(TWinControl* owner) : TPanel(owner) {
  SetParent(owner);
  SetBounds(0, 0, 96, 132);
  SetVisible(false);
  for (int tag = 0; tag < static_cast<int>(buttons_.size()); ++tag) {
    auto* button = new TbrSpeedButton(this);
    button->SetParent(this);
    button->SetGroupIndex(1);
    button->SetFlat(true);
    button->SetGrayedInactive(false);
    button->SetTag(tag);
    button->OnClick = [this, tag](TObject*) { ButtonClick(tag); };
    if (tag < PaletteColours) {
      // Four to a row: tag 6 is column 2 of row 1, at 48, 26.
      button->SetBounds(4 + 22 * (tag % 4), 4 + 22 * (tag / 4), 22, 22);
      button->SetGlyph(SwatchGlyph(ColorTable()[tag].value, 16).get());
    }
    buttons_[tag] = button;
  }
  buttons_[TransparentTag]->SetBounds(4, 92, 88, 18);
  buttons_[TransparentTag]->SetCaption(LoadLocalizedString(55229));
  buttons_[OtherTag]->SetBounds(4, 110, 88, 18);
  buttons_[OtherTag]->SetCaption(LoadLocalizedString(55230));
}

void TColorSelector::ButtonClick(int tag) {
  if (tag < PaletteColours) {
    selectedColor_ = ColorTable()[tag].value;
  } else if (tag == TransparentTag) {
    selectedColor_ = clNone;
  } else {
    // Hidden before the dialog opens. Cancelling it leaves the stored colour alone and reports
    // nothing.
    SetVisible(false);
    TColorDialog dialog(this);
    dialog.SetOptions(cdFullOpen);
    dialog.SetColor(selectedColor_);
    if (!dialog.Execute()) return;
    selectedColor_ = dialog.Color();
  }
  SetVisible(false);
  if (OnColorSelected) OnColorSelected(this);
}

void TColorSelector::SetSelectorColor(TColor color) {
  int tag = -1;
  for (int i = 0; i < PaletteColours; ++i)
    if (ColorTable()[i].value == color) tag = i;
  // Tested after the table so that clNone selects the transparent button whatever the palette
  // holds.
  if (color == clNone) tag = TransparentTag;
  if (tag < 0) {
    buttons_[OtherTag]->SetGlyph(SwatchGlyph(color, 12).get());
    return;
  }
  buttons_[tag]->SetDown(true);
  TBitmap empty;
  // An empty glyph removes the swatch that an earlier colour off the palette may have left on this
  // button.
  buttons_[OtherTag]->SetGlyph(&empty);
}
