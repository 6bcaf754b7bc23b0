// The family's 24-bit bitmap (layout, effects, transparent drawing) and the
// grid paint options built on it.
#include "controls/grid/dc_bitmap.h"
#include "controls/grid/grid_paint_options.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/grids/draw_grid.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// Pixel (x, y) as red * 65536 + green * 256 + blue.
int PixelAt(TdcBitmap& bitmap, int x, int y) {
  // Rows are stepped by the stride, which includes the padding; 3 * x alone would go wrong from
  // the second row on. A pixel's bytes lie in the order blue, green, red.
  const std::uint8_t* p = bitmap.PixelBits() + y * bitmap.RowStride() + 3 * x;
  return (p[2] << 16) | (p[1] << 8) | p[0];
}

// The inverse of PixelAt: it writes straight into the pixel buffer, with no range check on x or y,
// so the size must be set first.
void SetPixelAt(TdcBitmap& bitmap, int x, int y, int value) {
  std::uint8_t* p = bitmap.PixelBits() + y * bitmap.RowStride() + 3 * x;
  p[0] = value & 0xFF;
  p[1] = (value >> 8) & 0xFF;
  p[2] = (value >> 16) & 0xFF;
}

}  // namespace

// A pixel takes three bytes and a row is filled up to a multiple of four: width 5 needs 15 bytes,
// gets 1 of padding and has a stride of 16. ImageSize counts the padding of both rows.
TEST(DcBitmap, RowsArePaddedToFourBytes) {
  TdcBitmap bitmap;
  const struct {
    int width, padding, stride;
  } cases[] = {{5, 1, 16}, {4, 0, 12}, {1, 1, 4}, {2, 2, 8}, {3, 3, 12}};
  for (const auto& c : cases) {
    bitmap.SetSize(c.width, 2);
    EXPECT_EQ(bitmap.RowPadding(), c.padding) << c.width;
    EXPECT_EQ(bitmap.RowStride(), c.stride) << c.width;
    EXPECT_EQ(bitmap.ImageSize(), 2 * c.stride) << c.width;
  }
}

TEST(DcBitmap, TintMovesEachChannelByHalfItsComponentLess128AndSparesTheKeyColour) {
  TdcBitmap bitmap;
  bitmap.SetSize(3, 1);
  SetPixelAt(bitmap, 0, 0, 0x808080);
  SetPixelAt(bitmap, 1, 0, 0x102030);
  // 255 / 2 is 127 in whole numbers, and 127 - 128 is -1, so 0x80 drops to 0x7F and the untouched
  // white pixel to 0xFE.
  bitmap.EffectTint(255, 255, 255);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x7F7F7F);
  EXPECT_EQ(PixelAt(bitmap, 2, 0), 0xFEFEFE);
  bitmap.EffectTint(0, 0, 0);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x000000);  // 0x7F - 128 clamps at 0
  bitmap.SetSize(2, 1);                          // white again
  // Pixel 0 matches the key colour and keeps its white; pixel 1 gets the full shift of -128 and
  // falls from 0x80 to 0.
  bitmap.SetKeyColor(clWhite);
  SetPixelAt(bitmap, 1, 0, 0x808080);
  bitmap.EffectTint(0, 0, 0);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFFFFFF);
  EXPECT_EQ(PixelAt(bitmap, 1, 0), 0x000000);
}

TEST(DcBitmap, NeutralEffectsLeaveThePictureAndFlipMirrors) {
  TdcBitmap bitmap;
  bitmap.SetSize(3, 2);
  SetPixelAt(bitmap, 0, 0, 0x112233);
  SetPixelAt(bitmap, 1, 0, 0x445566);
  SetPixelAt(bitmap, 2, 0, 0x778899);
  // 0 for lightness and 256 for saturation are the values that change nothing.
  bitmap.EffectLightness(0);
  bitmap.EffectSaturation(256);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x112233);
  EXPECT_EQ(PixelAt(bitmap, 2, 0), 0x778899);
  // True mirrors left to right, so the outer pixels swap and the middle one stays. False, further
  // down, swaps the rows: the coloured row moves to y = 1 and the white one to y = 0.
  bitmap.EffectFlip(true);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x778899);
  EXPECT_EQ(PixelAt(bitmap, 1, 0), 0x445566);
  EXPECT_EQ(PixelAt(bitmap, 2, 0), 0x112233);
  bitmap.EffectFlip(false);
  EXPECT_EQ(PixelAt(bitmap, 0, 1), 0x778899);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFFFFFF);
  bitmap.EffectInvert();
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x000000);
  // Each channel is divided before adding: 34 + 39 + 45 is 118, or 0x76. Dividing the sum 357
  // instead would give 0x77.
  bitmap.EffectGrayscale();
  EXPECT_EQ(PixelAt(bitmap, 0, 1), 0x767676);  // 0x887766: 0x66 / 3 + 0x77 / 3 + 0x88 / 3
}

