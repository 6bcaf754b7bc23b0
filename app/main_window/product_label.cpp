// A transparent label of the product name or version.
#include "app/main_window/product_label.h"

#include "app/forms/form_building.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/graphics_objects.h"

// Builds one finished label per call, so shadowed text takes two calls, the shadow first: the
// splash puts black at (26, 38), then white at (24, 36).
TLabel* PlaceProductLabel(TWinControl* parent, const QString& text, int left, int top, int size, TFontStyles style,
                          TColor colour) {
  auto* label = new TLabel(parent);
  label->SetParent(parent);
  // An opaque background would hide the picture and any shadow label placed earlier underneath.
  label->SetTransparent(true);
  SetFontLook(label->Font(), size, style, colour);
  label->SetCaption(text);
  label->SetLeft(left);
  label->SetTop(top);
  return label;
}
