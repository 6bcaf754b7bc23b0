// The extended speed button's glyph: cells by state through the shared glyph
// cache, and the placement of glyph, caption and drop mark.
#include "extcontrols/button_glyph.h"

#include "extcontrols/bitmap_helpers.h"
#include "extcontrols/utilities.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/glyph_state_images.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <algorithm>

namespace {

// Turns a strip of glyph cells into per-state images and places them with a caption and drop mark
// on a button face. PaintButton drives it: ComputeLayout yields the rectangles, GlyphIndexForState
// fills the image cache for the state, and the parts are then drawn from those rectangles. The
// cached images depend on the strip, its cell count and its transparent colour, so a change of
// strip or count releases them first and then calls OnChange.
constexpr int MaxNumGlyphs = 5;
constexpr int DropMarkWidth = 9;
constexpr int MaxCaptionLength = 255;

}  // namespace

TExButtonGlyph::TExButtonGlyph()
    : glyph_(std::make_unique<TBitmap>()), images_(std::make_unique<TGlyphStateImages>()) {
  glyph_->OnChange = [this](TObject*) { OriginalChanged(); };
}

TExButtonGlyph::~TExButtonGlyph() {
  // Members die in reverse order, images_ before glyph_, so a late change notice from the bitmap
  // would reach an image list that is already gone.
  glyph_->OnChange = nullptr;
}

void TExButtonGlyph::SetGlyph(TBitmap* value) {
  glyph_->Assign(value);
}

void TExButtonGlyph::SetNumGlyphs(int value) {
  // Counts above 5 are cut to 5, while zero and negative ones are ignored. The cached images go
  // because they were cut with the old cell width.
  value = std::min(value, MaxNumGlyphs);
  if (value <= 0 || value == numGlyphs_) return;
  ReleaseCache();
  numGlyphs_ = value;
  if (OnChange) OnChange();
}

void TExButtonGlyph::ReleaseCache() {
  images_->Release();
}

void TExButtonGlyph::OriginalChanged() {
  ReleaseCache();
  if (glyph_->Height() > 0) {
    transparentColor_ = glyph_->TransparentColor() & ~0x02000000;
    // A strip of square cells tells how many it holds.
    if (glyph_->Width() % glyph_->Height() == 0) {
      // A 48 x 16 strip gives 3 cells; 96 x 16 would give 6, more than there are states, and is
      // taken as one wide glyph. This replaces a count set earlier, so SetNumGlyphs belongs after
      // the glyph is assigned.
      const int cells = glyph_->Width() / glyph_->Height();
      numGlyphs_ = cells > MaxNumGlyphs ? 1 : cells;
    }
  }
  if (OnChange) OnChange();
}

int TExButtonGlyph::GlyphIndexForState(SpeedButtonState state) {
  // PaintButton repeats this mapping when it draws, since an image is found only under the state
  // it was stored for.
  if (state == sbsDown && numGlyphs_ < 3) state = sbsUp;
  if (images_->Index(state) >= 0) return images_->Index(state);
  if (glyph_->Empty()) return -1;
  const int source = state < numGlyphs_ ? state : 0;
  TBitmap cell;
  CopyBitmapCell(glyph_.get(), &cell, numGlyphs_, 1, source);
  // A one-cell strip has no disabled cell, so the look is derived from the up cell. It is stored
  // with clBtnFace as its transparent colour because that is the background it was built on.
  if (state == sbsDisabled && numGlyphs_ < 2) {
    const auto disabled = BuildStandardDisabledBitmap(&cell, clBlack);
    return images_->Store(state, disabled.get(), clBtnFace);
  }
  // Below five cells the up cell, chosen above, is turned gray. The work is done in the local
  // copy, so the strip keeps its colours.
  if (state == sbsInactive && numGlyphs_ < MaxNumGlyphs) {
    for (int y = 0; y < cell.Height(); ++y) {
      std::uint32_t* line = cell.ScanLine(y);
      for (int x = 0; x < cell.Width(); ++x) {
        const TColor gray = GlyphGrayColor(QColorToColor(QColor::fromRgb(line[x])), transparentColor_);
        line[x] = ColorToQColor(gray).rgb();
      }
    }
  }
  return images_->Store(state, &cell, transparentColor_);
}

