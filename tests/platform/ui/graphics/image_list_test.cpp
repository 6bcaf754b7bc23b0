// Image lists: masked adding, splitting wide strips, and the disabled look.
#include "platform/ui/graphics/image_list.h"

#include "graphics_test_support.h"
#include "platform/rtl/exceptions.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// Three 4x4 glyphs side by side on a fuchsia key colour, each with a navy dot.
std::unique_ptr<TBitmap> GlyphStrip() {
  auto strip = MakeBitmap(12, 4, clFuchsia);
  // The dots land at x 1, 5 and 9 in row 1, so each 4x4 glyph has its dot at (1, 1) once the strip
  // is cut up.
  for (int i = 0; i < 3; ++i) strip->Canvas()->SetPixels(i * 4 + 1, 1, clNavy);
  return strip;
}

TEST(ImageListTest, AddMaskedSplitsAStripAndDrawsTransparently) {
  TImageList list(4, 4);
  auto strip = GlyphStrip();
  // clDefault is no colour of the strip, yet the fuchsia counts as transparent below, so the key
  // is taken from the strip itself. The result is the index of the first image added.
  EXPECT_EQ(list.AddMasked(strip.get(), clDefault), 0);
  EXPECT_EQ(list.Count(), 3);

  auto target = MakeBitmap(10, 10, clYellow);
  // The glyph's dot at (1, 1) lands at (4, 4) when the image is drawn at (3, 3).
  list.Draw(target->Canvas(), 3, 3, 2);
  EXPECT_EQ(target->Canvas()->Pixels(4, 4), clNavy);
  EXPECT_EQ(CountPixels(*target, clFuchsia), 0);
  EXPECT_EQ(CountPixels(*target, clNavy), 1);
}

TEST(ImageListTest, MaskBitmapMarksTransparencyInWhite) {
  TImageList list(2, 1);
  auto image = MakeBitmap(2, 1, clRed);
  auto mask = MakeBitmap(2, 1, clBlack);
  // White in the mask means transparent and black means opaque, so only pixel 1 loses its alpha.
  mask->Canvas()->SetPixels(1, 0, clWhite);
  list.Add(image.get(), mask.get());
  const QImage stored = list.GetImage(0);
  EXPECT_EQ(qAlpha(stored.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(stored.pixel(1, 0)), 0);
}

TEST(ImageListTest, DisabledDrawingIsAnEmbossedSilhouette) {
  TImageList list(4, 4);
  auto strip = GlyphStrip();
  list.AddMasked(strip.get(), clFuchsia);
  auto target = MakeBitmap(10, 10, clBtnFace);
  const TColor face = ColorToRGB(clBtnFace);
  auto fresh = MakeBitmap(10, 10, face);
  list.Draw(fresh->Canvas(), 3, 3, 0, false);
  // Drawn at (3, 3), the dot leaves its shadow at (4, 4) and its highlight one pixel further right
  // and down.
  EXPECT_EQ(fresh->Canvas()->Pixels(4, 4), ColorToRGB(clBtnShadow));
  EXPECT_EQ(fresh->Canvas()->Pixels(5, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(CountPixels(*fresh, clNavy), 0);
  EXPECT_EQ(CountPixels(*fresh, face), 100 - 2);
}

TEST(ImageListTest, IndexesAreChecked) {
  TImageList list(4, 4);
  auto strip = GlyphStrip();
  list.AddMasked(strip.get(), clFuchsia);
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  // Deleting 1 leaves indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(list.Delete(2), EInvalidOperation);
  TBitmap copy;
  EXPECT_TRUE(list.GetBitmap(1, &copy));
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), clWhite);  // transparent parts come out white
  EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clNavy);
  EXPECT_FALSE(list.GetBitmap(5, &copy));
  list.SetWidth(8);  // a new size empties the list
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
