// Button glyph cutting and the glyph-and-caption layout of buttons.
#include "platform/ui/controls/button_glyph.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

// Cuts one state's picture out of a glyph strip, works out where glyph and caption go in a button,
// and draws both. GlyphImage gives the picture with its background cleared; DrawButtonGlyphAndText
// takes such an image, asks CalcButtonLayout for the places and leaves a disabled caption to
// DrawEmbossedCaption. Pictures lie side by side: a strip 36 wide with two glyphs yields pieces of
// 18, and a state beyond the strip uses the first.
QImage GlyphImage(TBitmap* glyph, int numGlyphs, TButtonState state) {
  if (!glyph || glyph->Empty()) return {};
  numGlyphs = std::max(numGlyphs, 1);
  const QImage all = glyph->ToImage().convertToFormat(QImage::Format_ARGB32);
  const int width = all.width() / numGlyphs;
  const int index = static_cast<int>(state) < numGlyphs ? static_cast<int>(state) : 0;
  QImage picture = all.copy(index * width, 0, width, all.height());
  // The bottom-left pixel's colour marks the transparent parts.
  const QRgb transparent = all.pixel(0, all.height() - 1);
  for (int y = 0; y < picture.height(); ++y) {
    // Only the colour bits are compared, so alpha plays no part in the match. Zero is a fully
    // transparent pixel in ARGB32.
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[x] = 0;
  }
  // Index 0 here means the strip has no disabled picture, so Qt makes one from the normal picture.
  if (state == bsDisabled && index == 0)
    picture = QIcon(QPixmap::fromImage(picture)).pixmap(picture.size(), QIcon::Disabled).toImage();
  return picture;
}

// Works relative to the client area's corner: first centres both parts across the layout
// direction, then places them along it by margin and spacing, and adds the corner last. A margin
// or spacing of -1 means it is worked out here.
void CalcButtonLayout(TCanvas* canvas, const TRect& client, const TSize& glyphSize,
                      const QString& caption, TButtonLayout layout, int margin, int spacing,
                      TPoint& glyphPos, TRect& textRect) {
  TRect measured = Rect(0, 0, client.Width(), 0);
  TSize textSize;
  if (!caption.isEmpty()) {
    // DT_CALCRECT only measures; nothing is drawn.
    canvas->DrawText(caption, measured, DT_CALCRECT | DT_SINGLELINE);
    textSize = {measured.Width(), measured.Height()};
  }
  const TSize clientSize{client.Width(), client.Height()};
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  TPoint textPos;
  if (horizontal) {
    glyphPos.Y = (clientSize.cy - glyphSize.cy + 1) / 2;
    textPos.Y = (clientSize.cy - textSize.cy + 1) / 2;
  } else {
    glyphPos.X = (clientSize.cx - glyphSize.cx + 1) / 2;
    textPos.X = (clientSize.cx - textSize.cx + 1) / 2;
  }
  // Spacing separates two parts, so with one of them absent it would push the other off centre.
  if (textSize.cx == 0 || glyphSize.cx == 0) spacing = 0;
  const int clientExtent = horizontal ? clientSize.cx : clientSize.cy;
  const int glyphExtent = horizontal ? glyphSize.cx : glyphSize.cy;
  const int textExtent = horizontal ? textSize.cx : textSize.cy;
  if (margin == -1) {
    if (spacing == -1) {
      // Equal gaps before, between and after: a client of 100 with an 18 glyph and 40 text gives
      // (100 - 18 - 40) / 3 = 14 for both.
      margin = (clientExtent - glyphExtent - textExtent) / 3;
      spacing = margin;
    } else {
      // Centres the group as a whole: with the same sizes and spacing 4, (100 - 62 + 1) / 2 = 19.
      margin = (clientExtent - (glyphExtent + spacing + textExtent) + 1) / 2;
    }
  } else if (spacing == -1) {
    // Centres the text in the room left beside the glyph: with margin 10, (100 - 28 - 40) / 2 =
    // 16.
    spacing = (clientExtent - (margin + glyphExtent) - textExtent) / 2;
  }
  switch (layout) {
    case blGlyphLeft:
      glyphPos.X = margin;
      textPos.X = glyphPos.X + glyphSize.cx + spacing;
      break;
    case blGlyphRight:
      // Margin counts from the far edge here. With margin 19 and spacing 4 the glyph lands at 63
      // and the text at 19.
      glyphPos.X = clientSize.cx - margin - glyphSize.cx;
      textPos.X = glyphPos.X - spacing - textSize.cx;
      break;
    case blGlyphTop:
      glyphPos.Y = margin;
      textPos.Y = glyphPos.Y + glyphSize.cy + spacing;
      break;
    case blGlyphBottom:
      glyphPos.Y = clientSize.cy - margin - glyphSize.cy;
      textPos.Y = glyphPos.Y - spacing - textSize.cy;
      break;
  }
  glyphPos.X += client.Left;
  glyphPos.Y += client.Top;
  textRect = Bounds(textPos.X + client.Left, textPos.Y + client.Top, textSize.cx, textSize.cy);
}

void DrawButtonGlyphAndText(TCanvas* canvas, const TRect& client, const QImage& glyph,
                            const QString& caption, TButtonLayout layout, int margin, int spacing,
                            bool enabled, const TPoint& offset) {
  TPoint glyphPos;
  TRect textRect;
  CalcButtonLayout(canvas, client, TSize{glyph.width(), glyph.height()}, caption, layout, margin,
                   spacing, glyphPos, textRect);
  if (!glyph.isNull())
    canvas->StretchDrawImage(Bounds(glyphPos.X + offset.X, glyphPos.Y + offset.Y, glyph.width(),
                                    glyph.height()),
                             glyph);
  if (caption.isEmpty()) return;
  OffsetRect(textRect, offset.X, offset.Y);
  // A clear brush lets the button face show behind the letters.
  canvas->Brush()->SetStyle(bsClear);
  const unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (enabled) {
    canvas->DrawText(caption, textRect, flags);
    return;
  }
  DrawEmbossedCaption(canvas, caption, textRect, flags);
}

void DrawEmbossedCaption(TCanvas* canvas, const QString& caption, const TRect& rect, unsigned flags,
                         TColor highlight, TColor shadow) {
  const TColor color = canvas->Font()->Color();
  // The highlight copy goes one pixel right and down and is drawn first, so the shadow copy covers
  // it where they overlap and only a light edge remains.
  TRect shifted = rect;
  OffsetRect(shifted, 1, 1);
  canvas->Font()->SetColor(highlight);
  canvas->DrawText(caption, shifted, flags);
  canvas->Font()->SetColor(shadow);
  TRect placed = rect;
  canvas->DrawText(caption, placed, flags);
  // Gives the shared canvas font its colour back for later drawing.
  canvas->Font()->SetColor(color);
}
