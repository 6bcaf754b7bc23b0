// Pictures made to hurt: frames past the one pixel limit are refused before
// anything is allocated, and short bitmap headers are read within their bytes.
#include "graphics_test_support.h"
#include "tests/support/forged_pictures.h"

#include "platform/rtl/stream.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/jpeg_codec.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

void Append(QByteArray& bytes, quint32 value, int size) {
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(value >> (8 * i)));
}
void Append16(QByteArray& bytes, quint16 value) { Append(bytes, value, 2); }
void Append32(QByteArray& bytes, quint32 value) { Append(bytes, value, 4); }

// A 1-bit Windows bitmap whose header claims width x height pixels.
QByteArray BmpClaimingSize(quint32 width, quint32 height) {
  QByteArray bytes("BM");
  Append32(bytes, 70);
  Append32(bytes, 0);
  Append32(bytes, 62);  // pixels after the two palette entries
  for (quint32 value : {40u, width, height}) Append32(bytes, value);
  Append16(bytes, 1);
  Append16(bytes, 1);
  for (int i = 0; i < 6; ++i) Append32(bytes, 0);
  Append32(bytes, 0x000000);
  Append32(bytes, 0xFFFFFF);
  return bytes + QByteArray(8, '\0');
}

// A 1 x 1 24-bit bitmap with the 12-byte OS/2 header: 30 bytes.
QByteArray Os2Bmp() {
  QByteArray bytes("BM");
  Append32(bytes, 30);
  Append32(bytes, 0);
  Append32(bytes, 26);
  Append32(bytes, 12);
  for (quint16 value : {1, 1, 1, 24}) Append16(bytes, value);
  return bytes + QByteArray("\x00\x00\xFF\x00", 4);  // one red pixel, padded
}

TEST(HostilePictures, FramesPastTheLimitAreRefusedBeforeDecoding) {
  const QByteArray huge = JpegClaimingSize(65500, 65500);
  TJPEGImage jpeg;
  TBytesStream stream(huge);
  EXPECT_TRUE(ErrorOf([&] { jpeg.LoadFromStream(stream); }).startsWith("The picture is too large: 65500 x 65500"));
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_THROW(DecodeJpeg(huge, 1, false), EInvalidGraphic);
  EXPECT_EQ(DecodeJpeg(JpegClaimingSize(8, 8), 1, false).size(), QSize(8, 8));

  // 32 MB of 1-bit pixels, within what the decoder would allocate, but
  // 1 GB once flattened to 32 bits.
  TBitmap bitmap;
  TBytesStream bmp(BmpClaimingSize(16000, 16000));
  EXPECT_TRUE(ErrorOf([&] { bitmap.LoadFromStream(bmp); }).startsWith("The picture is too large"));
  EXPECT_TRUE(bitmap.Empty());
}

TEST(HostilePictures, ABitmapShorterThanItsPixelRowsIsRefused) {
  TBitmap whole;
  TBytesStream complete(BmpClaimingSize(2, 2));  // 2 rows of 4 bytes: exactly the 8 bytes given
  whole.LoadFromStream(complete);
  EXPECT_EQ(whole.Width(), 2);

  TBitmap bitmap;
  TBytesStream claimsMore(BmpClaimingSize(4000, 4000));  // 2 MB of rows claimed, 8 bytes given
  EXPECT_EQ(ErrorOf([&] { bitmap.LoadFromStream(claimsMore); }), QStringLiteral("Bitmap image is not valid"));
  EXPECT_TRUE(bitmap.Empty());
}

TEST(HostilePictures, AMetafileIsDrawnIntoAnImageOnlyWithinTheLimit) {
  TMetafile metafile;
  {
    TMetafileCanvas recorder(&metafile);
    recorder.FillRect(Rect(0, 0, 4, 4));
  }
  metafile.SetWidth(65500);
  metafile.SetHeight(65500);
  TBitmap bitmap(2, 2);
  EXPECT_TRUE(ErrorOf([&] { bitmap.Assign(&metafile); }).startsWith("The picture is too large"));
  EXPECT_EQ(bitmap.Width(), 2);
  metafile.SetWidth(8192);
  metafile.SetHeight(8192);  // exactly the limit
  EXPECT_EQ(metafile.ToImage().size(), QSize(8192, 8192));
}

TEST(HostilePictures, OS2BitmapsReadTheirBitCountWithinTheirBytes) {
  TBitmap bitmap;
  TBytesStream whole(Os2Bmp());
  bitmap.LoadFromStream(whole);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);

  TBytesStream cut(Os2Bmp().left(28));
  try {
    bitmap.LoadFromStream(cut);
  } catch (const EInvalidGraphic&) {
  }
  EXPECT_EQ(cut.Position(), 28);
}

}  // namespace
