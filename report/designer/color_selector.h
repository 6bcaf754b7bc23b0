// TColorSelector: the drop-down colour palette of the designer's fill, frame
// and font colour buttons: the 16 palette colours, "transparent" (no fill)
// and "other..." through the colour dialog. Picking a colour hides the
// palette and reports it through OnColorSelected.
#pragma once

#include "platform/ui/controls/panel.h"
#include "platform/ui/graphics/color.h"

#include <array>
#include <functional>

class TbrSpeedButton;

class TColorSelector : public TPanel {
public:
  // The owner must be a windowed control; it becomes the parent.
  explicit TColorSelector(TWinControl* owner);

  TColor SelectedColor() const { return selectedColor_; }
  // Presses the colour's button; a colour off the palette shows on "other...".
  void SetSelectorColor(TColor color);
  // The button of a tag: 0-15 palette colours, 16 transparent, 17 other.
  TbrSpeedButton* Button(int tag) const { return buttons_.at(tag); }

  std::function<void(TColorSelector*)> OnColorSelected;

private:
  void ButtonClick(int tag);

  std::array<TbrSpeedButton*, 18> buttons_{};
  TColor selectedColor_ = clBlack;
};
