// JPEG coding through libjpeg: round trips, scaled decoding, grey output and
// damaged data that must raise rather than crash.
#include "platform/ui/graphics/jpeg_image.h"

#include "graphics_test_support.h"
#include "platform/rtl/stream.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A smooth picture JPEG keeps well: a red ramp across, a green ramp down.
std::unique_ptr<TBitmap> Gradient(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = bitmap->ScanLine(y);
    // The division is by the full size, so the ramps stop short of 255: at width 64 the last red
    // is 63 * 255 / 64 = 251.
    for (int x = 0; x < width; ++x) row[x] = qRgb(x * 255 / width, y * 255 / height, 128);
  }
  return bitmap;
}

// The bitmap goes through a TJPEGImage into a memory stream, and what comes back is the whole
// coded picture as bytes.
QByteArray Encoded(TBitmap* bitmap, int quality = 90) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(quality);
  jpeg.Assign(bitmap);
  TMemoryStream stream;
  jpeg.SaveToStream(stream);
  return stream.Bytes();
}

std::unique_ptr<TJPEGImage> Loaded(const QByteArray& bytes) {
  auto jpeg = std::make_unique<TJPEGImage>();
  TBytesStream stream(bytes);
  jpeg->LoadFromStream(stream);
  return jpeg;
}

TEST(JpegTest, RoundTripKeepsThePixelsClose) {
  auto original = Gradient(64, 48);
  const QByteArray bytes = Encoded(original.get());
  // FF D8 is the marker that starts every JPEG stream.
  ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
  auto jpeg = Loaded(bytes);
  EXPECT_EQ(jpeg->Width(), 64);
  EXPECT_EQ(jpeg->Height(), 48);

  TBitmap decoded;
  decoded.Assign(jpeg.get());
  const QImage a = original->ToImage();
  const QImage b = decoded.ToImage();
  // JPEG is lossy, so the test keeps the largest difference found in any channel of any pixel and
  // allows it a small margin.
  int worst = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  EXPECT_LE(worst, 12);
}

TEST(JpegTest, QualityChangesTheSize) {
  auto picture = Gradient(64, 64);
  EXPECT_LT(Encoded(picture.get(), 10).size(), Encoded(picture.get(), 95).size());
}

TEST(JpegTest, ScaledDecodingRoundsUp) {
  // The temporary bitmap lives until the end of this full expression, long enough for Encoded to
  // read it through the bare pointer.
  const QByteArray bytes = Encoded(Gradient(50, 30).get());
  struct Case {
    TJPEGScale scale;
    int width, height;
  };
  // A part pixel counts as a whole one: 50 / 4 = 12.5 gives 13, 30 / 4 = 7.5 gives 8, and 50 / 8 =
  // 6.25 gives 7.
  const Case cases[] = {
      {jsFullSize, 50, 30}, {jsHalf, 25, 15}, {jsQuarter, 13, 8}, {jsEighth, 7, 4}};
  for (const Case& c : cases) {
    // Each case loads the picture afresh, so no scale carries over from the case before.
    auto jpeg = Loaded(bytes);
    jpeg->SetScale(c.scale);
    EXPECT_EQ(jpeg->Width(), c.width);
    EXPECT_EQ(jpeg->Height(), c.height);
    EXPECT_EQ(jpeg->ToImage().size(), QSize(c.width, c.height));
  }
}

TEST(JpegTest, GrayscaleDecodesGrey) {
  auto jpeg = Loaded(Encoded(Gradient(16, 16).get()));
  jpeg->SetGrayscale(true);
  // In the source this pixel is far from grey: red 12 * 255 / 16 = 191, green 3 * 255 / 16 = 47,
  // blue 128.
  const QRgb p = jpeg->ToImage().pixel(12, 3);
  EXPECT_EQ(qRed(p), qGreen(p));
  EXPECT_EQ(qGreen(p), qBlue(p));
}

TEST(JpegTest, DamagedDataRaisesEJPEG) {
  const QByteArray good = Encoded(Gradient(32, 32).get());
  const QByteArray cases[] = {
      QByteArray("not a picture at all"),
      good.left(20),                  // cut inside the header
      QByteArray("\xFF\xD8\xFF\xD9", 4),  // start and end, nothing between
  };
  for (const QByteArray& bytes : cases) {
    TJPEGImage jpeg;
    TBytesStream stream(bytes);
    EXPECT_THROW(jpeg.LoadFromStream(stream), EJPEG);
    EXPECT_TRUE(jpeg.Empty());
  }
  // Cut inside the picture data: the part that is there still decodes.
  const QByteArray large = Encoded(Gradient(160, 120).get());
  // Loaded would let an exception through, so reaching the next line already shows the cut picture
  // was accepted. Its size is still the one in the header.
  auto truncated = Loaded(large.left(large.size() * 2 / 3));
  EXPECT_EQ(truncated->ToImage().size(), QSize(160, 120));
}

TEST(JpegTest, AnEmptyImageSavesNothingAndDrawsNothing) {
  TJPEGImage jpeg;
  EXPECT_TRUE(jpeg.Empty());
  auto bitmap = MakeBitmap(4, 4);
  bitmap->Canvas()->Draw(0, 0, &jpeg);
  // All 4 x 4 = 16 pixels keep the white they were filled with.
  EXPECT_EQ(CountPixels(*bitmap, clWhite), 16);
}

}  // namespace