unsigned TExButtonGlyph::TextFlags() const {
  unsigned flags = DT_VCENTER;
  if (wordWrap_) flags |= DT_WORDBREAK;
  else flags |= DT_SINGLELINE;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  else if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  return flags;
}

QString TExButtonGlyph::FitCaption(TCanvas* canvas, const QString& caption, int width) const {
  QString fitted = caption.left(MaxCaptionLength);
  if (wordWrap_) return fitted;
  QStringList lines = fitted.split(u'\n');
  for (QString& line : lines) line = ShortenTextToWidth(line, canvas, width);
  return lines.join(u'\n');
}

TExButtonLayout TExButtonGlyph::ComputeLayout(TCanvas* canvas, const TRect& client,
                                              const QString& caption, TButtonLayout layout,
                                              int margin, int spacing, bool dropMark) {
  const int clientWidth = client.Width();
  const int clientHeight = client.Height();
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  TSize glyph{0, 0};
  if (!glyph_->Empty()) glyph = {glyph_->Width() / numGlyphs_, glyph_->Height()};
  // A margin or spacing of -1 means automatic and counts as 0 while the caption's room is worked
  // out. With a client width of 100, a glyph of 16 on the left, margin and spacing 4 and a drop
  // mark, the caption gets 100 - 16 - 4 - 4 - 9 = 67.
  const int fixedMargin = margin == -1 ? 0 : margin;
  const int fixedSpacing = spacing == -1 ? 0 : spacing;
  TSize room{clientWidth, clientHeight};
  if (horizontal)
    room.cx = clientWidth - glyph.cx - fixedMargin - fixedSpacing - (dropMark ? DropMarkWidth : 0);
  else
    room.cy = clientHeight - glyph.cy - fixedMargin - fixedSpacing;
  room = {std::max(room.cx, 0), std::max(room.cy, 0)};

  TExButtonLayout result;
  TSize text{0, 0};
  if (!caption.isEmpty()) {
    result.fittedCaption = FitCaption(canvas, caption, room.cx);
    TRect measured = Rect(0, 0, room.cx, room.cy);
    canvas->DrawText(result.fittedCaption, measured, TextFlags() | DT_CALCRECT);
    // DT_CALCRECT can grow the rectangle beyond the room, hence the cut back.
    text = {std::min(measured.Width(), room.cx), std::min(measured.Height(), room.cy)};
  }
  // Room along the axis for the mark: beside the caption, or after the glyph.
  TSize textExtent = text;
  TSize glyphExtent = glyph;
  if (dropMark) {
    if (glyph.cx == 0 || layout == blGlyphLeft) textExtent.cx += DropMarkWidth;
    else glyphExtent.cx += 6;
  }
  TPoint glyphPos;
  TPoint textPos;
  if (horizontal) {
    glyphPos.Y = clientHeight / 2 - glyphExtent.cy / 2;
    textPos.Y = clientHeight / 2 - textExtent.cy / 2;
  } else {
    glyphPos.X = clientWidth / 2 - glyphExtent.cx / 2;
    textPos.X = clientWidth / 2 - textExtent.cx / 2;
  }
  const int clientAxis = horizontal ? clientWidth : clientHeight;
  const int glyphAxis = horizontal ? glyphExtent.cx : glyphExtent.cy;
  const int textAxis = horizontal ? textExtent.cx : textExtent.cy;
  // A lone glyph or caption needs no gap, and clearing an automatic spacing also steers it away
  // from the thirds below: a glyph of 16 in 100 lands at 50 - 8 = 42, the centre, instead of at
  // 28.
  if (textAxis == 0 || glyphAxis == 0) spacing = 0;
  if (margin == -1 && spacing == -1) {
    // The free space is split in three: with 100 wide, glyph 16 and text 30, each part is 54 / 3 =
    // 18, so the glyph starts at 18 and the text at 52.
    margin = (clientAxis - glyphAxis - textAxis) / 3;
    spacing = margin;
  } else if (margin == -1) {
    margin = clientAxis / 2 - (glyphAxis + spacing + textAxis) / 2;
  } else if (spacing == -1) {
    // Centres the text in what is left after the glyph: with margin 4 in the same example, 80 / 2
    // - 15 = 25 on either side.
    spacing = (clientAxis - margin - glyphAxis) / 2 - textAxis / 2;
  }
  switch (layout) {
    case blGlyphLeft:
      glyphPos.X = margin;
      textPos.X = glyphPos.X + glyphAxis + spacing;
      break;
    case blGlyphRight:
      glyphPos.X = clientWidth - margin - glyphAxis;
      textPos.X = glyphPos.X - spacing - textAxis;
      break;
    case blGlyphTop:
      glyphPos.Y = margin;
      textPos.Y = glyphPos.Y + glyphAxis + spacing;
      break;
    case blGlyphBottom:
      glyphPos.Y = clientHeight - margin - glyphAxis;
      textPos.Y = glyphPos.Y - spacing - textAxis;
      break;
  }
  // The sizes used here leave out the room added for the mark. A missing part keeps an empty
  // rectangle, which PaintButton tests for.
  if (glyph.cx > 0) result.glyph = Bounds(client.Left + glyphPos.X, client.Top + glyphPos.Y, glyph.cx, glyph.cy);
  if (text.cx > 0) result.caption = Bounds(client.Left + textPos.X, client.Top + textPos.Y, text.cx, text.cy);
  return result;
}