TEST(DcBitmap, ANewHeightGivesAWhitePictureOfTheNewSize) {
  TdcBitmap bitmap;
  bitmap.SetSize(10, 10);
  SetPixelAt(bitmap, 3, 3, 0);
  // Changing the height keeps the width but not the pixels: the black one at (3, 3) is white
  // afterwards.
  bitmap.SetHeight(20);
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(bitmap.Height(), 20);
  EXPECT_EQ(PixelAt(bitmap, 3, 3), 0xFFFFFF);
  bitmap.SetWidth(0);
  EXPECT_TRUE(bitmap.Empty());
  bitmap.EffectTint(1, 2, 3);  // nothing to do, nothing raised
}

TEST(DcBitmap, TransparentDrawingWithoutKeyColourTakesTheTopLeftPixel) {
  TdcBitmap bitmap;
  bitmap.SetSize(2, 1);
  SetPixelAt(bitmap, 0, 0, 0x00FF00);
  SetPixelAt(bitmap, 1, 0, 0x0000FF);
  // No key colour is set, so the green of pixel (0, 0) acts as the transparent one, and the blue
  // pixel is drawn as it is.
  bitmap.SetTransparent(true);
  TBitmap target(2, 1);
  target.Canvas()->Brush()->SetColor(clRed);
  target.Canvas()->FillRect(Rect(0, 0, 2, 1));
  bitmap.Draw(target.Canvas(), Rect(0, 0, 2, 1));
  const QImage image = target.ToImage();
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);  // the red below shows through
  EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
}

// Setters change the conditions, and BuildBackgroundBitmaps then brings the copies into line with
// them, so each group of checks follows a build. The grid and the paint bitmap are declared before
// the options that use them and therefore outlive them.
TEST(DcGridPaintOptions, CopiesExistOnlyWhileTheirConditionsHold) {
  TDrawGrid grid(nullptr);
  grid.SetBounds(0, 0, 250, 130);
  TBitmap paintBitmap;
  TdcGridPaintOptions options(&grid, &paintBitmap);
  TBitmap picture(100, 60);
  picture.Canvas()->Brush()->SetColor(clBlue);
  picture.Canvas()->FillRect(Rect(0, 0, 100, 60));
  TPicture holder;
  holder.SetGraphic(&picture);
  options.SetBackgroundBitmap(&holder);
  options.SetBackgroundOptions(TdcBackgroundOptions(coBlendAlternatingRow | coBlendFixedRow | coFillDataCells));
  options.BuildBackgroundBitmaps(false);
  EXPECT_FALSE(options.BlendBitmapsDirty);
  EXPECT_EQ(paintBitmap.Width(), 250);
  // The tile is 100 by 60, so this point lies in the third tile across and the third down.
  EXPECT_EQ(paintBitmap.ToImage().pixel(240, 125) & 0xFFFFFF, 0x0000FFu);  // tiled to the corner
  EXPECT_TRUE(options.FillsDataCells());
  EXPECT_FALSE(options.AlternatingRowBlend);  // no alternating colour
  ASSERT_TRUE(options.FixedRowBlend);
  EXPECT_EQ(options.FixedRowBlend->Height(), grid.RowHeights(0));
  // The blend option was set from the start; the alternating colour was the condition still
  // lacking.
  options.SetAlternatingRowColor(clWhite);
  options.BuildBackgroundBitmaps(false);
  ASSERT_TRUE(options.AlternatingRowBlend);
  // An empty picture takes away the source of the copies. The option flags stay as they were, yet
  // FillsDataCells turns false as well.
  TPicture none;
  options.SetBackgroundBitmap(&none);
  options.BuildBackgroundBitmaps(false);
  EXPECT_FALSE(options.BackgroundCopy);
  EXPECT_FALSE(options.AlternatingRowBlend);
  EXPECT_FALSE(options.FixedRowBlend);
  EXPECT_FALSE(options.FillsDataCells());
}
