// Glyph cells, the disabled emboss and the parent background beneath a
// transparent button.
#include "extcontrols/bitmap_helpers.h"

#include "platform/ui/core/graphic_control.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

// Prepares small bitmaps for buttons and repaints the surface behind a control, working on pixels
// through QImage and on the canvas's QPainter. CopyBitmapCell cuts one cell from a strip, and
// BuildStandardDisabledBitmap hands such a bitmap to BuildDisabledBitmap with the standard button
// colours. PaintParentBackground stands apart: it redraws on a control's canvas what its parent
// shows there. Nothing is kept between calls.
void CopyBitmapCell(TGraphic* source, TBitmap* target, int columns, int rows, int index) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  index = std::max(index, 0);
  const int width = source->Width() / columns;
  const int height = source->Height() / rows;
  // Cells count from left to right, then down: in an 84 x 13 strip of 6 columns, cell 3 starts at
  // 42. The index has no upper clamp, so callers keep it below columns * rows.
  const int left = (index % columns) * width;
  const int top = (index / columns) * height;
  target->SetSize(width, height);
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    target->SetImage(bitmap->ToImage().copy(left, top, width, height));
    target->SetTransparentColor(bitmap->TransparentColor());
  } else {
    TCanvas* canvas = target->Canvas();
    canvas->Brush()->SetColor(clSilver);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(Rect(0, 0, width, height));
    canvas->Draw(-left, -top, source);
  }
  target->SetTransparent(source->Transparent());
}

std::unique_ptr<TBitmap> BuildDisabledBitmap(TBitmap* bitmap, TColor maskColor, TColor backColor,
                                             bool drawHighlight, TColor shadowColor,
                                             TColor highlightColor) {
  const QImage source = bitmap->ToImage().convertToFormat(QImage::Format_RGB32);
  // Alpha is masked off here and in the comparison, so only red, green and blue decide.
  const QRgb mask = ColorToQColor(maskColor).rgb() & 0xFFFFFF;
  QImage result(source.size(), QImage::Format_RGB32);
  result.fill(ColorToQColor(backColor));
  // The brush lands where the mask is black: every pixel not of the mask colour.
  const auto paintShape = [&](int dx, int dy, TColor color) {
    const QRgb rgb = ColorToQColor(color).rgb();
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x) {
        const int tx = x + dx;
        const int ty = y + dy;
        if (tx >= result.width() || ty >= result.height()) continue;
        if ((source.pixel(x, y) & 0xFFFFFF) != mask) result.setPixel(tx, ty, rgb);
      }
  };
  // The highlight goes first because the shadow must cover it: a lone shape pixel at (4, 4) leaves
  // shadow there and highlight at (5, 5), but if (5, 5) belongs to the shape too, it ends as
  // shadow.
  if (drawHighlight) paintShape(1, 1, highlightColor);
  paintShape(0, 0, shadowColor);
  auto disabled = std::make_unique<TBitmap>();
  disabled->SetImage(result);
  return disabled;
}

std::unique_ptr<TBitmap> BuildStandardDisabledBitmap(TBitmap* bitmap, TColor maskColor) {
  return BuildDisabledBitmap(bitmap, maskColor, clBtnFace, true, clBtnShadow, clBtnHighlight);
}

void PaintParentBackground(TControl* control, TCanvas* canvas) {
  TWinControl* parent = control->Parent();
  if (!parent) return;
  canvas->Brush()->SetColor(parent->Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(control->ClientRect());
  const TRect bounds = control->BoundsRect();
  QPainter* painter = canvas->Handle();
  parent->SetControlState(parent->ControlState() | csPaintCopy);
  try {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* sibling = parent->Controls(i);
      // Children are walked from the back, so the ones after control lie above it and must not
      // appear beneath it.
      if (sibling == control) break;
      if (!dynamic_cast<TGraphicControl*>(sibling) || !sibling->Visible()) continue;
      TRect overlap;
      if (!IntersectRect(overlap, bounds, sibling->BoundsRect())) continue;
      painter->save();
      // Moves the origin to the sibling's corner: a sibling at 10 under a control at 30 is drawn
      // from -20. The clip, set after the move, is in the sibling's own coordinates.
      painter->translate(sibling->Left() - control->Left(), sibling->Top() - control->Top());
      painter->setClipRect(0, 0, sibling->Width(), sibling->Height(), Qt::IntersectClip);
      sibling->SetControlState(sibling->ControlState() | csPaintCopy);
      sibling->Perform(WM_PAINT, reinterpret_cast<WPARAM>(painter));
      sibling->SetControlState(sibling->ControlState() & ~TControlState(csPaintCopy));
      painter->restore();
    }
  } catch (...) {
    parent->SetControlState(parent->ControlState() & ~TControlState(csPaintCopy));
    throw;
  }
  parent->SetControlState(parent->ControlState() & ~TControlState(csPaintCopy));
}
