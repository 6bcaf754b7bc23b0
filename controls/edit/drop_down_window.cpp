// The drop-down editors' button glyph and face (date/time picker, combo box).
#include "controls/edit/drop_down_window.h"

#include "controls/edit/combo_button.h"
#include "platform/ui/core/control.h"
#include "platform/ui/graphics/bitmap.h"

#include <QtGui/QImage>

// Supplies the faces of an embedded drop-down button: a small triangle bitmap to use as its glyph,
// and a painter for the arrow or ellipsis. The painter returns true once it has drawn and false
// when the button must show its glyph. Neither function keeps state; the caller passes everything
// in.
void LoadDropDownGlyph(TBitmap* glyph) {
  QImage image(10, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int row = 0; row < 4; ++row)
    for (int x = 1 + row; x < 8 - row; ++x) image.setPixel(x, 2 + row, qRgb(0, 0, 0));
  glyph->SetImage(image);
}

bool DrawDropDownButtonFace(TCanvas* canvas, const TRect& rect, const TdcDropDownButtonFace& face) {
  const bool hasGlyph = !face.button->Glyph()->Empty();
  // An arrow button with a glyph stops here at rest; once hot, it gets the drawn arrow unless its
  // effects are transparent.
  if (hasGlyph && !face.hot && !face.editFocused && !face.inFamilyGrid) return false;
  if (face.effects->Transparent() && face.style == cbsDownArrow) return false;
  if (face.style == cbsCustom) return false;
  const TButtonState state = face.button->ButtonState();
  const bool down = state == bsDown || state == bsExclusive;
  if (face.style == cbsDownArrow) {
    DrawComboArrowButton(canvas, rect, down, face.enabled, face.editState);
  } else {
    const bool flatLook = face.effects->Flat() && !face.hot && !face.editFocused;
    DrawEllipsisButton(canvas, rect, down ? dcButtonDown : 0, flatLook, false, face.editState);
  }
  return true;
}
