// Graphic classes: bitmaps in streams, pictures chosen by file extension,
// and metafiles that record and play back.
#include "platform/ui/graphics/graphic.h"

#include "graphics_test_support.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/png_image.h"
#include "platform/rtl/user_file.h"
#include "tests/support/open_roads.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// Takes graphic objects through their life: sizing and pixel access, writing to and reading from
// streams and files, copying into a picture or a canvas, and recording drawing calls for later
// playback. Results are mostly judged by reading pixels back from a bitmap. The picture tests use
// files in a temporary folder of their own, and format registration goes through static calls, so
// a test that adds a format also removes it. The last tests reach properties by name and try paths
// that are not regular files.
TEST(GraphicBitmapTest, SizeStepsKeepPixelsAndNewAreaIsWhite) {
  TBitmap bitmap;
  // With a height of 0 the bitmap counts as empty, yet it must remember the width until the height
  // arrives.
  bitmap.SetWidth(10);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 10);
  bitmap.SetHeight(5);
  EXPECT_FALSE(bitmap.Empty());
  bitmap.Canvas()->SetPixels(9, 4, clRed);
  bitmap.SetSize(20, 8);
  // (9, 4) was the last pixel of the 10 by 5 bitmap, and growing leaves it at the same
  // coordinates.
  EXPECT_EQ(bitmap.Canvas()->Pixels(9, 4), clRed);
  EXPECT_EQ(bitmap.Canvas()->Pixels(19, 7), clWhite);
  EXPECT_THROW(bitmap.ScanLine(8), EInvalidGraphic);
  // Rows hold blue in the lowest byte, whereas TColor has red there. The same number would mean
  // another colour in SetPixels.
  bitmap.ScanLine(7)[0] = 0xFF0000FF;  // 0xAARRGGBB: blue
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 7), clBlue);
}

TEST(GraphicBitmapTest, StreamReadsOnlyItsOwnBytesAndKeepsThePixelFormat) {
  auto bitmap = MakeBitmap(6, 4, clBlack);
  bitmap->Canvas()->SetPixels(1, 1, clWhite);
  // The picture is only black and white, so the change to one bit per pixel loses nothing that is
  // checked later.
  bitmap->SetPixelFormat(pf1bit);
  TMemoryStream stream;
  bitmap->SaveToStream(stream);
  stream.WriteInt32(0x12345678);  // other data after the picture
  stream.SetPosition(0);

  TBitmap loaded;
  loaded.LoadFromStream(stream);
  // The number is read correctly only if loading stopped exactly at the end of the bitmap data.
  EXPECT_EQ(stream.ReadInt32(), 0x12345678);
  EXPECT_EQ(loaded.PixelFormat(), pf1bit);
  EXPECT_EQ(loaded.Width(), 6);
  EXPECT_EQ(loaded.Canvas()->Pixels(1, 1), clWhite);
  EXPECT_EQ(loaded.Canvas()->Pixels(2, 1), clBlack);

  // The bytes begin with the usual bitmap signature, so the refusal has to come from what follows
  // it.
  TBytesStream junk(QByteArray("BMjunk"));
  EXPECT_THROW(loaded.LoadFromStream(junk), EInvalidGraphic);
}

TEST(GraphicBitmapTest, TransparentBitmapsSkipTheirKeyColour) {
  auto glyph = MakeBitmap(4, 4, clFuchsia);
  glyph->Canvas()->SetPixels(1, 1, clNavy);
  glyph->SetTransparent(true);
  // The key colour is taken from the picture itself, so that corner must keep the background
  // colour. Only (1, 1) was painted over.
  EXPECT_EQ(glyph->TransparentColor(), clFuchsia);  // bottom-left pixel
  auto target = MakeBitmap(8, 8, clYellow);
  target->Canvas()->Draw(2, 2, glyph.get());
  // Glyph pixel (1, 1) drawn at offset (2, 2) lands on (3, 3).
  EXPECT_EQ(target->Canvas()->Pixels(3, 3), clNavy);
  EXPECT_EQ(target->Canvas()->Pixels(2, 2), clYellow);
  EXPECT_EQ(CountPixels(*target, clFuchsia), 0);
}

// Gives each picture test a temporary folder, which QTemporaryDir deletes along with the fixture,
// and builds paths inside it.
class GraphicPictureTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(GraphicPictureTest, LoadFromFileChoosesTheClassByExtension) {
  auto bitmap = MakeBitmap(5, 3, clGreen);
  bitmap->SaveToFile(Path("a.bmp"));
  TJPEGImage jpeg;
  jpeg.Assign(bitmap.get());
  // The upper-case extension also checks that the choice of class ignores case.
  jpeg.SaveToFile(Path("b.JPG"));
  TPngImage png;
  png.Assign(bitmap.get());
  png.SaveToFile(Path("c.png"));

  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.LoadFromFile(Path("a.bmp"));
  EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  picture.LoadFromFile(Path("b.JPG"));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  picture.LoadFromFile(Path("c.png"));
  EXPECT_NE(dynamic_cast<TPngImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 5);
  // One event for each of the three loads. This is checked before Bitmap() below, which swaps the
  // graphic.
  EXPECT_EQ(changes, 3);

  // Asking for the bitmap of a PNG picture replaces it with an empty bitmap.
  EXPECT_TRUE(picture.Bitmap()->Empty());
  EXPECT_THROW(picture.LoadFromFile(Path("d.xyz")), EInvalidGraphic);
}