void TExButtonGlyph::PaintButton(TCanvas* canvas, const TRect& client, const QString& caption,
                                 TButtonLayout layout, int margin, int spacing, bool dropMark,
                                 SpeedButtonState state) {
  const TExButtonLayout placed = ComputeLayout(canvas, client, caption, layout, margin, spacing, dropMark);
  const bool enabled = state != sbsDisabled;
  if (!IsRectEmpty(placed.glyph)) {
    // Called for its effect: it makes sure the image exists before Draw asks for it by state.
    GlyphIndexForState(state);
    images_->Draw(canvas, placed.glyph.Left, placed.glyph.Top, state == sbsDown && numGlyphs_ < 3 ? sbsUp : state);
  }
  if (!placed.fittedCaption.isEmpty()) {
    canvas->Brush()->SetStyle(bsClear);
    if (enabled) {
      TRect rect = placed.caption;
      canvas->DrawText(placed.fittedCaption, rect, TextFlags());
    } else {
      DrawEmbossedCaption(canvas, placed.fittedCaption, placed.caption, TextFlags());
    }
  }
  if (!dropMark) return;
  if (layout != blGlyphLeft && !IsRectEmpty(placed.glyph)) {
    PaintDropMark(canvas, placed.glyph.Right + 1, placed.glyph.Top + placed.glyph.Height() / 2, enabled);
  } else if (!IsRectEmpty(placed.caption)) {
    PaintDropMark(canvas, placed.caption.Right + 3, (placed.caption.Top + placed.caption.Bottom) / 2, enabled);
  } else {
    PaintDropMark(canvas, (client.Left + client.Right - 7) / 2, (client.Top + client.Bottom) / 2, enabled);
  }
}

void PaintDropMark(TCanvas* canvas, int x, int y, bool enabled) {
  const auto triangle = [canvas, x, y](int dx, int dy, TColor color) {
    canvas->Pen()->SetColor(color);
    for (int row = 0; row < 4; ++row) {
      const int top = y - 1 + row + dy;
      canvas->MoveTo(x + dx + row, top);
      // LineTo leaves out its end point, so row 0 covers 7 pixels from x and row 3 the single
      // pixel at x + 3.
      canvas->LineTo(x + dx + 7 - row, top);
    }
  };
  if (enabled) {
    triangle(0, 0, clBtnText);
    return;
  }
  triangle(1, 1, clBtnHighlight);
  triangle(0, 0, clBtnShadow);
}