TEST_F(GraphicPictureTest, RegisteredFormatsExtendTheChoice) {
  // The file holds ordinary bitmap data, so only the unknown extension stands in the way of
  // loading it.
  MakeBitmap(2, 2)->SaveToFile(Path("e.dib"));
  TPicture picture;
  EXPECT_THROW(picture.LoadFromFile(Path("e.dib")), EInvalidGraphic);
  // The function makes a new empty graphic, which the picture then fills from the file.
  TPicture::RegisterFileFormat(QStringLiteral("dib"), QStringLiteral("Device bitmaps"),
                               [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); });
  picture.LoadFromFile(Path("e.dib"));
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_TRUE(TPicture::GraphicFilter().contains(QStringLiteral("Device bitmaps (*.dib)|*.dib")));
  // Left in place, the format would still be known to tests that run later in the same process.
  TPicture::UnregisterFileFormat(QStringLiteral("dib"));
  EXPECT_FALSE(TPicture::GraphicFilter().contains(QStringLiteral("*.dib")));
}

TEST_F(GraphicPictureTest, AssignCopiesTheGraphic) {
  auto bitmap = MakeBitmap(3, 3, clRed);
  TPicture a;
  a.SetGraphic(bitmap.get());
  bitmap->Canvas()->SetPixels(0, 0, clBlue);  // the picture holds its own copy
  TPicture b;
  b.Assign(&a);
  // Each picture must own a separate graphic. Sharing one would let a change in one picture show
  // in the other.
  ASSERT_NE(b.Graphic(), a.Graphic());
  EXPECT_EQ(b.Bitmap()->Canvas()->Pixels(0, 0), clRed);
}

TEST(GraphicMetafileTest, RecordsAndPlaysBackScaled) {
  TMetafile metafile;
  metafile.SetWidth(20);
  metafile.SetHeight(10);
  {
    // The block destroys the recorder before the metafile is looked at.
    TMetafileCanvas recorder(&metafile);
    recorder.Brush()->SetColor(clRed);
    recorder.FillRect(Rect(0, 0, 10, 10));
    recorder.Brush()->SetStyle(bsClear);
    recorder.TextOut(12, 0, QStringLiteral("库存"));
  }
  ASSERT_FALSE(metafile.Empty());
  EXPECT_EQ(metafile.Width(), 20);
  // Only the fill and the text are recorded as operations. The two brush changes do not add
  // entries of their own.
  ASSERT_EQ(metafile.Operations().size(), 2u);
  EXPECT_EQ(metafile.Operations()[1].kind, coText);
  EXPECT_EQ(metafile.Operations()[1].text, QStringLiteral("库存"));

  auto target = MakeBitmap(40, 20);
  // The target is twice the recorded size, so the red fill of 10 columns ends at column 19. The
  // text starts at 12 * 2 = 24, which leaves column 21 white.
  target->Canvas()->StretchDraw(Rect(0, 0, 40, 20), &metafile);
  EXPECT_EQ(target->Canvas()->Pixels(19, 19), clRed);
  EXPECT_EQ(target->Canvas()->Pixels(21, 19), clWhite);

  TMemoryStream stream;
  metafile.SaveToStream(stream);
  stream.SetPosition(0);
  TMetafile copy;
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.Width(), 20);
  TBitmap rendered;
  // Assigning to a bitmap plays the metafile back, here from the copy that went through the
  // stream.
  rendered.Assign(&copy);
  EXPECT_EQ(rendered.Canvas()->Pixels(5, 5), clRed);
}

TEST(GraphicRegistryTest, DrawingObjectsPublishTheirProperties) {
  // The canvas has nothing to draw on, which is enough for reading and setting properties.
  TCanvas canvas;
  TObject* font = GetObjectProp(&canvas, QStringLiteral("Font"));
  ASSERT_EQ(font, canvas.Font());
  SetPropValue(font, QStringLiteral("Style"), Variant("[fsBold,fsStrikeOut]"));
  EXPECT_EQ(canvas.Font()->Style(), TFontStyles(fsBold | fsStrikeOut));
  SetPropValue(font, QStringLiteral("Size"), Variant(12));
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, kept as a negative height.
  EXPECT_EQ(canvas.Font()->Height(), -16);
  EXPECT_FALSE(IsStoredProp(font, QStringLiteral("Size")));
  EXPECT_EQ(GetPropInfo(font, QStringLiteral("Color"))->PropType->Name(), QStringLiteral("TColor"));
  SetPropValue(canvas.Pen(), QStringLiteral("Mode"), Variant("pmXor"));
  EXPECT_EQ(canvas.Pen()->Mode(), pmXor);
  EXPECT_TRUE(IsDefaultPropValue(canvas.Brush(), GetPropInfo(canvas.Brush(), QStringLiteral("Style"))));
}

// A picture file in whose place stands a pipe, a device, a socket, a folder
// or a file of gigabytes is refused at once as a file that cannot be
// opened, naming the cause, which windows find inside (UserFileRefusalIn).
TEST_F(GraphicPictureTest, WhatIsNoRegularFileIsRefusedAtOnceAndThePictureStays) {
  TPicture picture;
  // The temporary bitmap is gone after this statement, so the picture has to keep a copy.
  picture.Assign(MakeBitmap(4, 3, clGreen).get());
  const auto load = [&](const QString& path) {
    try {
      picture.LoadFromFile(path);
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Fault(), TPictureFault::Unopenable);
      EXPECT_TRUE(UserFileRefusalIn(e).has_value());
      // Passed on after the checks so that the helper calling this function sees the refusal as
      // well.
      throw;
    }
  };
  ExpectEveryRoadRefusesWhatIsNoRegularFile({{"TPicture::LoadFromFile", load}}, Path("照片.jpg"));
  // The failed loads must leave the earlier 4 by 3 picture in place.
  EXPECT_EQ(picture.Width(), 4);
}

}  // namespace
